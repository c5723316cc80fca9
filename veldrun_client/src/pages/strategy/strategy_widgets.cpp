/*
 * Scales card paddings to whole pixels through the page metrics, and picks a translucent hairline
 * by palette: faint white on dark, faint grey otherwise.
 */
#include "veldrun_client/src/pages/strategy/strategy_widgets.h"

#include "veldrun_client/src/core/page_metrics.h"
#include "veldrun_client/src/widget/page_text.h"

namespace veldrun {

QMargins cardPadding(const PageMetrics& metrics, double left, double top, double right, double bottom)
{
    return {metrics.ri(left), metrics.ri(top), metrics.ri(right), metrics.ri(bottom)};
}

QColor cardBorder(const QPalette& palette)
{
    return isDarkPalette(palette) ? QColor(255, 255, 255, 13) : QColor(128, 128, 128, 30);
}

} // namespace veldrun
