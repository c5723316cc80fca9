/*
 * Draws a checkable button as a track with a round knob, reading its colours from the palette on
 * each paint. The scale callback fixes the size from `sizeHint` and repaints, so the page's
 * metrics alone decide the dimensions, while `QAbstractButton` keeps the checked state.
 */
#include "veldrun_client/src/widget/toggle_switch.h"

#include "toolkit/src/keyboard_marks.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/widget/page_keys.h"
#include "veldrun_client/src/widget/page_scale.h"
#include "veldrun_client/src/widget/page_text.h"

#include <QKeyEvent>
#include <QPainter>

namespace veldrun {

// `context` is kept by reference and read again in `sizeHint`, so it must outlive the switch.
ToggleSwitch::ToggleSwitch(const PageContext& context, QWidget* parent) : QAbstractButton(parent), context_(context)
{
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    followScale(this, context_, [this](const PageMetrics&) {
        setFixedSize(sizeHint());
        update();
    });
}

QSize ToggleSwitch::sizeHint() const
{
    const PageMetrics metrics = context_.metrics();
    return {metrics.ri(46), metrics.ri(28)};
}

void ToggleSwitch::keyPressEvent(QKeyEvent* event)
{
    // Keys that `clickOnEnter` does not take go to the base class, which handles Space.
    if (!clickOnEnter(this, event)) {
        QAbstractButton::keyPressEvent(event);
    }
}

void ToggleSwitch::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const double radius = track.height() / 2;
    const QColor on = palette().color(QPalette::Link);
    painter.setPen(isChecked() ? QPen(Qt::NoPen) : QPen(palette().color(QPalette::Mid), 1.5));
    painter.setBrush(isChecked() ? on : palette().color(QPalette::Window));
    painter.drawRoundedRect(track, radius, radius);
    // In a 46 by 28 widget the track is 44 by 26: on, the knob is 20 across and starts at x = 22;
    // off, 16 across at x = 6.
    const double knob = track.height() - (isChecked() ? 6 : 10);
    const double x = isChecked() ? track.right() - 3 - knob : track.left() + 5;
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? palette().color(QPalette::HighlightedText) : palette().color(QPalette::Mid));
    painter.drawEllipse(QRectF(x, track.center().y() - knob / 2, knob, knob));
    if (toolkit::showsFocusMark(this)) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(tinted(palette().color(QPalette::Highlight), 0.6f), 1.5));
        painter.drawRoundedRect(track, radius, radius);
    }
}

} // namespace veldrun
