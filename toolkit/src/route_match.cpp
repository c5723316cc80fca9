/*
 * Splits a navigation text into path and query, and matches paths against route patterns segment
 * by segment. Query names and values are decoded while parsing; the path stays encoded, and
 * matchPattern decodes only the segments it captures.
 */
#include "toolkit/src/route_match.h"

#include <QUrl>

namespace toolkit {

namespace {

QString decodeComponent(QString text)
{
    // Plus signs go before the percent decoding, so an encoded one survives: "a+b%2Bc" becomes "a
    // b+c".
    text.replace(QLatin1Char('+'), QLatin1Char(' '));
    return QUrl::fromPercentEncoding(text.toUtf8());
}

QStringList segments(const QString& path)
{
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

} // namespace

Location Location::parse(const QString& text)
{
    Location location;
    location.text = text;
    QString rest = text;
    // The fragment goes first, so a question mark inside it starts no query.
    if (const qsizetype hash = rest.indexOf(QLatin1Char('#')); hash >= 0) {
        rest.truncate(hash);
    }
    QString queryText;
    if (const qsizetype mark = rest.indexOf(QLatin1Char('?')); mark >= 0) {
        queryText = rest.mid(mark + 1);
        rest.truncate(mark);
    }
    while (rest.size() > 1 && rest.endsWith(QLatin1Char('/'))) {
        rest.chop(1);
    }
    location.path = rest.isEmpty() ? QStringLiteral("/") : rest;
    for (const QString& item : queryText.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        if (eq < 0) {
            location.query.append({decodeComponent(item), QString()});
        } else {
            // Only the first equals sign splits: "k=a=b" gives "k" and "a=b".
            location.query.append({decodeComponent(item.left(eq)), decodeComponent(item.mid(eq + 1))});
        }
    }
    return location;
}

std::optional<QString> Location::queryParameter(const QString& name) const
{
    for (const auto& [key, value] : query) {
        if (key == name) {
            return value;
        }
    }
    return std::nullopt;
}

std::optional<QHash<QString, QString>> matchPattern(const QString& pattern, const QString& path)
{
    const QStringList wanted = segments(pattern);
    const QStringList given = segments(path);
    if (wanted.size() != given.size()) {
        return std::nullopt;
    }
    QHash<QString, QString> parameters;
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        if (wanted[i].startsWith(QLatin1Char(':'))) {
            // Decoded after the split, so an encoded slash stays inside its segment: "5%2F3" is
            // captured as "5/3".
            parameters.insert(wanted[i].mid(1), QUrl::fromPercentEncoding(given[i].toUtf8()));
        } else if (wanted[i] != given[i]) {
            return std::nullopt;
        }
    }
    return parameters;
}

} // namespace toolkit
