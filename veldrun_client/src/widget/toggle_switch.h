#pragma once
// An on/off switch: a track in the primary colour while on, a round knob.

#include <QAbstractButton>

namespace veldrun {

class PageContext;

class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    ToggleSwitch(const PageContext& context, QWidget* parent);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    const PageContext& context_;
};

} // namespace veldrun
