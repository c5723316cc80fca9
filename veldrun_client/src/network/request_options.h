#pragma once
// What a service call sends besides its path and method.

#include "veldrun_client/src/network/cancel_token.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <utility>
#include <vector>

namespace veldrun {

// One query item; an absent value is sent as the bare name.
struct QueryParameter {
    QString name;
    std::optional<QString> value;
};
using QueryParameters = std::vector<QueryParameter>;

// A number as a query value: the shortest text that reads back as the same
// double, fixed for 1e-6 <= |x| < 1e21 with ".0" for whole values
// ("100000.0", "0.0001", "1e+21").
QString queryNumber(double value);

// "a=1&b&c=x%20y": names and values percent-encoded (everything but
// unreserved characters, so "+" becomes "%2B"), in the given order.
QByteArray encodeQuery(const QueryParameters& parameters);

// One path segment, percent-encoded so that "/", "?", "#" and "%" stay
// inside it.
QByteArray encodePathSegment(const QString& segment);

// base + path (already encoded) + "?" + the encoded query, when there is one.
QUrl serviceUrl(const QUrl& base, const QString& path, const QueryParameters& query);

class RequestBody {
public:
    enum class Kind { none, json, form };

    RequestBody() = default;
    static RequestBody json(const nlohmann::ordered_json& value);
    // key=value pairs joined by "&", each part percent-encoded.
    static RequestBody form(const std::vector<std::pair<QString, QString>>& fields);

    [[nodiscard]] Kind kind() const { return kind_; }
    [[nodiscard]] const QByteArray& bytes() const { return bytes_; }
    // "application/json", "application/x-www-form-urlencoded", or empty.
    [[nodiscard]] QByteArray contentType() const;

private:
    RequestBody(Kind kind, QByteArray bytes) : kind_(kind), bytes_(std::move(bytes)) {}

    Kind kind_ = Kind::none;
    QByteArray bytes_;
};

struct RequestOptions {
    RequestBody body;
    QueryParameters query;
    // Cancels the request while it runs.
    QPointer<CancelToken> cancel;
};

} // namespace veldrun
