#pragma once

#include "lumo_kline/src/data/calc_params.h"
#include "lumo_kline/src/data/scratch_buffer.h"
#include "lumo_kline/src/model/candle_model.h"
#include "lumo_kline/src/model/candle_req.h"
#include "lumo_kline/src/model/indicator_key.h"
#include "lumo_kline/src/model/range.h"
#include "lumo_kline/src/utils/logger/kline_log.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace lumo_kline {

class DeferredResults;

// A column of doubles in memory that the computations' pool hands on.
using DoubleColumn = std::vector<double, ScratchAllocator<double>>;

// The candles of one request, newest first (index 0 newest), with the
// visible index range [start, end). Candles are shared objects: a merge puts
// the given candle objects into the list as they are.
class BaseData : public KlineLog {
public:
    // The number views the indicators read.
    enum class ViewField { high, low, close, vol };

    BaseData(CandleReq req, const CandleList& candles, std::shared_ptr<ILogger> logger = nullptr);
    virtual ~BaseData() = default;

    BaseData(const BaseData&) = delete;
    BaseData& operator=(const BaseData&) = delete;

    const CandleReq& req() const { return m_req; }
    const CandleList& list() const { return m_list; }
    int length() const { return static_cast<int>(m_list.size()); }
    bool isEmpty() const { return m_list.empty(); }
    // The newest candle, or null.
    CandlePtr latest() const;
    // The candle at the index, or null when absent or outside [0, length).
    CandlePtr getCandle(std::optional<int> index) const;

    int start() const { return m_start; }
    int end() const { return m_end; }
    // Both clamp to [0, length].
    void setStart(int value);
    void setEnd(int value);
    void ensureStartAndEndIndex(int start, int count);

    // Candles present and 0 <= start < length.
    bool canPaintChart() const;
    // Candles present and 0 <= start < end <= length.
    bool checkStartAndEnd(int start, int end) const;

    // Fractional index of a time stamp, extrapolated by the bar length
    // outside the loaded span (negative: newer than the newest candle).
    std::optional<double> timestampToIndex(std::int64_t ts) const;
    std::optional<std::int64_t> indexToTimestamp(double index) const;

    // Merges one page of candles (newest first); the changed index range, or
    // none when nothing changed.
    std::optional<Range> mergeCandleList(const CandleList& page);

    // Builds the double number views of the candles in the range.
    void initBasicData(Range range, bool reset);

    // The request's key ("ABC-1D") and bar.
    std::string key() const { return m_req.key(); }
    std::optional<TimeBar> timeBar() const { return m_req.timeBar(); }
    // Renews the request's after/before from the oldest/newest candle.
    const CandleReq& updateReqRange(RequestState state = RequestState::none);

    // The field's view of every candle as one column of doubles, when every
    // view is of the double kind (after the basic-data step); null otherwise.
    // Valid until the list or its views change.
    const DoubleColumn* doubleViews(ViewField field) const;

    // Computes the indicator that owns `key` over the changed range; keys
    // nobody owns are ignored.
    virtual void precompute(const IndicatorKey& key, const CalcParams& params, Range range, bool reset);
    // Clears every indicator cache on the candles, then empties the list and
    // drops the logger.
    virtual void dispose();

protected:
    // Counts the list's changes (merges and disposal).
    std::uint64_t listRevision() const { return m_revision; }
    // The number of oldest candles the last change left as they were.
    int keptByLastMerge() const { return m_kept; }
    // Where the computations put their double results while a
    // precomputation holds them back to put them on the candles in one pass;
    // null: straight onto the candles.
    DeferredResults* deferredResults() const { return m_deferred; }
    void setDeferredResults(DeferredResults* results) { m_deferred = results; }

private:
    // One column of doubles; the entries in [dirtyFrom, dirtyTo) wait for a
    // check of their views.
    struct Column {
        DoubleColumn values;
        int dirtyFrom = 0;
        int dirtyTo = 0;
        bool built = false;
    };

    void invalidateViews();
    // Repeats a list edit on the built columns: `erased` entries at `at`
    // replaced by `inserted` unchecked ones.
    void spliceColumns(int at, int erased, int inserted);

    CandleReq m_req;
    CandleList m_list;
    int m_start = 0;
    int m_end = 0;
    std::uint64_t m_revision = 0;
    int m_kept = 0;
    DeferredResults* m_deferred = nullptr;
    // Column per ViewField, built on demand and kept in step with merges.
    mutable std::array<Column, 4> m_columns;
};

} // namespace lumo_kline
