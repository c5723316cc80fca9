#pragma once

#include "testing/service_double/src/detail/reply.h"
#include "testing/service_double/src/detail/world.h"
#include "testing/service_double/src/recorded_request.h"

#include <QHash>
#include <QString>

#include <optional>

namespace service_double::detail {

// What a route handler sees of one request: parameters, body, caller.
class ApiContext {
public:
    ApiContext(World& world, const RecordedRequest& request, QHash<QString, QString> pathParams, QString baseUrl)
        : world(world), request(request), baseUrl(std::move(baseUrl)), pathParams_(std::move(pathParams))
    {
    }

    World& world;
    const RecordedRequest& request;
    const QString baseUrl;

    QString pathParam(const QString& name) const { return pathParams_.value(name); }

    std::optional<QString> query(const QString& name) const { return request.queryValue(name); }
    // A missing parameter is a 422 validation error, as are numbers that do not parse.
    QString requireQuery(const QString& name) const;
    qint64 requireInt(const QString& name) const;
    std::optional<qint64> optionalInt(const QString& name) const;
    double requireDouble(const QString& name) const;
    // "page" (from 1) and "size" (1 to maxSize) with defaults.
    qint64 page() const;
    qint64 size(qint64 fallback, qint64 maxSize = 100) const;

    // The body as a JSON object (422 when it is not one).
    Json jsonBody() const;
    static QString bodyText(const Json& body, const char* key);          // 422 when missing or not text
    static qint64 bodyInt(const Json& body, const char* key);            // 422 when missing or not integer
    std::optional<QString> formValue(const QString& name) const;

    // The signed-in caller: 401 without a valid Bearer token.
    User& requireUser() const;
    // The caller when a valid token came along; nullptr otherwise.
    User* currentUser() const;

    // The market's stock `code`: 404 "Stock not found" when there is none.
    const Stock& requireStock(const QString& code) const;

private:
    QHash<QString, QString> pathParams_;
};

}  // namespace service_double::detail
