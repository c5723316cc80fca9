// Stock search, stock detail and history, pattern matches.
#include "testing/service_double/src/detail/json_forms.h"
#include "testing/service_double/src/detail/router.h"
#include "testing/service_double/src/detail/strategy_lab.h"

#include <algorithm>

namespace service_double::detail {

namespace {

// Matches the query, ignoring case, anywhere in a stock's code or name but only at the start of
// its initials. The result holds pointers into the market's own list, so they are turned into JSON
// before the handler returns.
Reply search(ApiContext& ctx)
{
    const QString query = ctx.requireQuery(QStringLiteral("query")).trimmed();
    const qint64 page = ctx.page();
    const qint64 size = ctx.size(10);
    std::vector<const Stock*> found;
    // A query of blanks trims to nothing and gives an empty page. Without this check it would list
    // the whole market, since a string contains the empty string.
    if (!query.isEmpty()) {
        for (const Stock& stock : ctx.world.market.stocks()) {
            if (stock.code.contains(query, Qt::CaseInsensitive) || stock.name.contains(query, Qt::CaseInsensitive) ||
                stock.initials.startsWith(query, Qt::CaseInsensitive)) {
                found.push_back(&stock);
            }
        }
    }
    return Reply::json(pageOf(found, page, size, [](const Stock* s) { return stockInfoJson(*s); }));
}

// Answers with or without a current user; without one is_favorite stays false. The latest row is
// the last of `days`, which run oldest first, so the stock needs at least one day.
Reply stockDetail(ApiContext& ctx)
{
    const Stock& stock = ctx.requireStock(ctx.requireQuery(QStringLiteral("ts_code")));
    bool favourite = false;
    if (const User* user = ctx.currentUser()) {
        const std::vector<WatchEntry> entries = ctx.world.watchlists.value(user->id);
        favourite = std::any_of(entries.begin(), entries.end(), [&](const WatchEntry& e) { return e.tsCode == stock.code; });
    }
    Json out = Json::object();
    out["stock_info"] = stockInfoJson(stock);
    out["is_favorite"] = favourite;
    out["latest"] = dailyRowJson(stock, stock.days.back());
    return Reply::json(out);
}

// Page 1 holds the newest `size` days, each page oldest first.
Reply stockHistory(ApiContext& ctx)
{
    const Stock& stock = ctx.requireStock(ctx.requireQuery(QStringLiteral("ts_code")));
    const qint64 page = ctx.page();
    const qint64 size = ctx.size(100, 500);
    const qint64 total = static_cast<qint64>(stock.days.size());
    // Pages are cut from the newest end. With 250 days and size 100, page 1 covers indices 150 to
    // 249, page 3 covers 0 to 49, and page 4 clamps both bounds to 0 and is empty.
    const qint64 end = std::max<qint64>(0, total - (page - 1) * size);
    const qint64 begin = std::max<qint64>(0, end - size);
    Json items = Json::array();
    for (qint64 i = begin; i < end; ++i) {
        items.push_back(dailyRowJson(stock, stock.days[static_cast<size_t>(i)]));
    }
    return Reply::json(pageJson(page, size, total, std::move(items)));
}

Reply patternMatches(ApiContext& ctx)
{
    const Stock& stock = ctx.requireStock(ctx.requireQuery(QStringLiteral("ts_code")));
    // Eleven is one more than the ten rows the reply can carry, so an eleventh match is not listed
    // but sets has_more.
    const std::vector<PatternMatch> matches = findPatternMatches(ctx.world, stock, 11);
    const auto itemJson = [](const PatternMatch& m) {
        const QDate end = m.stock->days[static_cast<size_t>(m.endDay)].date;
        Json out = Json::object();
        out["id"] = text(QStringLiteral("m-%1-%2").arg(m.stock->symbol, compactDateText(end)));
        out["ts_code"] = text(m.stock->code);
        out["stock_name"] = text(m.stock->name);
        out["score"] = m.score;
        out["end_date"] = text(dashedDateText(end));
        out["next_5d_ret"] = m.next5;
        out["next_20d_ret"] = m.next20;
        return out;
    };
    Json first = Json::array();
    Json more = Json::array();
    // Seven matches give five in `matches`, two in `more_matches` and has_more false.
    for (size_t i = 0; i < matches.size() && i < 10; ++i) {
        (i < 5 ? first : more).push_back(itemJson(matches[i]));
    }
    Json out = Json::object();
    out["matches"] = std::move(first);
    out["more_matches"] = std::move(more);
    out["has_more"] = matches.size() > 10;
    return Reply::json(out);
}

}  // namespace

// The pattern list is a POST route, yet its handler reads ts_code from the query string.
void addMarketRoutes(Router& router)
{
    router.add("GET", QStringLiteral("/api/v1/search"), search);
    router.add("GET", QStringLiteral("/api/v1/kline/detail"), stockDetail);
    router.add("GET", QStringLiteral("/api/v1/kline/history"), stockHistory);
    router.add("POST", QStringLiteral("/api/v1/stockmatch/list"), patternMatches);
}

}  // namespace service_double::detail
