/*
 * Stores the candles of one request newest first, merges further pages into them and converts
 * between time stamps and fractional indexes. It also keeps up to four columns of doubles beside
 * the list, so that a reader gets a field without visiting the candles. A merge edits the columns
 * in the same way as the list and marks the inserted entries as dirty; initBasicData or
 * doubleViews fills those in later. Every edit of the list therefore has to go through
 * spliceColumns or invalidateViews first.
 */
#include "lumo_kline/src/data/base_data.h"

#include <algorithm>
#include <cmath>

namespace lumo_kline {

BaseData::BaseData(CandleReq req, const CandleList& candles, std::shared_ptr<ILogger> logger)
    : KlineLog(std::move(logger))
    , m_req(std::move(req))
    , m_list(candles)
{
}

CandlePtr BaseData::latest() const
{
    return m_list.empty() ? nullptr : m_list.front();
}

CandlePtr BaseData::getCandle(std::optional<int> index) const
{
    if (!index || *index < 0 || *index >= length()) {
        return nullptr;
    }
    return m_list[static_cast<std::size_t>(*index)];
}

void BaseData::setStart(int value)
{
    // The length itself is allowed, which stands for a position just past the oldest candle.
    m_start = std::clamp(value, 0, length());
}

void BaseData::setEnd(int value)
{
    m_end = std::clamp(value, 0, length());
}

// The end is computed from the start as given, not the clamped one: with 100 candles, start -5 and
// count 20 give [0, 15), and start 90 and count 20 give [90, 100).
void BaseData::ensureStartAndEndIndex(int start, int count)
{
    setStart(start);
    setEnd(start + count);
}

bool BaseData::canPaintChart() const
{
    return !m_list.empty() && m_start >= 0 && m_start < length();
}

bool BaseData::checkStartAndEnd(int start, int end) const
{
    return !m_list.empty() && start >= 0 && start < end && end <= length();
}

std::optional<double> BaseData::timestampToIndex(std::int64_t ts) const
{
    const auto bar = timeBar();
    if (m_list.empty() || !bar) {
        return std::nullopt;
    }
    const auto ms = static_cast<double>(bar->milliseconds());
    const std::int64_t newest = m_list.front()->ts;
    const std::int64_t oldest = m_list.back()->ts;
    if (ts > newest) {
        // Newer than the newest candle gives a negative index: 90 s ahead with one-minute bars is
        // -1.5.
        return static_cast<double>(newest - ts) / ms;
    }
    if (ts <= oldest) {
        // A time stamp equal to the oldest one also lands here and yields exactly length - 1.
        return (length() - 1) + static_cast<double>(oldest - ts) / ms;
    }
    // The whole part comes from a search and not from the quotient, so missing candles do not
    // shift the index. With one-minute candles at 600, 540, 480 and 420 s, 450 s is 2.5 bars from
    // the newest; the first older candle is at 3, so the result is 2 + 0.5.
    const double quotient = static_cast<double>(newest - ts) / ms;
    const double fraction = quotient - std::trunc(quotient);
    int index = 0;
    for (int i = 0; i < length(); ++i) {
        const std::int64_t candleTs = m_list[static_cast<std::size_t>(i)]->ts;
        if (candleTs == ts) {
            index = i;
            break;
        }
        if (candleTs < ts) {
            index = i - 1;
            break;
        }
    }
    return index + fraction;
}

std::optional<std::int64_t> BaseData::indexToTimestamp(double index) const
{
    const auto bar = timeBar();
    // NaN and infinity are refused because casting them to an integer below would be undefined.
    if (m_list.empty() || !bar || !std::isfinite(index)) {
        return std::nullopt;
    }
    const std::int64_t ms = bar->milliseconds();
    const double whole = std::trunc(index);
    const auto b = static_cast<std::int64_t>(whole);
    // The remainder keeps the sign of the index, so subtracting it works on both sides of zero:
    // -1.5 with one-minute bars gives b = -1 and p = -30,000, hence newest + 60,000 + 30,000.
    const auto p = static_cast<std::int64_t>(std::trunc((index - whole) * static_cast<double>(ms)));
    const std::int64_t last = length() - 1;
    if (b < 0) {
        return m_list.front()->ts - ms * b - p;
    }
    if (b < last) {
        return m_list[static_cast<std::size_t>(b)]->ts - p;
    }
    return m_list.back()->ts - ms * (b - last) - p;
}

const DoubleColumn* BaseData::doubleViews(ViewField field) const
{
    Column& column = m_columns[static_cast<std::size_t>(field)];
    // A column is created on first use with all of its entries dirty; later calls check just what
    // is still dirty.
    if (!column.built) {
        column.values.assign(m_list.size(), 0.0);
        column.dirtyFrom = 0;
        column.dirtyTo = length();
        column.built = true;
    }
    // A double view never changes again, so checked entries stay valid.
    for (; column.dirtyFrom < column.dirtyTo; ++column.dirtyFrom) {
        const CandleModel& candle = *m_list[static_cast<std::size_t>(column.dirtyFrom)];
        const BagNum& v = field == ViewField::high ? candle.high()
            : field == ViewField::low              ? candle.low()
            : field == ViewField::close            ? candle.close()
                                                   : candle.vol();
        if (!v.isDouble()) {
            // dirtyFrom stays on this candle, so the next call resumes here instead of starting
            // over.
            return nullptr;
        }
        column.values[static_cast<std::size_t>(column.dirtyFrom)] = std::get<double>(v.value());
    }
    return &column.values;
}

void BaseData::invalidateViews()
{
    for (Column& column : m_columns) {
        column.built = false;
    }
}

// Callers run this before they edit the list, because the counts they pass are taken from the old
// length.
void BaseData::spliceColumns(int at, int erased, int inserted)
{
    for (Column& column : m_columns) {
        if (!column.built) {
            continue;
        }
        // One dirty range cannot describe two separate stretches, so a column that still has
        // unchecked entries is dropped and rebuilt on demand.
        if (column.dirtyFrom < column.dirtyTo) {
            column.built = false;
            continue;
        }
        auto& v = column.values;
        v.erase(v.begin() + at, v.begin() + at + erased);
        v.insert(v.begin() + at, static_cast<std::size_t>(inserted), 0.0);
        column.dirtyFrom = at;
        column.dirtyTo = at + inserted;
    }
}

// The page must be sorted newest first and wins wherever it overlaps the list. The revision goes
// up even when the page changes nothing.
std::optional<Range> BaseData::mergeCandleList(const CandleList& page)
{
    ++m_revision;
    m_kept = length();
    if (page.empty()) {
        return std::nullopt;
    }
    if (m_list.empty()) {
        invalidateViews();
        m_list = page;
        m_kept = 0;
        return Range{0, length()};
    }
    const std::int64_t pageFirst = page.front()->ts;
    const std::int64_t pageLast = page.back()->ts;
    if (pageFirst < m_list.front()->ts) {
        // An older page.
        if (pageLast > m_list.back()->ts) {
            // The page ends before reaching the oldest candle held, so it would leave a hole if it
            // replaced the tail.
            return std::nullopt;
        }
        // Finds the last candle newer than the whole page; everything after it is replaced. With
        // stamps 50 40 30 and a page 30 20 10, i stops at 1, the old 30 goes and the changed range
        // is [2, 5).
        int i = length() - 1;
        while (i >= 0 && m_list[static_cast<std::size_t>(i)]->ts <= pageFirst) {
            --i;
        }
        spliceColumns(i + 1, length() - (i + 1), static_cast<int>(page.size()));
        m_list.erase(m_list.begin() + (i + 1), m_list.end());
        m_list.insert(m_list.end(), page.begin(), page.end());
        // The oldest candles are now the page's own, so none of them counts as kept.
        m_kept = 0;
        return Range{i + 1, length()};
    }
    // An update of the newest candle alone swaps one object and leaves the rest in place.
    if (page.size() == 1 && pageFirst == m_list.front()->ts) {
        spliceColumns(0, 1, 1);
        m_list.front() = page.front();
        m_kept = length() - 1;
        return Range{0, 1};
    }
    // Counts the candles the page covers from the front. With stamps 50 40 30 and a page 60 50, k
    // is 1, the list becomes 60 50 40 30, the range is [0, 2) and two candles are kept.
    std::size_t k = 0;
    while (k < m_list.size() && m_list[k]->ts >= pageLast) {
        ++k;
    }
    spliceColumns(0, static_cast<int>(k), static_cast<int>(page.size()));
    m_list.erase(m_list.begin(), m_list.begin() + static_cast<std::ptrdiff_t>(k));
    m_list.insert(m_list.begin(), page.begin(), page.end());
    m_kept = length() - static_cast<int>(page.size());
    return Range{0, static_cast<int>(page.size())};
}

void BaseData::initBasicData(Range range, bool reset)
{
    const int from = std::max(range.start, 0);
    const int to = std::min(range.end, length());
    if (from >= to) {
        return;
    }
    // The columns take the new views in the same pass: a built column over
    // the range, an unbuilt one when the range is the whole list.
    std::array<bool, 4> fill {};
    for (std::size_t f = 0; f < m_columns.size(); ++f) {
        Column& column = m_columns[f];
        // An unbuilt column can start here only if the pass covers the whole list; otherwise some
        // entries would be taken as checked without ever being filled.
        if (!column.built && from == 0 && to == length()) {
            column.values.resize(m_list.size());
            column.built = true;
            column.dirtyFrom = 0;
            column.dirtyTo = 0;
        }
        fill[f] = column.built;
    }
    // Holds the first index whose views are not doubles; the value `to` means there was none.
    std::array<int, 4> failedAt {to, to, to, to};
    // The candles are scattered over the heap: ask for them ahead so that
    // several misses are in flight.
    constexpr int kAhead = 16;
    for (int i = from; i < to && i < from + kAhead; ++i) {
        m_list[static_cast<std::size_t>(i)]->prefetchHead();
    }
    for (int i = from; i < to; ++i) {
        if (i + kAhead < to) {
            m_list[static_cast<std::size_t>(i + kAhead)]->prefetchHead();
        }
        CandleModel& candle = *m_list[static_cast<std::size_t>(i)];
        candle.initBasicData(reset);
        // Double views hold their decimals' doubles: the columns take those
        // the candle made with itself, and the views are built when read.
        const bool doubles = candle.hasDoubleViews();
        const std::array<double, 4>& sources = candle.hlcvDoubles();
        for (std::size_t f = 0; f < sources.size(); ++f) {
            if (!fill[f]) {
                continue;
            }
            if (doubles) {
                m_columns[f].values[static_cast<std::size_t>(i)] = sources[f];
            } else {
                failedAt[f] = i;
                // Filling stops for this column, and the entries from here on stay dirty for
                // doubleViews to check.
                fill[f] = false;
            }
        }
    }
    for (std::size_t f = 0; f < m_columns.size(); ++f) {
        Column& column = m_columns[f];
        if (!column.built) {
            continue;
        }
        const bool wasClean = column.dirtyFrom >= column.dirtyTo;
        // If the old dirty entries all lie within this range, the pass has settled them and only
        // [failedAt, to) remains, which is empty when nothing failed. Otherwise the two ranges are
        // joined; rechecking the valid entries between them does no harm.
        const bool coveredByRange = column.dirtyFrom >= from && column.dirtyTo <= to;
        if (wasClean || coveredByRange) {
            column.dirtyFrom = failedAt[f];
            column.dirtyTo = to;
        } else {
            column.dirtyFrom = std::min(column.dirtyFrom, failedAt[f]);
            column.dirtyTo = std::max(column.dirtyTo, to);
        }
    }
}

// With an empty list both bounds are set to absent, so stamps from earlier candles do not linger
// in the request.
const CandleReq& BaseData::updateReqRange(RequestState state)
{
    CandleReq::Change change;
    change.state = state;
    change.after = CandleReq::absent;
    change.before = CandleReq::absent;
    if (!m_list.empty()) {
        change.after = m_list.back()->ts;
        change.before = m_list.front()->ts;
    }
    m_req = m_req.copyWith(change);
    return m_req;
}

void BaseData::precompute(const IndicatorKey& /*key*/, const CalcParams& /*params*/, Range /*range*/, bool /*reset*/)
{
}

// An override that clears caches on the candles must do so before calling this, since the list is
// empty afterwards.
void BaseData::dispose()
{
    setLogger(nullptr);
    invalidateViews();
    ++m_revision;
    m_kept = 0;
    m_list.clear();
    m_start = 0;
    m_end = 0;
}

} // namespace lumo_kline
