#pragma once
// The blocking loading cover while a long action runs: over the whole
// window, with a message, from when the cover is made until it goes, also
// when the awaited call throws or the page that made it is gone meanwhile.
// It takes every click and key, so one cover shows at a time: actions that
// hold it together share it, with the newest one's message, and it goes
// with the last of them.
//
//   const BusyCover busy(context_, S::current().creatingRoom());
//   const auto code = co_await toolkit::guarded(std::move(create), onError);

#include <QMetaObject>
#include <QPointer>
#include <QString>

namespace toolkit {
class OverlayService;
}

namespace veldrun {

class PageContext;

class BusyCover {
public:
    // Over the context's window; nothing while the context has no overlay.
    explicit BusyCover(const PageContext& context, const QString& message = {});
    // Over the window of `overlay`: what works outside the view tree (the
    // managers, a notifier) passes the root key's overlay. Null: nothing.
    explicit BusyCover(toolkit::OverlayService* overlay, const QString& message = {});
    // Over the context's window, and gone too once `page` is: a load that
    // only its page shows needs no cover after the page has left.
    BusyCover(const PageContext& context, const QString& message, const QObject* page);
    ~BusyCover();
    BusyCover(const BusyCover&) = delete;
    BusyCover& operator=(const BusyCover&) = delete;

    // Takes the cover away now; its end then does nothing more.
    void dismiss();

private:
    QPointer<toolkit::OverlayService> overlay_;
    QString message_;
    QMetaObject::Connection pageGone_;
};

} // namespace veldrun
