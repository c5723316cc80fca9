#pragma once

#include "lumo_kline/src/data/scratch_buffer.h"
#include "lumo_kline/src/model/boll_param.h"
#include "lumo_kline/src/model/candle_model.h"
#include "lumo_kline/src/model/sar_param.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace lumo_kline {

// Double results of the indicator computations held in columns while they
// run, then put on the candles in one pass: each candle's caches are
// written once instead of once per indicator, which on a long list is most
// of the time of a full precomputation (the candles lie far apart).
class DeferredResults {
public:
    // Where an output's values go on a candle.
    enum class Target : std::uint8_t { ma, volMa, ema, rsi, macd, kdj, boll, sar };

    // The values of one result list slot, one triple or one SAR series,
    // indexed like the store's list; the computations put every index of one
    // run of indexes.
    class Output {
    public:
        void put(int i, double a)
        {
            m_values[static_cast<std::size_t>(i)] = a;
            mark(i);
        }
        void put(int i, double a, double b, double c)
        {
            const std::size_t at = static_cast<std::size_t>(i) * 3;
            m_values[at] = a;
            m_values[at + 1] = b;
            m_values[at + 2] = c;
            mark(i);
        }
        void put(int i, double value, int flag)
        {
            m_values[static_cast<std::size_t>(i)] = value;
            m_flags[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(flag);
            mark(i);
        }

    private:
        friend class DeferredResults;

        void mark(int i)
        {
            m_low = i < m_low ? i : m_low;
            m_high = i > m_high ? i : m_high;
            ++m_count;
        }

        Target m_target = Target::ma;
        // Slot k of a list of n slots (the lists and RSI).
        std::size_t m_slot = 0;
        std::size_t m_slots = 0;
        BOLLParam m_boll;
        SARParam m_sar;
        ScratchBuffer<double> m_values;
        ScratchBuffer<std::int8_t> m_flags;
        int m_low = INT_MAX;
        int m_high = INT_MIN;
        int m_count = 0;
    };

    explicit DeferredResults(int length) : m_length(length) {}

    DeferredResults(const DeferredResults&) = delete;
    DeferredResults& operator=(const DeferredResults&) = delete;

    // Slot k of n of a result list (ma, volMa, ema or rsi).
    Output& slot(Target list, std::size_t k, std::size_t n);
    // The three MACD or KDJ values.
    Output& triple(Target target);
    Output& boll(const BOLLParam& param);
    Output& sar(const SARParam& param);

    // Puts every value on its candle (`list` being the list the outputs were
    // computed over), the outputs of a candle in the order they were added.
    // Throws std::logic_error for an output whose indexes leave a gap.
    void flush(const CandleList& list) const;

private:
    Output& add(Target target, std::size_t width, bool flags);
    // The writes of the outputs that hold values on every candle of [from, to].
    struct Plan;
    Plan planFor(int from, int to) const;
    // Candles put on together.
    static constexpr int kBlock = 16;
    static void write(const CandleList& list, const Plan& plan, int from, int to);

    int m_length;
    std::vector<std::unique_ptr<Output>> m_outputs;
};

} // namespace lumo_kline
