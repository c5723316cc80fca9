#include "lumo_kline/src/data/kline_data.h"

#include "lumo_kline/src/data/deferred_results.h"

#include <QElapsedTimer>
#include <QString>

namespace lumo_kline {

KlineData::KlineData(CandleReq req, const CandleList& candles, std::shared_ptr<ILogger> logger)
    : RSIData(std::move(req), candles, std::move(logger))
{
}

std::shared_ptr<KlineData> KlineData::empty()
{
    return std::make_shared<KlineData>(CandleReq{.instId = "", .bar = "", .precision = 4});
}

KlineData& KlineData::precomputeKlineData(const PrecomputeParams& params, const CandleList& candles, bool reset)
{
    const bool timed = isDebug();
    QElapsedTimer watch;
    const QString resetText = reset ? QStringLiteral("true") : QStringLiteral("false");
    const auto report = [&](const QString& label) {
        const qint64 spent = watch.nsecsElapsed() / 1000;
        logd([&] { return QStringLiteral("WatchRun:::\t%1\tspent:%2μs").arg(label).arg(spent); });
    };

    if (timed) {
        watch.start();
    }
    std::optional<Range> range = mergeCandleList(candles);
    if (timed) {
        report(QStringLiteral("mergeCandleList\t%1|%2").arg(candles.size()).arg(resetText));
    }
    updateReqRange();
    if (!range) {
        range = Range{0, 0};
    }
    if (reset) {
        range = Range{0, length()};
    }
    const QString rangeText = timed ? QString::fromStdString(range->toString()) : QString();

    if (timed) {
        watch.restart();
    }
    initBasicData(*range, reset);
    if (timed) {
        report(QStringLiteral("initBasicData\t%1|%2").arg(rangeText, resetText));
    }
    if (!timed && deferResults(*range, reset)) {
        // The computations run one after the other over double columns and
        // each candle's results are put on it once at the end.
        DeferredResults results(length());
        setDeferredResults(&results);
        try {
            for (const auto& [key, value] : params) {
                precompute(key, value, *range, reset);
            }
        } catch (...) {
            setDeferredResults(nullptr);
            results.flush(list());
            throw;
        }
        setDeferredResults(nullptr);
        results.flush(list());
        return *this;
    }
    for (const auto& [key, value] : params) {
        if (timed) {
            watch.restart();
        }
        precompute(key, value, *range, reset);
        if (timed) {
            report(QStringLiteral("precompute%1\t%2|%3").arg(QString::fromStdString(key.toString()), rangeText, resetText));
        }
    }
    return *this;
}

bool KlineData::deferResults(Range range, bool reset) const
{
    // An update of the few newest candles writes a few values per
    // indicator; anything longer (a first page, an older page, after which
    // every whole-list recurrence starts over) is deferred.
    constexpr int kDeferFrom = 64;
    return !isEmpty() && (reset || range.start > 0 || range.end - range.start >= kDeferFrom);
}

} // namespace lumo_kline
