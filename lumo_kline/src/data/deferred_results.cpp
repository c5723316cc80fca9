/*
 * Collects indicator results in flat arrays indexed by candle and later puts them on the candles
 * in one pass. Computations open an output through slot, triple, boll or sar and fill it. flush
 * then cuts the index span into runs over which the same outputs hold values, makes one plan per
 * run and writes it block by block, oldest first. This way each candle is visited for all
 * indicators at about the same time.
 */
#include "lumo_kline/src/data/deferred_results.h"

#include "lumo_kline/src/data/indicator_kernels.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <tuple>

namespace lumo_kline {

// The width is the number of doubles per candle, stored side by side. Outputs are allocated one by
// one, so the reference returned here stays valid while more are added.
DeferredResults::Output& DeferredResults::add(Target target, std::size_t width, bool flags)
{
    auto output = std::make_unique<Output>();
    output->m_target = target;
    // Left unset: only the indexes put are read.
    const auto length = static_cast<std::size_t>(m_length);
    output->m_values = ScratchBuffer<double>(length * width);
    if (flags) {
        output->m_flags = ScratchBuffer<std::int8_t>(length);
    }
    m_outputs.push_back(std::move(output));
    return *m_outputs.back();
}

// The output fills position k of a result list that has n positions on each candle.
DeferredResults::Output& DeferredResults::slot(Target list, std::size_t k, std::size_t n)
{
    Output& output = add(list, 1, false);
    output.m_slot = k;
    output.m_slots = n;
    return output;
}

DeferredResults::Output& DeferredResults::triple(Target target)
{
    return add(target, 3, false);
}

DeferredResults::Output& DeferredResults::boll(const BOLLParam& param)
{
    Output& output = add(Target::boll, 3, false);
    // The parameters are kept with the values because they select the candle's cache entry at
    // write time.
    output.m_boll = param;
    return output;
}

DeferredResults::Output& DeferredResults::sar(const SARParam& param)
{
    Output& output = add(Target::sar, 1, true);
    output.m_sar = param;
    return output;
}

namespace {

// The slots of one result list that take values, of its n.
struct ListPlan {
    std::size_t n = 0;
    std::vector<std::pair<std::size_t, const double*>> entries;
};

} // namespace

// The writes of one run of candles over which the same outputs hold values.
struct DeferredResults::Plan {
    // The pointers borrow the outputs' buffers, so a plan must not outlive them. All of them are
    // indexed by the candle's position in the full list, not in the run.
    ListPlan ma, volMa, ema, rsi;
    const double* macd = nullptr;
    const double* kdj = nullptr;
    std::vector<std::pair<BOLLParam, const double*>> boll;
    std::vector<std::tuple<SARParam, const double*, const std::int8_t*>> sar;
};

namespace {

// The candles of a block, oldest first.
struct Block {
    // Entry 0 is the candle at index `from`, and `to` is inclusive.
    CandleModel* const* candles;
    int from;
    int to;
};

template <class Slots, class Set>
void writeList(const Block& block, Slots CandleModel::*member, const ListPlan& plan, Set&& set)
{
    // Without entries the lists are left untouched, not cleared.
    if (plan.entries.empty()) {
        return;
    }
    for (int i = block.to; i >= block.from; --i) {
        Slots& list = block.candles[i - block.from]->*member;
        // A list of another size is reset to empty slots; one of the right size keeps the slots
        // this plan does not write.
        if (list.size() != plan.n) {
            list.assign(plan.n, std::nullopt);
        }
        auto* cells = list.data();
        for (const auto& [k, values] : plan.entries) {
            set(cells[k], values[i]);
        }
    }
}

template <class Slots>
void writeTriple(const Block& block, const double* values, Slots&& slotsOf)
{
    for (int i = block.to; i >= block.from; --i) {
        const auto [a, b, c] = slotsOf(*block.candles[i - block.from]);
        // Three values per candle: index 5 reads positions 15, 16 and 17.
        const auto at = static_cast<std::size_t>(i) * 3;
        a->setDouble(values[at]);
        b->setDouble(values[at + 1]);
        c->setDouble(values[at + 2]);
    }
}

} // namespace

// Both bounds are inclusive and may span at most kBlock candles, the size of the array below.
void DeferredResults::write(const CandleList& list, const Plan& plan, int from, int to)
{
    // The candles' caches are asked for ahead, a block at a time, and each
    // kind of result is put on the block's candles in its own loop.
    std::array<CandleModel*, kBlock> candles {};
    for (int i = to; i >= from; --i) {
        candles[static_cast<std::size_t>(i - from)] = list[static_cast<std::size_t>(i)].get();
    }
    const Block block {candles.data(), from, to};
    const auto setNum = [](OptionalBagNum& slot, double v) { slot.setDouble(v); };
    writeList(block, &CandleModel::maList, plan.ma, setNum);
    writeList(block, &CandleModel::volMaList, plan.volMa, setNum);
    writeList(block, &CandleModel::emaList, plan.ema, setNum);
    for (const auto& [param, values] : plan.boll) {
        writeTriple(block, values, [&param](CandleModel& c) {
            BollValues& entry = c.bollEntry(param);
            return std::array {&entry.mb, &entry.up, &entry.dn};
        });
    }
    for (const auto& [param, values, flags] : plan.sar) {
        for (int i = to; i >= from; --i) {
            SarValues& entry = candles[static_cast<std::size_t>(i - from)]->sarEntry(param);
            entry.value.setDouble(values[i]);
            entry.flag = flags[i];
        }
    }
    if (plan.macd != nullptr) {
        writeTriple(block, plan.macd, [](CandleModel& c) { return std::array {&c.macdDif, &c.macdDea, &c.macdBar}; });
    }
    if (plan.kdj != nullptr) {
        writeTriple(block, plan.kdj, [](CandleModel& c) { return std::array {&c.kdjK, &c.kdjD, &c.kdjJ}; });
    }
    writeList(block, &CandleModel::rsiList, plan.rsi, [](std::optional<double>& slot, double v) { slot = v; });
}

// Overlap is enough to include an output, because flush cuts the runs at both ends of every filled
// output: one that touches a run covers it entirely.
DeferredResults::Plan DeferredResults::planFor(int from, int to) const
{
    Plan plan;
    for (const auto& output : m_outputs) {
        const Output& o = *output;
        if (o.m_low > to || o.m_high < from) {
            continue;
        }
        const double* values = o.m_values.data();
        const auto addSlot = [&](ListPlan& list) {
            list.n = o.m_slots;
            list.entries.emplace_back(o.m_slot, values);
        };
        switch (o.m_target) {
        case Target::ma:
            addSlot(plan.ma);
            break;
        case Target::volMa:
            addSlot(plan.volMa);
            break;
        case Target::ema:
            addSlot(plan.ema);
            break;
        case Target::rsi:
            addSlot(plan.rsi);
            break;
        case Target::macd:
            // There is one set of these fields per candle, so of two outputs for this target the
            // later one would win.
            plan.macd = values;
            break;
        case Target::kdj:
            plan.kdj = values;
            break;
        case Target::boll:
            plan.boll.emplace_back(o.m_boll, values);
            break;
        case Target::sar:
            plan.sar.emplace_back(o.m_sar, values, o.m_flags.data());
            break;
        }
    }
    return plan;
}

// All outputs are checked before the first write, so the exception for a gap leaves the candles
// unchanged.
void DeferredResults::flush(const CandleList& list) const
{
    // The runs of candles between the first and last index of the outputs,
    // oldest first as the computations ran.
    std::vector<int> bounds;
    for (const auto& output : m_outputs) {
        if (output->m_low <= output->m_high) {
            // Values are read from m_low to m_high: every index must be put.
            if (output->m_count != output->m_high - output->m_low + 1) {
                // A gap would put unset memory on a candle. An output from 10 to 19 must count 10
                // puts.
                throw std::logic_error("DeferredResults: an output with a gap");
            }
            bounds.push_back(output->m_low);
            // One past the last index, so that neighbouring bounds form half-open runs. Outputs
            // over 0 to 79 and 0 to 94 give the bounds 0, 80 and 95, hence the run 80 to 94 with
            // one output and then 0 to 79 with both.
            bounds.push_back(output->m_high + 1);
        }
    }
    std::sort(bounds.begin(), bounds.end());
    // Outputs that share an end would otherwise produce empty runs.
    bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
    const int length = static_cast<int>(list.size());
    // Going down from the last bound takes the oldest candles first. With no filled output there
    // are no bounds and the loop does not run.
    for (std::size_t b = bounds.size(); b-- > 1;) {
        const int from = bounds[b - 1];
        // The bound is cut to the list's length; a run wholly beyond it gets to < from and writes
        // nothing.
        const int to = std::min(bounds[b], length) - 1;
        const Plan plan = planFor(from, to);
        for (int blockTo = to; blockTo >= from; blockTo -= kBlock) {
            const int blockFrom = std::max(blockTo - kBlock + 1, from);
            // The candles lie far apart: the next block's caches are asked for.
            for (int i = blockFrom - 1; i >= std::max(blockFrom - kBlock, 0); --i) {
                // The lookahead follows the list and not the run, so it also covers the first
                // block of the next run.
                list[static_cast<std::size_t>(i)]->prefetchCaches();
            }
            write(list, plan, blockFrom, blockTo);
        }
    }
}

} // namespace lumo_kline
