/*
 * Holds the small builders the service calls share: a path around one encoded segment, request
 * options, and two failure texts. Each options builder fills either the query or the body and
 * leaves the rest at its defaults, so a call needing both, or a cancel token, has to set the other
 * parts itself.
 */
#include "veldrun_client/src/network/service_call.h"

#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/network/failure_text.h"

#include <nlohmann/json.hpp>

namespace veldrun::service_call {

std::optional<QString> pathWith(QStringView prefix, const QString& segment, QStringView suffix)
{
    // Percent-encoding leaves dots as they are, so "." and ".." would act as path steps, and an
    // empty segment would address another resource.
    if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String("..")) {
        return std::nullopt;
    }
    QString path = prefix.toString();
    path += QLatin1Char('/');
    // The encoded segment is plain ASCII, "ü" being "%C3%BC", so the Latin-1 conversion loses
    // nothing.
    path += QString::fromLatin1(encodePathSegment(segment));
    path += suffix;
    return path;
}

QString integer(std::int64_t value)
{
    return QString::number(value);
}

RequestOptions query(QueryParameters parameters)
{
    RequestOptions options;
    options.query = std::move(parameters);
    return options;
}

RequestOptions jsonBody(const nlohmann::ordered_json& body)
{
    RequestOptions options;
    options.body = RequestBody::json(body);
    return options;
}

RequestOptions formBody(const std::vector<std::pair<QString, QString>>& fields)
{
    RequestOptions options;
    options.body = RequestBody::form(fields);
    return options;
}

QString refusedMessage()
{
    // The same text a 502 reply gets when it brings no detail.
    return S::current().invalidReq();
}

QString uninitialisedMessage()
{
    return thrownFailureText(QStringLiteral("the HTTP client is not initialised"), "a service call");
}

} // namespace veldrun::service_call
