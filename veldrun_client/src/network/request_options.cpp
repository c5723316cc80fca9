/*
 * Builds the encoded parts of a request: number texts, query strings, path segments, the full
 * address and the body bytes. encodeQuery serves both serviceUrl and RequestBody::form, so an
 * address and a form body escape alike, a space becoming "%20" in both. Paths must be encoded
 * before they reach serviceUrl, which only joins bytes.
 */
#include "veldrun_client/src/network/request_options.h"

#include "lumo_kline/src/utils/double_text.h"

#include <QUrl>

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <cmath>

namespace veldrun {

QString queryNumber(double value)
{
    if (std::isfinite(value)) {
        return QString::fromStdString(lumo_kline::shortestDoubleText(value));
    }
    // Only infinities and NaN get here; to_chars writes them as words such as "inf", well within
    // the buffer.
    std::array<char, 64> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return error == std::errc() ? QString::fromLatin1(buffer.data(), end - buffer.data()) : QString();
}

QByteArray encodeQuery(const QueryParameters& parameters)
{
    QByteArray out;
    for (const QueryParameter& parameter : parameters) {
        if (!out.isEmpty()) {
            out += '&';
        }
        out += QUrl::toPercentEncoding(parameter.name);
        if (parameter.value.has_value()) {
            out += '=';
            out += QUrl::toPercentEncoding(*parameter.value);
        }
    }
    return out;
}

QByteArray encodePathSegment(const QString& segment)
{
    return QUrl::toPercentEncoding(segment);
}

QUrl serviceUrl(const QUrl& base, const QString& path, const QueryParameters& query)
{
    QByteArray address = base.toEncoded(QUrl::StripTrailingSlash | QUrl::RemoveQuery | QUrl::RemoveFragment);
    address += path.toUtf8();
    if (!query.empty()) {
        address += '?';
        address += encodeQuery(query);
    }
    // Strict mode gives an invalid address for a malformed one, where the tolerant default would
    // try to repair it.
    return QUrl::fromEncoded(address, QUrl::StrictMode);
}

RequestBody RequestBody::json(const nlohmann::ordered_json& value)
{
    // dump throws on text that is not valid UTF-8, so strings must be converted before they are
    // put into the value.
    return RequestBody(Kind::json, QByteArray::fromStdString(value.dump()));
}

RequestBody RequestBody::form(const std::vector<std::pair<QString, QString>>& fields)
{
    QueryParameters parameters;
    parameters.reserve(fields.size());
    for (const auto& [name, value] : fields) {
        // The value is set even when empty, so an empty field is sent as "name=" and not as the
        // bare name.
        parameters.push_back({name, value});
    }
    return RequestBody(Kind::form, encodeQuery(parameters));
}

QByteArray RequestBody::contentType() const
{
    switch (kind_) {
    case Kind::json:
        return QByteArrayLiteral("application/json");
    case Kind::form:
        return QByteArrayLiteral("application/x-www-form-urlencoded");
    case Kind::none:
        break;
    }
    return {};
}

} // namespace veldrun
