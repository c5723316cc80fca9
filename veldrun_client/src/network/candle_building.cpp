#include "veldrun_client/src/network/candle_building.h"

#include <cstddef>
#include <memory>
#include <new>
#include <stdexcept>

namespace veldrun::candle_text {

namespace {

std::optional<lumo_kline::Decimal> optionalDecimal(const std::optional<double>& value, const char* field)
{
    return value ? std::optional<lumo_kline::Decimal>(market_rows::toDecimal(*value, field)) : std::nullopt;
}

// The fields of a row's candle; a minute row's change against the previous
// close and the averages come in as doubles, as the tree reader computes
// them.
lumo_kline::CandleFields fieldsOf(const RowValues& row, const std::optional<double>& change,
                                  const std::optional<double>& pctChg, const std::optional<double>& average,
                                  const std::optional<double>& running)
{
    lumo_kline::CandleFields fields{
        .ts = row.ts,
        .o = decimalOf(numberOf(row, RowKey::open)),
        .h = decimalOf(numberOf(row, RowKey::high)),
        .l = decimalOf(numberOf(row, RowKey::low)),
        .c = decimalOf(numberOf(row, RowKey::close)),
        .v = decimalOf(numberOf(row, RowKey::vol)),
        .prechange = change ? market_rows::toDecimal(*change, "change") : decimalOf(numberOf(row, RowKey::change)),
        .perPrechange = pctChg ? market_rows::toDecimal(*pctChg, "pct_chg") : decimalOf(numberOf(row, RowKey::pctChg)),
        .turnover = decimalOf(numberOf(row, RowKey::turnover)),
        .volumeRate = decimalOf(numberOf(row, RowKey::volRatio)),
        .amplitude = decimalOf(numberOf(row, RowKey::amplitude)),
        .vc = decimalOf(numberOf(row, RowKey::amount)),
        .vcq = std::nullopt,
        .avePrice = optionalDecimal(average, "ave_price"),
        .sumAvePrice = optionalDecimal(running, "sum_ave_price"),
    };
    fields.vcq = fields.vc;
    return fields;
}

// The candles of one reply in one allocation: each candle's pointer keeps
// the whole block (one allocation for the list instead of one per candle).
class CandleBlock {
public:
    explicit CandleBlock(std::size_t capacity) : slots_(new Slot[capacity]), capacity_(capacity) { }
    CandleBlock(const CandleBlock&) = delete;
    CandleBlock& operator=(const CandleBlock&) = delete;
    ~CandleBlock()
    {
        for (std::size_t i = size_; i > 0; --i) {
            at(i - 1)->~CandleModel();
        }
    }

    // Builds the next candle (at most `capacity` of them) of the fields
    // `make()` gives, made straight into the candle's argument.
    template <class Make>
    lumo_kline::CandleModel* add(Make&& make)
    {
        if (size_ == capacity_) {
            throw std::length_error("candle block full");
        }
        // The cache lines of a candle a few ahead, for writing: each candle
        // spans many lines of fresh memory.
        if (size_ + kPrefetchAhead < capacity_) {
            const std::byte* ahead = slots_[size_ + kPrefetchAhead].bytes;
            for (std::size_t offset = 0; offset < sizeof(Slot); offset += kCacheLine) {
                __builtin_prefetch(ahead + offset, 1);
            }
        }
        auto* candle = new (slots_[size_].bytes) lumo_kline::CandleModel(make());
        ++size_;
        return candle;
    }

    // A candle built already.
    lumo_kline::CandleModel* at(std::size_t i)
    {
        return std::launder(reinterpret_cast<lumo_kline::CandleModel*>(slots_[i].bytes));
    }

private:
    static constexpr std::size_t kPrefetchAhead = 4;
    static constexpr std::size_t kCacheLine = 64;

    struct Slot {
        alignas(lumo_kline::CandleModel) std::byte bytes[sizeof(lumo_kline::CandleModel)];
    };

    std::unique_ptr<Slot[]> slots_;
    std::size_t capacity_;
    std::size_t size_ = 0;
};

// Candles of the fields `make(i)` gives for i below `count`, in one block.
template <class Make>
lumo_kline::CandleList candlesOf(std::size_t count, Make&& make)
{
    lumo_kline::CandleList candles;
    if (count == 0) {
        return candles;
    }
    const auto block = std::make_shared<CandleBlock>(count);
    for (std::size_t i = 0; i < count; ++i) {
        block->add([&] { return make(i); });
    }
    // The pointers after the candles: each takes a reference with a locked
    // instruction, which would wait for the candles' writes to fresh memory.
    candles.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        candles.emplace_back(block, block->at(i));
    }
    return candles;
}

} // namespace

lumo_kline::CandleList historyCandles(const std::vector<RowValues>& rows)
{
    const auto none = std::optional<double>();
    return candlesOf(rows.size(), [&](std::size_t i) { return fieldsOf(rows[i], none, none, none, none); });
}

lumo_kline::CandleList trainingCandles(std::vector<RowValues>& rows, std::optional<double> preClose)
{
    double amountSum = 0;
    double volumeSum = 0;
    return candlesOf(rows.size(), [&](std::size_t i) {
        RowValues& row = rows[i];
        const double close = row.closeValue;
        const double amount = row.amountValue;
        const double vol = row.volValue;
        std::optional<double> change;
        std::optional<double> pctChg;
        if (row.minute && preClose && *preClose != 0) {
            change = close - *preClose;
            pctChg = *change / *preClose * 100;
        }
        const double average = vol > 0 ? amount / vol : close;
        amountSum += amount;
        volumeSum += vol;
        const double running = volumeSum > 0 ? amountSum / volumeSum : close;
        return fieldsOf(row, change, pctChg, average, running);
    });
}

} // namespace veldrun::candle_text
