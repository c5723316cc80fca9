/*
 * Keeps each pattern as a list of path segments and resolves a request by a linear scan, comparing
 * segment by segment and binding the captured ones by name.
 */
#include "testing/service_double/src/detail/router.h"

namespace service_double::detail {

void Router::add(const QByteArray& method, const QString& pattern, Handler handler)
{
    routes_.push_back({method, pattern.split(QLatin1Char('/'), Qt::SkipEmptyParts), std::move(handler)});
}

Router::Match Router::match(const QByteArray& method, const QStringList& segments) const
{
    Match result;
    for (const Route& route : routes_) {
        if (route.segments.size() != segments.size()) {
            continue;
        }
        QHash<QString, QString> params;
        bool fits = true;
        for (qsizetype i = 0; i < segments.size() && fits; ++i) {
            const QString& part = route.segments[i];
            if (part.startsWith(QLatin1Char('{')) && part.endsWith(QLatin1Char('}'))) {
                params.insert(part.mid(1, part.size() - 2), segments[i]);
            } else {
                fits = part == segments[i];
            }
        }
        if (!fits) {
            continue;
        }
        // Set before the method is compared, so a path known only under another method ends with
        // pathKnown true and a null handler.
        result.pathKnown = true;
        if (route.method == method) {
            // Points into routes_, so a match must not be kept across a later add().
            result.handler = &route.handler;
            result.params = std::move(params);
            return result;
        }
    }
    return result;
}

}  // namespace service_double::detail
