/*
 * Turns a fixed path and outside values into a location string for the router. A builder either
 * appends one encoded path segment or hands name and value pairs to withQuery, which passes both
 * sides of each pair through encoded. Only shareResult writes its query by hand, as it needs a
 * different encoding. No state is kept between calls, so a location depends on the arguments
 * alone.
 */
#include "veldrun_client/src/core/app_locations.h"

#include <QUrl>

namespace veldrun {

namespace {

QString appLocationType(TrainType type)
{
    // A string_view need not end in a null character, so its length is passed along with the
    // pointer.
    const std::string_view value = type.value();
    return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
}

} // namespace

// For example "a+b&c" becomes "a%2Bb%26c". The encoded bytes are plain ASCII, so reading them as
// Latin-1 loses nothing.
QString AppLocations::encoded(const QString& value)
{
    // QUrl::toPercentEncoding keeps only the unreserved characters; QUrlQuery
    // would leave "+" as it is, which the router reads as a space.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString AppLocations::withQuery(const QString& path, const QList<std::pair<QString, QString>>& query)
{
    QString location = path;
    // The first pair is led by "?" and later ones by "&", in list order: code "a b" and t "5" give
    // "?code=a%20b&t=5".
    QChar separator = QLatin1Char('?');
    for (const auto& [name, value] : query) {
        location += separator + encoded(name) + QLatin1Char('=') + encoded(value);
        separator = QLatin1Char('&');
    }
    return location;
}

QString AppLocations::training(TrainType type, const std::optional<QString>& code, std::int64_t t)
{
    const QString path = QStringLiteral("/kline-train/") + encoded(appLocationType(type));
    const QString time = QString::number(t);
    // Presence decides here, not content: an empty but present code still writes "code=&t=…".
    if (code.has_value()) {
        return withQuery(path, {{QStringLiteral("code"), *code}, {QStringLiteral("t"), time}});
    }
    return withQuery(path, {{QStringLiteral("t"), time}});
}

QString AppLocations::targetTrainConfig(TrainType type)
{
    return QStringLiteral("/target-train-config/") + encoded(appLocationType(type));
}

QString AppLocations::tryKlineTrain(TrainType type)
{
    return withQuery(tryKlineTrainPath, {{QStringLiteral("type"), appLocationType(type)}});
}

QString AppLocations::trainingReview(const QString& sessionId)
{
    return withQuery(trainingReviewPath, {{QStringLiteral("sessionId"), sessionId}});
}

QString AppLocations::stockDetail(const QString& code)
{
    return withQuery(stockDetailPath, {{QStringLiteral("code"), code}});
}

QString AppLocations::strategyDetail(const QString& id, const QString& name)
{
    return withQuery(strategyDetailPath, {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}});
}

QString AppLocations::indicatorSetting(const QString& indicatorKey)
{
    return withQuery(indicatorSettingPath, {{QStringLiteral("indicatorKey"), indicatorKey}});
}

QString AppLocations::pkWaiting(const QString& roomCode)
{
    // An encoded "/" becomes "%2F", so the room code stays a single path segment.
    return QStringLiteral("/pk-waiting/") + encoded(roomCode);
}

QString AppLocations::pkRoom(const QString& roomCode)
{
    return withQuery(pk, {{QStringLiteral("room_code"), roomCode}});
}

QString AppLocations::registerWithInvite(const QString& inviteCode)
{
    return withQuery(register_, {{QStringLiteral("invite_code"), inviteCode}});
}

QString AppLocations::shareResult(const QString& d)
{
    // "=" stays: a shared result's base64url padding reads back as it is,
    // since a query item is split at its first "=".
    return shareResultPath + QStringLiteral("?d=") + QString::fromLatin1(QUrl::toPercentEncoding(d, "="));
}

} // namespace veldrun
