#pragma once
// A row of tabs: the selected label and a line under it in the primary
// colour. A click or the arrow keys select a tab; selecting the one already
// selected says nothing (a click on it still says `tabClicked`).

#include "veldrun_client/src/widget/page_text.h"

#include <QString>
#include <QWidget>

#include <vector>

namespace veldrun {

// A tab's label: a catalogue text, read again on a language switch, or a
// plain one (a name from the service).
struct TabLabel {
    TabLabel(Message message) : message(message) { }
    TabLabel(QString text) : text(std::move(text)) { }

    Message message = nullptr;
    QString text;
};

class TabStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr double kHeight = 46.0; // design units, scaled as a radius

    enum class Look {
        // Under a bar: the tabs share the width, the others' labels grey, a
        // short line under the selected one and a hairline under all.
        even,
        // On a band of the page's: each tab as wide as its label, from the
        // start, the others' labels in the text colour and the line as wide
        // as the tab; a row wider than the strip scrolls to the selected tab
        // and with the wheel.
        packed,
    };

    TabStrip(std::vector<TabLabel> labels, QWidget* parent = nullptr, Look look = Look::even);

    [[nodiscard]] int currentIndex() const { return current_; }
    [[nodiscard]] int count() const { return static_cast<int>(labels_.size()); }
    [[nodiscard]] QString tabText(int index) const;
    // The tab's box as it shows now (tests click its centre).
    [[nodiscard]] QRect tabRect(int index) const;
    void setCurrentIndex(int index);
    // New tabs; the selection stays where it was (the last tab if there are
    // fewer now) and says nothing.
    void setLabels(std::vector<TabLabel> labels);

    [[nodiscard]] QSize sizeHint() const override;

signals:
    void currentChanged(int index);
    // A click on tab `index`, before it is selected.
    void tabClicked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    [[nodiscard]] int tabAt(QPointF point) const;
    // A packed tab's width, and the whole row's.
    [[nodiscard]] int packedWidth(int index) const;
    [[nodiscard]] int rowWidth() const;
    void scrollTo(int offset);
    void showCurrent();

    std::vector<TabLabel> labels_;
    Look look_;
    int current_ = 0;
    // How far a packed row is scrolled.
    int offset_ = 0;
};

} // namespace veldrun
