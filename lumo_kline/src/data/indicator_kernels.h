#pragma once

// The indicator recurrences, written once for both number paths: plain
// doubles (every view already a double) and BagNum (views of any kind,
// with the kind rules of the chart number). Index 0 is the newest candle.
// Include only in the store's .cpp files.

#include "lumo_kline/src/data/base_data.h"
#include "lumo_kline/src/data/deferred_results.h"
#include "lumo_kline/src/data/resume_states.h"
#include "lumo_kline/src/data/scratch_buffer.h"
#include "lumo_kline/src/model/bag_num.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lumo_kline::kernels {

using Field = BaseData::ViewField;

template <class N>
N lit(std::int64_t v)
{
    if constexpr (std::is_same_v<N, double>) {
        return static_cast<double>(v);
    } else {
        return BagNum::fromInt(v);
    }
}

inline double divN(double x, std::int64_t n) { return x / static_cast<double>(n); }
inline BagNum divN(const BagNum& x, std::int64_t n) { return x.divNum(n); }
inline double mulD(double x, double w) { return x * w; }
inline BagNum mulD(const BagNum& x, double w) { return x.mulNum(w); }
inline double toD(double x) { return x; }
inline double toD(const BagNum& x) { return x.toDouble(); }
inline BagNum toBag(double x) { return BagNum::fromNum(x); }
inline const BagNum& toBag(const BagNum& x) { return x; }
inline bool isZeroN(double x) { return x == 0; }
inline bool isZeroN(const BagNum& x) { return x.isZero(); }
inline double absN(double x) { return std::abs(x); }
inline BagNum absN(const BagNum& x) { return x.abs(); }

template <class N>
N fromD(double x)
{
    if constexpr (std::is_same_v<N, double>) {
        return x;
    } else {
        return BagNum::fromNum(x);
    }
}

// Views read from the store's double columns.
struct DoubleReader {
    std::array<const DoubleColumn*, 4> columns {};
    double operator()(Field f, int i) const { return (*columns[static_cast<std::size_t>(f)])[static_cast<std::size_t>(i)]; }
};

// Views read from the candles, whatever their kind.
struct BagNumReader {
    const CandleList* list;
    const BagNum& operator()(Field f, int i) const
    {
        const CandleModel& c = *(*list)[static_cast<std::size_t>(i)];
        switch (f) {
        case Field::high: return c.high();
        case Field::low: return c.low();
        case Field::close: return c.close();
        case Field::vol: break;
        }
        return c.vol();
    }
};

// Calls fn(reader) with a DoubleReader when every needed view is a double,
// else with a BagNumReader.
template <class Fn>
void withReader(const BaseData& data, std::initializer_list<Field> fields, Fn&& fn)
{
    DoubleReader doubles;
    bool allDouble = true;
    for (const Field f : fields) {
        const auto* column = data.doubleViews(f);
        if (column == nullptr) {
            allDouble = false;
            break;
        }
        doubles.columns[static_cast<std::size_t>(f)] = column;
    }
    if (allDouble) {
        fn(doubles);
    } else {
        fn(BagNumReader {&data.list()});
    }
}

template <class Read>
using NumOf = std::decay_t<decltype(std::declval<Read>()(Field::close, 0))>;

template <class Read>
constexpr bool isDoubleReader = std::is_same_v<NumOf<Read>, double>;

// The stored value is exactly the double v.
inline bool storedIs(const std::optional<BagNum>& stored, double v)
{
    return stored && stored->isDouble() && std::get<double>(stored->value()) == v;
}
inline bool storedIs(const OptionalBagNum& stored, double v)
{
    return stored.holdsDouble() && stored.heldDouble() == v;
}
inline bool storedIs(const std::optional<double>& stored, double v)
{
    return stored && *stored == v;
}

// The stored slot k of a list sized for n parameters is exactly v.
template <class Slots>
bool storedSlotIs(const Slots& list, std::size_t k, std::size_t n, double v)
{
    return list.size() == n && storedIs(list[k], v);
}

// A run that starts from scratch, or continues below `index` from the
// state after that index.
template <class State>
struct From {
    const State* state = nullptr;
    int index = 0;
};

// Ignores the states of a run.
struct NoSave {
    template <class State>
    void operator()(int, const State&) const
    {
    }
    template <class State>
    void operator()(std::size_t, int, const State&) const
    {
    }
};

// Where a run starts: after the newest unchanged candle when `resume` is
// asked, a state is kept for it and holds(point) finds the candle still
// holding that state's values; else from scratch. `point` keeps the state.
template <class State, class Holds>
From<State> beginRun(ResumeStates<State>& run, std::optional<std::pair<int, State>>& point, bool resume,
    std::uint64_t revision, int kept, int length, Holds&& holds)
{
    if (resume) {
        point = run.resumePoint(revision, kept, length);
    }
    if (point && holds(*point)) {
        run.continueRecord(revision, length, point->first);
        return {&point->second, point->first};
    }
    run.startRecord(revision, length);
    return {};
}

// Keeps the states of a run in `states`.
template <class State>
auto saveTo(ResumeStates<State>& states)
{
    return [&states](int i, const State& st) { states.save(i, st); };
}

inline bool rangeOk(int length, int s, int e)
{
    return length > 0 && s >= 0 && s < e && e <= length;
}

// Asks for the cache lines of a candle's field a few indexes lower, which a
// loop running to lower indexes reads and writes soon: the candles are far
// apart, and a miss on each would stall the loop.
template <class M>
void prefetchAhead(const CandleList& list, int i, M CandleModel::*member)
{
    constexpr int kAhead = 8;
    if (i < kAhead || static_cast<std::size_t>(i) > list.size()) {
        return;
    }
    const auto* first = reinterpret_cast<const char*>(&((*list[static_cast<std::size_t>(i - kAhead)]).*member));
    for (const char* p = first; p < first + sizeof(M); p += 64) {
        __builtin_prefetch(p, 1);
    }
    __builtin_prefetch(first + sizeof(M) - 1, 1);
}

// Slot k of a per-candle list sized for n parameters; a list of another size
// (left from another parameter list) is replaced.
template <class Slots>
typename Slots::value_type& slot(Slots& list, std::size_t k, std::size_t n)
{
    if (list.size() != n) {
        list.assign(n, std::nullopt);
    }
    return list[k];
}

// The deferred outputs of the n slots of a result list, in slot order.
inline std::vector<DeferredResults::Output*> slotOutputs(DeferredResults& results, DeferredResults::Target list, std::size_t n)
{
    std::vector<DeferredResults::Output*> outputs(n);
    for (std::size_t k = 0; k < n; ++k) {
        outputs[k] = &results.slot(list, k, n);
    }
    return outputs;
}

// Simple moving averages of `field` for several periods over [start, e)
// (each period also over the p newer candles whose windows reach into it),
// in one pass over the candles; put(i, k, value) for period k, the periods
// of a candle together.
template <class Read, class Put>
void movingAverages(const Read& read, Field field, int length, const std::vector<int>& periods, int start, int e, Put&& put)
{
    using N = NumOf<Read>;
    struct Run {
        int p = 0;
        int i0 = -1;
        int s = 0;
        N sum {};
    };
    std::vector<Run> runs(periods.size());
    int top = -1;
    int bottom = length;
    for (std::size_t k = 0; k < periods.size(); ++k) {
        Run& r = runs[k];
        r.p = periods[k];
        r.s = std::max(start - r.p, 0);
        if (r.p < 1 || length < r.p || !rangeOk(length, r.s, e)) {
            r.i0 = -1;
            continue;
        }
        r.i0 = std::min(length - r.p, e - 1);
        top = std::max(top, r.i0);
        bottom = std::min({bottom, r.s, r.i0});
    }
    for (int i = top; i >= bottom; --i) {
        for (std::size_t k = 0; k < runs.size(); ++k) {
            Run& r = runs[k];
            if (i == r.i0) {
                r.sum = read(field, i);
                for (int j = i + 1; j < i + r.p; ++j) {
                    r.sum = r.sum + read(field, j);
                }
            } else if (i < r.i0 && i >= r.s) {
                r.sum = r.sum - read(field, i + r.p) + read(field, i);
            } else {
                continue;
            }
            put(i, k, divN(r.sum, r.p));
        }
    }
}

// Exact sums of squared units.
__extension__ typedef __int128 Int128;

// The closes of [from, to) as whole numbers of units of 10^-decimals, with
// the fewest decimals (at most kMaxDecimals) that hold every close exactly:
// each close is the double nearest its units over 10^decimals, and a sum of
// `window` of them stays below 2^53. False when some close does not fit.
struct FixedPointCloses {
    static constexpr int kMaxDecimals = 9;
    ScratchBuffer<std::int64_t> units;
    int decimals = 0;
    std::int64_t scale = 1;
    // The largest magnitude among the units.
    std::int64_t largest = 0;
};

// std::llround for |x| < 2^53, inline: the truncation and the fraction it
// leaves are exact there.
inline std::int64_t roundHalfAway(double x)
{
    auto whole = static_cast<std::int64_t>(x);
    const double fraction = x - static_cast<double>(whole);
    if (fraction >= 0.5) {
        ++whole;
    } else if (fraction <= -0.5) {
        --whole;
    }
    return whole;
}

inline bool toFixedPoint(const DoubleReader& read, int from, int to, int window, FixedPointCloses& out)
{
    static constexpr std::array<double, FixedPointCloses::kMaxDecimals + 1> kPow10 {
        1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    // Below 2^53 / window: every sum of a window is exact as a double.
    const double limit = 9007199254740992.0 / window;
    // The units of x at d decimals, when they hold it.
    const auto unitsOf = [&](double x, int d) -> std::optional<std::int64_t> {
        const double scaled = x * kPow10[static_cast<std::size_t>(d)];
        if (!(std::abs(scaled) < limit)) {
            return std::nullopt;
        }
        const std::int64_t units = roundHalfAway(scaled);
        // Both exact doubles: the quotient is the double nearest units / 10^d.
        if (static_cast<double>(units) / kPow10[static_cast<std::size_t>(d)] != x) {
            return std::nullopt;
        }
        return units;
    };
    out.units = ScratchBuffer<std::int64_t>(static_cast<std::size_t>(to - from));
    int d = 0;
    for (int j = from; j < to; ++j) {
        const double x = read(Field::close, j);
        std::optional<std::int64_t> units = unitsOf(x, d);
        if (!units) {
            while (!units) {
                if (d == FixedPointCloses::kMaxDecimals || !std::isfinite(x)) {
                    return false;
                }
                ++d;
                units = unitsOf(x, d);
            }
            // A close held at fewer decimals is held at more too: the closes
            // before take their units at the new count, if still small enough.
            for (int before = from; before < j; ++before) {
                const double scaled = read(Field::close, before) * kPow10[static_cast<std::size_t>(d)];
                if (!(std::abs(scaled) < limit)) {
                    return false;
                }
                out.units[static_cast<std::size_t>(before - from)] = roundHalfAway(scaled);
            }
        }
        out.units[static_cast<std::size_t>(j - from)] = *units;
    }
    out.decimals = d;
    out.scale = static_cast<std::int64_t>(kPow10[static_cast<std::size_t>(d)]);
    std::int64_t largest = 0;
    for (std::size_t j = 0; j < out.units.size(); ++j) {
        const std::int64_t u = out.units[j];
        largest = std::max(largest, u < 0 ? -u : u);
    }
    out.largest = largest;
    return true;
}

// The double nearest a whole number.
inline double nearestDouble(Int128 x)
{
    constexpr Int128 kInt64 = Int128 {1} << 63;
    return x < kInt64 && x >= -kInt64 ? static_cast<double>(static_cast<std::int64_t>(x)) : static_cast<double>(x);
}

// Bollinger bands of double closes from running sums of their fixed-point
// units: O(1) a window, the mean the double nearest the exact mean, the
// variance exact until its square root, so equal closes give a variance of
// exactly zero. False, having put nothing, when the closes do not fit.
template <class Put>
bool bollFixedPoint(const DoubleReader& read, int n, int k, int s, int i0, Put& put)
{
    FixedPointCloses closes;
    if (!toFixedPoint(read, s, i0 + n, n, closes)) {
        return false;
    }
    const auto unit = [&](int j) { return closes.units[static_cast<std::size_t>(j - s)]; };
    const double windowScale = static_cast<double>(n) * static_cast<double>(closes.scale);
    const auto bands = [&](auto sum, auto squares) {
        for (int j = i0; j < i0 + n; ++j) {
            sum += unit(j);
            squares += static_cast<decltype(squares)>(unit(j)) * unit(j);
        }
        for (int i = i0; i >= s; --i) {
            if (i < i0) {
                const std::int64_t entering = unit(i);
                const std::int64_t leaving = unit(i + n);
                sum += entering - leaving;
                squares += static_cast<decltype(squares)>(entering) * entering
                    - static_cast<decltype(squares)>(leaving) * leaving;
            }
            const double mb = static_cast<double>(sum) / windowScale;
            // n^2 times the variance in units^2: n * sum of squares - sum^2.
            const auto spread = static_cast<decltype(squares)>(n) * squares - static_cast<decltype(squares)>(sum) * sum;
            const double sd = spread > 0 ? std::sqrt(nearestDouble(spread)) / windowScale : 0.0;
            put(i, mb, mb + k * sd, mb - k * sd);
        }
    };
    // Window sums stay below 2^53 and their squares below 2^113; with small
    // units n^2 * units^2, which bounds every term, fits 62 bits.
    const std::int64_t largest = closes.largest;
    if (largest < (std::int64_t {1} << 31) && static_cast<Int128>(n) * n * largest * largest < (Int128 {1} << 62)) {
        bands(std::int64_t {0}, std::int64_t {0});
    } else {
        bands(std::int64_t {0}, Int128 {0});
    }
    return true;
}

// Bollinger bands (window n, k standard deviations) over [s, e);
// put(i, mb, up, dn).
template <class Read, class Put>
void boll(const Read& read, int length, int n, int k, int s, int e, Put&& put)
{
    using N = NumOf<Read>;
    if (!(n > 0 && length >= n && k > 0 && rangeOk(length, s, e))) {
        return;
    }
    const int i0 = std::min(length - n, e - 1);
    if (i0 < s) {
        return;
    }
    if constexpr (isDoubleReader<Read>) {
        if (bollFixedPoint(read, n, k, s, i0, put)) {
            return;
        }
    }
    // Decimal closes, or doubles that fit no fixed point: each window on its
    // own, the mean as the first close plus the mean offset from it, then the
    // squared offsets from that mean. Equal closes
    // give a mean equal to the close and a variance of exactly zero, which
    // running sums of squares do not for closes not exact in binary.
    // Closes in the number kind (decimal views give number bands).
    const auto close = [&read](int j) { return lit<N>(0) + read(Field::close, j); };
    for (int i = i0; i >= s; --i) {
        const N first = close(i);
        N offsets = lit<N>(0);
        for (int j = i + 1; j < i + n; ++j) {
            offsets = offsets + (close(j) - first);
        }
        const N mb = first + divN(offsets, n);
        N squares = lit<N>(0);
        for (int j = i; j < i + n; ++j) {
            const N d = close(j) - mb;
            squares = squares + d * d;
        }
        const N variance = divN(squares, n);
        const N sd = variance > lit<N>(0) ? fromD<N>(std::sqrt(toD(variance))) : lit<N>(0);
        put(i, mb, mb + lit<N>(k) * sd, mb - lit<N>(k) * sd);
    }
}

// MACD over the whole list; put(i, dif, dea, bar). The caller checks the
// parameters (MACDParam::isValid).
template <class Read, class Put, class Save = NoSave>
void macd(const Read& read, int length, int s, int l, int m, Put&& put, From<MacdState<NumOf<Read>>> from = {},
    Save&& save = {})
{
    using N = NumOf<Read>;
    MacdState<N> st {lit<N>(0), lit<N>(0), lit<N>(0), lit<N>(0), lit<N>(0), 0};
    int i = length - 1;
    if (from.state != nullptr) {
        st = *from.state;
        i = from.index - 1;
    }
    for (; i >= 0; --i) {
        const int j = ++st.seen;
        const N c = read(Field::close, i);
        st.closeSum = st.closeSum + c;
        if (j == s) {
            st.emaS = divN(st.closeSum, s);
        } else if (j > s) {
            st.emaS = divN(lit<N>(2) * c + st.emaS * lit<N>(s - 1), s + 1);
        }
        if (j == l) {
            st.emaL = divN(st.closeSum, l);
        } else if (j > l) {
            st.emaL = divN(lit<N>(2) * c + st.emaL * lit<N>(l - 1), l + 1);
        }
        if (j > l) {
            const N dif = st.emaS - st.emaL;
            st.difSum = st.difSum + dif;
            if (j >= l + m) {
                if (j == l + m) {
                    st.dea = divN(st.difSum, m);
                } else {
                    st.dea = divN(lit<N>(2) * dif + st.dea * lit<N>(m - 1), m + 1);
                }
                put(i, dif, st.dea, (dif - st.dea) * lit<N>(2));
            }
        }
        save(i, st);
    }
}

// KDJ over [s, e) from 50/50 at the oldest full window; put(i, k, d, j).
template <class Read, class Put, class Save = NoSave>
void kdj(const Read& read, int length, int n, int m1, int m2, int s, int e, Put&& put,
    From<KdjState<NumOf<Read>>> from = {}, Save&& save = {})
{
    using N = NumOf<Read>;
    if (!(n > 0 && m1 > 0 && m2 > 0 && length >= n && rangeOk(length, s, e))) {
        return;
    }
    KdjState<N> st {lit<N>(50), lit<N>(50)};
    int i = std::min(length - n, e - 1);
    if (from.state != nullptr) {
        st = *from.state;
        i = from.index - 1;
    }
    N& k = st.k;
    N& d = st.d;
    for (; i >= s; --i) {
        N hi = read(Field::high, i + n - 1);
        N lo = read(Field::low, i + n - 1);
        for (int w = i + n - 2; w >= i; --w) {
            const auto& h = read(Field::high, w);
            if (h > hi) {
                hi = h;
            }
            const auto& lw = read(Field::low, w);
            if (lw < lo) {
                lo = lw;
            }
        }
        const N divisor = hi == lo ? lit<N>(1) : hi - lo;
        const N rsv = (read(Field::close, i) - lo) / divisor * lit<N>(100);
        k = divN(rsv + k * lit<N>(m1 - 1), m1);
        d = divN(k + d * lit<N>(m2 - 1), m2);
        put(i, k, d, k * lit<N>(3) - d * lit<N>(2));
        save(i, st);
    }
}

// One period's recurrence among several run side by side.
struct PeriodRun {
    bool valid = false;
    bool seeded = false;
    // The run's next index; it runs down to 0.
    int next = -1;
};

// Visits the valid runs side by side from the highest index down to 0, the
// runs of one index together: seed(k, i) at a run's first index when it is
// not seeded yet, else step(k, i).
template <class Seed, class Step>
void sideBySide(std::vector<PeriodRun>& runs, Seed&& seed, Step&& step)
{
    int top = -1;
    for (const PeriodRun& r : runs) {
        if (r.valid) {
            top = std::max(top, r.next);
        }
    }
    for (int i = top; i >= 0; --i) {
        for (std::size_t k = 0; k < runs.size(); ++k) {
            PeriodRun& r = runs[k];
            if (!r.valid || i > r.next) {
                continue;
            }
            if (r.seeded) {
                step(k, i);
            } else {
                seed(k, i);
                r.seeded = true;
            }
            r.next = i - 1;
        }
    }
}

// Runs for the periods with at least p + extra candles, continued from
// `froms` where given; a fresh run starts at first(p).
template <class State, class First>
std::vector<PeriodRun> periodRuns(const std::vector<int>& periods, const std::vector<From<State>>& froms,
    std::vector<State>& states, int extra, int length, First&& first)
{
    std::vector<PeriodRun> runs(periods.size());
    for (std::size_t k = 0; k < periods.size(); ++k) {
        const int p = periods[k];
        if (p < 1 || length < p + extra) {
            continue;
        }
        runs[k].valid = true;
        if (k < froms.size() && froms[k].state != nullptr) {
            states[k] = *froms[k].state;
            runs[k].seeded = true;
            runs[k].next = froms[k].index - 1;
        } else {
            runs[k].next = first(p);
        }
    }
    return runs;
}

// EMAs of the close for several periods over the whole list, each seeded with
// the linearly weighted mean of its p oldest closes, in one pass over the
// candles; put(i, k, value) and save(k, i, state) for period k.
template <class Read, class Put, class Save>
void emas(const Read& read, int length, const std::vector<int>& periods,
    const std::vector<From<EmaState<NumOf<Read>>>>& froms, Put&& put, Save&& save)
{
    using N = NumOf<Read>;
    std::vector<EmaState<N>> states(periods.size());
    std::vector<PeriodRun> runs = periodRuns(periods, froms, states, 0, length, [&](int p) { return length - p; });
    sideBySide(
        runs,
        [&](std::size_t k, int i) {
            const int p = periods[k];
            const double total = static_cast<double>(static_cast<std::int64_t>(p) * (p + 1) / 2);
            EmaState<N>& st = states[k];
            st.value = lit<N>(0);
            for (int j = 0; j < p; ++j) {
                st.value = st.value + mulD(read(Field::close, i + j), static_cast<double>(p - j) / total);
            }
            put(i, k, st.value);
            save(k, i, st);
        },
        [&](std::size_t k, int i) {
            const int p = periods[k];
            EmaState<N>& st = states[k];
            st.value = divN(lit<N>(2) * read(Field::close, i) + st.value * lit<N>(p - 1), p + 1);
            put(i, k, st.value);
            save(k, i, st);
        });
}

// The RSI of period p from the sums of gains and losses of its window.
template <class N>
double rsiValue(const RsiState<N>& st, int p)
{
    const N meanLoss = divN(st.loss, p);
    if (isZeroN(meanLoss)) {
        return 100.0;
    }
    return toD(lit<N>(100) - lit<N>(100) / (divN(st.gain, p) / meanLoss + lit<N>(1)));
}

// rsiValue of `count` double sums of one period. Two at a time where the
// processor has SSE2: the same IEEE operations on two lanes, all four
// divisions in both, then 100 where the mean loss is zero.
inline void rsiValues(const double* gains, const double* losses, int count, int p, double* out)
{
    const double divisor = static_cast<double>(p);
    int j = 0;
#if defined(__SSE2__)
    const __m128d divisors = _mm_set1_pd(divisor);
    const __m128d hundred = _mm_set1_pd(100.0);
    const __m128d one = _mm_set1_pd(1.0);
    for (; j + 2 <= count; j += 2) {
        const __m128d meanLoss = _mm_div_pd(_mm_loadu_pd(losses + j), divisors);
        const __m128d ratio = _mm_div_pd(_mm_div_pd(_mm_loadu_pd(gains + j), divisors), meanLoss);
        const __m128d value = _mm_sub_pd(hundred, _mm_div_pd(hundred, _mm_add_pd(ratio, one)));
        const __m128d noLoss = _mm_cmpeq_pd(meanLoss, _mm_setzero_pd());
        _mm_storeu_pd(out + j, _mm_or_pd(_mm_and_pd(noLoss, hundred), _mm_andnot_pd(noLoss, value)));
    }
#endif
    for (; j < count; ++j) {
        const double meanLoss = losses[j] / divisor;
        out[j] = meanLoss == 0 ? 100.0 : 100.0 - 100.0 / ((gains[j] / divisor) / meanLoss + 1.0);
    }
}

// rsis over double closes: the sums run as there, a block of candles at a
// time; the values of a block, whose divisions are most of the work, are
// then taken together.
template <class Read, class Put, class Save>
void rsisInBlocks(const Read& read, int length, const std::vector<int>& periods,
    const std::vector<From<RsiState<double>>>& froms, Put&& put, Save&& save)
{
    const auto diff = [&](int j) { return read(Field::close, j) - read(Field::close, j + 1); };
    // x > 0 ? x : 0 and x > 0 ? 0 : |x| by masks: the closes rise and fall
    // at random, and branches on the sign would mostly be mispredicted.
    const auto gain = [](double x) {
        const std::uint64_t rising = std::uint64_t {0} - static_cast<std::uint64_t>(x > 0.0);
        return std::bit_cast<double>(std::bit_cast<std::uint64_t>(x) & rising);
    };
    const auto loss = [](double x) {
        constexpr std::uint64_t kMagnitude = ~(std::uint64_t {1} << 63);
        const std::uint64_t rising = std::uint64_t {0} - static_cast<std::uint64_t>(x > 0.0);
        return std::bit_cast<double>(std::bit_cast<std::uint64_t>(x) & ~rising & kMagnitude);
    };
    const std::size_t count = periods.size();
    std::vector<RsiState<double>> states(count, RsiState<double> {0.0, 0.0});
    std::vector<PeriodRun> runs = periodRuns(periods, froms, states, 1, length, [&](int p) { return length - 1 - p; });
    // Each valid run puts every index from its first down to 0.
    std::vector<int> first(count, -1);
    int top = -1;
    for (std::size_t k = 0; k < count; ++k) {
        if (runs[k].valid) {
            first[k] = runs[k].next;
            top = std::max(top, first[k]);
        }
    }
    constexpr int kBlock = 256;
    std::vector<double> gains(count * kBlock);
    std::vector<double> losses(count * kBlock);
    std::vector<double> values(count * kBlock);
    for (int blockTop = top; blockTop >= 0; blockTop -= kBlock) {
        const int blockBottom = std::max(blockTop - kBlock + 1, 0);
        for (int i = blockTop; i >= blockBottom; --i) {
            for (std::size_t k = 0; k < count; ++k) {
                PeriodRun& r = runs[k];
                if (!r.valid || i > r.next) {
                    continue;
                }
                const int p = periods[k];
                RsiState<double>& st = states[k];
                if (r.seeded) {
                    const double entering = diff(i);
                    const double leaving = diff(i + p);
                    st.gain = st.gain - gain(leaving) + gain(entering);
                    st.loss = st.loss - loss(leaving) + loss(entering);
                } else {
                    for (int w = length - 2; w >= length - 1 - p; --w) {
                        const double x = diff(w);
                        st.gain = st.gain + gain(x);
                        st.loss = st.loss + loss(x);
                    }
                    r.seeded = true;
                }
                r.next = i - 1;
                const std::size_t at = k * kBlock + static_cast<std::size_t>(blockTop - i);
                gains[at] = st.gain;
                losses[at] = st.loss;
                save(k, i, st);
            }
        }
        for (std::size_t k = 0; k < count; ++k) {
            if (first[k] < blockBottom) {
                continue;
            }
            const int high = std::min(first[k], blockTop);
            const std::size_t at = k * kBlock + static_cast<std::size_t>(blockTop - high);
            rsiValues(&gains[at], &losses[at], high - blockBottom + 1, periods[k], &values[at]);
        }
        for (int i = blockTop; i >= blockBottom; --i) {
            for (std::size_t k = 0; k < count; ++k) {
                if (i <= first[k]) {
                    put(i, k, values[k * kBlock + static_cast<std::size_t>(blockTop - i)]);
                }
            }
        }
    }
}

// RSIs of several periods (simple means of gains and losses) in one pass
// over the candles; put(i, k, value) and save(k, i, state) for period k.
template <class Read, class Put, class Save>
void rsis(const Read& read, int length, const std::vector<int>& periods,
    const std::vector<From<RsiState<NumOf<Read>>>>& froms, Put&& put, Save&& save)
{
    using N = NumOf<Read>;
    if constexpr (std::is_same_v<N, double>) {
        rsisInBlocks(read, length, periods, froms, put, save);
        return;
    }
    const auto diff = [&](int j) { return N(read(Field::close, j) - read(Field::close, j + 1)); };
    const auto gain = [&](const N& x) { return x > lit<N>(0) ? x : lit<N>(0); };
    const auto loss = [&](const N& x) { return x > lit<N>(0) ? lit<N>(0) : absN(x); };
    std::vector<RsiState<N>> states(periods.size(), RsiState<N> {lit<N>(0), lit<N>(0)});
    std::vector<PeriodRun> runs = periodRuns(periods, froms, states, 1, length, [&](int p) { return length - 1 - p; });
    sideBySide(
        runs,
        [&](std::size_t k, int j) {
            const int p = periods[k];
            RsiState<N>& st = states[k];
            for (int w = length - 2; w >= length - 1 - p; --w) {
                const N x = diff(w);
                st.gain = st.gain + gain(x);
                st.loss = st.loss + loss(x);
            }
            put(j, k, rsiValue(st, p));
            save(k, j, st);
        },
        [&](std::size_t k, int j) {
            const int p = periods[k];
            RsiState<N>& st = states[k];
            const N entering = diff(j);
            const N leaving = diff(j + p);
            st.gain = st.gain - gain(leaving) + gain(entering);
            st.loss = st.loss - loss(leaving) + loss(entering);
            put(j, k, rsiValue(st, p));
            save(k, j, st);
        });
}

// Parabolic SAR from the oldest candle; put(i, sar, flag).
template <class Read, class Put, class Save = NoSave>
void sar(const Read& read, int length, double startAf, double step, double maxAf, Put&& put,
    From<SarState<NumOf<Read>>> from = {}, Save&& save = {})
{
    using N = NumOf<Read>;
    SarState<N> st {false, false, lit<N>(0), startAf, lit<N>(0), 0};
    int i = length - 1;
    if (from.state != nullptr) {
        st = *from.state;
        i = from.index - 1;
    }
    bool& rising = st.rising;
    N& extreme = st.extreme;
    bool& hasExtreme = st.hasExtreme;
    double& af = st.af;
    N& prev = st.prev;
    for (; i >= 0; --i) {
        const int b = std::min(i + 1, length - 1);
        N value;
        int flag = 0;
        if (rising) {
            const auto& high = read(Field::high, i);
            if (!hasExtreme || high > extreme) {
                extreme = high;
                hasExtreme = true;
                af = std::min(af + step, maxAf);
            }
            const N next = mulD(extreme - prev, af) + prev;
            if (next > read(Field::low, i)) {
                value = extreme;
                rising = false;
                hasExtreme = false;
                af = startAf;
            } else {
                value = next;
                for (const auto& low : {read(Field::low, i), read(Field::low, b)}) {
                    if (low < value) {
                        value = low;
                    }
                }
                flag = 1;
            }
        } else {
            const auto& low = read(Field::low, i);
            if (!hasExtreme || low < extreme) {
                extreme = low;
                hasExtreme = true;
                af = std::min(af + step, maxAf);
            }
            const N next = mulD(extreme - prev, af) + prev;
            if (next < read(Field::high, i)) {
                value = extreme;
                rising = true;
                hasExtreme = false;
                af = 0;
            } else {
                value = next;
                for (const auto& high : {read(Field::high, i), read(Field::high, b)}) {
                    if (high > value) {
                        value = high;
                    }
                }
                flag = -1;
            }
        }
        put(i, value, flag);
        prev = value;
        st.flag = flag;
        save(i, st);
    }
}

} // namespace lumo_kline::kernels
