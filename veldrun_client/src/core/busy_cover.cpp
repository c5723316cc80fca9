#include "veldrun_client/src/core/busy_cover.h"

#include "toolkit/src/overlay_service.h"
#include "veldrun_client/src/core/page_context.h"

namespace veldrun {

namespace {

toolkit::OverlayService* contextOverlay(const PageContext& context)
{
    return context.attached() ? &context.overlay() : nullptr;
}

} // namespace

BusyCover::BusyCover(const PageContext& context, const QString& message) : BusyCover(contextOverlay(context), message)
{
}

BusyCover::BusyCover(const PageContext& context, const QString& message, const QObject* page)
    : BusyCover(contextOverlay(context), message)
{
    if (page != nullptr && overlay_) {
        pageGone_ = QObject::connect(page, &QObject::destroyed, overlay_.data(), [this] { dismiss(); });
    }
}

BusyCover::BusyCover(toolkit::OverlayService* overlay, const QString& message) : overlay_(overlay)
{
    if (overlay_) {
        overlay_->showLoading(message);
    }
}

BusyCover::~BusyCover()
{
    dismiss();
}

void BusyCover::dismiss()
{
    QObject::disconnect(pageGone_);
    if (overlay_) {
        overlay_->dismissLoading();
        overlay_.clear();
    }
}

} // namespace veldrun
