/*
 * Mirrors a training session onto one chart by listening to four signals of the notifier. A load
 * clears and refills the chart and keeps the request it used in request_; a revealed candle is
 * then handed over under that same request, and a reset empties the chart and forgets it. While
 * request_ is empty, revealed candles and resets are ignored. The chart calls run inside
 * toolkit::guard, whose error text ends up in the log.
 */
#include "veldrun_client/src/chart/training_chart_feed.h"

#include "lumo_kline/src/session/kline_chart.h"
#include "toolkit/src/guard.h"

#include <QLoggingCategory>
#include <QPointer>

namespace veldrun {

namespace {

Q_LOGGING_CATEGORY(lcChartFeed, "veldrun.chart.feed")

void logFailure(const char* what, const QString& error)
{
    qCInfo(lcChartFeed) << what << "failed:" << error;
}

} // namespace

TrainingChartFeed::TrainingChartFeed(LearnCandleNotifier& notifier, lumo_kline::KlineChart& chart,
                                     std::optional<int> precision, std::function<void()> beforeShow, QObject* parent)
    : QObject(parent),
      chart_(chart),
      precision_(precision),
      beforeShow_(std::move(beforeShow))
{
    connect(&notifier, &LearnCandleNotifier::sessionLoaded, this,
            [this](SessionLoadKind, const lumo_kline::CandleReq& request, const lumo_kline::CandleList& candles) {
                showSession(request, candles);
            });
    connect(&notifier, &LearnCandleNotifier::candleRevealed, this,
            [this](const lumo_kline::CandlePtr& candle) { addCandle(candle); });
    connect(&notifier, &LearnCandleNotifier::tradeMarked, this, [this] { repaintMarker(); });
    connect(&notifier, &LearnCandleNotifier::sessionReset, this, [this] { clear(); });

    // A session loaded before this feed existed sends no further sessionLoaded, so it is picked up
    // here. It needs both a request and at least one candle.
    if (notifier.chartRequest() && !notifier.state().curlist.empty()) {
        showSession(*notifier.chartRequest(), notifier.state().curlist);
    }
}

ZoomLevelAccess sessionZoomLevel(LearnCandleNotifier& notifier)
{
    // The returned functions may be kept longer than the notifier lives. Once it is gone, reading
    // gives 1.0 and setting does nothing.
    const QPointer<LearnCandleNotifier> session(&notifier);
    return {[session] { return session ? session->state().zoomLevel : 1.0; },
            [session](double level) {
                if (session) {
                    session->setZoomLevel(level);
                }
            }};
}

void TrainingChartFeed::showSession(const lumo_kline::CandleReq& request, const lumo_kline::CandleList& candles)
{
    toolkit::guard(
        [&] {
            if (beforeShow_) {
                beforeShow_();
            }
            // The pinned request is read at each load, so pinning has no effect on a session
            // already shown. The precision override is applied on top of either request.
            lumo_kline::CandleReq shown = pinned_.value_or(request);
            if (precision_) {
                shown.precision = *precision_;
            }
            // A new session of the same kind must not merge into the last one.
            chart_.clearKlineData(shown);
            // Kept with its precision already replaced, because addCandle and clear must address
            // the same request the candles were loaded under.
            request_ = shown;
            chart_.switchKlineData(shown);
            chart_.updateKlineData(shown, candles);
        },
        [](const QString& error) { logFailure("showing the session", error); });
}

void TrainingChartFeed::addCandle(const lumo_kline::CandlePtr& candle)
{
    if (!request_) {
        return;
    }
    toolkit::guard([&] { chart_.updateKlineData(*request_, {candle}); },
                   [](const QString& error) { logFailure("adding a candle", error); });
}

void TrainingChartFeed::repaintMarker()
{
    toolkit::guard([&] { chart_.repaintChart(false); },
                   [](const QString& error) { logFailure("repainting a marker", error); });
}

void TrainingChartFeed::clear()
{
    if (!request_) {
        return;
    }
    toolkit::guard(
        [&] {
            // The copy serves the chart calls below. Forgetting the request before them means
            // that, even if one fails, later candles are ignored until the next load.
            const lumo_kline::CandleReq request = *request_;
            request_.reset();
            chart_.clearKlineData(request);
            chart_.switchKlineData(request);
            chart_.stopLoading(request);
            chart_.repaintChart(true);
        },
        [](const QString& error) { logFailure("clearing the chart", error); });
}


} // namespace veldrun
