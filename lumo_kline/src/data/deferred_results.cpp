#include "lumo_kline/src/data/deferred_results.h"

#include "lumo_kline/src/data/indicator_kernels.h"

#include <algorithm>
#include <tuple>

namespace lumo_kline {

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
    ListPlan ma, volMa, ema, rsi;
    const double* macd = nullptr;
    const double* kdj = nullptr;
    std::vector<std::pair<BOLLParam, const double*>> boll;
    std::vector<std::tuple<SARParam, const double*, const std::int8_t*>> sar;
};

namespace {

template <class Slots, class Set>
void writeList(Slots& list, const ListPlan& plan, std::size_t i, Set&& set)
{
    if (plan.entries.empty()) {
        return;
    }
    if (list.size() != plan.n) {
        list.assign(plan.n, std::nullopt);
    }
    for (const auto& [k, values] : plan.entries) {
        set(list[k], values[i]);
    }
}

void writeTriple(OptionalBagNum& a, OptionalBagNum& b, OptionalBagNum& c, const double* values, std::size_t i)
{
    a.setDouble(values[i * 3]);
    b.setDouble(values[i * 3 + 1]);
    c.setDouble(values[i * 3 + 2]);
}

} // namespace

void DeferredResults::write(CandleModel& candle, const Plan& plan, std::size_t i)
{
    const auto setNum = [](OptionalBagNum& slot, double v) { slot.setDouble(v); };
    writeList(candle.maList, plan.ma, i, setNum);
    writeList(candle.volMaList, plan.volMa, i, setNum);
    writeList(candle.emaList, plan.ema, i, setNum);
    for (const auto& [param, values] : plan.boll) {
        BollValues& entry = candle.bollEntry(param);
        writeTriple(entry.mb, entry.up, entry.dn, values, i);
    }
    for (const auto& [param, values, flags] : plan.sar) {
        SarValues& entry = candle.sarEntry(param);
        entry.value.setDouble(values[i]);
        entry.flag = flags[i];
    }
    if (plan.macd != nullptr) {
        writeTriple(candle.macdDif, candle.macdDea, candle.macdBar, plan.macd, i);
    }
    if (plan.kdj != nullptr) {
        writeTriple(candle.kdjK, candle.kdjD, candle.kdjJ, plan.kdj, i);
    }
    writeList(candle.rsiList, plan.rsi, i, [](std::optional<double>& slot, double v) { slot = v; });
}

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

void DeferredResults::flush(const CandleList& list) const
{
    // The runs of candles between the first and last index of the outputs,
    // oldest first as the computations ran.
    std::vector<int> bounds;
    for (const auto& output : m_outputs) {
        if (output->m_low <= output->m_high) {
            bounds.push_back(output->m_low);
            bounds.push_back(output->m_high + 1);
        }
    }
    std::sort(bounds.begin(), bounds.end());
    bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
    constexpr int kAhead = 8;
    const int length = static_cast<int>(list.size());
    for (std::size_t b = bounds.size(); b-- > 1;) {
        const int from = bounds[b - 1];
        const int to = std::min(bounds[b], length) - 1;
        const Plan plan = planFor(from, to);
        for (int i = to; i >= from; --i) {
            // The candles lie far apart: their caches are asked for ahead.
            if (i - kAhead >= 0) {
                list[static_cast<std::size_t>(i - kAhead)]->prefetchCaches();
            }
            write(*list[static_cast<std::size_t>(i)], plan, static_cast<std::size_t>(i));
        }
    }
}

} // namespace lumo_kline
