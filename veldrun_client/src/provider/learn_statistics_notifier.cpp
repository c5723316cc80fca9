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
            toolkit::guard([&] { signedIn = ref.notifier(authProvider)->hasSession(); },
                           toolkit::Dropped{"reading the sign-in"});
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

void LearnStatisticsNotifier::beginLoad()
{
    ++loads_;
    patchState(*this, [](LearnStatisticsState& s) { s.isLoading = true; });
}

template <class T, class Store>
LoadOutcome LearnStatisticsNotifier::endLoad(RequestTag& tag, RequestTag::Value mine, const ApiResult<T>& reply,
                                             Store store)
{
    const bool current = tag.isCurrent(mine);
    patchState(*this, [&](LearnStatisticsState& s) {
        --loads_;
        s.isLoading = loads_ > 0;
        if (current) {
            takeResult(s, reply, [&](const T& data) { store(s, data); });
        }
    });
    return current ? LoadOutcome::of(reply) : LoadOutcome::superseded();
}

QCoro::Task<LoadOutcome> LearnStatisticsNotifier::loadHistory(PagedLoad::Request request, TrainingHistoryFilter filter)
{
    const TrainingHistoryQuery query = learnStatisticsQuery(filter, request.page);
    const auto reply = co_await whileMounted(settledCall(apiGetTrainingHistory(query)));
    if (!reply || !historyPages_.isCurrent(request)) {
        co_return LoadOutcome::superseded();
    }
    if (!reply->data()) {
        historyPages_.failed(request);
        patchState(*this, [&](LearnStatisticsState& s) {
            s.errorMessage = reply->message();
            s.isHistoryLoading = false;
        });
        co_return LoadOutcome::failed(reply->message());
    }
    if (request.first && hooks_.reloadUser) {
        hooks_.reloadUser();
    }
    const PageModel<TrainingSessionModel>& received = *reply->data();
    patchState(*this, [&](LearnStatisticsState& s) {
        if (request.first) {
            s.trainingHistory = received;
        } else {
            const auto& current = s.trainingHistory;
            s.errorMessage.clear();
            s.trainingHistory =
                PageModel<TrainingSessionModel>(received.page(), current.size(), current.total(),
                                                learnStatisticsJoined(current.items(), received.items()));
        }
        const auto& history = s.trainingHistory;
        historyPages_.loaded(request, history.page(), received.items().size(),
                             history.page() * history.size() < history.total());
        s.hasMoreHistory = historyPages_.hasMore();
        s.isHistoryLoading = false;
    });
    co_return LoadOutcome{};
}

QCoro::Task<LoadOutcome> LearnStatisticsNotifier::refreshHistory(TrainingHistoryFilter filter)
{
    if (!signedIn()) {
        co_return LoadOutcome{};
    }
    // A next page still loading is outdated: the next one may start after this.
    const PagedLoad::Request request = historyPages_.first();
    patchState(*this, [](LearnStatisticsState& s) {
        const auto& history = s.trainingHistory;
        s.trainingHistory = PageModel<TrainingSessionModel>(1, history.size(), history.total(), history.items());
        s.isHistoryLoading = true;
        s.errorMessage.clear();
    });
    co_return co_await loadHistory(request, std::move(filter));
}

QCoro::Task<LoadOutcome> LearnStatisticsNotifier::getTrainingHistory(TrainingHistoryFilter filter)
{
    if (!state().hasMoreHistory) {
        co_return LoadOutcome{};
    }
    const std::optional<PagedLoad::Request> request = historyPages_.next();
    if (!request) {
        // A refresh or another next page runs and tells.
        co_return LoadOutcome::superseded();
    }
    co_return co_await loadHistory(*request, std::move(filter));
}

QCoro::Task<LoadOutcome> LearnStatisticsNotifier::getTrainingProfile()
{
    if (!signedIn()) {
        co_return LoadOutcome{};
    }
    const RequestTag::Value tag = profileTag_.next();
    beginLoad();
    const auto reply = co_await whileMounted(settledCall(apiGetProfile()));
    if (!reply) {
        co_return LoadOutcome::superseded();
    }
    co_return endLoad(profileTag_, tag, *reply,
                      [](LearnStatisticsState& s, const TrainingProfileModel& profile) { s.profileModel = profile; });
}

QCoro::Task<LoadOutcome> LearnStatisticsNotifier::getEquityCurve(std::int64_t seasonId, std::int64_t page,
                                                                 QString period)
{
    const RequestTag::Value tag = page == 1 ? curveTag_.next() : curveTag_.current();
    const auto reply = co_await whileMounted(settledCall(apiGetSeasonCurve(seasonId, period, page)));
    if (!reply || !curveTag_.isCurrent(tag)) {
        co_return LoadOutcome::superseded();
    }
    patchState(*this, [&](LearnStatisticsState& s) {
        takeResult(s, *reply, [&](const PageModel<AssetCurvePointModel>& received) {
            const std::vector<AssetCurvePointModel> kept =
                received.page() == 1 ? std::vector<AssetCurvePointModel>{} : s.equityCurveItems.items();
            s.equityCurveItems = PageModel<AssetCurvePointModel>(received.page(), received.size(), received.total(),
                                                                 learnStatisticsJoined(kept, received.items()));
        });
    });
    co_return LoadOutcome::of(*reply);
}

QCoro::Task<LoadOutcome> LearnStatisticsNotifier::getTrainingRadar(std::int64_t seasonId)
{
    const RequestTag::Value tag = radarTag_.next();
    beginLoad();
    const auto reply = co_await whileMounted(settledCall(apiGetRadar(seasonId)));
    if (!reply) {
        co_return LoadOutcome::superseded();
    }
    co_return endLoad(radarTag_, tag, *reply,
                      [](LearnStatisticsState& s, const TrainingRadarModel& radar) { s.trainingRadar = radar; });
}

QCoro::Task<LoadOutcome> LearnStatisticsNotifier::getSeasonStats(std::int64_t seasonId)
{
    const RequestTag::Value tag = seasonStatsTag_.next();
    beginLoad();
    const auto reply = co_await whileMounted(settledCall(apiGetSeasonStats(seasonId)));
    if (!reply) {
        co_return LoadOutcome::superseded();
    }
    co_return endLoad(seasonStatsTag_, tag, *reply, [](LearnStatisticsState& s, const UserSeasonTrainingModel& stats) {
        s.seasonStatsModel = stats;
    });
}

QCoro::Task<LoadOutcome> LearnStatisticsNotifier::getSeasonList()
{
    const RequestTag::Value tag = seasonListTag_.next();
    beginLoad();
    const auto reply = co_await whileMounted(settledCall(apiGetTrainingSeason()));
    if (!reply) {
        co_return LoadOutcome::superseded();
    }
    co_return endLoad(
        seasonListTag_, tag, *reply,
        [](LearnStatisticsState& s, const std::vector<TrainingSeasonModel>& seasons) { s.seasonList = seasons; });
}

} // namespace veldrun
