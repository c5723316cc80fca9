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

    // Page 1 of the history, replacing the list (signed in only); raises
    // isHistoryLoading, not the flag of the other loads.
    QCoro::Task<void> refreshHistory(TrainingHistoryFilter filter = {});
    // The next page, appended in reply order, while more exist and no refresh
    // runs; no loading flag rises. A refresh meanwhile drops it.
    QCoro::Task<void> getTrainingHistory(TrainingHistoryFilter filter = {});
    // False when signed out or refused.
    QCoro::Task<bool> getTrainingProfile();
    // Twenty points a page; page 1 replaces the points, later pages append.
    // Season 0 is all time. Page 1 outdates the pages still loading.
    QCoro::Task<void> getEquityCurve(std::int64_t seasonId, std::int64_t page = 1, QString period = QStringLiteral("all"));
    QCoro::Task<void> getTrainingRadar(std::int64_t seasonId);
    QCoro::Task<bool> getSeasonStats(std::int64_t seasonId);
    // The id of the last season listed; 0 for none or a failure.
    QCoro::Task<std::int64_t> getSeasonList();

private:
    [[nodiscard]] bool signedIn() const;
    void fail(const QString& message);
    void failHistory(const QString& message);

    LearnStatisticsHooks hooks_;
    // Bumped by every refresh, so an older next page is not appended.
    std::uint64_t historyGeneration_ = 0;
    bool loadingNextPage_ = false;
    // Page 1 of a season and period outdates the pages still loading.
    RequestTag curveTag_;
};

// Released when no view watches it.
extern const toolkit::Holder<LearnStatisticsNotifier> learnStatisticsProvider;

} // namespace veldrun
