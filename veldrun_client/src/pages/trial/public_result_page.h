#pragma once
// "/share-result" (query "d"): a training result somebody shared as a link,
// on the result card with an invitation to train; a link that cannot be read
// shows "Battle record link expired". Open to everybody; no app bar, the
// same light ground in both themes.

#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/provider/system_config_notifier.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace veldrun {

class JsonObject;
class PageContext;
class SharedResultCard;

class PublicResultPage : public QWidget {
    Q_OBJECT
public:
    static inline const QColor kBackground{0xFFF0F2F5u};

    // `d`: the encoded result of the link, none when it has none.
    PublicResultPage(const PageContext& context, const std::optional<QString>& d, QWidget* parent = nullptr);

private:
    QWidget* buildResult(const PageContext& context, const JsonObject& result);
    QWidget* buildError(const PageContext& context);
    // The link again as the card's QR code, once the share address is known.
    void showLink();

    QString d_;
    SharedResultCard* card_ = nullptr;
    toolkit::Watch<SystemConfigNotifier> config_;
};

} // namespace veldrun
