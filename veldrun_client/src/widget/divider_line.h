#pragma once
// A line one pixel high across its row, in the palette's mid colour, faded.

#include <QWidget>

namespace veldrun {

class DividerLine : public QWidget {
    Q_OBJECT
public:
    explicit DividerLine(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace veldrun
