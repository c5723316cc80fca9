// Stocks, pattern matches, strategies and signals.
#include "testing/service_double/src/detail/api_error.h"
#include "testing/service_double/src/detail/json_forms.h"
#include "testing/service_double/src/detail/router.h"
#include "testing/service_double/src/detail/strategy_lab.h"

#include <algorithm>

namespace service_double::detail {

namespace {

const Stock& stockParam(const ApiContext& ctx, const QString& code)
{
    const Stock* stock = ctx.world.market.find(code);
    if (stock == nullptr) {
        throw ApiError::plain(404, QStringLiteral("Stock not found"));
    }
    return *stock;
}

Reply search(ApiContext& ctx)
{
    const QString query = ctx.requireQuery(QStringLiteral("query")).trimmed();
    const qint64 page = ctx.page();
    const qint64 size = ctx.size(10);
    std::vector<const Stock*> found;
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

Reply stockDetail(ApiContext& ctx)
{
    const Stock& stock = stockParam(ctx, ctx.requireQuery(QStringLiteral("ts_code")));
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
    const Stock& stock = stockParam(ctx, ctx.requireQuery(QStringLiteral("ts_code")));
    const qint64 page = ctx.page();
    const qint64 size = ctx.size(100, 500);
    const qint64 total = static_cast<qint64>(stock.days.size());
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
    const Stock& stock = stockParam(ctx, ctx.requireQuery(QStringLiteral("ts_code")));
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
    for (size_t i = 0; i < matches.size() && i < 10; ++i) {
        (i < 5 ? first : more).push_back(itemJson(matches[i]));
    }
    Json out = Json::object();
    out["matches"] = std::move(first);
    out["more_matches"] = std::move(more);
    out["has_more"] = matches.size() > 10;
    return Reply::json(out);
}

Json statsJson(const BacktestStats& s)
{
    Json out = Json::object();
    out["label"] = text(s.label);
    out["expected_return"] = optionalNumber(s.expectedReturn);
    out["sharpe_ratio"] = optionalNumber(s.sharpeRatio);
    out["total_return"] = optionalNumber(s.totalReturn);
    out["return_3m"] = optionalNumber(s.return3m);
    out["return_6m"] = optionalNumber(s.return6m);
    out["annual_return"] = optionalNumber(s.annualReturn);
    out["win_rate"] = optionalNumber(s.winRate);
    out["profit_loss_ratio"] = optionalNumber(s.profitLossRatio);
    out["win_count"] = optionalInteger(s.winCount);
    out["loss_count"] = optionalInteger(s.lossCount);
    out["max_drawdown"] = optionalNumber(s.maxDrawdown);
    out["avg_hold_days"] = optionalNumber(s.avgHoldDays);
    out["max_profit"] = optionalNumber(s.maxProfit);
    out["max_loss"] = optionalNumber(s.maxLoss);
    out["avg_profit"] = optionalNumber(s.avgProfit);
    out["avg_loss"] = optionalNumber(s.avgLoss);
    out["count"] = s.count;
    return out;
}

Json briefJson(const World& world, const Strategy& strategy)
{
    Json configs = Json::array();
    for (const BacktestConfig& c : strategy.configs) {
        Json out = Json::object();
        out["id"] = text(c.id);
        out["type"] = text(c.type);
        out["label"] = text(c.label);
        out["offset"] = optionalInteger(c.offset);
        out["tp"] = optionalNumber(c.tp);
        out["sl"] = optionalNumber(c.sl);
        configs.push_back(std::move(out));
    }
    Json stats = Json::object();
    for (const auto& [id, s] : strategy.stats) {
        stats[id.toStdString()] = statsJson(s);
    }
    const qint64 signalCount = std::count_if(world.recentSignals.begin(), world.recentSignals.end(),
                                             [&](const Signal& s) { return s.strategyId == strategy.id; });
    Json out = Json::object();
    out["id"] = text(strategy.id);
    out["name"] = text(strategy.name);
    out["description"] = optionalText(strategy.description);
    out["icon_name"] = text(strategy.iconName);
    out["backtest_configs"] = std::move(configs);
    out["stats_cache"] = std::move(stats);
    out["signal_count"] = signalCount;
    return out;
}

QString signalStamp(QDate date)
{
    return dashedDateText(date) + QStringLiteral("T15:05:00+08:00");
}

Reply strategyDetail(ApiContext& ctx)
{
    const QString id = ctx.pathParam(QStringLiteral("id"));
    if (ctx.requireQuery(QStringLiteral("strategy_id")) != id) {
        throw ApiError::plain(400, QStringLiteral("strategy_id does not match the path"));
    }
    const Strategy* strategy = ctx.world.strategy(id);
    if (strategy == nullptr) {
        throw ApiError::plain(404, QStringLiteral("Strategy not found"));
    }
    Json signals_ = Json::array();
    for (const Signal& s : ctx.world.recentSignals) {
        if (s.strategyId != id) {
            continue;
        }
        Json out = Json::object();
        out["id"] = text(s.id);
        out["ts_code"] = text(s.tsCode);
        out["stock_name"] = text(ctx.world.market.find(s.tsCode)->name);
        out["price"] = s.price;
        out["pct_chg"] = s.pctChg;
        out["signal_type"] = text(s.signalType);
        out["created_at"] = text(signalStamp(s.tradeDate));
        signals_.push_back(std::move(out));
    }
    Json out = Json::object();
    out["detail"] = briefJson(ctx.world, *strategy);
    out["signals"] = std::move(signals_);
    return Reply::json(out);
}

Reply recentSignals(ApiContext& ctx)
{
    const qint64 limit = ctx.requireInt(QStringLiteral("limit"));
    if (limit < 1 || limit > 100) {
        throw ApiError::invalid(QStringLiteral("query"), QStringLiteral("limit"),
                                QStringLiteral("ensure this value is between 1 and 100"),
                                QStringLiteral("value_error.number.not_in_range"));
    }
    const QString type = ctx.query(QStringLiteral("signal_type")).value_or(QString());
    if (!type.isEmpty() && type != QLatin1String("BUY") && type != QLatin1String("SELL")) {
        throw ApiError::plain(400, QStringLiteral("Unknown signal_type: %1").arg(type));
    }
    Json list = Json::array();
    for (const Signal& s : ctx.world.recentSignals) {
        if (static_cast<qint64>(list.size()) >= limit) {
            break;
        }
        if (!type.isEmpty() && s.signalType != type) {
            continue;
        }
        Json out = Json::object();
        out["id"] = text(s.id);
        out["stock_name"] = text(ctx.world.market.find(s.tsCode)->name);
        out["ts_code"] = text(s.tsCode);
        out["strategy_name"] = text(ctx.world.strategy(s.strategyId)->name);
        out["signal_type"] = text(s.signalType);
        out["price"] = s.price;
        out["pct_chg"] = s.pctChg;
        out["time"] = text(dashedDateText(s.tradeDate) + QStringLiteral(" 15:00:00"));
        out["created_at"] = text(signalStamp(s.tradeDate));
        list.push_back(std::move(out));
    }
    return Reply::json(list);
}

Reply latestSignals(ApiContext& ctx)
{
    const Stock& stock = stockParam(ctx, ctx.pathParam(QStringLiteral("code")));
    Json list = Json::array();
    for (const Signal& s : ctx.world.recentSignals) {
        if (s.tsCode != stock.code) {
            continue;
        }
        const Strategy* strategy = ctx.world.strategy(s.strategyId);
        Json out = Json::object();
        out["signal_id"] = text(s.id);
        out["strategy_id"] = text(strategy->id);
        out["strategy_name"] = text(strategy->name);
        out["strategy_icon"] = text(strategy->iconName);
        out["trade_date"] = text(dashedDateText(s.tradeDate));
        list.push_back(std::move(out));
    }
    Json out = Json::object();
    out["signals"] = std::move(list);
    return Reply::json(out);
}

}  // namespace

void addMarketRoutes(Router& router)
{
    router.add("GET", QStringLiteral("/api/v1/search"), search);
    router.add("GET", QStringLiteral("/api/v1/kline/detail"), stockDetail);
    router.add("GET", QStringLiteral("/api/v1/kline/history"), stockHistory);
    router.add("POST", QStringLiteral("/api/v1/stockmatch/list"), patternMatches);
    router.add("GET", QStringLiteral("/api/v1/strategy/list"), [](ApiContext& ctx) {
        Json list = Json::array();
        for (const Strategy& strategy : ctx.world.strategies) {
            list.push_back(briefJson(ctx.world, strategy));
        }
        return Reply::json(list);
    });
    router.add("GET", QStringLiteral("/api/v1/strategy/{id}"), strategyDetail);
    router.add("GET", QStringLiteral("/api/v1/signals/recent"), recentSignals);
    router.add("GET", QStringLiteral("/api/v1/latest-signals/{code}"), latestSignals);
}

}  // namespace service_double::detail
