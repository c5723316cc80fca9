#pragma once

#include <QString>

namespace service_double::detail {

// Thrown by route handlers; the dispatcher turns it into a reply.
// A plain error becomes {"detail": message}; a validation error becomes the
// list form {"detail": [{"loc": [location, field], "msg": message, "type": type}]}.
struct ApiError {
    int status = 400;
    QString message;
    QString location;  // "query", "body", "path": set for validation errors
    QString field;
    QString type;

    static ApiError plain(int status, const QString& message) { return {status, message, {}, {}, {}}; }
    static ApiError invalid(const QString& location, const QString& field, const QString& message,
                            const QString& type)
    {
        return {422, message, location, field, type};
    }
    static ApiError missing(const QString& location, const QString& field)
    {
        return invalid(location, field, QStringLiteral("field required"), QStringLiteral("value_error.missing"));
    }
    bool isValidation() const { return !location.isEmpty(); }
};

}  // namespace service_double::detail
