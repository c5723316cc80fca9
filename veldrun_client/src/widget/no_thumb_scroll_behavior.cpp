/*
 * Makes a scroll area draggable by its content through QScroller and hides both scroll bars.
 */
#include "veldrun_client/src/widget/no_thumb_scroll_behavior.h"

#include <QAbstractScrollArea>
#include <QScroller>
#include <QScrollerProperties>

namespace veldrun {

void NoThumbScrollBehavior::apply(QAbstractScrollArea& area)
{
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QWidget* viewport = area.viewport();
    // The gesture is grabbed on the viewport, the widget that scrolls.
    QScroller::grabGesture(viewport, QScroller::LeftMouseButtonGesture);
    QScroller* scroller = QScroller::scroller(viewport);
    // This is a copy, so the changes take effect only through setScrollerProperties below.
    // OvershootWhenScrollable keeps content that fits from bouncing.
    QScrollerProperties properties = scroller->scrollerProperties();
    properties.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                               QVariant::fromValue(QScrollerProperties::OvershootWhenScrollable));
    properties.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy,
                               QVariant::fromValue(QScrollerProperties::OvershootWhenScrollable));
    scroller->setScrollerProperties(properties);
}

} // namespace veldrun
