#include "veldrun_client/src/chart/training_chart_feed.h"

#include "lumo_kline/src/kline_controller/lumo_kline_controller.h"
#include "toolkit/src/guard.h"

#include <QLoggingCategory>

namespace veldrun {

namespace {

Q_LOGGING_CATEGORY(lcChartFeed, "veldrun.chart.feed")

void logFailure(const char* what, const QString& error)
{
    qCInfo(lcChartFeed) << what << "failed:" << error;
}

} // namespace

TrainingChartFeed::TrainingChartFeed(LearnCandleNotifier& notifier, lumo_kline::LumoKlineController& controller,
                                     std::optional<int> precision, QObject* parent)
    : QObject(parent), controller_(controller), precision_(precision)
{
    connect(&notifier, &LearnCandleNotifier::sessionLoaded, this,
            [this](SessionLoadKind, const lumo_kline::CandleReq& request, const lumo_kline::CandleList& candles) {
                showSession(request, candles);
            });
    connect(&notifier, &LearnCandleNotifier::candleRevealed, this,
            [this](const lumo_kline::CandlePtr& candle) { addCandle(candle); });
    connect(&notifier, &LearnCandleNotifier::tradeMarked, this, [this] { repaintMarker(); });
    connect(&notifier, &LearnCandleNotifier::sessionReset, this, [this] { clear(); });

    if (notifier.chartRequest() && !notifier.state().curlist.empty()) {
        showSession(*notifier.chartRequest(), notifier.state().curlist);
    }
}

void TrainingChartFeed::showSession(const lumo_kline::CandleReq& request, const lumo_kline::CandleList& candles)
{
    toolkit::guard(
        [&] {
            lumo_kline::CandleReq shown = request;
            if (precision_) {
                shown.precision = *precision_;
            }
            dropHeldCandles(shown);
            request_ = shown;
            controller_.switchKlineData(shown);
            controller_.updateKlineData(shown, candles);
        },
        [](const QString& error) { logFailure("showing the session", error); });
}

void TrainingChartFeed::addCandle(const lumo_kline::CandlePtr& candle)
{
    if (!request_) {
        return;
    }
    toolkit::guard([&] { controller_.updateKlineData(*request_, {candle}); },
                   [](const QString& error) { logFailure("adding a candle", error); });
}

void TrainingChartFeed::repaintMarker()
{
    toolkit::guard([&] { controller_.markRepaintChart(false); },
                   [](const QString& error) { logFailure("repainting a marker", error); });
}

void TrainingChartFeed::clear()
{
    if (!request_) {
        return;
    }
    toolkit::guard(
        [&] {
            const lumo_kline::CandleReq request = *request_;
            request_.reset();
            dropHeldCandles(request);
            controller_.switchKlineData(request);
            controller_.stopLoading(request);
            controller_.markRepaintChart(true);
        },
        [](const QString& error) { logFailure("clearing the chart", error); });
}

void TrainingChartFeed::dropHeldCandles(const lumo_kline::CandleReq& request)
{
    // A new session of the same kind must not merge into the last one.
    if (const auto* held = controller_.klineDataCache().find(request.key()); held && !(*held)->isEmpty()) {
        (*held)->dispose();
    }
}

} // namespace veldrun
