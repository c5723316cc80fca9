#pragma once
// A row of tabs under an app bar: the selected label and an underline in the
// primary colour, the others grey. A click or the arrow keys select a tab;
// selecting the one already selected says nothing.

#include "veldrun_client/src/widget/page_text.h"

#include <QWidget>

#include <vector>

namespace veldrun {

class TabStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr double kHeight = 46.0; // design units, scaled as a radius

    TabStrip(std::vector<Message> labels, QWidget* parent = nullptr);

    [[nodiscard]] int currentIndex() const { return current_; }
    [[nodiscard]] int count() const { return static_cast<int>(labels_.size()); }
    // The tab's box (tests click its centre).
    [[nodiscard]] QRect tabRect(int index) const;
    void setCurrentIndex(int index);

    [[nodiscard]] QSize sizeHint() const override;

signals:
    void currentChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    std::vector<Message> labels_;
    int current_ = 0;
};

} // namespace veldrun
