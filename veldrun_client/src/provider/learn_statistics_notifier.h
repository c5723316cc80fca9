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
    // The next page, appended in reply order, while more exist (else it
    // answers at once) and no refresh or other next page runs (it answers
    // outdated then); no loading flag rises. A refresh meanwhile drops it,
    // and the next page may be asked for again at once.
    QCoro::Task<LoadOutcome> getTrainingHistory(TrainingHistoryFilter filter = {});
    // Profile, radar, season figures and season list: the newest request of
    // each kind wins (an older reply changes nothing but the loading flag,
    // which stays up while any of them runs, and answers outdated). Each
    // answers how it ended.
    // Signed out it loads nothing and answers at once.
    QCoro::Task<LoadOutcome> getTrainingProfile();
    // Twenty points a page; page 1 replaces the points, later pages append.
    // Season 0 is all time. Page 1 outdates the pages still loading.
    QCoro::Task<LoadOutcome> getEquityCurve(std::int64_t seasonId, std::int64_t page = 1,
                                            QString period = QStringLiteral("all"));
    QCoro::Task<LoadOutcome> getTrainingRadar(std::int64_t seasonId);
    QCoro::Task<LoadOutcome> getSeasonStats(std::int64_t seasonId);
    // The seasons into seasonList, the newest last.
    QCoro::Task<LoadOutcome> getSeasonList();

private:
    [[nodiscard]] bool signedIn() const;
    QCoro::Task<LoadOutcome> loadHistory(PagedLoad::Request request, TrainingHistoryFilter filter);
    // Raises isLoading for one more running load.
    void beginLoad();
    // Ends a load begun with beginLoad: stores a current reply's data with
    // `store(state, data)`, or its message; answers how the load ended.
    template <class T, class Store>
    LoadOutcome endLoad(RequestTag& tag, RequestTag::Value mine, const ApiResult<T>& reply, Store store);

    LearnStatisticsHooks hooks_;
    // A refresh outdates an older next page, which is not appended.
    PagedLoad historyPages_;
    // Page 1 of a season and period outdates the pages still loading.
    RequestTag curveTag_;
    RequestTag profileTag_;
    RequestTag radarTag_;
    RequestTag seasonStatsTag_;
    RequestTag seasonListTag_;
    // Profile, radar, season and season-list loads running.
    int loads_ = 0;
};

// Released when no view watches it.
extern const toolkit::Holder<LearnStatisticsNotifier> learnStatisticsProvider;

} // namespace veldrun
