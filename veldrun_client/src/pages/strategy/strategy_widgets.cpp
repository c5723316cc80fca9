#include "veldrun_client/src/pages/strategy/strategy_widgets.h"

#include "toolkit/src/overlay_dialog.h"
#include "toolkit/src/overlay_service.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/core/page_metrics.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/page_text.h"

#include <QPointer>
#include <QWidget>

namespace veldrun {

QMargins cardPadding(const PageMetrics& metrics, double left, double top, double right, double bottom)
{
    return {metrics.ri(left), metrics.ri(top), metrics.ri(right), metrics.ri(bottom)};
}

QColor cardBorder(const QPalette& palette)
{
    return isDarkPalette(palette) ? QColor(255, 255, 255, 13) : QColor(128, 128, 128, 30);
}

std::function<void()> showCardDialog(const PageContext& context, QWidget* page, QWidget* dialog, double maxWidth,
                                     const QString& tag)
{
    const QPointer<QWidget> window = page->window();
    followScale(dialog, context, [dialog, window, maxWidth](const PageMetrics& metrics) {
        const int available = window ? window->width() - 2 * metrics.ri(24) : metrics.ri(maxWidth);
        dialog->setFixedWidth(std::min(metrics.ri(maxWidth), available));
    });
    toolkit::OverlayService::DialogOptions options;
    options.tag = tag;
    options.owner = page;
    options.backKeyCloses = true;
    const QPointer<toolkit::OverlayDialog> shown = context.overlay().showDialog(dialog, options);
    return [shown] {
        if (shown) {
            shown->close();
        }
    };
}

} // namespace veldrun
