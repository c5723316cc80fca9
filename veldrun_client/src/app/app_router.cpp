/*
 * Builds the router's configuration: the shell branches, the route table and the sign-in redirect.
 * Each entry pairs a location with a builder made by page, which stores part objects and applies
 * them to the match only when the builder runs, so pages receive plain values rather than the
 * match itself. The redirect compares a target path with two lists, one open to everybody and one
 * for signed-out visitors. The builders and the redirect refer to the context or its scope, so
 * both must outlive the router that uses the configuration.
 */
#include "veldrun_client/src/app/app_router.h"

#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/app/main_adaptive_scaffold.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/pages/auth/forgot_password_page.h"
#include "veldrun_client/src/pages/auth/login_page.h"
#include "veldrun_client/src/pages/auth/register_page.h"
#include "veldrun_client/src/pages/history/training_history_page.h"
#include "veldrun_client/src/pages/history/training_review_page.h"
#include "veldrun_client/src/pages/indicator/indicator_setting_page.h"
#include "veldrun_client/src/pages/pk/pk_battle_page.h"
#include "veldrun_client/src/pages/pk/pk_history_page.h"
#include "veldrun_client/src/pages/pk/pk_leaderboard_page.h"
#include "veldrun_client/src/pages/pk/pk_lobby_page.h"
#include "veldrun_client/src/pages/pk/pk_result_page.h"
#include "veldrun_client/src/pages/pk/pk_waiting_room_page.h"
#include "veldrun_client/src/pages/profile/about_page.h"
#include "veldrun_client/src/pages/profile/invited_users_page.h"
#include "veldrun_client/src/pages/profile/profile_page.h"
#include "veldrun_client/src/pages/profile/share_referral_page.h"
#include "veldrun_client/src/pages/search/modern_search_page.h"
#include "veldrun_client/src/pages/search/target_train_config_page.h"
#include "veldrun_client/src/pages/stock/stock_detail_page.h"
#include "veldrun_client/src/pages/strategy/all_signals_page.h"
#include "veldrun_client/src/pages/strategy/all_strategies_page.h"
#include "veldrun_client/src/pages/strategy/strategy_detail_page.h"
#include "veldrun_client/src/pages/strategy/strategy_lab_page.h"
#include "veldrun_client/src/pages/ticket/submit_ticket_page.h"
#include "veldrun_client/src/pages/ticket/ticket_detail_page.h"
#include "veldrun_client/src/pages/ticket/tickets_list_page.h"
#include "veldrun_client/src/pages/training/learn_kline_page.h"
#include "veldrun_client/src/pages/training/training_center_page.h"
#include "veldrun_client/src/pages/training/training_statistics_page.h"
#include "veldrun_client/src/pages/trial/public_result_page.h"
#include "veldrun_client/src/pages/trial/trial_play_page.h"
#include "veldrun_client/src/pages/trial/try_kline_page.h"
#include "veldrun_client/src/pages/watchlist/favorite_list_page.h"

namespace veldrun {

namespace {

// The parts of a location a page's constructor takes after the context.
struct PathPart {
    // The placeholder's name without its colon, "type" for "/kline-train/:type".
    QString name;
    QString operator()(const toolkit::RouteMatch& match) const { return match.pathParameter(name); }
};
// The query value, "" when absent.
struct QueryPart {
    QString name;
    QString operator()(const toolkit::RouteMatch& match) const { return match.queryValue(name); }
};
// The query value, none when absent.
struct OptionalQueryPart {
    QString name;
    // Keeps an absent value apart from an empty one, which QueryPart reports alike.
    std::optional<QString> operator()(const toolkit::RouteMatch& match) const { return match.queryParameter(name); }
};
// The object the location was opened with; without one the page is not
// built and `missingText` shows instead.
template <class T>
struct ExtraPart {
    QString missingText;
    // Dereferenced without a check, so missingPart must have accepted the same match first; page
    // sees to that order.
    const T& operator()(const toolkit::RouteMatch& match) const { return *match.extraAs<T>(); }
};
// The object the location was opened with, else a default one.
template <class T>
struct ExtraOrDefaultPart {
    T operator()(const toolkit::RouteMatch& match) const
    {
        // The result is a separate object, so T must be copyable and default-constructible.
        const T* extra = match.extraAs<T>();
        return extra != nullptr ? *extra : T();
    }
};

PathPart path(const char* name) { return {QString::fromLatin1(name)}; }
QueryPart query(const char* name) { return {QString::fromLatin1(name)}; }
OptionalQueryPart optionalQuery(const char* name) { return {QString::fromLatin1(name)}; }
template <class T>
ExtraPart<T> extra()
{
    return {QStringLiteral("参数错误")};
}
template <class T>
ExtraOrDefaultPart<T> extraOrDefault()
{
    return {};
}

// The text shown instead of the page when a required part is missing.
template <class Part>
std::optional<QString> missingPart(const Part&, const toolkit::RouteMatch&)
{
    // The fallback for parts that can't be missing; for an ExtraPart, overload resolution prefers
    // the more specialised template below.
    return std::nullopt;
}
template <class T>
std::optional<QString> missingPart(const ExtraPart<T>& part, const toolkit::RouteMatch& match)
{
    return match.extraAs<T>() == nullptr ? std::optional<QString>(part.missingText) : std::nullopt;
}

// Every route's page: built from the context and the parts of its location.
template <class Page, class... Parts>
toolkit::Router::PageBuilder page(const PageContext& context, Parts... parts)
{
    // The context is captured by reference and the parts by value: the parts are gone once page
    // returns, while the context has to stay alive as long as the builder can be called.
    return [&context, parts...](const toolkit::RouteMatch& match) -> QWidget* {
        // The fold checks the parts from left to right and keeps the first text it finds; with no
        // parts it does nothing and the page is built.
        std::optional<QString> missing;
        ((missing = missing ? missing : missingPart(parts, match)), ...);
        if (missing) {
            return toolkit::messagePage(*missing);
        }
        // Each part turns into one constructor argument after the context, in the order given to
        // page: query("id"), query("name") passes the id and then the name.
        return new Page(context, parts(match)...);
    };
}

} // namespace

const QStringList& publicPages()
{
    // Open whether signed in or not; signInRedirect leaves these paths alone in either state.
    static const QStringList pages{AppLocations::home, AppLocations::about, AppLocations::shareResultPath,
                                   AppLocations::trainingCenter};
    return pages;
}

const QStringList& visitorOnlyPages()
{
    // A signed-in user who opens one of these is sent home. The login page has to be listed, since
    // a signed-out user is sent there and would otherwise be redirected again.
    static const QStringList pages{AppLocations::login, AppLocations::register_, AppLocations::forgotPassword,
                                   AppLocations::trialPlay, AppLocations::tryKlineTrainPath};
    return pages;
}

std::optional<QString> signInRedirect(const QString& path, std::optional<bool> signedIn)
{
    // An unknown state redirects nowhere, so nobody is sent to the login page before the answer is
    // known.
    if (!signedIn.has_value()) {
        return std::nullopt;
    }
    // The whole path is compared, so an entry doesn't cover longer paths that begin with it.
    const bool visitorOnly = visitorOnlyPages().contains(path);
    // Signed out, the profile page leads to kLogin, while home and login stay where they are.
    if (!*signedIn && !visitorOnly && !publicPages().contains(path)) {
        return AppRouter::kLogin;
    }
    // Signed in, the login page leads to kHome; home must stay out of visitorOnlyPages, or it
    // would redirect to itself.
    if (*signedIn && visitorOnly) {
        return AppRouter::kHome;
    }
    return std::nullopt;
}

std::vector<toolkit::Router::Branch> AppRouter::shellBranches(const PageContext& context)
{
    // Only builders are made here; a page is constructed when its builder runs. These pages take
    // nothing from the location, just the context.
    return {
        {AppLocations::trainingCenter, page<TrainingCenterPage>(context), {}},
        {AppLocations::home, page<StrategyLabPage>(context), {}},
        {AppLocations::pk, page<PKLobbyPage>(context), {}},
        {AppLocations::watchlist, page<FavoriteListPage>(context), {}},
        {AppLocations::profile, page<ProfilePage>(context), {}},
    };
}

// A part's name must match the placeholder in its pattern, as path("roomCode") does with
// ":roomCode", and the parts must follow the order of the page's constructor parameters. extra and
// extraOrDefault differ when the location is opened without an object: the ticket detail route
// then shows a message, while the "/kline-train/:type" route still builds its page with a default
// SessionHandle.
std::vector<toolkit::Router::Route> AppRouter::routeList(const PageContext& context)
{
    // Each page joins the table when it is built, its builder capturing `&context`.
    return {
        {kLogin, page<LoginPage>(context)},
        {AppLocations::register_, page<RegisterPage>(context)},
        {AppLocations::forgotPassword, page<ForgotPasswordPage>(context)},
        {AppLocations::about, page<AboutPage>(context)},
        {AppLocations::shareReferral, page<ShareReferralPage>(context)},
        {AppLocations::invitedUsers, page<InvitedUsersPage>(context)},
        {QStringLiteral("/pk-waiting/:roomCode"), page<PKWaitingRoomPage>(context, path("roomCode"))},
        {AppLocations::pkBattle, page<PKBattlePage>(context)},
        {AppLocations::pkResult, page<PKResultPage>(context)},
        {AppLocations::trainingStatistics, page<TrainingStatisticsPage>(context)},
        // The session the entry routine started for the page comes with it.
        {QStringLiteral("/kline-train/:type"),
         page<LearnKlinePage>(context, path("type"), optionalQuery("code"), extraOrDefault<SessionHandle>())},
        {AppLocations::shareResultPath, page<PublicResultPage>(context, optionalQuery("d"))},
        {AppLocations::trialPlay, page<TrialPlayPage>(context)},
        {AppLocations::tryKlineTrainPath, page<TryKlinePage>(context, query("type"))},
        {AppLocations::search, page<ModernSearchPage>(context)},
        {QStringLiteral("/target-train-config/:type"), page<TargetTrainConfigPage>(context, path("type"))},
        {AppLocations::tickets, page<TicketsListPage>(context)},
        {AppLocations::submitTicket, page<SubmitTicketPage>(context)},
        {AppLocations::ticketDetail, page<TicketDetailPage>(context, extra<TicketModel>())},
        {AppLocations::allStrategies, page<AllStrategiesPage>(context)},
        {AppLocations::allSignals, page<AllSignalsPage>(context)},
        {AppLocations::strategyDetailPath, page<StrategyDetailPage>(context, query("id"), query("name"))},
        {AppLocations::pkLeaderboard, page<PKLeaderboardPage>(context)},
        {AppLocations::pkHistory, page<PKHistoryPage>(context)},
        {AppLocations::trainingHistory, page<TrainingHistoryPage>(context)},
        {AppLocations::trainingReviewPath, page<TrainingReviewPage>(context, query("sessionId"))},
        {AppLocations::indicatorSettingPath,
         page<IndicatorSettingPage>(context, query("indicatorKey"), extra<KlineControllerKey>())},
        {AppLocations::stockDetailPath, page<StockDetailPage>(context, query("code"))},
    };
}

QString AppRouter::initialLocation(const QString& startRoute)
{
    // An empty route and the root both open home; "/share-result?d=..." is kept whole, query
    // included.
    return startRoute.isEmpty() || startRoute == AppLocations::root ? kHome : startRoute;
}

toolkit::Router::Config AppRouter::config(const PageContext& context, SignInProbe signedIn,
                                          const QString& startRoute)
{
    // The lambdas below copy this pointer, so they don't depend on locals of config, but the scope
    // has to outlive them.
    toolkit::Scope* scope = &context.scope();
    toolkit::Router::Config config;
    config.initialLocation = initialLocation(startRoute);
    config.branches = shellBranches(context);
    config.shell = [scope](toolkit::Router& router, QWidget* branchArea) -> QWidget* {
        return new MainAdaptiveScaffold(router, branchArea, scope);
    };
    config.routes = routeList(context);
    // The probe is asked again on each check rather than once here, so the answer isn't frozen
    // when the configuration is built.
    config.redirect = [scope, signedIn = std::move(signedIn)](const toolkit::Location& target) {
        // Without a probe the state counts as unknown, and signInRedirect then sends nobody
        // elsewhere.
        return signInRedirect(target.path, signedIn ? signedIn(scope) : std::nullopt);
    };
    config.redirectLimit = kRedirectLimit;
    return config;
}

} // namespace veldrun
