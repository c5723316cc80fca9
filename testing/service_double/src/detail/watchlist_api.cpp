// The watchlist.
#include "testing/service_double/src/detail/api_error.h"
#include "testing/service_double/src/detail/json_forms.h"
#include "testing/service_double/src/detail/router.h"

#include <algorithm>

namespace service_double::detail {

namespace {

// Shared prefix of the routes, so a handler's suffix gives for example "/api/v1/watchlist/add".
const QString kWatchlist = QStringLiteral("/api/v1/watchlist");

// Builds one list row by joining the entry with its stock, that stock's last day row, the signals
// and the user's sessions. The entry must name a stock the market knows, which is why
// addToWatchlist looks a code up before storing it.
Json watchEntryJson(const World& world, const User& user, const WatchEntry& entry)
{
    const Stock& stock = *world.market.find(entry.tsCode);
    const DailyRow& last = stock.days.back();
    const Signal* newest = nullptr;
    // recentSignals is kept newest first, so the first match is the newest one and the scan can
    // stop there.
    for (const Signal& signal : world.recentSignals) {
        if (signal.tsCode == stock.code) {
            newest = &signal;
            break;
        }
    }
    qint64 trained = 0;
    double profitSum = 0;
    for (const TrainingSession& s : world.sessions) {
        // Sessions without a profit rate stay out of both the count and the sum.
        if (s.userId == user.id && s.tsCode == stock.code && s.profitRate) {
            ++trained;
            profitSum += *s.profitRate;
        }
    }
    Json out = Json::object();
    out["ts_code"] = text(stock.code);
    out["name"] = text(stock.name);
    out["industry"] = text(stock.industry);
    out["price"] = last.close;
    out["pct_chg"] = last.pctChg;
    out["has_new_signal"] = newest != nullptr;
    out["signal_name"] = newest ? text(world.strategy(newest->strategyId)->name) : Json(nullptr);
    out["added_at"] = text(stampText(entry.addedAt));
    // With no counted session both fields are null, which also avoids dividing by zero. Rates of
    // 0.02 and 0.05 give a count of 2 and an average of 0.035.
    out["train_count"] = trained > 0 ? Json(trained) : Json(nullptr);
    out["avg_profit"] = trained > 0 ? Json(round4(profitSum / static_cast<double>(trained))) : Json(nullptr);
    return out;
}

Reply watchlist(ApiContext& ctx)
{
    const User& user = ctx.requireUser();
    // value() hands out a copy, so sorting does not reorder the stored entries, and a user without
    // a list gets an empty array.
    std::vector<WatchEntry> entries = ctx.world.watchlists.value(user.id);
    // Newest first. Entries with equal times, as happens under a stopped clock, keep the order in
    // which they were added.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const WatchEntry& a, const WatchEntry& b) { return a.addedAt > b.addedAt; });
    Json list = Json::array();
    for (const WatchEntry& entry : entries) {
        list.push_back(watchEntryJson(ctx.world, user, entry));
    }
    return Reply::json(list);
}

Reply addToWatchlist(ApiContext& ctx)
{
    const User& user = ctx.requireUser();
    const QString code = ctx.requireQuery(QStringLiteral("ts_code"));
    if (ctx.world.market.find(code) == nullptr) {
        throw ApiError::plain(404, QStringLiteral("Stock not found"));
    }
    // operator[] creates the list on a user's first add.
    std::vector<WatchEntry>& entries = ctx.world.watchlists[user.id];
    if (std::any_of(entries.begin(), entries.end(), [&](const WatchEntry& e) { return e.tsCode == code; })) {
        throw ApiError::plain(400, QStringLiteral("Stock is already in the watchlist"));
    }
    entries.push_back({code, ctx.world.now()});
    return Reply::message("Added to watchlist");
}

Reply removeFromWatchlist(ApiContext& ctx)
{
    const User& user = ctx.requireUser();
    const QString code = ctx.requireQuery(QStringLiteral("ts_code"));
    std::vector<WatchEntry>& entries = ctx.world.watchlists[user.id];
    // erase_if returns how many entries it removed, so zero means the code was not listed.
    if (std::erase_if(entries, [&](const WatchEntry& e) { return e.tsCode == code; }) == 0) {
        throw ApiError::plain(404, QStringLiteral("Stock is not in the watchlist"));
    }
    return Reply::message("Removed from watchlist");
}

}  // namespace

void addWatchlistRoutes(Router& router)
{
    router.add("GET", kWatchlist + QStringLiteral("/list"), watchlist);
    router.add("POST", kWatchlist + QStringLiteral("/add"), addToWatchlist);
    router.add("POST", kWatchlist + QStringLiteral("/remove"), removeFromWatchlist);
}

}  // namespace service_double::detail
