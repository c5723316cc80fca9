#pragma once

#include "lumo_kline/src/constant/time_bar.h"
#include "lumo_kline/src/model/bag_num.h"
#include "lumo_kline/src/model/boll_param.h"
#include "lumo_kline/src/model/decimal.h"
#include "lumo_kline/src/model/minmax.h"
#include "lumo_kline/src/model/optional_bag_num.h"
#include "lumo_kline/src/model/sar_param.h"
#include "lumo_kline/src/utils/collection/inline_vector.h"
#include "lumo_kline/src/utils/json/json_types.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumo_kline {

class CandleModel;
using CandlePtr = std::shared_ptr<CandleModel>;
using CandleList = std::vector<CandlePtr>;

// Every field of a candle, in the order of its JSON form:
//   CandleModel::create({.ts = 1700000000000, .o = Decimal::parse("10.5"), ...})
struct CandleFields {
    std::int64_t ts = 0;
    Decimal o;
    Decimal h;
    Decimal l;
    Decimal c;
    Decimal v;
    std::optional<Decimal> prechange;
    std::optional<Decimal> perPrechange;
    std::optional<Decimal> turnover;
    std::optional<Decimal> volumeRate;
    std::optional<Decimal> amplitude;
    std::optional<Decimal> vc;
    std::optional<Decimal> vcq;
    std::string confirm = "1";
    double buyNum = 0.0;
    std::optional<Decimal> avePrice;
    std::optional<Decimal> sumAvePrice;
};

// Bollinger bands of one parameter set.
struct BollValues {
    BOLLParam param;
    OptionalBagNum mb;
    OptionalBagNum up;
    OptionalBagNum dn;

    bool isComplete() const { return mb && up && dn; }
};

// Parabolic SAR of one parameter set; flag 1 rising, -1 falling, 0 reversal.
struct SarValues {
    SARParam param;
    OptionalBagNum value;
    std::optional<int> flag;
};

// Per-candle indicator result list, one slot per parameter; the usual
// parameter counts fit without allocating.
using BagNumSlots = InlineVector<OptionalBagNum, 3>;
using DoubleSlots = InlineVector<std::optional<double>, 3>;
// Per-parameter-set entries; one set fits without allocating.
using BollCaches = InlineVector<BollValues, 1>;
using SarCaches = InlineVector<SarValues, 1>;

// One candle, shared between the host's lists and the chart's store: it has
// identity only (two candles are equal when they are the same object). The
// market fields are fixed except buyNum; the number views and the indicator
// caches are filled in place by the store.
class CandleModel {
public:
    explicit CandleModel(CandleFields fields);
    static CandlePtr create(CandleFields fields) { return std::make_shared<CandleModel>(std::move(fields)); }

    CandleModel(const CandleModel&) = delete;
    CandleModel& operator=(const CandleModel&) = delete;

    // Start of the candle, ms since the epoch.
    const std::int64_t ts;

private:
    // Beside ts, on the candle's first cache line, which the basic-data step
    // reads anyway. Set by initBasicData: views are built as doubles when
    // first read.
    bool m_doubleViews = false;
    // Some view was built since the last initBasicData.
    mutable bool m_viewsBuilt = false;
    // h, l, c and v as doubles, each its decimal's toDouble(), made with the
    // candle while its digits are at hand: a pass over many candles then
    // reads them on this line instead of the decimals' scattered digits.
    std::array<double, 4> m_hlcvDoubles{};

public:
    const Decimal o;
    const Decimal h;
    const Decimal l;
    const Decimal c;
    // Volume ("Amount" in the tooltip).
    const Decimal v;

    // Indicator caches (empty until computed). They follow the prices so
    // that a pass over the candles reads the prices and writes the results
    // on a few neighbouring cache lines.
    BagNumSlots maList;
    BagNumSlots volMaList;
    BagNumSlots emaList;
    // BOLL and SAR keep one entry per parameter set (main and sub-chart
    // indicators with different parameters must not share values).
    BollCaches bollCaches;
    SarCaches sarCaches;
    OptionalBagNum macdDif;
    OptionalBagNum macdDea;
    OptionalBagNum macdBar;
    OptionalBagNum kdjK;
    OptionalBagNum kdjD;
    OptionalBagNum kdjJ;
    DoubleSlots rsiList;

    const std::optional<Decimal> prechange;
    const std::optional<Decimal> perPrechange;
    const std::optional<Decimal> turnover;
    const std::optional<Decimal> volumeRate;
    const std::optional<Decimal> amplitude;
    // Traded value ("Turnover" in the tooltip).
    const std::optional<Decimal> vc;
    const std::optional<Decimal> vcq;
    const std::string confirm;
    // Net traded quantity of the user on this candle.
    double buyNum;
    const std::optional<Decimal> avePrice;
    const std::optional<Decimal> sumAvePrice;

    // Number views: built from the decimal fields on first use (decimal
    // kind); initBasicData turns them into doubles.
    const BagNum& open() const;
    const BagNum& high() const;
    const BagNum& low() const;
    const BagNum& close() const;
    const BagNum& vol() const;
    // Absent when vc is absent.
    const std::optional<BagNum>& volCcy() const;
    // The decimal zero when sumAvePrice is absent.
    const BagNum& bnSumAvePrice() const;

    // Turns the views into doubles; without reset only when one of open,
    // high, low, close and vol is not built yet.
    void initBasicData(bool reset = false);
    // Whether the views are (or, built later, will be) doubles: each then
    // holds its decimal's toDouble().
    bool hasDoubleViews() const { return m_doubleViews; }
    // h.toDouble(), l.toDouble(), c.toDouble() and v.toDouble(), made with
    // the candle.
    const std::array<double, 4>& hlcvDoubles() const { return m_hlcvDoubles; }
    // Cache hint for a loop that reads ts and hlcvDoubles of many candles.
    void prefetchHead() const;
    // Cache hint for a loop that writes the indicator caches of many candles.
    void prefetchCaches() const;

    // other.ts - ts: an ascending sort puts the newest candle first.
    std::int64_t compareTo(const CandleModel& other) const { return other.ts - ts; }

    // h - l and c - o, exact.
    Decimal range() const;
    Decimal change() const;
    // range / prev.c: 0 when the range is 0; none for a zero previous close.
    std::optional<double> rangeRate(const CandleModel& prev) const;
    // change / o: 0 when the change is 0; none for a zero open.
    std::optional<double> changeRate() const;
    // close >= open on the number views.
    bool isLong() const;

    // {"ts": text, "o".."v": 17-digit texts, the optional decimals as text
    // or null, "confirm", "buyNum", then "avePrice"/"sumAvePrice" when set}.
    Json toJson() const;
    // Missing or unreadable decimals (every optional one included) and "ts"
    // read as 0; "confirm" that is not text or "buyNum" that is not a
    // number throw JsonReadError.
    static CandlePtr fromJson(const Json& json);
    // A new candle read back from this one's JSON, without views or caches.
    CandlePtr clone() const;
    // A new candle of the same fields with another confirm text, without
    // views or caches; no JSON on the way.
    CandlePtr copyWithConfirm(std::string confirm) const;

    // Local date and time of ts.
    QDateTime dateTime() const;
    // ts + the bar's length (UTC for a UTC bar); none for an unknown bar text.
    std::optional<QDateTime> nextUpdateDateTime(const std::string& barText) const;
    // ts as a local date text for the bar (full date and time without one).
    QString formatDateTime(const std::optional<TimeBar>& bar) const;

    // The values of the parameter set, or null.
    const BollValues* boll(const BOLLParam& param) const;
    const SarValues* sar(const SARParam& param) const;
    // The entry of the parameter set, added when missing.
    BollValues& bollEntry(const BOLLParam& param)
    {
        return !bollCaches.empty() && bollCaches.front().param == param ? bollCaches.front() : addBollEntry(param);
    }
    SarValues& sarEntry(const SARParam& param)
    {
        return !sarCaches.empty() && sarCaches.front().param == param ? sarCaches.front() : addSarEntry(param);
    }
    void clearBoll(const BOLLParam& param);
    void clearSar(const SARParam& param);

    bool isValidMaList() const;
    bool isValidVolMaList() const;
    bool isValidEmaList() const;
    bool isValidRsiList() const;
    // Bounds of the present RSI values as doubles; none without any.
    std::optional<MinMax> rsiListMinmax() const;

private:
    BollValues& addBollEntry(const BOLLParam& param);
    SarValues& addSarEntry(const SARParam& param);

    // The number views, made with the first one read: most candles of a
    // long list are never shown, and without them a candle is a few cache
    // lines shorter to write.
    struct Views {
        std::optional<BagNum> open;
        std::optional<BagNum> high;
        std::optional<BagNum> low;
        std::optional<BagNum> close;
        std::optional<BagNum> vol;
        std::optional<BagNum> volCcy;
        std::optional<BagNum> sumAvePrice;
    };
    Views& views() const;

    mutable std::unique_ptr<Views> m_views;
};

} // namespace lumo_kline
