/*
 * Builds the links and texts by which training results, battle rooms and invitations are shared,
 * and reads such codes and results back. The share address comes from the service's configuration
 * through the root scope, and finished text goes to the clipboard and share sheet of
 * `currentSharePlatform`. Link builders and their readers form pairs that must change together:
 * `trainingResultLink` with `decodeTrainingResult`, `pkRoomClipboardText` with `roomCodeIn`. The
 * sharing coroutines report how they ended by toast, not to their caller.
 */
#include "veldrun_client/src/provider/share_util.h"

#include "lumo_kline/src/model/decimal.h"
#include "toolkit/src/guard.h"
#include "toolkit/src/route_match.h"
#include "toolkit/src/router.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/core/global_navigator_key.h"
#include "veldrun_client/src/core/ui_feedback.h"
#include "veldrun_client/src/network/failure_text.h"
#include "veldrun_client/src/provider/share_platform_provider.h"
#include "veldrun_client/src/provider/system_config_notifier.h"

#include <QByteArray>
#include <QDateTime>
#include <QRegularExpression>

#include <nlohmann/json.hpp>

#include <cmath>
#include <exception>

namespace veldrun {

namespace {

using share_util_json = nlohmann::ordered_json;

// Through the root scope's feedback; nothing while no root is mounted.
void shareUtilToast(const QString& text)
{
    toolkit::Scope* scope = globalNavigatorKey().ref();
    if (scope == nullptr) {
        return;
    }
    // The empty failure handler drops what goes wrong while showing a toast: callers toast from
    // inside `try` blocks and `catch` handlers, where a second failure would hide or replace the
    // first result.
    toolkit::guard(
        [&] {
            if (const auto& feedback = scope->read(uiFeedbackProvider)) {
                feedback->showToast(text);
            }
        },
        [](const QString&) {});
}

// The "share_url" field of the service's "website_url" configuration entry.
std::optional<JsonValue> shareUtilConfiguredUrl()
{
    toolkit::Scope* scope = globalNavigatorKey().ref();
    // Without the configuration in scope there is simply no value, which `getShareUrl` turns into
    // an empty address.
    if (scope == nullptr || !scope->contains(systemConfigProvider)) {
        return std::nullopt;
    }
    return scope->notifier(systemConfigProvider)->getValue(QStringLiteral("website_url"), QStringLiteral("share_url"));
}

// A failed copy ends here as a toast, so `copyInviteUrl` still returns its link when the clipboard
// refuses it.
void shareUtilCopy(const QString& text)
{
    try {
        currentSharePlatform().clipboard->setText(text);
        shareUtilToast(S::current().copiedToClipboard());
    } catch (...) {
        shareUtilToast(thrownFailureText(std::current_exception(), "copying to the clipboard"));
    }
}

lumo_kline::Decimal shareUtilDecimal(double value)
{
    // NaN and infinity have no decimal form; the throw ends `shareTrainingResult` in its failure
    // toast before anything is copied.
    if (!std::isfinite(value)) {
        throw std::invalid_argument("figure is not finite");
    }
    return lumo_kline::Decimal::fromDouble(value);
}

// The current location's query value of `name`, as it is, unless empty.
std::optional<QString> shareUtilQueryCode(const QString& name)
{
    const toolkit::Router* router = globalNavigatorKey().router();
    if (router == nullptr) {
        return std::nullopt;
    }
    auto value = toolkit::Location::parse(router->location()).queryParameter(name);
    if (value && !value->isEmpty()) {
        return value;
    }
    return std::nullopt;
}

// The share address, or none (with the failure toast) when there is none.
std::optional<QString> shareUtilAddressOrToast()
{
    QString url;
    try {
        url = ShareUtil::getShareUrl();
    } catch (const std::exception&) {
        // A setting of the wrong type counts the same as a missing one for the caller.
        url.clear();
    }
    if (url.isEmpty()) {
        shareUtilToast(S::current().shareLinkFailed());
        return std::nullopt;
    }
    return url;
}

} // namespace

// Works out the gain in percent of the principal and fixes both figures as text with two decimals.
// A principal of 10000 and total assets of 11250 give (11250 - 10000) * 100 / 10000, so the rate
// is "12.50" and the assets are "11250.00".
TrainingResultRecord TrainingResultRecord::of(const QString& stockName, std::int64_t tradeCount,
                                              const TradeInfoModel& tradeInfo)
{
    const lumo_kline::Decimal total = shareUtilDecimal(tradeInfo.totalAssets());
    const lumo_kline::Decimal principal = shareUtilDecimal(tradeInfo.principal());
    lumo_kline::Decimal rate;
    // A principal of zero or less leaves the rate at its initial value, which also keeps the
    // division below from dividing by zero.
    if (principal > lumo_kline::Decimal() && total != principal) {
        rate = (total - principal) * lumo_kline::Decimal(100) / principal;
    }
    return TrainingResultRecord{QString::fromStdString(rate.toStringAsFixed(2)),
                                QString::fromStdString(total.toStringAsFixed(2)), tradeCount, stockName};
}

// Answers an empty string when the address is missing or null, but throws when it is set to
// something other than text; callers have to deal with both.
QString ShareUtil::getShareUrl()
{
    const std::optional<JsonValue> value = shareUtilConfiguredUrl();
    if (!value.has_value() || value->isNull()) {
        return {};
    }
    if (!value->json().is_string()) {
        throw ShareUrlError("share_url is not a text");
    }
    return QString::fromStdString(value->json().get<std::string>());
}

std::string ShareUtil::trainingResultJson(const TrainingResultRecord& record, const std::optional<QString>& trainType,
                                          std::optional<std::int64_t> sharedAtMs)
{
    // The ordered JSON type keeps keys as inserted, so the text begins like
    // {"r":"12.50","a":"11250.00","c":3}, with the later keys following. Rate and assets travel as
    // text, which keeps their two decimals.
    share_util_json payload = share_util_json::object();
    payload["r"] = record.rate.toStdString();
    payload["a"] = record.assets.toStdString();
    payload["c"] = record.tradeCount;
    payload["s"] = record.stockName.toStdString();
    // An absent train type or time leaves its key out altogether instead of writing null.
    if (trainType.has_value()) {
        payload["t"] = trainType->toStdString();
    }
    if (sharedAtMs.has_value()) {
        payload["ts"] = *sharedAtMs;
    }
    return payload.dump();
}

QString ShareUtil::trainingResultLink(const QString& shareUrl, const std::string& json)
{
    // The URL alphabet uses "-" and "_" in place of "+" and "/", which have meanings of their own
    // in an address. The padding stays on: 10 bytes become 16 characters ending in "==", and
    // `decodeTrainingResult` takes only lengths that are a multiple of 4.
    const QByteArray bytes = QByteArray::fromStdString(json).toBase64(QByteArray::Base64UrlEncoding);
    return shareUrl + QStringLiteral("/#") + AppLocations::shareResult(QString::fromLatin1(bytes));
}

// Undoes the encoding of `trainingResultLink`. The text comes from an address and may be cut or
// altered, so whatever does not decode to a JSON object answers none instead of throwing. The
// fields inside are not checked here.
std::optional<JsonObject> ShareUtil::decodeTrainingResult(const QString& d)
{
    static const QRegularExpression alphabet(QStringLiteral("^[A-Za-z0-9_-]*={0,2}$"));
    // Empty text needs its own test, as length 0 would pass the two others. A link that lost its
    // last character fails on length: 15 characters are refused where 16 were sent.
    if (d.isEmpty() || d.size() % 4 != 0 || !alphabet.match(d).hasMatch()) {
        return std::nullopt;
    }
    const auto decoded = QByteArray::fromBase64Encoding(
        d.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return std::nullopt;
    }
    // The parser rejects bytes that are not UTF-8.
    share_util_json value = share_util_json::parse(decoded.decoded.toStdString(), nullptr, false);
    // With exceptions turned off, the parser reports bad input as a discarded value. Valid JSON
    // that is a bare number or an array is refused as well.
    if (value.is_discarded() || !value.is_object()) {
        return std::nullopt;
    }
    return JsonObject(std::move(value));
}

QString ShareUtil::pkRoomLink(const QString& shareUrl, const QString& roomCode)
{
    return shareUrl + QStringLiteral("/#") + AppLocations::pkRoom(roomCode);
}

QString ShareUtil::pkRoomClipboardText(const QString& roomCode, const QString& link)
{
    // `roomCodeIn` looks for this very prefix when the receiver's clipboard is read, so the two
    // must stay the same.
    return QStringLiteral("joinroom:") + roomCode + QStringLiteral("\n\n") + S::current().inviteText(roomCode, link);
}

QString ShareUtil::inviteLink(const QString& shareUrl, const QString& inviteCode)
{
    // The location follows the address directly, without the "/#" that the other two links put in
    // between.
    return shareUrl + AppLocations::registerWithInvite(inviteCode);
}

std::optional<QString> ShareUtil::roomCodeIn(const QString& text)
{
    // Only the six characters after the prefix are captured: "joinroom:AB12CD" gives "AB12CD",
    // while a code in lower case gives none.
    static const QRegularExpression pattern(QStringLiteral("joinroom:([A-Z0-9]{6})"));
    const auto match = pattern.match(text);
    return match.hasMatch() ? std::optional<QString>(match.captured(1)) : std::nullopt;
}

std::optional<QString> ShareUtil::inviteCodeIn(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("[A-Z0-9]{6}"));
    const auto match = pattern.match(text);
    return match.hasMatch() ? std::optional<QString>(match.captured(0)) : std::nullopt;
}

// The arguments are taken by value because the coroutine may outlast the caller's own variables
// while the share sheet is open.
QCoro::Task<void> ShareUtil::shareTrainingResult(QString stockName, std::int64_t tradeCount, TradeInfoModel tradeInfo,
                                                 QString trainType)
{
    try {
        const QString url = getShareUrl();
        if (url.isEmpty()) {
            throw ShareUrlError("no share address");
        }
        const TrainingResultRecord record = TrainingResultRecord::of(stockName, tradeCount, tradeInfo);
        const QString link = trainingResultLink(
            url, trainingResultJson(record, trainType, QDateTime::currentMSecsSinceEpoch()));
        const QString message = S::current().shareTrainingResult(record.rate, link);
        const SharePlatform platform = currentSharePlatform();
        // Copied before the sheet opens, so the message is already on the clipboard if the sheet
        // then fails. In that case the failure toast follows the one about the copy. What the
        // sheet answers is not looked at.
        platform.clipboard->setText(message);
        shareUtilToast(S::current().shareLinkCopied());
        co_await platform.shareSheet->share(message);
    } catch (const std::exception&) {
        shareUtilToast(S::current().shareLinkFailed());
    }
}

QCoro::Task<void> ShareUtil::sharePKRoom(QString roomCode, bool share)
{
    try {
        const QString url = getShareUrl();
        if (url.isEmpty()) {
            throw ShareUrlError("no share address");
        }
        const QString text = pkRoomClipboardText(roomCode, pkRoomLink(url, roomCode));
        const SharePlatform platform = currentSharePlatform();
        platform.clipboard->setText(text);
        shareUtilToast(S::current().shareLinkCopied());
        // Without `share` the work ends at the clipboard, and no sheet opens.
        if (share) {
            co_await platform.shareSheet->share(text);
        }
    } catch (const std::exception&) {
        shareUtilToast(S::current().shareLinkFailed());
    }
}

QCoro::Task<std::optional<QString>> ShareUtil::getPKRoomCode()
{
    // A code in the current location wins; the clipboard is read only when there is none.
    if (auto code = shareUtilQueryCode(QStringLiteral("room_code"))) {
        co_return code;
    }
    co_return roomCodeIn(currentSharePlatform().clipboard->text());
}

QCoro::Task<std::optional<QString>> ShareUtil::copyInviteUrl(QString inviteCode)
{
    const auto url = shareUtilAddressOrToast();
    if (!url.has_value()) {
        co_return std::nullopt;
    }
    const QString link = inviteLink(*url, inviteCode);
    shareUtilCopy(link);
    co_return link;
}

// Looks in the same order as `getPKRoomCode`: the location's query first, then the clipboard.
QCoro::Task<std::optional<QString>> ShareUtil::getInviteCode()
{
    if (auto code = shareUtilQueryCode(QStringLiteral("invite_code"))) {
        co_return code;
    }
    co_return inviteCodeIn(currentSharePlatform().clipboard->text());
}

QCoro::Task<void> ShareUtil::shareText(QString text)
{
    const S& s = S::current();
    try {
        const SharePlatform platform = currentSharePlatform();
        const ShareSheetResult result = co_await platform.shareSheet->share(text);
        // Any answer other than success shows the failure toast; a throw adds its reason to that
        // text below.
        shareUtilToast(result == ShareSheetResult::success ? s.shareSuccess() : s.shareFailed());
    } catch (...) {
        shareUtilToast(s.shareFailed() + QStringLiteral(":") +
                       thrownFailureText(std::current_exception(), "opening the share sheet"));
    }
}

QCoro::Task<void> ShareUtil::copyClipboard(QString text)
{
    shareUtilCopy(text);
    // Nothing is awaited here; this statement is what makes the function a coroutine and so gives
    // it a task to return.
    co_return;
}

} // namespace veldrun
