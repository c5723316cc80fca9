/*
 * Ties widget lengths to the window's scale: a callback gets the metrics at once and again on each
 * `changed` signal of the scale. The widget passed in is the connection's context object, so Qt
 * drops the callback when that widget is destroyed. Gaps use the same path, while refitOnScale
 * hands over no metrics and only asks for a new layout and repaint.
 */
#include "veldrun_client/src/widget/page_scale.h"

#include "toolkit/src/screen_scale.h"
#include "veldrun_client/src/core/page_context.h"

#include <QAbstractItemView>
#include <QBoxLayout>

#include <algorithm>

namespace veldrun {

void followScale(QWidget* piece, const PageContext& context, const std::function<void(const PageMetrics&)>& apply)
{
    const PageMetrics metrics = context.metrics();
    apply(metrics);
    // The lambda holds copies of `apply` and the metrics, so neither has to outlive this call.
    QObject::connect(&metrics.scale(), &toolkit::ScreenScale::changed, piece, [apply, metrics] { apply(metrics); });
}

void followScale(QWidget* piece, const std::function<void(const PageMetrics&)>& apply)
{
    const PageMetrics metrics;
    apply(metrics);
    QObject::connect(&metrics.scale(), &toolkit::ScreenScale::changed, piece, [apply, metrics] { apply(metrics); });
}

void applyLengths(QWidget* piece, const PageContext& context, Lengths lengths,
                  const std::function<void(const PageMetrics&)>& apply)
{
    if (lengths == Lengths::design) {
        followScale(piece, context, apply);
    } else {
        apply(context.metrics(lengths));
    }
}

void addScaledSpacing(QBoxLayout* layout, QWidget* owner, const std::function<int(const PageMetrics&)>& length)
{
    auto* gap = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
    layout->addSpacerItem(gap);
    const bool vertical =
        layout->direction() == QBoxLayout::TopToBottom || layout->direction() == QBoxLayout::BottomToTop;
    followScale(owner, [layout, gap, length, vertical](const PageMetrics& metrics) {
        const int pixels = length(metrics);
        if (vertical) {
            gap->changeSize(0, pixels, QSizePolicy::Minimum, QSizePolicy::Fixed);
        } else {
            gap->changeSize(pixels, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
        }
        // A layout does not notice changeSize on an item it already holds; without this the old
        // gap would stay until something else caused a relayout.
        layout->invalidate();
    });
}

void refitOnScale(QWidget* piece)
{
    QObject::connect(&toolkit::ScreenScale::instance(), &toolkit::ScreenScale::changed, piece, [piece] {
        if (auto* view = qobject_cast<QAbstractItemView*>(piece)) {
            view->doItemsLayout();
        }
        piece->updateGeometry();
        piece->update();
    });
}

QFont sizedFont(QFont font, const PageMetrics& metrics, double fontSize, int weight)
{
    // Qt wants a pixel size above zero, so a size of 0.3, which rounds to 0, becomes 1.
    font.setPixelSize(std::max(1, qRound(metrics.sp(fontSize))));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

} // namespace veldrun
