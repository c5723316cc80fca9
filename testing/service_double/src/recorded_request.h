#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace service_double {

// One query item as it was sent: a bare name ("?flag") has no value.
struct QueryItem {
    QString name;
    std::optional<QString> value;
};

// Everything a request carried, as the double received it.
struct RecordedRequest {
    QByteArray method;                                        // "GET", "POST", ...
    QString path;                                             // percent-decoded
    QByteArray rawPath;                                       // as sent
    QByteArray rawQuery;                                      // as sent, without "?"
    std::vector<QueryItem> query;                             // in order; "+" read as a space
    std::vector<std::pair<QByteArray, QByteArray>> headers;   // in order, names as sent
    QByteArray body;
    QByteArray contentType;                                   // "" when none was sent

    // Header value by case-insensitive name; nullopt when absent.
    std::optional<QByteArray> header(const QByteArray& name) const;
    // First query item of that name; a bare name gives an empty text.
    std::optional<QString> queryValue(const QString& name) const;
    bool hasQuery(const QString& name) const;
    // Names of the query items in order (repeats kept).
    std::vector<QString> queryNames() const;
};

// Splits "a=1&b&c=x+y" into items, percent-decoding names and values.
std::vector<QueryItem> parseQueryItems(const QByteArray& raw);

}  // namespace service_double
