/*
 * Keeps a candle's exact Decimal values beside quicker forms of them: doubles taken once in the
 * constructor, and BagNum views built on first read. Accessors such as open() go through view(),
 * which fills an empty slot as a decimal or a double according to m_doubleViews; initBasicData
 * switches that flag to doubles and empties slots filled earlier. Bollinger and SAR results sit on
 * the candle in lists searched by parameter. JSON carries the candle's own fields, not its views
 * or indicator results.
 */
#include "lumo_kline/src/model/candle_model.h"

#include "lumo_kline/src/constant/time_bar.h"
#include "lumo_kline/src/model/format_util.h"
#include "lumo_kline/src/model/json/convert_util.h"
#include "lumo_kline/src/model/json/json_converters.h"
#include "lumo_kline/src/utils/collections_ext.h"
#include "lumo_kline/src/utils/json/json_fields.h"

#include <algorithm>

namespace lumo_kline {

namespace {

// A filled slot is returned as it stands, whatever asDouble says now; a change of kind therefore
// needs the slot emptied first. The flag built records that at least one slot was filled.
const BagNum& view(std::optional<BagNum>& slot, const Decimal& source, bool asDouble, bool& built)
{
    if (!slot) {
        slot = asDouble ? BagNum::fromNum(source.toDouble()) : BagNum::fromDecimal(source);
        built = true;
    }
    return *slot;
}

std::optional<double> exactRate(const Decimal& numerator, const Decimal& denominator)
{
    // Tested before the denominator, so 0 / 0 counts as a rate of 0.0 and only a nonzero numerator
    // over zero gives none.
    if (numerator.isZero()) {
        return 0.0;
    }
    if (denominator.isZero()) {
        return std::nullopt;
    }
    return Decimal::nearestDouble(numerator, denominator);
}

} // namespace

CandleModel::CandleModel(CandleFields f)
    : ts(f.ts)
    , o(std::move(f.o))
    , h(std::move(f.h))
    , l(std::move(f.l))
    , c(std::move(f.c))
    , v(std::move(f.v))
    , prechange(std::move(f.prechange))
    , perPrechange(std::move(f.perPrechange))
    , turnover(std::move(f.turnover))
    , volumeRate(std::move(f.volumeRate))
    , amplitude(std::move(f.amplitude))
    , vc(std::move(f.vc))
    , vcq(std::move(f.vcq))
    , confirm(std::move(f.confirm))
    , buyNum(f.buyNum)
    , avePrice(std::move(f.avePrice))
    , sumAvePrice(std::move(f.sumAvePrice))
{
    // Read from the members because f's values have been moved out. The order is high, low, close,
    // volume.
    m_hlcvDoubles[0] = h.toDouble();
    m_hlcvDoubles[1] = l.toDouble();
    m_hlcvDoubles[2] = c.toDouble();
    m_hlcvDoubles[3] = v.toDouble();
}

// Allocated on first use, so a candle whose views are never read carries just a pointer. Const
// accessors write through here: threads sharing a candle need their own locking.
CandleModel::Views& CandleModel::views() const
{
    if (!m_views) {
        m_views = std::make_unique<Views>();
    }
    return *m_views;
}

const BagNum& CandleModel::open() const { return view(views().open, o, m_doubleViews, m_viewsBuilt); }
const BagNum& CandleModel::high() const { return view(views().high, h, m_doubleViews, m_viewsBuilt); }
const BagNum& CandleModel::low() const { return view(views().low, l, m_doubleViews, m_viewsBuilt); }
const BagNum& CandleModel::close() const { return view(views().close, c, m_doubleViews, m_viewsBuilt); }
const BagNum& CandleModel::vol() const { return view(views().vol, v, m_doubleViews, m_viewsBuilt); }

const std::optional<BagNum>& CandleModel::volCcy() const
{
    Views& built = views();
    // Without vc the slot stays empty and the caller gets an empty optional, not a zero.
    if (!built.volCcy && vc) {
        view(built.volCcy, *vc, m_doubleViews, m_viewsBuilt);
    }
    return built.volCcy;
}

const BagNum& CandleModel::bnSumAvePrice() const
{
    Views& built = views();
    if (!built.sumAvePrice) {
        // Without a value: the decimal zero, also after initBasicData.
        view(built.sumAvePrice, sumAvePrice.value_or(Decimal()), m_doubleViews && sumAvePrice, m_viewsBuilt);
    }
    return *built.sumAvePrice;
}

void CandleModel::initBasicData(bool reset)
{
    // Without reset, a candle already switched to doubles is left alone, and so is one whose five
    // main views are all built, which keep their kind. If only open() was read, the others are
    // missing and the switch goes ahead.
    if (!reset &&
        (m_doubleViews ||
            (m_viewsBuilt && m_views && m_views->open && m_views->high && m_views->low && m_views->close &&
                m_views->vol))) {
        return;
    }
    // Every view becomes a double; each is converted when first read. A
    // candle with no view built leaves the views untouched.
    m_doubleViews = true;
    // The flag is set only when a slot inside m_views is filled, so past this point m_views is not
    // null.
    if (!m_viewsBuilt) {
        return;
    }
    m_viewsBuilt = false;
    // Reset in place: a view read before keeps its address.
    Views& built = *m_views;
    // Emptying a slot ends the value in it: code holding a reference from before has to call the
    // accessor again before reading.
    built.open.reset();
    built.high.reset();
    built.low.reset();
    built.close.reset();
    built.vol.reset();
    built.sumAvePrice.reset();
    built.volCcy.reset();
}

void CandleModel::prefetchHead() const
{
    // ts to the doubles, over one or two cache lines.
    const auto* first = reinterpret_cast<const char*>(&ts);
    // One past the whole array, less one byte, is the last byte of the doubles. The second
    // argument below asks for the line in order to write; a prefetch is only a hint and changes no
    // result.
    const auto* last = reinterpret_cast<const char*>(&m_hlcvDoubles + 1) - 1;
    __builtin_prefetch(first, 1);
    __builtin_prefetch(last, 1);
}

void CandleModel::prefetchCaches() const
{
    // The caches run from maList to rsiList.
    const auto* first = reinterpret_cast<const char*>(&maList);
    // Relies on declaration order: a cache member declared before maList or after rsiList would
    // not be covered.
    const auto* last = reinterpret_cast<const char*>(&rsiList + 1);
    for (const char* p = first; p < last; p += 64) {
        __builtin_prefetch(p, 1);
    }
    // The block may start in the middle of a 64-byte line, so the steps can miss its end. With
    // bytes 60 to 129, the loop touches 60 and 124, and only this call reaches the line holding
    // 129.
    __builtin_prefetch(last - 1, 1);
}

Decimal CandleModel::range() const { return h - l; }
Decimal CandleModel::change() const { return c - o; }

std::optional<double> CandleModel::rangeRate(const CandleModel& prev) const
{
    // Measured against the previous candle's close, unlike changeRate, which uses this candle's
    // own open. A flat candle gives 0.0 whatever that close is.
    return exactRate(range(), prev.c);
}

std::optional<double> CandleModel::changeRate() const
{
    // A fraction, not a percentage: open 100 and close 105 give 0.05.
    return exactRate(change(), o);
}

bool CandleModel::isLong() const
{
    // An unchanged price counts as long. The comparison uses the views, so it is exact on decimals
    // and at double precision after initBasicData.
    return close() >= open();
}

QDateTime CandleModel::dateTime() const
{
    return QDateTime::fromMSecsSinceEpoch(ts);
}

std::optional<QDateTime> CandleModel::nextUpdateDateTime(const std::string& barText) const
{
    const auto bar = TimeBar::convert(barText);
    if (!bar) {
        return std::nullopt;
    }
    // The bar's length is added as fixed milliseconds: a 60000 ms bar starting at 1000 ends at
    // 61000.
    const std::int64_t next = ts + bar->milliseconds();
    return bar->isUtc() ? QDateTime::fromMSecsSinceEpoch(next, Qt::UTC) : QDateTime::fromMSecsSinceEpoch(next);
}

Json CandleModel::toJson() const
{
    const auto optionalDecimal = [](const std::optional<Decimal>& value) {
        return value ? DecimalConverter::toJson(*value) : Json(nullptr);
    };
    Json json = Json::object();
    json["ts"] = intToString(ts);
    json["o"] = DecimalConverter::toJson(o);
    json["h"] = DecimalConverter::toJson(h);
    json["l"] = DecimalConverter::toJson(l);
    json["c"] = DecimalConverter::toJson(c);
    json["v"] = DecimalConverter::toJson(v);
    json["prechange"] = optionalDecimal(prechange);
    json["perPrechange"] = optionalDecimal(perPrechange);
    json["turnover"] = optionalDecimal(turnover);
    json["volumeRate"] = optionalDecimal(volumeRate);
    json["amplitude"] = optionalDecimal(amplitude);
    json["vc"] = optionalDecimal(vc);
    json["vcq"] = optionalDecimal(vcq);
    json["confirm"] = confirm;
    json["buyNum"] = buyNum;
    // Left out when absent, where the optional fields above are written as null; fromJson treats
    // both forms alike.
    if (avePrice) {
        json["avePrice"] = DecimalConverter::toJson(*avePrice);
    }
    if (sumAvePrice) {
        json["sumAvePrice"] = DecimalConverter::toJson(*sumAvePrice);
    }
    return json;
}

CandlePtr CandleModel::fromJson(const Json& value)
{
    const json::ObjectReader r(value);
    static const Json null;
    // A missing key is passed on as null, so the converter alone decides what an absent value
    // becomes.
    const auto decimal = [&](std::string_view key) {
        const Json* found = r.find(key);
        return DecimalConverter::fromJson(found ? *found : null);
    };
    const Json* tsValue = r.find("ts");
    CandleFields f;
    f.ts = valueToInt(tsValue ? *tsValue : null);
    f.o = decimal("o");
    f.h = decimal("h");
    f.l = decimal("l");
    f.c = decimal("c");
    f.v = decimal("v");
    f.prechange = decimal("prechange");
    f.perPrechange = decimal("perPrechange");
    f.turnover = decimal("turnover");
    f.volumeRate = decimal("volumeRate");
    f.amplitude = decimal("amplitude");
    f.vc = decimal("vc");
    f.vcq = decimal("vcq");
    f.confirm = r.defaulted("confirm", std::string("1"), json::readString);
    f.buyNum = r.defaulted("buyNum", 0.0, json::readNumber);
    f.avePrice = decimal("avePrice");
    f.sumAvePrice = decimal("sumAvePrice");
    return create(std::move(f));
}

CandlePtr CandleModel::clone() const
{
    // The copy holds what toJson writes and fromJson reads, so a new field must be added to both
    // or clones lose it. Views and indicator results are not carried over.
    return fromJson(toJson());
}

CandlePtr CandleModel::copyWithConfirm(std::string confirm) const
{
    // Fields are named one by one: one added to CandleFields but not listed here would silently
    // take its default in the copy.
    return create(CandleFields{
        .ts = ts,
        .o = o,
        .h = h,
        .l = l,
        .c = c,
        .v = v,
        .prechange = prechange,
        .perPrechange = perPrechange,
        .turnover = turnover,
        .volumeRate = volumeRate,
        .amplitude = amplitude,
        .vc = vc,
        .vcq = vcq,
        .confirm = std::move(confirm),
        .buyNum = buyNum,
        .avePrice = avePrice,
        .sumAvePrice = sumAvePrice,
    });
}

QString CandleModel::formatDateTime(const std::optional<TimeBar>& bar) const
{
    return formatDateTimeByTimeBar(ts, bar);
}

namespace {

template <class Entries, class Param>
auto* findEntry(Entries& entries, const Param& param)
{
    for (auto& entry : entries) {
        if (entry.param == param) {
            return &entry;
        }
    }
    // The cast gives null the same pointer type as the return above, which the deduced return type
    // requires. decltype does not evaluate front(), so an empty list is fine.
    return static_cast<decltype(&entries.front())>(nullptr);
}

template <class Entries, class Param>
auto& entryFor(Entries& entries, const Param& param)
{
    // An existing entry is returned with its old values, which keeps one entry per parameter; the
    // caller overwrites what it recomputes.
    if (auto* found = findEntry(entries, param)) {
        return *found;
    }
    entries.push_back({param});
    return entries.back();
}

template <class Entries, class Param>
void eraseEntry(Entries& entries, const Param& param)
{
    // Removing a parameter that has no entry does nothing.
    entries.erase(std::remove_if(entries.begin(), entries.end(), [&](const auto& entry) { return entry.param == param; }),
        entries.end());
}

} // namespace

// Null until addBollEntry has been called for an equal parameter, and again after clearBoll.
const BollValues* CandleModel::boll(const BOLLParam& param) const { return findEntry(bollCaches, param); }
const SarValues* CandleModel::sar(const SARParam& param) const { return findEntry(sarCaches, param); }
BollValues& CandleModel::addBollEntry(const BOLLParam& param) { return entryFor(bollCaches, param); }
SarValues& CandleModel::addSarEntry(const SARParam& param) { return entryFor(sarCaches, param); }
void CandleModel::clearBoll(const BOLLParam& param) { eraseEntry(bollCaches, param); }
void CandleModel::clearSar(const SARParam& param) { eraseEntry(sarCaches, param); }

bool CandleModel::isValidMaList() const { return hasValidData(maList); }
bool CandleModel::isValidVolMaList() const { return hasValidData(volMaList); }
bool CandleModel::isValidEmaList() const { return hasValidData(emaList); }

bool CandleModel::isValidRsiList() const
{
    return hasValidData(rsiList);
}

std::optional<MinMax> CandleModel::rsiListMinmax() const
{
    std::optional<double> maxValue;
    std::optional<double> minValue;
    for (const auto& slot : rsiList) {
        if (!slot) {
            continue;
        }
        if (!maxValue || *slot > *maxValue) {
            maxValue = *slot;
        }
        if (!minValue || *slot < *minValue) {
            minValue = *slot;
        }
    }
    // Both values are set by the first filled slot, so testing one is enough. Slots 30, empty, 70
    // give maximum 70 and minimum 30; no filled slot gives none.
    if (!maxValue) {
        return std::nullopt;
    }
    return MinMax(BagNum::fromNum(*maxValue), BagNum::fromNum(*minValue));
}

} // namespace lumo_kline
