// Strategies, their recent signals and the latest signals of a stock.
#include "testing/service_double/src/detail/api_error.h"
#include "testing/service_double/src/detail/json_forms.h"
#include "testing/service_double/src/detail/router.h"

#include <algorithm>

namespace service_double::detail {

namespace {

// The measures go through the optional helpers because statsOf() leaves them unset for a
// configuration without trades; count is set in either case.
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

// Shared by the list and the detail reply. The signal count covers just the signals kept in
// world.recentSignals, so it can be far below the trade counts in the statistics.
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
        // Keyed by configuration id, which ties each entry to its item in backtest_configs. The
        // ordered JSON type keeps the order of strategy.stats.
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

// Signals carry a date without a time, so a fixed time of day and offset complete the stamp.
QString signalStamp(QDate date)
{
    return dashedDateText(date) + QStringLiteral("T15:05:00+08:00");
}

Reply strategyDetail(ApiContext& ctx)
{
    const QString id = ctx.pathParam(QStringLiteral("id"));
    // The id arrives twice, in the path and in the query. A mismatch answers 400 before the
    // lookup, even when neither id exists.
    if (ctx.requireQuery(QStringLiteral("strategy_id")) != id) {
        throw ApiError::plain(400, QStringLiteral("strategy_id does not match the path"));
    }
    const Strategy* strategy = ctx.world.strategy(id);
    if (strategy == nullptr) {
        throw ApiError::plain(404, QStringLiteral("Strategy not found"));
    }
    // Qt defines signals as a macro where its keywords are enabled, so a local with that plain
    // name would not compile there.
    Json signals_ = Json::array();
    for (const Signal& s : ctx.world.recentSignals) {
        if (s.strategyId != id) {
            continue;
        }
        Json out = Json::object();
        out["id"] = text(s.id);
        out["ts_code"] = text(s.tsCode);
        // The result of find() is used directly: each signal has to carry the code of a stock in
        // the market, as those from seedStrategies() do.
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
    // The limit is checked before the type, so a request with both wrong gets the answer about the
    // limit.
    const qint64 limit = ctx.requireInt(QStringLiteral("limit"));
    if (limit < 1 || limit > 100) {
        throw ApiError::invalid(QStringLiteral("query"), QStringLiteral("limit"),
                                QStringLiteral("ensure this value is between 1 and 100"),
                                QStringLiteral("value_error.number.not_in_range"));
    }
    // A missing and an empty signal_type both mean no filter. The comparison is case-sensitive, so
    // "buy" is rejected.
    const QString type = ctx.query(QStringLiteral("signal_type")).value_or(QString());
    if (!type.isEmpty() && type != QLatin1String("BUY") && type != QLatin1String("SELL")) {
        throw ApiError::plain(400, QStringLiteral("Unknown signal_type: %1").arg(type));
    }
    Json list = Json::array();
    for (const Signal& s : ctx.world.recentSignals) {
        // The limit counts signals that passed the filter, not signals scanned. With limit 2 and
        // type SELL, the sequence BUY, SELL, BUY, SELL gives the second and the fourth. As
        // seedStrategies() sorts newest first, stopping early keeps the newest ones.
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
        // This field has no offset and a time five minutes before that of created_at; both come
        // from the same trade date.
        out["time"] = text(dashedDateText(s.tradeDate) + QStringLiteral(" 15:00:00"));
        out["created_at"] = text(signalStamp(s.tradeDate));
        list.push_back(std::move(out));
    }
    return Reply::json(list);
}

Reply latestSignals(ApiContext& ctx)
{
    // The signals are compared with the code of the stock found, not with the raw path text. A
    // stock without recent signals answers with an empty array.
    const Stock& stock = ctx.requireStock(ctx.pathParam(QStringLiteral("code")));
    Json list = Json::array();
    for (const Signal& s : ctx.world.recentSignals) {
        if (s.tsCode != stock.code) {
            continue;
        }
        // Used without a null check, so strategies and recentSignals have to stay in step:
        // removing a strategy means removing its signals too.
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

// The list route has to be added before the {id} route. The router takes the first fit, so in the
// other order a request for "list" would be handled by strategyDetail() with "list" as the id.
void addStrategyRoutes(Router& router)
{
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
