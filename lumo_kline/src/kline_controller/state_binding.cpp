/*
 * Caches candle series by request key and decides which part of the current one the main chart
 * shows. The horizontal position is a single offset: candle 0 is the newest, 0 puts it against the
 * right edge of the plotting area, a negative value leaves a gap there and a positive one scrolls
 * into history. Pages come in through updateKlineData and gestures through moveChart and
 * scaleChart; both move the offset through setPaintDxOffset, which clamps it, and then ask for a
 * repaint. Placing a series needs a started binding and a positive width, so growth that comes
 * earlier is recorded and replayed by mainSizeGiven.
 */
#include "lumo_kline/src/kline_controller/state_binding.h"

#include "lumo_kline/src/framework/chart/multi_paint_object_box.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

namespace lumo_kline {

namespace {

// Remainder in [0, m) whatever the sign of a; 0 for a slot width <= 0.
double stateEuclideanMod(double a, double m)
{
    // Written as a negation so that a NaN width also ends here instead of reaching fmod.
    if (!(m > 0)) {
        return 0;
    }
    // fmod keeps the sign of a, so a negative remainder is shifted up by one slot: for a = -3 and
    // m = 8 it gives -3, which becomes 5.
    const double r = std::fmod(a, m);
    return r < 0 ? r + m : r;
}

QString stateNowText()
{
    return QDateTime::currentDateTime().toString(Qt::ISODateWithMs);
}

} // namespace

void StateBinding::init()
{
    SettingBinding::init();
    traceStep("state.init");
    m_klineDataCache.clear();
}

void StateBinding::initState()
{
    SettingBinding::initState();
    traceStep("state.initState");
    // Set only after the base has finished: until then hasSize is false, so a size given during
    // the base's start-up places no series.
    m_started = true;
}

void StateBinding::dispose() noexcept
{
    SettingBinding::dispose();
    traceStep("state.dispose");
    m_candleRequestNotifier.dispose();
    m_historyScrolledNotifier.dispose();
    m_timeBarNotifier.dispose();
    // The series are disposed one by one before the map lets go of them, since clearing it only
    // drops the shared pointers.
    for (const auto& [key, data] : m_klineDataCache) {
        data->dispose();
    }
    m_klineDataCache.clear();
}

// Returns true when a cached series with candles could be shown at once. Otherwise an empty series
// in the initLoading state becomes the current one, and false tells the caller that its first page
// is still to come through updateKlineData. A cached series is placed afresh, so an earlier scroll
// position is not restored.
bool StateBinding::switchKlineData(const CandleReq& req)
{
    const std::string key = req.key();
    if (const auto* cached = m_klineDataCache.find(key)) {
        if (!(*cached)->isEmpty()) {
            showKlineData(*cached);
            return true;
        }
        (*cached)->dispose();
    }
    auto data = std::make_shared<KlineData>(req.copyWith({ .state = RequestState::initLoading }), CandleList{}, logger());
    m_klineDataCache.append(key, data);
    m_curKlineData = data;
    // Growth recorded for the previous series must not be replayed on this one; its own records
    // start when showKlineData runs for the first page.
    m_unplaced.clear();
    publishRequest(data->req());
    return false;
}

void StateBinding::updateKlineData(const CandleReq& req, const CandleList& candles)
{
    // An empty page changes nothing, not even the loading state; ending a request that brought no
    // candles takes a call to stopLoading.
    if (candles.empty()) {
        return;
    }
    const std::string key = req.key();
    std::shared_ptr<KlineData> data;
    int oldLength = 0;
    if (const auto* cached = m_klineDataCache.find(key)) {
        data = *cached;
        oldLength = data->length();
    } else {
        data = std::make_shared<KlineData>(req.copyWith({ .state = RequestState::initLoading }), CandleList{}, logger());
    }
    // Also true for the empty entry that switchKlineData put in the cache, so its first page goes
    // through showKlineData and gets an initial position.
    const bool first = oldLength == 0;
    // Read before precompute merges the page, because afterwards the front of the list may already
    // be a newer candle.
    const std::int64_t newestBefore = first ? 0 : data->list().front()->ts;
    stopLoading(data->req());
    precompute(*data, candles, first);
    m_klineDataCache.append(key, data);

    // A page for a series that is not current is merged and cached, but must not touch the offset
    // or the notifiers, which belong to the shown one.
    if (key != curDataKey()) {
        return;
    }
    if (first) {
        showKlineData(data);
        markRepaintDraw();
        return;
    }
    publishRequest(data->req());
    const int grown = data->length() - oldLength;
    if (grown > 0) {
        // Only newer candles move the shown ones; an older page joins behind them.
        const CandleList& list = data->list();
        // The list runs from newest to oldest, so the position of the first candle not newer than
        // the old front is the number of candles added ahead of it. With an old front at 100 and a
        // list of 120, 110, 100, 90 that is 2.
        const auto newer = static_cast<int>(std::find_if(list.begin(), list.end(),
                                                [&](const CandlePtr& c) { return c->ts <= newestBefore; })
            - list.begin());
        if (m_unplaced.empty()) {
            setPaintDxOffset(grownPaintDxOffset(m_paintDxOffset, newer, data->length()));
        } else {
            // While the series waits for a size its growth is queued in order of arrival, since
            // the offset it would change is not settled yet.
            m_unplaced.push_back({ newer, data->length() });
        }
        calculateCandleDrawIndex();
    }
    markRepaintChart(false);
    markRepaintDraw();
}

void StateBinding::stopLoading(const CandleReq& req)
{
    const std::string key = req.key();
    // Only the current series has listeners to tell, and only when its state really changes; for a
    // cached one the stored request is updated silently.
    if (key == curDataKey()) {
        if (m_curKlineData->req().state != RequestState::none) {
            publishRequest(m_curKlineData->updateReqRange(RequestState::none));
        }
    } else if (const auto* cached = m_klineDataCache.find(key)) {
        (*cached)->updateReqRange(RequestState::none);
    }
}

void StateBinding::showKlineData(const std::shared_ptr<KlineData>& data)
{
    m_curKlineData = data;
    publishRequest(data->req());
    initPaintDxOffset();
    m_unplaced.clear();
    // Without a usable width the offset just computed is provisional. This first record marks the
    // series as unplaced, and mainSizeGiven starts its replay from this length.
    if (!hasSize()) {
        m_unplaced.push_back({ 0, data->length() });
    }
    markRepaintChart(true);
    cancelCross();
}

bool StateBinding::hasSize() const
{
    return m_started && mainChartWidth() > 0;
}

void StateBinding::mainSizeGiven()
{
    // A fitted series takes its candle width for the new width first, so a
    // series still to be placed is placed with it.
    const bool refit = m_fitCount && mainChartWidth() > 0 && mainChartWidth() != m_fittedWidth;
    if (refit) {
        takeFittedWidth();
    }
    if (m_unplaced.empty() || !hasSize()) {
        if (refit) {
            placeFittedSeries();
        }
        return;
    }
    // The offset the series would have had, had its pages come now.
    const std::vector<Growth> pages = std::exchange(m_unplaced, {});
    double offset = initialPaintDxOffset(pages.front().length);
    for (std::size_t i = 1; i < pages.size(); ++i) {
        offset = grownPaintDxOffset(offset, pages[i].newer, pages[i].length);
    }
    setPaintDxOffset(offset);
    calculateCandleDrawIndex();
    markRepaintChart(true);
    markRepaintDraw();
}

// An absent, zero or negative count turns fitting off and leaves the present candle width alone.
// Resetting the fitted width to -1 makes the next positive main width count as new, which is how a
// count set before the view has a size takes effect later.
void StateBinding::fitCandles(std::optional<int> count)
{
    m_fitCount = count && *count > 0 ? count : std::nullopt;
    m_fittedWidth = -1;
    if (!m_fitCount || !(mainChartWidth() > 0)) {
        return;
    }
    takeFittedWidth();
    // A series still to be placed is placed when the view gives the size.
    if (m_unplaced.empty()) {
        placeFittedSeries();
    }
}

void StateBinding::takeFittedWidth()
{
    m_fittedWidth = mainChartWidth();
    // The division is in floating point: a main width of 300 and a count of 60 give a candle width
    // of 5.
    setSettingConfig(settingConfig().copyWith({ .candleWidth = m_fittedWidth / *m_fitCount }));
}

void StateBinding::placeFittedSeries()
{
    if (!hasSize() || m_curKlineData->isEmpty()) {
        return;
    }
    // A series wider than the chart ends at the right edge, with offset 0. A shorter one starts at
    // the left edge: 10 slots of 8 in a width of 300 give 80 - 300 = -220. Unlike the initial
    // placement, firstCandleInitOffset plays no part.
    setPaintDxOffset(std::min(m_curKlineData->length() * candleActualWidth() - mainChartWidth(), 0.0));
    calculateCandleDrawIndex();
    markRepaintChart(true);
    markRepaintDraw();
}

void StateBinding::publishRequest(const CandleReq& req)
{
    // Keeps a request of another series, such as one whose delayed publication runs after a
    // switch, from reaching the listeners.
    if (req.key() != curDataKey()) {
        return;
    }
    m_candleRequestNotifier.setValue(req);
    m_timeBarNotifier.setValue(req.timeBar());
}

void StateBinding::precompute(KlineData& data, const CandleList& candles, bool reset)
{
    if (candles.empty()) {
        return;
    }
    const PrecomputeParams params = getIndicatorCalcParams();
    QElapsedTimer watch;
    watch.start();
    logd([] { return QStringLiteral("PrecomputeKlineData Begin:%1").arg(stateNowText()); });
    // A standard exception ends here with a log entry, so updateKlineData still goes on to cache
    // the series and publish its request.
    try {
        data.precomputeKlineData(params, candles, reset);
    } catch (const std::exception& e) {
        logi(QStringLiteral("PrecomputeKlineData failed: %1").arg(QString::fromUtf8(e.what())));
    }
    const qint64 spent = watch.nsecsElapsed() / 1000;
    logd([] { return QStringLiteral("PrecomputeKlineData End:%1").arg(stateNowText()); });
    logd([spent] { return QStringLiteral("PrecomputeKlineData spent:%1").arg(spent); });
}

void StateBinding::setPaintDxOffset(double offset)
{
    // The bounds depend on the current length, slot width and main width, so those must be up to
    // date before this is called. The lower bound stays at or below the upper one, as clamp
    // requires, as long as the blank width is not negative.
    m_paintDxOffset = std::clamp(offset, minPaintDxOffset(), maxPaintDxOffset());
    m_historyScrolledNotifier.setValue(m_paintDxOffset > 0);
}

void StateBinding::initPaintDxOffset()
{
    setPaintDxOffset(initialPaintDxOffset(m_curKlineData->length()));
}

double StateBinding::initialPaintDxOffset(int length) const
{
    // With slots of 8, a width of 300 and an initial offset of 80, 1000 candles give min(7700,
    // -80) = -80, a gap on the right; 10 candles give min(-220, -80) = -220, which puts the oldest
    // at the left edge.
    const double offset
        = std::min(length * candleActualWidth() - mainChartWidth(), -settingConfig().firstCandleInitOffset());
    return std::clamp(offset, minPaintDxOffset(length), maxPaintDxOffset(length));
}

double StateBinding::grownPaintDxOffset(double offset, int newer, int length) const
{
    const double width = newer * candleActualWidth();
    // Without auto scroll the offset grows by the width of the new candles, so those on screen
    // stay put. With it, a gap on the right is filled first: at -10, two new slots of 8 give
    // min(0, 6) = 0. From 0 upwards the offset stays and the candles shift left instead.
    if (!settingConfig().autoScrollToLatest()) {
        offset += width;
    } else if (offset < 0) {
        offset = std::min(0.0, offset + width);
    }
    return std::clamp(offset, minPaintDxOffset(length), maxPaintDxOffset(length));
}

double StateBinding::maxPaintWidth() const
{
    return m_curKlineData->length() * candleActualWidth();
}

double StateBinding::minPaintDxOffset() const
{
    return minPaintDxOffset(m_curKlineData->length());
}

double StateBinding::maxPaintDxOffset() const
{
    return maxPaintDxOffset(m_curKlineData->length());
}

double StateBinding::minPaintDxOffset(int length) const
{
    return std::min(length * candleActualWidth() - mainChartWidth(), -minPaintBlankWidth());
}

double StateBinding::maxPaintDxOffset(int length) const
{
    // At this offset the oldest candle has moved right until only the minimum blank width remains
    // between it and the right edge. 1000 slots of 8, a width of 300 and a blank of 50 give 7750.
    return length * candleActualWidth() - (mainChartWidth() - minPaintBlankWidth());
}

bool StateBinding::canPanLTR() const
{
    return m_paintDxOffset < maxPaintDxOffset();
}

bool StateBinding::canPanRTL() const
{
    return m_paintDxOffset > minPaintDxOffset();
}

void StateBinding::moveChart(const GestureData& data)
{
    if (!data.moved()) {
        return;
    }
    const double before = m_paintDxOffset;
    setPaintDxOffset(before + data.dxDelta());
    // Compared after clamping, so a drag against either limit causes no repaint.
    if (m_paintDxOffset != before) {
        markRepaintChart(false);
        markRepaintDraw();
    }
}

void StateBinding::scaleChart(const GestureData& data)
{
    if (!data.scaled()) {
        return;
    }
    const SettingConfig& setting = settingConfig();
    const double width = candleWidth();
    if ((data.scale() > 1 && width >= candleMaxWidth()) || (data.scale() < 1 && width <= setting.pixel())) {
        return;
    }
    const double next = std::max(
        setting.pixel(), std::min(width + data.scaleDelta() * gestureConfig().scaleSpeed(), candleMaxWidth()));
    if (next == width) {
        return;
    }
    const double oldSlot = candleActualWidth();
    // The ratio of new to old slot width, spacing included. The old slot has to be read before
    // setCandleWidth changes it, and the new width must be in place before setPaintDxOffset clamps
    // with it.
    const double ratio = oldSlot > 0 ? (setting.candleSpacing() + next) / oldSlot : 1;
    setCandleWidth(next);

    const double o = m_paintDxOffset;
    const double w = mainChartWidth();
    double offset = o;
    // A point at distance a from the right edge lies a + o from the newest candle's edge, and
    // keeping it still needs ratio * (a + o) - a. The left case has a = w, the right case a = 0.
    // With a ratio of 1.25, w = 300 and o = 100, left gives 200, middle 162.5 and right 125. An
    // existing gap on the right is kept by the right case.
    switch (data.scalePosition()) {
    case ScalePosition::left:
        offset = ratio * (w + o) - w;
        break;
    case ScalePosition::auto_:
    case ScalePosition::middle: {
        // Distance of the anchor from the plotting area's right edge.
        const double anchor = o > 0 ? w / 2 : mainChartRight() - data.offset().x();
        offset = ratio * (anchor + o) - anchor;
        break;
    }
    case ScalePosition::right:
        offset = o > 0 ? ratio * o : o;
        break;
    }
    if (offset != o) {
        setPaintDxOffset(offset);
    }
    markRepaintChart(false);
    markRepaintDraw();
}

void StateBinding::checkAndLoadMoreCandlesWhenPanEnd(std::optional<double> panDistance, std::optional<int> panDuration)
{
    const RequestState state = m_curKlineData->req().state;
    // Nothing to extend while the first page is pending or nothing is shown.
    if (state == RequestState::initLoading || m_curKlineData->isEmpty()) {
        return;
    }
    const double distance = panDistance.value_or(0);
    const double threshold = gestureConfig().loadMoreWhenNoEnoughDistance().value_or(
        gestureConfig().loadMoreWhenNoEnoughCandles() * candleActualWidth());
    const double maxOffset = maxPaintDxOffset();
    logd([&] {
        return QStringLiteral("checkAndLoadMoreCandlesWhenPanEnd(panDistance:%1, panDuration:%2), length:%3, "
                              "paintDxOffset:%4, maxPaintDxOffset:%5, threshold:%6")
            .arg(distance)
            .arg(panDuration ? QString::number(*panDuration) : QStringLiteral("null"))
            .arg(m_curKlineData->length())
            .arg(m_paintDxOffset)
            .arg(maxOffset)
            .arg(threshold);
    });

    const double finalOffset = m_paintDxOffset + distance;
    const bool outstanding = state == RequestState::loadMore || state == RequestState::loadingMore;
    // A request already under way stays at least loadMore even when the user pans back, so it is
    // not taken for finished; stopLoading resets it to none.
    RequestState next = outstanding ? RequestState::loadMore : RequestState::none;
    // With a limit of 7750 and a threshold of 320, a final offset above 7430 asks for loadMore,
    // and one of 7750 or more for loadingMore.
    if (finalOffset > maxOffset - threshold) {
        next = finalOffset >= maxOffset ? RequestState::loadingMore : RequestState::loadMore;
    }
    const CandleReq renewed = m_curKlineData->updateReqRange(next);
    logd([&] {
        return QStringLiteral("checkAndLoadMoreCandlesWhenPanEnd new candle request:%1")
            .arg(QString::fromStdString(renewed.toString()));
    });

    if (next == RequestState::loadingMore && panDuration) {
        // Publication waits for the event loop, while the host callback below is called directly.
        // The token is checked first because this object may be gone by then.
        QTimer::singleShot(0, [this, alive = aliveToken(), renewed] {
            if (const auto token = alive.lock(); token && *token) {
                publishRequest(renewed);
            }
        });
    } else {
        publishRequest(renewed);
    }
    // The host is asked only on the change from none, so repeated pans during one request do not
    // ask again.
    if (state == RequestState::none && next != RequestState::none) {
        if (onLoadMoreCandles) {
            onLoadMoreCandles(renewed);
        }
        if (KlineHookObserver* observer = hookObserver()) {
            observer->loadMoreCandlesCalled(renewed);
        }
    }
}

double StateBinding::startCandleDx() const
{
    const double right = mainChartRight();
    if (m_paintDxOffset > 0) {
        // The first candle drawn is the one cut by the right edge: offset 20 with slots of 8 skips
        // two whole candles and puts the third 4 pixels past the edge. calculateCandleDrawIndex
        // picks the matching index, floor(20 / 8) = 2.
        return right + stateEuclideanMod(m_paintDxOffset, candleActualWidth());
    }
    return right + m_paintDxOffset;
}

void StateBinding::calculateCandleDrawIndex()
{
    const double slot = candleActualWidth();
    if (!(slot > 0)) {
        m_curKlineData->ensureStartAndEndIndex(0, 0);
        return;
    }
    if (m_paintDxOffset > 0) {
        const int start = static_cast<int>(std::floor(m_paintDxOffset / slot));
        // The part hidden past the right edge counts as extra width: (300 + 4) / 8 rounds to 38
        // candles.
        const int count
            = static_cast<int>(std::round((mainChartWidth() + stateEuclideanMod(m_paintDxOffset, slot)) / slot));
        m_curKlineData->ensureStartAndEndIndex(start, count);
        return;
    }
    int count = maxCandleCount();
    if (!settingConfig().alwaysCalculateScreenOfCandlesIfEnough()) {
        // Slots taken up by the gap on the right need no candles: an offset of -80 with slots of 8
        // takes 10 off the count.
        count -= static_cast<int>(std::round(std::abs(m_paintDxOffset) / slot));
    }
    m_curKlineData->ensureStartAndEndIndex(0, count);
}

std::optional<double> StateBinding::indexToDx(double index) const
{
    // The main container does the mapping, so this and the conversions below that rely on it give
    // no value until it has painted once.
    if (const MultiPaintObjectBox* box = mainPaintObject()) {
        return box->indexToDx(index);
    }
    return std::nullopt;
}

std::optional<double> StateBinding::dxToFractionalIndex(double dx) const
{
    if (const MultiPaintObjectBox* box = mainPaintObject()) {
        return box->dxToFractionalIndex(dx);
    }
    return std::nullopt;
}

std::optional<int> StateBinding::dxToIndex(double dx) const
{
    const auto index = dxToFractionalIndex(dx);
    // Converting NaN or an infinity to int is undefined behaviour, so such an index is turned away
    // before the cast.
    if (!index || !std::isfinite(*index)) {
        return std::nullopt;
    }
    return static_cast<int>(std::trunc(*index));
}

CandlePtr StateBinding::dxToCandle(double dx) const
{
    return m_curKlineData->getCandle(dxToIndex(dx));
}

std::optional<double> StateBinding::timestampToDx(std::int64_t ts) const
{
    const auto index = m_curKlineData->timestampToIndex(ts);
    return index ? indexToDx(*index) : std::nullopt;
}

std::optional<std::int64_t> StateBinding::dxToTimestamp(double dx) const
{
    const auto index = dxToFractionalIndex(dx);
    return index ? m_curKlineData->indexToTimestamp(*index) : std::nullopt;
}

std::optional<double> StateBinding::valueToDy(const BagNum& value) const
{
    if (const MultiPaintObjectBox* box = mainPaintObject()) {
        return box->valueToDy(value, false);
    }
    return std::nullopt;
}

std::optional<BagNum> StateBinding::dyToValue(double dy) const
{
    if (const MultiPaintObjectBox* box = mainPaintObject()) {
        return box->dyToValue(dy, false);
    }
    return std::nullopt;
}

} // namespace lumo_kline
