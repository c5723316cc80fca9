#pragma once
// Locations ("/path?name=value") and their match against route patterns
// ("/kline-train/:type").

#include <QHash>
#include <QList>
#include <QString>

#include <any>
#include <optional>
#include <utility>

namespace toolkit {

struct Location {
    QString text; // as navigated to, path and query
    QString path; // without query and fragment, no trailing slash
    QList<std::pair<QString, QString>> query; // decoded, in order

    static Location parse(const QString& text);

    // The first value of `name`, or nothing when absent.
    [[nodiscard]] std::optional<QString> queryParameter(const QString& name) const;
};

// Path parameters of `path` against `pattern`, or nothing when it does not
// match. ":name" segments match one non-empty segment.
std::optional<QHash<QString, QString>> matchPattern(const QString& pattern, const QString& path);

struct RouteMatch {
    Location location;
    QString pattern;
    QHash<QString, QString> pathParameters;
    std::any extra; // the object passed along with the navigation, if any

    [[nodiscard]] QString pathParameter(const QString& name) const { return pathParameters.value(name); }
    [[nodiscard]] std::optional<QString> queryParameter(const QString& name) const
    {
        return location.queryParameter(name);
    }
    // The query value, or "" when absent.
    [[nodiscard]] QString queryValue(const QString& name) const { return queryParameter(name).value_or(QString()); }
    // The extra object when it holds a T, else null.
    template <class T>
    [[nodiscard]] const T* extraAs() const
    {
        return std::any_cast<T>(&extra);
    }
};

} // namespace toolkit
