/*
 * Loads the user's past training into one state. The history and the curve go through loadPage,
 * each with its own PagedLoad, and remember the filter, or the season and period, of the rows
 * held, so that a further page continues the same list. The other loads go through numberedLoad,
 * each with its own NewestLoad tag, so a late reply to an older request is dropped. Further pages
 * depend on a first page having succeeded, since that is what raises the hasMore flags.
 */
#include "veldrun_client/src/provider/learn_statistics_notifier.h"

#include "toolkit/src/guard.h"
#include "veldrun_client/src/network/training_api.h"
#include "veldrun_client/src/provider/auth_notifier.h"

#include <utility>

namespace veldrun {

namespace {

// An empty training type leaves trainType unset; the dates and the search text are passed on as
// they are.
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

// The history and the curve: more remain while page × size < total.
constexpr MoreRemain kLearnStatisticsMore = MoreRemain::whilePagesBelowTotal();

} // namespace

LearnStatisticsHooks LearnStatisticsHooks::forApp(const toolkit::Ref& ref)
{
    return LearnStatisticsHooks{
        [ref] {
            // Stays false when the reading throws, so a failed reading counts as signed out.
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

QCoro::Task<LoadOutcome> LearnStatisticsNotifier::loadHistory(bool first, TrainingHistoryFilter filter)
{
    using Page = PageModel<TrainingSessionModel>;
    PageSteps<LearnStatisticsState, Page> steps;
    steps.loading = &LearnStatisticsState::isHistoryLoading;
    steps.hasMore = &LearnStatisticsState::hasMoreHistory;
    // The old rows stay in the list while page 1 reloads; only the page number goes back to 1.
    steps.started = [](LearnStatisticsState& s, const PagedLoad::Request& request) {
        if (request.first) {
            const auto& history = s.trainingHistory;
            s.trainingHistory = Page(1, history.size(), history.total(), history.items());
            s.errorMessage.clear();
        }
    };
    // loadPage runs this only for the current reply that brought data, so a failed or outdated
    // refresh neither replaces the held filter nor reloads the user.
    steps.take = [this, filter](LearnStatisticsState& s, const PagedLoad::Request& request, const Page& received) {
        if (request.first) {
            if (hooks_.reloadUser) {
                hooks_.reloadUser();
            }
            heldFilter_ = filter;
        }
        // Page 1 as it came; a later page keeps the size and total held.
        const auto& current = s.trainingHistory;
        // With size 20 and total 45 held from page 1, page 2 gives 2 × 20 = 40 < 45 and more
        // remain; page 3 gives 60 and ends the list.
        const ReplyCounts counts = request.first ? replyCounts(received) : replyCounts(current);
        TakenPage<TrainingSessionModel> taken =
            takePage(request, current.items(), received.items(), counts, kLearnStatisticsMore);
        s.trainingHistory = std::move(taken.list);
        return taken.taken;
    };
    // Moves the filter away, so this has to come after take has captured its own copy.
    const auto call = [filter = std::move(filter)](std::int64_t page) {
        return apiGetTrainingHistory(learnStatisticsQuery(filter, page));
    };
    co_return co_await loadPage(*this, historyPages_, first, call, std::move(steps));
}

QCoro::Task<LoadOutcome> LearnStatisticsNotifier::refreshHistory(TrainingHistoryFilter filter)
{
    if (!signedIn()) {
        co_return LoadOutcome{};
    }
    // A next page still loading is outdated: the next one may start after this.
    co_return co_await loadHistory(true, std::move(filter));
}

QCoro::Task<LoadOutcome> LearnStatisticsNotifier::getTrainingHistory()
{
    // The flag starts false, so nothing is asked for before a first refresh has succeeded.
    // PagedLoad alone would let the request through, as it starts with more pages assumed.
    if (!state().hasMoreHistory) {
        co_return LoadOutcome{};
    }
    // A refresh or another next page running answers outdated.
    co_return co_await loadHistory(false, heldFilter_);
}

QCoro::Task<LoadOutcome> LearnStatisticsNotifier::getRecentTraining()
{
    if (!signedIn()) {
        co_return LoadOutcome{};
    }
    // Taken before the wait: the notifier may be released during it, and hooks_ must not be
    // touched then.
    const auto self = toolkit::alive(this);
    const TrainingHistoryQuery firstPage = learnStatisticsQuery({}, 1);
    // recentLoads_ is kept apart from loads_ because the flag follows every kind in its list: with
    // a shared one, isRecentLoading would stay up while a profile still loads.
    auto load = numberedLoad(
        *this, recentTag_, recentLoads_, apiGetTrainingHistory(firstPage),
        [](LearnStatisticsState& s, const PageModel<TrainingSessionModel>& page) { s.recentTraining = page.items(); },
        &LearnStatisticsState::isRecentLoading);
    const LoadOutcome outcome = co_await std::move(load);
    if (self && outcome.succeeded() && hooks_.reloadUser) {
        hooks_.reloadUser();
    }
    co_return outcome;
}

QCoro::Task<LoadOutcome> LearnStatisticsNotifier::getTrainingProfile()
{
    if (!signedIn()) {
        co_return LoadOutcome{};
    }
    // loads_ is shared with the radar, season figures and season list: if the radar still runs
    // when the profile arrives, isLoading stays up until the radar has ended too.
    co_return co_await numberedLoad(
        *this, profileTag_, loads_, apiGetProfile(),
        [](LearnStatisticsState& s, const TrainingProfileModel& profile) { s.profileModel = profile; });
}

QCoro::Task<LoadOutcome> LearnStatisticsNotifier::getEquityCurve(std::int64_t seasonId, QString period)
{
    return loadCurve(true, seasonId, std::move(period));
}

QCoro::Task<LoadOutcome> LearnStatisticsNotifier::getMoreEquityCurve()
{
    if (!state().hasMoreCurve) {
        co_return LoadOutcome{};
    }
    co_return co_await loadCurve(false, heldCurveSeason_, heldCurvePeriod_);
}

// Not a coroutine itself: it hands back the task of loadPage, which runs on after this frame is
// gone, so the lambdas capture the season and period by value.
QCoro::Task<LoadOutcome> LearnStatisticsNotifier::loadCurve(bool first, std::int64_t seasonId, QString period)
{
    using Page = PageModel<AssetCurvePointModel>;
    PageSteps<LearnStatisticsState, Page> steps;
    steps.hasMore = &LearnStatisticsState::hasMoreCurve;
    // Size and total come from each reply here, later pages included. If the total grows from 40
    // to 41 by the time page 2 arrives, 2 × 20 < 41 and one more page can be loaded.
    steps.take = [this, seasonId, period](LearnStatisticsState& s, const PagedLoad::Request& request,
                                          const Page& received) {
        // Changed together with the points. After a failed switch to another season the old
        // points, their season and the next page number all still match, so paging goes on.
        if (request.first) {
            heldCurveSeason_ = seasonId;
            heldCurvePeriod_ = period;
        }
        // Page 1 replaces the points.
        TakenPage<AssetCurvePointModel> taken = takePage(request, s.equityCurveItems.items(), received.items(),
                                                         replyCounts(received), kLearnStatisticsMore);
        s.equityCurveItems = std::move(taken.list);
        return taken.taken;
    };
    const auto call = [seasonId, period](std::int64_t page) { return apiGetSeasonCurve(seasonId, period, page); };
    return loadPage(*this, curvePages_, first, call, std::move(steps));
}

// When season 2 is asked for while season 1 is loading, the reply for season 1 is dropped,
// whichever arrives first.
QCoro::Task<LoadOutcome> LearnStatisticsNotifier::getTrainingRadar(std::int64_t seasonId)
{
    return numberedLoad(*this, radarTag_, loads_, apiGetRadar(seasonId),
                        [](LearnStatisticsState& s, const TrainingRadarModel& radar) { s.trainingRadar = radar; });
}

// Numbered by its own tag, so a newer radar request does not outdate it although both share
// loads_.
QCoro::Task<LoadOutcome> LearnStatisticsNotifier::getSeasonStats(std::int64_t seasonId)
{
    return numberedLoad(*this, seasonStatsTag_, loads_, apiGetSeasonStats(seasonId),
                        [](LearnStatisticsState& s, const UserSeasonTrainingModel& stats) { s.seasonStatsModel = stats; });
}

// A reply replaces the whole list in the order received; a failure leaves the former list and sets
// errorMessage.
QCoro::Task<LoadOutcome> LearnStatisticsNotifier::getSeasonList()
{
    return numberedLoad(
        *this, seasonListTag_, loads_, apiGetTrainingSeason(),
        [](LearnStatisticsState& s, const std::vector<TrainingSeasonModel>& seasons) { s.seasonList = seasons; });
}

} // namespace veldrun
