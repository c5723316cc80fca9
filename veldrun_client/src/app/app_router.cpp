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

// A page built from the context alone.
template <class Page>
toolkit::Router::PageBuilder page(const PageContext& context)
{
    return [&context](const toolkit::RouteMatch&) -> QWidget* { return new Page(context); };
}

} // namespace

const QStringList& publicPages()
{
    static const QStringList pages{AppLocations::home, AppLocations::about, AppLocations::shareResultPath,
                                   AppLocations::trainingCenter};
    return pages;
}

const QStringList& visitorOnlyPages()
{
    static const QStringList pages{AppLocations::login, AppLocations::register_, AppLocations::forgotPassword,
                                   AppLocations::trialPlay, AppLocations::tryKlineTrainPath};
    return pages;
}

std::optional<QString> signInRedirect(const QString& path, std::optional<bool> signedIn)
{
    if (!signedIn.has_value()) {
        return std::nullopt;
    }
    const bool visitorOnly = visitorOnlyPages().contains(path);
    if (!*signedIn && !visitorOnly && !publicPages().contains(path)) {
        return AppRouter::kLogin;
    }
    if (*signedIn && visitorOnly) {
        return AppRouter::kHome;
    }
    return std::nullopt;
}

std::vector<toolkit::Router::Branch> AppRouter::shellBranches(const PageContext& context)
{
    return {
        {AppLocations::trainingCenter, page<TrainingCenterPage>(context), {}},
        {AppLocations::home, page<StrategyLabPage>(context), {}},
        {AppLocations::pk, page<PKLobbyPage>(context), {}},
        {AppLocations::watchlist, page<FavoriteListPage>(context), {}},
        {AppLocations::profile, page<ProfilePage>(context), {}},
    };
}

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
        {QStringLiteral("/pk-waiting/:roomCode"),
         [&context](const toolkit::RouteMatch& match) -> QWidget* {
             return new PKWaitingRoomPage(context, match.pathParameter(QStringLiteral("roomCode")));
         }},
        {AppLocations::pkBattle, page<PKBattlePage>(context)},
        {AppLocations::pkResult, page<PKResultPage>(context)},
        {AppLocations::trainingStatistics, page<TrainingStatisticsPage>(context)},
        {QStringLiteral("/kline-train/:type"),
         [&context](const toolkit::RouteMatch& match) -> QWidget* {
             // The session the entry routine started for the page.
             const SessionHandle* session = match.extraAs<SessionHandle>();
             return new LearnKlinePage(context, match.pathParameter(QStringLiteral("type")),
                                       match.queryParameter(QStringLiteral("code")),
                                       session != nullptr ? *session : SessionHandle());
         }},
        {AppLocations::shareResultPath,
         [&context](const toolkit::RouteMatch& match) -> QWidget* {
             return new PublicResultPage(context, match.queryParameter(QStringLiteral("d")));
         }},
        {AppLocations::trialPlay, page<TrialPlayPage>(context)},
        {AppLocations::tryKlineTrainPath,
         [&context](const toolkit::RouteMatch& match) -> QWidget* {
             return new TryKlinePage(context, match.queryParameter(QStringLiteral("type")).value_or(QString()));
         }},
        {AppLocations::search, page<ModernSearchPage>(context)},
        {QStringLiteral("/target-train-config/:type"),
         [&context](const toolkit::RouteMatch& match) -> QWidget* {
             return new TargetTrainConfigPage(context, match.pathParameter(QStringLiteral("type")));
         }},
        {AppLocations::tickets, page<TicketsListPage>(context)},
        {AppLocations::submitTicket, page<SubmitTicketPage>(context)},
        {AppLocations::ticketDetail,
         toolkit::requireExtra<TicketModel>(
             [&context](const toolkit::RouteMatch&, const TicketModel& ticket) -> QWidget* {
                 return new TicketDetailPage(context, ticket);
             },
             QStringLiteral("参数错误"))},
        {AppLocations::allStrategies, page<AllStrategiesPage>(context)},
        {AppLocations::allSignals, page<AllSignalsPage>(context)},
        {AppLocations::strategyDetailPath,
         [&context](const toolkit::RouteMatch& match) -> QWidget* {
             return new StrategyDetailPage(context, match.queryParameter(QStringLiteral("id")).value_or(QString()),
                                           match.queryParameter(QStringLiteral("name")).value_or(QString()));
         }},
        {AppLocations::pkLeaderboard, page<PKLeaderboardPage>(context)},
        {AppLocations::pkHistory, page<PKHistoryPage>(context)},
        {AppLocations::trainingHistory, page<TrainingHistoryPage>(context)},
        {AppLocations::trainingReviewPath,
         [&context](const toolkit::RouteMatch& match) -> QWidget* {
             return new TrainingReviewPage(context, match.queryParameter(QStringLiteral("sessionId")).value_or(QString()));
         }},
        {AppLocations::indicatorSettingPath,
         toolkit::requireExtra<KlineControllerKey>(
             [&context](const toolkit::RouteMatch& match, const KlineControllerKey& controller) -> QWidget* {
                 return new IndicatorSettingPage(
                     context, match.queryParameter(QStringLiteral("indicatorKey")).value_or(QString()), controller);
             },
             QStringLiteral("参数错误"))},
        {AppLocations::stockDetailPath,
         [&context](const toolkit::RouteMatch& match) -> QWidget* {
             return new StockDetailPage(context, match.queryParameter(QStringLiteral("code")).value_or(QString()));
         }},
    };
}

QString AppRouter::initialLocation(const QString& startRoute)
{
    return startRoute.isEmpty() || startRoute == AppLocations::root ? kHome : startRoute;
}

toolkit::Router::Config AppRouter::config(const PageContext& context, SignInProbe signedIn,
                                          const QString& startRoute)
{
    toolkit::Scope* scope = &context.scope();
    toolkit::Router::Config config;
    config.initialLocation = initialLocation(startRoute);
    config.branches = shellBranches(context);
    config.shell = [scope](toolkit::Router& router, QWidget* branchArea) -> QWidget* {
        return new MainAdaptiveScaffold(router, branchArea, scope);
    };
    config.routes = routeList(context);
    config.redirect = [scope, signedIn = std::move(signedIn)](const toolkit::Location& target) {
        return signInRedirect(target.path, signedIn ? signedIn(scope) : std::nullopt);
    };
    config.redirectLimit = kRedirectLimit;
    return config;
}

} // namespace veldrun
