/*
 * Turns a raw query string into ordered name and value pairs and looks up headers and query items
 * in a recorded request. Lookups scan from the front and stop at the first match, so a repeated
 * name yields its earliest value.
 */
#include "testing/service_double/src/recorded_request.h"

#include <QUrl>

namespace service_double {

namespace {

QString decodeComponent(QByteArray part)
{
    // Pluses are replaced before decoding; afterwards a "%2B", which stands for a real plus, would
    // become a space too.
    part.replace('+', ' ');
    return QUrl::fromPercentEncoding(part);
}

}  // namespace

std::optional<QByteArray> RecordedRequest::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return std::nullopt;
}

std::optional<QString> RecordedRequest::queryValue(const QString& name) const
{
    for (const auto& item : query) {
        if (item.name == name) {
            // A bare name gives an empty text rather than nullopt, so hasQuery counts it as
            // present.
            return item.value.value_or(QString());
        }
    }
    return std::nullopt;
}

bool RecordedRequest::hasQuery(const QString& name) const
{
    return queryValue(name).has_value();
}

std::vector<QString> RecordedRequest::queryNames() const
{
    std::vector<QString> names;
    names.reserve(query.size());
    for (const auto& item : query) {
        names.push_back(item.name);
    }
    return names;
}

std::vector<QueryItem> parseQueryItems(const QByteArray& raw)
{
    std::vector<QueryItem> items;
    if (raw.isEmpty()) {
        return items;
    }
    for (const QByteArray& part : raw.split('&')) {
        if (part.isEmpty()) {
            continue;
        }
        // Only the first "=" splits: "a=b=c" gives "a" and "b=c", and "a=" keeps an empty value
        // where "a" has none.
        const qsizetype eq = part.indexOf('=');
        if (eq < 0) {
            items.push_back({decodeComponent(part), std::nullopt});
        } else {
            items.push_back({decodeComponent(part.left(eq)), decodeComponent(part.mid(eq + 1))});
        }
    }
    return items;
}

}  // namespace service_double
