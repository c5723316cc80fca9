#include "veldrun_client/src/provider/learn_statistics_notifier.h"

#include "toolkit/src/guard.h"
#include "veldrun_client/src/network/training_api.h"
#include "veldrun_client/src/provider/auth_notifier.h"

#include <utility>

namespace veldrun {

namespace {

TrainingHistoryQuery learnStatisticsQuery(const TrainingHistoryFilter& filter, std::int64_t page)
{
    TrainingHistoryQuery query;
    query.page = page;
    query.query = filter.query;
    if (!filter.trainingType.isEmpty()) {
        query.trainType = filter.trainingType;
    }
    query.startDate = filter.startDate;
    query.endDate = filter.endDate;
    return query;
}

template <class T>
std::vector<T> learnStatisticsJoined(const std::vector<T>& head, const std::vector<T>& tail)
{
    std::vector<T> items;
    items.reserve(head.size() + tail.size());
    items.insert(items.end(), head.begin(), head.end());
    items.insert(items.end(), tail.begin(), tail.end());
    return items;
}

} // namespace

LearnStatisticsHooks LearnStatisticsHooks::forApp(const toolkit::Ref& ref)
{
    return LearnStatisticsHooks{
        [ref] {
            bool signedIn = false;
            toolkit::guard([&] { signedIn = ref.read(authProvider).signedIn(); }, toolkit::Dropped{"reading the sign-in"});
            return signedIn;
        },
        [ref] { toolkit::guard([&] { (void)ref.notifier(authProvider)->initAuth(); }, toolkit::Dropped{"reloading the user"}); }};
}

const toolkit::Holder<LearnStatisticsNotifier> learnStatisticsProvider(
    "learnStatisticsProvider",
    [](toolkit::Ref& ref) { return std::make_unique<LearnStatisticsNotifier>(LearnStatisticsHooks::forApp(ref)); },
    toolkit::Lifetime::AutoRelease);

LearnStatisticsNotifier::LearnStatisticsNotifier(LearnStatisticsHooks hooks, QObject* parent)
    : toolkit::Notifier<LearnStatisticsState>(LearnStatisticsState{}, parent), hooks_(std::move(hooks))
{
}

bool LearnStatisticsNotifier::signedIn() const
{
    return hooks_.signedIn && hooks_.signedIn();
}

void LearnStatisticsNotifier::fail(const QString& message)
{
    patchState(*this, [&](LearnStatisticsState& s) {
        s.isLoading = false;
        s.errorMessage = message;
    });
}

void LearnStatisticsNotifier::failHistory(const QString& message)
{
    patchState(*this, [&](LearnStatisticsState& s) {
        s.errorMessage = message;
        s.isHistoryLoading = false;
    });
}

QCoro::Task<void> LearnStatisticsNotifier::refreshHistory(TrainingHistoryFilter filter)
{
    if (!signedIn()) {
        co_return;
    }
    const std::uint64_t generation = ++historyGeneration_;
    patchState(*this, [](LearnStatisticsState& s) {
        const auto& history = s.trainingHistory;
        s.trainingHistory = PageModel<TrainingSessionModel>(1, history.size(), history.total(), history.items());
        s.isHistoryLoading = true;
        s.errorMessage.clear();
    });
    const TrainingHistoryQuery query = learnStatisticsQuery(filter, 1);
    const auto reply = co_await whileMounted(apiGetTrainingHistory(query));
    if (!reply || generation != historyGeneration_) {
        co_return;
    }
    if (!reply->data()) {
        failHistory(reply->message());
        co_return;
    }
    if (hooks_.reloadUser) {
        hooks_.reloadUser();
    }
    patchState(*this, [&](LearnStatisticsState& s) {
        s.trainingHistory = *reply->data();
        s.isHistoryLoading = false;
    });
}

QCoro::Task<void> LearnStatisticsNotifier::getTrainingHistory(TrainingHistoryFilter filter)
{
    const auto& history = state().trainingHistory;
    if (state().isHistoryLoading || loadingNextPage_ || history.page() * history.size() >= history.total()) {
        co_return;
    }
    const std::uint64_t generation = historyGeneration_;
    loadingNextPage_ = true;
    const TrainingHistoryQuery query = learnStatisticsQuery(filter, history.page() + 1);
    const auto reply = co_await whileMounted(apiGetTrainingHistory(query));
    if (!reply) {
        co_return;
    }
    loadingNextPage_ = false;
    if (generation != historyGeneration_) {
        co_return;
    }
    if (!reply->data()) {
        failHistory(reply->message());
        co_return;
    }
    patchState(*this, [&](LearnStatisticsState& s) {
        const auto& current = s.trainingHistory;
        s.errorMessage.clear();
        s.trainingHistory =
            PageModel<TrainingSessionModel>(reply->data()->page(), current.size(), current.total(),
                                            learnStatisticsJoined(current.items(), reply->data()->items()));
        s.isHistoryLoading = false;
    });
}

QCoro::Task<bool> LearnStatisticsNotifier::getTrainingProfile()
{
    if (!signedIn()) {
        co_return false;
    }
    patchState(*this, [](LearnStatisticsState& s) {
        s.isLoading = true;
        s.errorMessage.clear();
    });
    const auto reply = co_await whileMounted(apiGetProfile());
    if (!reply) {
        co_return false;
    }
    if (!reply->data()) {
        fail(reply->message());
        co_return false;
    }
    patchState(*this, [&](LearnStatisticsState& s) {
        s.isLoading = false;
        s.profileModel = *reply->data();
    });
    co_return true;
}

QCoro::Task<void> LearnStatisticsNotifier::getEquityCurve(std::int64_t seasonId, std::int64_t page, QString period)
{
    const RequestTag::Value tag = page == 1 ? curveTag_.next() : curveTag_.current();
    const auto reply = co_await whileMounted(apiGetSeasonCurve(seasonId, period, page));
    if (!reply || !curveTag_.isCurrent(tag)) {
        co_return;
    }
    patchState(*this, [&](LearnStatisticsState& s) {
        takeResult(s, *reply, [&](const PageModel<AssetCurvePointModel>& received) {
            const std::vector<AssetCurvePointModel> kept =
                received.page() == 1 ? std::vector<AssetCurvePointModel>{} : s.equityCurveItems.items();
            s.equityCurveItems = PageModel<AssetCurvePointModel>(received.page(), received.size(), received.total(),
                                                                 learnStatisticsJoined(kept, received.items()));
        });
    });
}

QCoro::Task<void> LearnStatisticsNotifier::getTrainingRadar(std::int64_t seasonId)
{
    patchState(*this, [](LearnStatisticsState& s) {
        s.isLoading = true;
        s.errorMessage.clear();
    });
    const auto reply = co_await whileMounted(apiGetRadar(seasonId));
    if (!reply) {
        co_return;
    }
    if (!reply->data()) {
        fail(reply->message());
        co_return;
    }
    patchState(*this, [&](LearnStatisticsState& s) {
        s.isLoading = false;
        s.trainingRadar = *reply->data();
    });
}

QCoro::Task<bool> LearnStatisticsNotifier::getSeasonStats(std::int64_t seasonId)
{
    patchState(*this, [](LearnStatisticsState& s) {
        s.isLoading = true;
        s.errorMessage.clear();
    });
    const auto reply = co_await whileMounted(apiGetSeasonStats(seasonId));
    if (!reply) {
        co_return false;
    }
    if (!reply->data()) {
        fail(reply->message());
        co_return false;
    }
    patchState(*this, [&](LearnStatisticsState& s) {
        s.isLoading = false;
        s.seasonStatsModel = *reply->data();
    });
    co_return true;
}

QCoro::Task<std::int64_t> LearnStatisticsNotifier::getSeasonList()
{
    patchState(*this, [](LearnStatisticsState& s) {
        s.isLoading = true;
        s.errorMessage.clear();
    });
    const auto reply = co_await whileMounted(apiGetTrainingSeason());
    if (!reply) {
        co_return 0;
    }
    if (!reply->data()) {
        fail(reply->message());
        co_return 0;
    }
    const std::vector<TrainingSeasonModel>& seasons = *reply->data();
    patchState(*this, [&](LearnStatisticsState& s) {
        s.isLoading = false;
        s.seasonList = seasons;
    });
    co_return seasons.empty() ? 0 : seasons.back().id();
}

} // namespace veldrun
