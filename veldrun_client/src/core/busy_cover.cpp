/*
 * Lets several BusyCover objects share one loading cover per overlay. Their list sits in a child
 * object of the overlay, so covers made in unrelated places find each other and the list is
 * deleted with the overlay. A new cover joins the list and shows its message; dismiss leaves the
 * list and then either shows the newest remaining message or takes the cover down.
 */
#include "veldrun_client/src/core/busy_cover.h"

#include "toolkit/src/overlay_service.h"
#include "veldrun_client/src/core/page_context.h"

#include <vector>

namespace veldrun {

namespace {

toolkit::OverlayService* contextOverlay(const PageContext& context)
{
    return context.attached() ? &context.overlay() : nullptr;
}

const QString kBusyCoverHoldersName = QStringLiteral("busyCoverHolders");

// The covers holding an overlay's loading cover, oldest first.
class BusyCoverHolders : public QObject {
public:
    using QObject::QObject;
    std::vector<const BusyCover*> covers;
};

BusyCoverHolders* busyCoverHolders(toolkit::OverlayService& overlay)
{
    auto* holders = overlay.findChild<BusyCoverHolders*>(kBusyCoverHoldersName, Qt::FindDirectChildrenOnly);
    if (holders == nullptr) {
        holders = new BusyCoverHolders(&overlay);
        holders->setObjectName(kBusyCoverHoldersName);
    }
    return holders;
}

} // namespace

BusyCover::BusyCover(const PageContext& context, const QString& message) : BusyCover(contextOverlay(context), message)
{
}

BusyCover::BusyCover(const PageContext& context, const QString& message, const QObject* page)
    : BusyCover(contextOverlay(context), message)
{
    if (page != nullptr && overlay_) {
        // The captured `this` stays valid because dismiss, which the destructor also runs, breaks
        // this connection first.
        pageGone_ = QObject::connect(page, &QObject::destroyed, overlay_.data(), [this] { dismiss(); });
    }
}

BusyCover::BusyCover(toolkit::OverlayService* overlay, const QString& message)
    : overlay_(overlay), message_(message)
{
    if (overlay_) {
        busyCoverHolders(*overlay_)->covers.push_back(this);
        overlay_->showLoading(message_);
    }
}

BusyCover::~BusyCover()
{
    dismiss();
}

void BusyCover::dismiss()
{
    QObject::disconnect(pageGone_);
    if (!overlay_) {
        return;
    }
    toolkit::OverlayService* overlay = overlay_.data();
    // Cleared before the rest, so a second dismiss, such as the destructor's, returns early.
    overlay_.clear();
    std::vector<const BusyCover*>& covers = busyCoverHolders(*overlay)->covers;
    std::erase(covers, this);
    // Another action holds it still: the cover stays, with its message.
    if (covers.empty()) {
        overlay->dismissLoading();
    } else {
        // With A then B holding, B's end brings back A's message, while A's end keeps B's.
        overlay->showLoading(covers.back()->message_);
    }
}

} // namespace veldrun
