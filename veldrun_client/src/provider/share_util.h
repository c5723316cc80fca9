#pragma once
// Share links and clipboard texts: the training-result link, the PK room
// invitation, the friend invitation link, and room and invitation codes read
// back from the current location or the clipboard. Outcomes are toasts.

#include "veldrun_client/src/model/json_value.h"
#include "veldrun_client/src/model/training/trade_info_model.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace veldrun {


// The configured share address is not a text.
class ShareUrlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The shared figures of a training result.
struct TrainingResultRecord {
    QString rate;   // return rate in percent, 2 decimals
    QString assets; // total assets, 2 decimals
    std::int64_t tradeCount = 0;
    QString stockName;

    // Rate 0.00 when the total equals the principal (or the principal is not
    // positive). Throws std::invalid_argument for figures that are not finite.
    static TrainingResultRecord of(const QString& stockName, std::int64_t tradeCount, const TradeInfoModel& tradeInfo);
};

class ShareUtil {
public:
    // The configured "share_url" of "website_url"; "" when none is
    // configured or reachable. Throws ShareUrlError when it is not a text.
    static QString getShareUrl();

    // Compact JSON {"r","a","c","s"} and, when given, "t" and "ts", in that
    // order, non-ASCII characters as themselves.
    static std::string trainingResultJson(const TrainingResultRecord& record,
                                          const std::optional<QString>& trainType = std::nullopt,
                                          std::optional<std::int64_t> sharedAtMs = std::nullopt);
    // shareUrl + "/#/share-result?d=" + base64url (padded) of the JSON text.
    static QString trainingResultLink(const QString& shareUrl, const std::string& json);
    // The object of a link's "d"; none when it is not padded base64url of
    // UTF-8 JSON holding an object.
    static std::optional<JsonObject> decodeTrainingResult(const QString& d);

    // shareUrl + "/#/pk?room_code=" + the code, percent-encoded.
    static QString pkRoomLink(const QString& shareUrl, const QString& roomCode);
    // "joinroom:" + code + "\n\n" + the localised invitation with the link.
    static QString pkRoomClipboardText(const QString& roomCode, const QString& link);
    // shareUrl + "/register?invite_code=" + the code, percent-encoded.
    static QString inviteLink(const QString& shareUrl, const QString& inviteCode);

    // The six characters after the first "joinroom:" followed by six capitals
    // or digits.
    static std::optional<QString> roomCodeIn(const QString& text);
    // The first run of six capitals or digits (possibly inside a longer word).
    static std::optional<QString> inviteCodeIn(const QString& text);

    // Copies the share message with the result link, toasts, then opens the
    // share sheet; any failure, no share address included, toasts
    // "shareLinkFailed".
    static QCoro::Task<void> shareTrainingResult(QString stockName, std::int64_t tradeCount, TradeInfoModel tradeInfo,
                                                 QString trainType);
    // Copies the room invitation, toasts, and with `share` opens the sheet.
    static QCoro::Task<void> sharePKRoom(QString roomCode, bool share);
    // The location's "room_code" unless empty, else the clipboard's
    // "joinroom:" code.
    static QCoro::Task<std::optional<QString>> getPKRoomCode();
    // Copies the invitation link (not awaited) and answers it; none, with a
    // "shareLinkFailed" toast, without a share address.
    static QCoro::Task<std::optional<QString>> copyInviteUrl(QString inviteCode);
    // The location's "invite_code" unless empty, else the clipboard's first
    // code.
    static QCoro::Task<std::optional<QString>> getInviteCode();
    // Opens the share sheet and toasts its outcome.
    static QCoro::Task<void> shareText(QString text);
    // Puts the text on the clipboard and toasts the outcome.
    static QCoro::Task<void> copyClipboard(QString text);
};

} // namespace veldrun
