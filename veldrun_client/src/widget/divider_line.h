#pragma once
// A line one pixel high in the palette's mid colour, softened.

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
