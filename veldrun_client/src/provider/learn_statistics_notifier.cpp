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
bool LearnStatisticsNotifier::endLoad(RequestTag& tag, RequestTag::Value mine, const ApiResult<T>& reply, Store store)
{
    const bool current = tag.isCurrent(mine);
    patchState(*this, [&](LearnStatisticsState& s) {
        --loads_;
        s.isLoading = loads_ > 0;
        if (current) {
            takeResult(s, reply, [&](const T& data) { store(s, data); });
        }
    });
    return current && reply.success() && reply.data().has_value();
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
    const RequestTag::Value tag = historyTag_.next();
    // A next page still loading is outdated: the next one may start after this.
    loadingNextPage_ = false;
    patchState(*this, [](LearnStatisticsState& s) {
        const auto& history = s.trainingHistory;
        s.trainingHistory = PageModel<TrainingSessionModel>(1, history.size(), history.total(), history.items());
        s.isHistoryLoading = true;
        s.errorMessage.clear();
    });
    const TrainingHistoryQuery query = learnStatisticsQuery(filter, 1);
    const auto reply = co_await whileMounted(apiGetTrainingHistory(query));
    if (!reply || !historyTag_.isCurrent(tag)) {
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
    const RequestTag::Value tag = historyTag_.current();
    loadingNextPage_ = true;
    const TrainingHistoryQuery query = learnStatisticsQuery(filter, history.page() + 1);
    const auto reply = co_await whileMounted(apiGetTrainingHistory(query));
    if (!reply || !historyTag_.isCurrent(tag)) {
        co_return;
    }
    loadingNextPage_ = false;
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
    const RequestTag::Value tag = profileTag_.next();
    beginLoad();
    const auto reply = co_await whileMounted(apiGetProfile());
    if (!reply) {
        co_return false;
    }
    co_return endLoad(profileTag_, tag, *reply,
                      [](LearnStatisticsState& s, const TrainingProfileModel& profile) { s.profileModel = profile; });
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
    const RequestTag::Value tag = radarTag_.next();
    beginLoad();
    const auto reply = co_await whileMounted(apiGetRadar(seasonId));
    if (!reply) {
        co_return;
    }
    endLoad(radarTag_, tag, *reply,
            [](LearnStatisticsState& s, const TrainingRadarModel& radar) { s.trainingRadar = radar; });
}

QCoro::Task<bool> LearnStatisticsNotifier::getSeasonStats(std::int64_t seasonId)
{
    const RequestTag::Value tag = seasonStatsTag_.next();
    beginLoad();
    const auto reply = co_await whileMounted(apiGetSeasonStats(seasonId));
    if (!reply) {
        co_return false;
    }
    co_return endLoad(seasonStatsTag_, tag, *reply, [](LearnStatisticsState& s, const UserSeasonTrainingModel& stats) {
        s.seasonStatsModel = stats;
    });
}

QCoro::Task<std::int64_t> LearnStatisticsNotifier::getSeasonList()
{
    const RequestTag::Value tag = seasonListTag_.next();
    beginLoad();
    const auto reply = co_await whileMounted(apiGetTrainingSeason());
    if (!reply) {
        co_return 0;
    }
    const bool stored = endLoad(
        seasonListTag_, tag, *reply,
        [](LearnStatisticsState& s, const std::vector<TrainingSeasonModel>& seasons) { s.seasonList = seasons; });
    if (!stored || reply->data()->empty()) {
        co_return 0;
    }
    co_return reply->data()->back().id();
}

} // namespace veldrun
