// Every route of the app's table and every branch of the shell has a row in
// each table of pages: a new page that misses one fails here, naming the
// route and the table. A table names a route by its location text ("/tickets",
// "/kline-train/…") or by the AppLocations constant or builder that spells it.

#include "toolkit/src/page_clock.h"
#include "toolkit/src/router.h"
#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/app/app_router.h"
#include "veldrun_client/src/core/page_context.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace veldrun {
namespace {

const QString kSourceDir = QStringLiteral(VELDRUN_CLIENT_SOURCE_DIR);

QString readSource(const QString& file)
{
    QFile source(kSourceDir + QLatin1Char('/') + file);
    if (!source.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << file.toStdString();
        return {};
    }
    // Whole-line comments say nothing about what a table opens.
    QStringList lines = QString::fromUtf8(source.readAll()).split(QLatin1Char('\n'));
    lines.removeIf([](const QString& line) { return line.trimmed().startsWith(QLatin1String("//")); });
    return lines.join(QLatin1Char('\n'));
}

// The part of a route before its first ":" segment ("/pk-waiting/" of
// "/pk-waiting/:roomCode"); the whole of a fixed one.
QString fixedPart(const QString& pattern)
{
    const qsizetype colon = pattern.indexOf(QLatin1Char(':'));
    return colon < 0 ? pattern : pattern.left(colon);
}

// The AppLocations names that spell each fixed part: its constants, and the
// builders that use a constant or write the text themselves.
QMap<QString, QStringList> locationNames()
{
    QMap<QString, QStringList> names;
    QMap<QString, QString> constants; // name -> text
    const QString header = readSource(QStringLiteral("src/core/app_locations.h"));
    static const QRegularExpression constant(
        QStringLiteral(R"re(static const QString (\w+) = QStringLiteral\("([^"]*)"\))re"));
    for (const QRegularExpressionMatch& m : constant.globalMatch(header)) {
        constants.insert(m.captured(1), m.captured(2));
        names[m.captured(2)].append(m.captured(1));
    }
    const QString source = readSource(QStringLiteral("src/core/app_locations.cpp"));
    static const QRegularExpression builder(QStringLiteral(R"(QString AppLocations::(\w+)\([^)]*\)\s*\{(.*?)\n\})"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression literal(QStringLiteral(R"re(QStringLiteral\("(/[^"]*)"\))re"));
    static const QRegularExpression quoted(QStringLiteral(R"("[^"]*")"));
    for (const QRegularExpressionMatch& m : builder.globalMatch(source)) {
        const QString body = m.captured(2);
        const QString code = QString(body).replace(quoted, QStringLiteral("\"\""));
        for (auto it = constants.cbegin(); it != constants.cend(); ++it) {
            if (code.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(it.key())))) {
                names[it.value()].append(m.captured(1));
            }
        }
        for (const QRegularExpressionMatch& text : literal.globalMatch(body)) {
            names[text.captured(1)].append(m.captured(1));
        }
    }
    return names;
}

// Whether `table` names the route `pattern`.
bool names(const QString& table, const QString& pattern, const QMap<QString, QStringList>& locations)
{
    const QString fixed = fixedPart(pattern);
    // A fixed route's text ends there ("/pk" is not "/pk-history"); one with
    // a ":" segment goes on.
    const QString text = QLatin1Char('"') + QRegularExpression::escape(fixed) +
        (fixed == pattern ? QStringLiteral("[\"?]") : QString());
    if (table.contains(QRegularExpression(text))) {
        return true;
    }
    for (const QString& name : locations.value(fixed)) {
        if (table.contains(QRegularExpression(QStringLiteral("\\bAppLocations::%1\\b").arg(name)))) {
            return true;
        }
    }
    return false;
}

struct PageTable {
    const char* name;
    const char* file; // from veldrun_client/
};

const PageTable kTables[] = {
    {"failure table", "tests/pages/page_failures_test.cpp"},
    {"language switch routes", "tests/app/language_switch_test.cpp"},
    {"keyboard walk", "tests/pages/keyboard_reach_test.cpp"},
    {"locations", "tests/app/app_locations_test.cpp"},
    {"pictures", "tools/page_screenshots.cpp"},
};

// The routes a table names otherwise, each with its row there: opened by a
// click from the page before it (a battle from a match, a session from the
// entry routine), that row's name; or none, where the page has no row, and
// why. A route here that the table names by location fails: drop it.
struct Elsewhere {
    const char* table;
    const char* route;
    const char* row; // the row's name in the table; null: no row
};
const Elsewhere kElsewhere[] = {
    // The sign-in pages, the about page, the trial's introduction, the
    // ticket form, the shared result (read from its location) and the
    // indicator's parameters load nothing as they open: nothing fails.
    {"failure table", "/login", nullptr},
    {"failure table", "/register", nullptr},
    {"failure table", "/forgot-password", nullptr},
    {"failure table", "/about", nullptr},
    {"failure table", "/trial-play", nullptr},
    {"failure table", "/submit-ticket", nullptr},
    {"failure table", "/share-result", nullptr},
    {"failure table", "/indicator-setting", nullptr},
    // A battle and its result fail in the PK table
    // (tests/pages/pk/pk_page_failures_test.cpp); the training sessions in
    // their pages' tests, which start them as the entry routine does.
    {"failure table", "/pk-battle", nullptr},
    {"failure table", "/pk-result", nullptr},
    {"failure table", "/kline-train/:type", nullptr},
    {"failure table", "/try-kline-train", nullptr},
    // The home branch is the window's first page.
    {"language switch routes", "/home", "home"},
    {"language switch routes", "/pk-waiting/:roomCode", "pk waiting room"},
    {"language switch routes", "/pk-battle", "pk battle"},
    {"language switch routes", "/pk-result", "pk result"},
    {"language switch routes", "/kline-train/:type", "training"},
    {"language switch routes", "/try-kline-train", "guest trial"},
    {"language switch routes", "/ticket-detail", "ticket detail"},
    {"language switch routes", "/indicator-setting", "indicator setting"},
    {"keyboard walk", "/pk-waiting/:roomCode", "pkWaitingRoom"},
    {"keyboard walk", "/pk-battle", "pkBattle"},
    {"keyboard walk", "/pk-result", "pkResult"},
    {"keyboard walk", "/kline-train/:type", "training"},
    {"keyboard walk", "/try-kline-train", "guestTrial"},
    {"keyboard walk", "/ticket-detail", "ticketDetail"},
    {"keyboard walk", "/indicator-setting", "indicatorSetting"},
    {"pictures", "/pk-waiting/:roomCode", "pk-waiting"},
    {"pictures", "/pk-battle", "pk-battle"},
    {"pictures", "/pk-result", "pk-result"},
    {"pictures", "/try-kline-train", "trial-guest"},
    {"pictures", "/ticket-detail", "tickets-detail"},
    {"pictures", "/indicator-setting", "indicator-setting"},
};

TEST(PageTables, EveryRouteHasARowInEveryTable)
{
    toolkit::Scope scope;
    const PageContext context(scope, toolkit::PageClock::system());
    QStringList routes;
    for (const toolkit::Router::Branch& branch : AppRouter::shellBranches(context)) {
        routes.append(branch.path);
    }
    for (const toolkit::Router::Route& route : AppRouter::routeList(context)) {
        routes.append(route.pattern);
    }
    const QMap<QString, QStringList> locations = locationNames();
    ASSERT_FALSE(locations.isEmpty()) << "no location read from src/core/app_locations.*";

    QSet<QString> used;
    for (const PageTable& table : kTables) {
        const QString text = readSource(QString::fromLatin1(table.file));
        for (const QString& route : routes) {
            const auto* elsewhere = std::find_if(std::begin(kElsewhere), std::end(kElsewhere), [&](const Elsewhere& e) {
                return QLatin1String(e.table) == QLatin1String(table.name) && QLatin1String(e.route) == route;
            });
            const std::string where = std::string(" the ") + table.name + " (" + table.file + ")";
            if (elsewhere == std::end(kElsewhere)) {
                EXPECT_TRUE(names(text, route, locations)) << route.toStdString() << " has no row in" << where;
                continue;
            }
            used.insert(QString::fromLatin1(table.name) + QLatin1Char('|') + route);
            EXPECT_FALSE(names(text, route, locations))
                << route.toStdString() << " has a row by its location in" << where << ": drop it from kElsewhere";
            if (elsewhere->row != nullptr) {
                EXPECT_TRUE(text.contains(QLatin1Char('"') + QString::fromLatin1(elsewhere->row) + QLatin1Char('"')))
                    << route.toStdString() << ": no row \"" << elsewhere->row << "\" in" << where;
            }
        }
    }
    // An entry for a route the app no longer has goes too.
    for (const Elsewhere& e : kElsewhere) {
        EXPECT_TRUE(used.contains(QString::fromLatin1(e.table) + QLatin1Char('|') + QString::fromLatin1(e.route)))
            << "kElsewhere's " << e.route << " in the " << e.table << " is no route or table";
    }
}

} // namespace
} // namespace veldrun
