#pragma once
// Past training of the user: the session history page by page, the profile,
// a season's equity curve, radar and statistics, and the seasons.

#include "toolkit/src/notifier.h"
#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/provider/learn_statistics_state.h"
#include "veldrun_client/src/provider/notifier_call.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <optional>

namespace veldrun {

// Filters of the history; empty ones are not sent.
struct TrainingHistoryFilter {
    std::optional<QString> startDate; // "yyyy-MM-dd"
    std::optional<QString> endDate;   // "yyyy-MM-dd"
    QString query;
    QString trainingType; // a TrainType value
};

// What the notifier asks of the sign-in.
struct LearnStatisticsHooks {
    // Whether the user is signed in; without it nobody is.
    std::function<bool()> signedIn;
    // Reloads the user record (not awaited).
    std::function<void()> reloadUser;

    // The authentication notifier of the scope.
    static LearnStatisticsHooks forApp(const toolkit::Ref& ref);
};

class LearnStatisticsNotifier : public toolkit::Notifier<LearnStatisticsState> {
public:
    explicit LearnStatisticsNotifier(LearnStatisticsHooks hooks, QObject* parent = nullptr);

    // Page 1 of the history, replacing the list (signed in only: signed out
    // it loads nothing and answers at once); raises isHistoryLoading, not
    // the flag of the other loads.
    QCoro::Task<LoadOutcome> refreshHistory(TrainingHistoryFilter filter = {});
    // The next page of the rows held, with their filter (a refresh that
    // failed leaves both), appended in reply order, while more exist (else
    // it answers at once) and no refresh or other next page runs (it
    // answers outdated then); no loading flag rises. A refresh meanwhile
    // drops it, and the next page may be asked for again at once.
    QCoro::Task<LoadOutcome> getTrainingHistory();
    // The recent sessions: page 1 of the history without a filter, into
    // recentTraining, which the history's own loads never touch; the newest
    // request wins, and it raises isRecentLoading only. Like a refresh, it
    // reloads the user record once it is in. Signed out it loads nothing
    // and answers at once.
    QCoro::Task<LoadOutcome> getRecentTraining();
    // Profile, radar, season figures and season list: the newest request of
    // each kind wins (an older reply changes nothing and answers outdated);
    // the loading flag is up while the newest of any kind runs. Each answers
    // how it ended.
    // Signed out it loads nothing and answers at once.
    QCoro::Task<LoadOutcome> getTrainingProfile();
    // Page 1 of a season's curve in a period, twenty points a page,
    // replacing the points and outdating the pages still loading. Season 0
    // is all time.
    QCoro::Task<LoadOutcome> getEquityCurve(std::int64_t seasonId, QString period = QStringLiteral("all"));
    // The next page of the points held, of their season and period (a page
    // 1 that failed leaves them), appended, while more remain (else it
    // answers at once) and no other page of it loads (it answers outdated
    // then).
    QCoro::Task<LoadOutcome> getMoreEquityCurve();
    QCoro::Task<LoadOutcome> getTrainingRadar(std::int64_t seasonId);
    QCoro::Task<LoadOutcome> getSeasonStats(std::int64_t seasonId);
    // The seasons into seasonList, the newest last.
    QCoro::Task<LoadOutcome> getSeasonList();
    // How the newest history refresh ended; none while it runs.
    [[nodiscard]] const std::optional<LoadOutcome>& newestHistoryLoad() const { return historyPages_.firstEnded(); }

private:
    [[nodiscard]] bool signedIn() const;
    QCoro::Task<LoadOutcome> loadHistory(bool first, TrainingHistoryFilter filter);
    QCoro::Task<LoadOutcome> loadCurve(bool first, std::int64_t seasonId, QString period);

    LearnStatisticsHooks hooks_;
    // A refresh outdates an older next page, which is not appended.
    PagedLoad historyPages_;
    // The filter of the rows held.
    TrainingHistoryFilter heldFilter_;
    // Page 1 of a season and period outdates the pages still loading.
    PagedLoad curvePages_;
    // The season and period of the points held.
    std::int64_t heldCurveSeason_ = 0;
    QString heldCurvePeriod_ = QStringLiteral("all");
    NewestLoad recentTag_;
    RunningLoads recentLoads_;
    NewestLoad profileTag_;
    NewestLoad radarTag_;
    NewestLoad seasonStatsTag_;
    NewestLoad seasonListTag_;
    // Profile, radar, season and season-list loads.
    RunningLoads loads_;
};

// Released when no view watches it.
extern const toolkit::Holder<LearnStatisticsNotifier> learnStatisticsProvider;

} // namespace veldrun
