#pragma once
// A row of the indicator dialogs and pages: whatever it holds, with a thin
// line in the divider colour along its bottom edge.

#include <QWidget>

namespace veldrun {

class IndicatorRowFrame : public QWidget {
    Q_OBJECT
public:
    explicit IndicatorRowFrame(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace veldrun
