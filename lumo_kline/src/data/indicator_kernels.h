#pragma once

// The indicator recurrences, written once for both number paths: plain
// doubles (every view already a double) and BagNum (views of any kind,
// with the kind rules of the chart number). Index 0 is the newest candle.
// Include only in the store's .cpp files.

#include "lumo_kline/src/data/base_data.h"
#include "lumo_kline/src/model/bag_num.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <vector>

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
    std::array<const std::vector<double>*, 4> columns {};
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

inline bool rangeOk(int length, int s, int e)
{
    return length > 0 && s >= 0 && s < e && e <= length;
}

// Slot k of a per-candle list sized for n parameters; a list of another size
// (left from another parameter list) is replaced.
template <class T>
std::optional<T>& slot(std::vector<std::optional<T>>& list, std::size_t k, std::size_t n)
{
    if (list.size() != n) {
        list.assign(n, std::nullopt);
    }
    return list[k];
}

// Simple moving average of `field` with period p over [s, e) and the p newer
// candles whose windows reach into it; put(i, value).
template <class Read, class Put>
void movingAverage(const Read& read, Field field, int length, int p, int s, int e, Put&& put)
{
    using N = NumOf<Read>;
    if (p < 1 || length < p || !rangeOk(length, s, e)) {
        return;
    }
    const int i0 = std::min(length - p, e - 1);
    N sum = read(field, i0);
    for (int j = i0 + 1; j < i0 + p; ++j) {
        sum = sum + read(field, j);
    }
    put(i0, divN(sum, p));
    for (int i = i0 - 1; i >= s; --i) {
        sum = sum - read(field, i + p) + read(field, i);
        put(i, divN(sum, p));
    }
}

// EMA of the close with period p over the whole list, seeded with the
// linearly weighted mean of the p oldest closes.
template <class Read, class Put>
void ema(const Read& read, int length, int p, Put&& put)
{
    using N = NumOf<Read>;
    if (p < 1 || length < p) {
        return;
    }
    const int i0 = length - p;
    const double total = static_cast<double>(static_cast<std::int64_t>(p) * (p + 1) / 2);
    N value = lit<N>(0);
    for (int j = 0; j < p; ++j) {
        value = value + mulD(read(Field::close, i0 + j), static_cast<double>(p - j) / total);
    }
    put(i0, value);
    for (int i = i0 - 1; i >= 0; --i) {
        value = divN(lit<N>(2) * read(Field::close, i) + value * lit<N>(p - 1), p + 1);
        put(i, value);
    }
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
    N sum = lit<N>(0);
    N sumSq = lit<N>(0);
    for (int j = i0 + 1; j < i0 + n; ++j) {
        const N c = read(Field::close, j);
        sum = sum + c;
        sumSq = sumSq + c * c;
    }
    for (int i = i0; i >= s; --i) {
        const N c = read(Field::close, i);
        const N total = sum + c;
        const N totalSq = sumSq + c * c;
        const N mb = divN(total, n);
        const N variance = divN(totalSq - mb * mb * lit<N>(n), n);
        const N sd = variance > lit<N>(0) ? fromD<N>(std::sqrt(toD(variance))) : lit<N>(0);
        put(i, mb, mb + lit<N>(k) * sd, mb - lit<N>(k) * sd);
        const N leaving = read(Field::close, i + n - 1);
        sum = total - leaving;
        sumSq = totalSq - leaving * leaving;
    }
}

// MACD over the whole list; put(i, dif, dea, bar). The caller checks the
// parameters (MACDParam::isValid).
template <class Read, class Put>
void macd(const Read& read, int length, int s, int l, int m, Put&& put)
{
    using N = NumOf<Read>;
    N closeSum = lit<N>(0);
    N emaS = lit<N>(0);
    N emaL = lit<N>(0);
    N difSum = lit<N>(0);
    N dea = lit<N>(0);
    int j = 0;
    for (int i = length - 1; i >= 0; --i) {
        ++j;
        const N c = read(Field::close, i);
        closeSum = closeSum + c;
        if (j == s) {
            emaS = divN(closeSum, s);
        } else if (j > s) {
            emaS = divN(lit<N>(2) * c + emaS * lit<N>(s - 1), s + 1);
        }
        if (j == l) {
            emaL = divN(closeSum, l);
        } else if (j > l) {
            emaL = divN(lit<N>(2) * c + emaL * lit<N>(l - 1), l + 1);
        }
        if (j <= l) {
            continue;
        }
        const N dif = emaS - emaL;
        difSum = difSum + dif;
        if (j < l + m) {
            continue;
        }
        if (j == l + m) {
            dea = divN(difSum, m);
        } else {
            dea = divN(lit<N>(2) * dif + dea * lit<N>(m - 1), m + 1);
        }
        put(i, dif, dea, (dif - dea) * lit<N>(2));
    }
}

// KDJ over [s, e) from 50/50 at the oldest full window; put(i, k, d, j).
template <class Read, class Put>
void kdj(const Read& read, int length, int n, int m1, int m2, int s, int e, Put&& put)
{
    using N = NumOf<Read>;
    if (!(n > 0 && m1 > 0 && m2 > 0 && length >= n && rangeOk(length, s, e))) {
        return;
    }
    N k = lit<N>(50);
    N d = lit<N>(50);
    for (int i = std::min(length - n, e - 1); i >= s; --i) {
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
    }
}

// RSI of period p (simple means of gains and losses); put(i, value).
template <class Read, class Put>
void rsi(const Read& read, int length, int p, Put&& put)
{
    using N = NumOf<Read>;
    if (p < 1 || length <= p) {
        return;
    }
    const auto diff = [&](int j) { return N(read(Field::close, j) - read(Field::close, j + 1)); };
    const auto gain = [&](const N& x) { return x > lit<N>(0) ? x : lit<N>(0); };
    const auto loss = [&](const N& x) { return x > lit<N>(0) ? lit<N>(0) : absN(x); };
    const auto value = [&](const N& g, const N& l) {
        const N meanLoss = divN(l, p);
        if (isZeroN(meanLoss)) {
            return 100.0;
        }
        return toD(lit<N>(100) - lit<N>(100) / (divN(g, p) / meanLoss + lit<N>(1)));
    };
    N g = lit<N>(0);
    N l = lit<N>(0);
    for (int j = length - 2; j >= length - 1 - p; --j) {
        const N x = diff(j);
        g = g + gain(x);
        l = l + loss(x);
    }
    put(length - 1 - p, value(g, l));
    for (int j = length - 2 - p; j >= 0; --j) {
        const N entering = diff(j);
        const N leaving = diff(j + p);
        g = g - gain(leaving) + gain(entering);
        l = l - loss(leaving) + loss(entering);
        put(j, value(g, l));
    }
}

// Parabolic SAR from the oldest candle; put(i, sar, flag).
template <class Read, class Put>
void sar(const Read& read, int length, double startAf, double step, double maxAf, Put&& put)
{
    using N = NumOf<Read>;
    bool rising = false;
    N extreme = lit<N>(0);
    bool hasExtreme = false;
    double af = startAf;
    N prev = lit<N>(0);
    for (int i = length - 1; i >= 0; --i) {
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
    }
}

} // namespace lumo_kline::kernels
