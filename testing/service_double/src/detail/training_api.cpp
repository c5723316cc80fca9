// Training session routes.
#include "testing/service_double/src/detail/api_error.h"
#include "testing/service_double/src/detail/json_forms.h"
#include "testing/service_double/src/detail/router.h"
#include "testing/service_double/src/detail/training_engine.h"
#include "testing/service_double/src/detail/training_stats.h"

#include <algorithm>

namespace service_double::detail {

namespace {

const QString kTraining = QStringLiteral("/api/v1/training");

// Builds the body shared by the start, guest start and detail replies. The detail route adds its
// logs to the object returned here, so a key renamed in this place changes all three answers.
Json payload(const World& world, const TrainingSession& session)
{
    Json out = Json::object();
    out["session"] = sessionJson(world, session);
    out["train_data"] = trainDataJson(world, session);
    return out;
}

// Reads the query of a logged-in start. Only train_type is required, and its value is checked
// later by startSession.
StartRequest startRequestOf(const ApiContext& ctx)
{
    StartRequest request;
    request.trainType = ctx.requireQuery(QStringLiteral("train_type"));
    // An empty start_date counts as absent, which leaves the choice of day to the engine. A
    // non-empty value that cannot be parsed is refused, since dropping it would silently start on
    // another day.
    if (const auto date = ctx.query(QStringLiteral("start_date")); date && !date->isEmpty()) {
        request.startDate = parseServiceDate(*date);
        if (!request.startDate) {
            throw ApiError::invalid(QStringLiteral("query"), QStringLiteral("start_date"),
                                    QStringLiteral("invalid date format"), QStringLiteral("value_error.date"));
        }
    }
    // An empty code tells startSession to choose the stock itself.
    request.tsCode = ctx.query(QStringLiteral("ts_code")).value_or(QString());
    return request;
}

// The caller's own session, else 404.
TrainingSession& ownSession(ApiContext& ctx, const User& user)
{
    // A session that belongs to another user gets the same 404 as an unknown id, so the answer
    // does not reveal that the id exists.
    TrainingSession* session = ctx.world.session(ctx.requireQuery(QStringLiteral("session_id")));
    if (session == nullptr || session->userId != user.id) {
        throw ApiError::plain(404, QStringLiteral("Training session not found"));
    }
    return *session;
}

// The login is checked before the query is read, so a caller without one gets that error first and
// no session is created.
Reply start(ApiContext& ctx)
{
    const User& user = ctx.requireUser();
    return Reply::json(payload(ctx.world, startSession(ctx.world, user.id, startRequestOf(ctx))));
}

// Reads only train_type, so the engine chooses both stock and day. The session is stored with an
// empty user id; the other session routes compare that id with the logged-in user.
Reply guestStart(ApiContext& ctx)
{
    StartRequest request;
    request.trainType = ctx.requireQuery(QStringLiteral("train_type"));
    return Reply::json(payload(ctx.world, startSession(ctx.world, QString(), request)));
}

Reply sessionDetail(ApiContext& ctx)
{
    const User& user = ctx.requireUser();
    const TrainingSession& session = ownSession(ctx, user);
    Json out = payload(ctx.world, session);
    Json logs = Json::array();
    // Logs keep the order in which applyTrade appended them, which is the order of booking and not
    // necessarily of trade_date.
    for (const TradeLog& log : session.logs) {
        logs.push_back(tradeLogJson(log));
    }
    out["logs"] = std::move(logs);
    return Reply::json(out);
}

// Parses all parameters before applyTrade runs, so a malformed request leaves the session
// unchanged. Price and amount must be present for "next" as well. The reply holds the updated
// session without train_data.
Reply trade(ApiContext& ctx)
{
    const User& user = ctx.requireUser();
    TrainingSession& session = ownSession(ctx, user);
    const QString action = ctx.requireQuery(QStringLiteral("action"));
    const double price = ctx.requireDouble(QStringLiteral("price"));
    const qint64 amount = ctx.requireInt(QStringLiteral("amount"));
    const QString dateText = ctx.requireQuery(QStringLiteral("trade_date"));
    const std::optional<QDate> date = parseServiceDate(dateText);
    if (!date) {
        throw ApiError::invalid(QStringLiteral("query"), QStringLiteral("trade_date"),
                                QStringLiteral("invalid date format"), QStringLiteral("value_error.date"));
    }
    applyTrade(ctx.world, session, action, price, amount, *date);
    return Reply::json(sessionJson(ctx.world, session));
}

Reply close(ApiContext& ctx)
{
    const User& user = ctx.requireUser();
    TrainingSession& session = ownSession(ctx, user);
    // Must run before the reply is built, because it sets the status, final total and profit rate.
    // It checks no expiry, so an expired session can still be closed.
    closeSession(ctx.world, session);
    return Reply::json(sessionJson(ctx.world, session));
}

// Filters the caller's sessions, sorts them and only then cuts out the page, so page numbers refer
// to the filtered list.
Reply sessionHistory(ApiContext& ctx)
{
    const User& user = ctx.requireUser();
    const qint64 page = ctx.page();
    const qint64 size = ctx.size(20);
    const QString query = ctx.query(QStringLiteral("query")).value_or(QString()).trimmed();
    const QString type = ctx.query(QStringLiteral("train_type")).value_or(QString());
    std::optional<QDate> from;
    std::optional<QDate> to;
    // Both date limits go through the same parsing; target points at the optional to fill. A
    // missing or empty parameter leaves it unset, which means no limit on that side.
    for (const auto& [name, target] : {std::pair{QStringLiteral("start_date"), &from},
                                        std::pair{QStringLiteral("end_date"), &to}}) {
        const QString textValue = ctx.query(name).value_or(QString());
        if (textValue.isEmpty()) {
            continue;
        }
        *target = parseServiceDate(textValue);
        if (!*target) {
            throw ApiError::invalid(QStringLiteral("query"), name, QStringLiteral("invalid date format"),
                                    QStringLiteral("value_error.date"));
        }
    }
    std::vector<const TrainingSession*> found;
    for (const TrainingSession& s : ctx.world.sessions) {
        if (s.userId != user.id) {
            continue;
        }
        const Stock& stock = stockOf(ctx.world, s);
        // The search text matches anywhere in the stock name or code, ignoring case. "00"
        // therefore finds each code that contains it, not just those that start with it.
        if (!query.isEmpty() && !stock.name.contains(query, Qt::CaseInsensitive) &&
            !stock.code.contains(query, Qt::CaseInsensitive)) {
            continue;
        }
        // Uses the UTC day, as the season filter in the statistics does, so both assign a session
        // to the same date.
        const QDate day = s.createdAt.toUTC().date();
        // Both limits are inclusive: equal start_date and end_date select the sessions of that
        // single day.
        if ((!type.isEmpty() && s.trainType != type) || (from && day < *from) || (to && day > *to)) {
            continue;
        }
        found.push_back(&s);
    }
    // Newest first. The stable sort keeps sessions with equal times in stored order, so paging
    // does not shuffle them between requests.
    std::stable_sort(found.begin(), found.end(),
                     [](const TrainingSession* a, const TrainingSession* b) { return a->createdAt > b->createdAt; });
    return Reply::json(pageOf(found, page, size, [&](const TrainingSession* s) { return sessionJson(ctx.world, *s); }));
}

// Resolves season_id. A null result stands for all time and is possible only with allowAllTime;
// otherwise the function returns a season or throws, which lets the stats route dereference the
// result.
const Season* seasonParam(const ApiContext& ctx, bool allowAllTime)
{
    const qint64 id = ctx.requireInt(QStringLiteral("season_id"));
    if (id == 0 && allowAllTime) {
        return nullptr;
    }
    const Season* season = ctx.world.season(static_cast<int>(id));
    if (season == nullptr) {
        throw ApiError::plain(404, QStringLiteral("Season not found"));
    }
    return season;
}

Reply seasonList(ApiContext& ctx)
{
    // Called only for the login check; the list is the same for each user.
    ctx.requireUser();
    const QDate today = ctx.world.now().date();
    Json list = Json::array();
    for (const Season& season : ctx.world.seasons) {
        Json out = Json::object();
        out["id"] = season.id;
        out["name"] = text(season.name);
        out["start_date"] = text(localDateTimeText(season.start));
        out["end_date"] = text(localDateTimeText(season.end));
        // The first and last day both belong to the season, matching inSeason in the statistics.
        out["is_active"] = season.start <= today && today <= season.end;
        out["initial_rank_score"] = season.initialRankScore;
        Json config = Json::object();
        config["principal"] = 100000.0;
        config["max_sessions_per_day"] = 20;
        out["config"] = std::move(config);
        list.push_back(std::move(out));
    }
    return Reply::json(list);
}

// Checks login, season and period in that order, so an unknown season is reported before an
// unknown period.
Reply curve(ApiContext& ctx)
{
    const User& user = ctx.requireUser();
    const Season* season = seasonParam(ctx, true);
    const QString period = ctx.requireQuery(QStringLiteral("period"));
    // Unknown values must stop here, because curvePoints would group anything other than "all" and
    // "month" by day.
    if (period != QLatin1String("all") && period != QLatin1String("day") && period != QLatin1String("month")) {
        throw ApiError::plain(400, QStringLiteral("Unknown period: %1").arg(period));
    }
    const qint64 page = ctx.page();
    const qint64 size = ctx.size(20);
    return Reply::json(pageOf(curvePoints(ctx.world, user, season, period), page, size, [](const Json& j) { return j; }));
}

}  // namespace

// Maps method and path to the handlers. Guest start is the only route here that works without a
// login; the others call requireUser first.
void addTrainingRoutes(Router& router)
{
    router.add("POST", kTraining + QStringLiteral("/start"), start);
    router.add("POST", kTraining + QStringLiteral("/guest/start"), guestStart);
    router.add("GET", kTraining + QStringLiteral("/detail"), sessionDetail);
    router.add("POST", kTraining + QStringLiteral("/trade"), trade);
    router.add("POST", kTraining + QStringLiteral("/close"), close);
    router.add("GET", kTraining + QStringLiteral("/history"), sessionHistory);
    router.add("GET", kTraining + QStringLiteral("/profile"),
               [](ApiContext& ctx) { return Reply::json(profileJson(ctx.world, ctx.requireUser())); });
    router.add("GET", kTraining + QStringLiteral("/radar"), [](ApiContext& ctx) {
        // Taken in its own statement so that the login is checked before the season; the
        // evaluation order of function arguments would not guarantee that.
        const User& user = ctx.requireUser();
        return Reply::json(radarJson(ctx.world, user, seasonParam(ctx, true)));
    });
    router.add("GET", kTraining + QStringLiteral("/season/stats"), [](ApiContext& ctx) {
        const User& user = ctx.requireUser();
        return Reply::json(seasonStatsJson(ctx.world, user, *seasonParam(ctx, false)));
    });
    router.add("GET", kTraining + QStringLiteral("/season/list"), seasonList);
    router.add("GET", kTraining + QStringLiteral("/season/curve"), curve);
}

}  // namespace service_double::detail
