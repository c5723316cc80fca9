#pragma once
// Listeners on a chart's observable values, removed when the holder goes,
// unless the chart went first.

#include "lumo_kline/src/session/kline_chart.h"
#include "toolkit/src/guard.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace veldrun {

class ChartListeners {
public:
    explicit ChartListeners(const lumo_kline::KlineChart& chart) : lifetime_(chart.lifetime()) { }
    ~ChartListeners() { reset(); }
    ChartListeners(const ChartListeners&) = delete;
    ChartListeners& operator=(const ChartListeners&) = delete;

    // Calls `onChange` after each change of `value`; an exception stays here.
    template <class T>
    void listen(lumo_kline::KlineStateNotifier<T>& value, std::function<void()> onChange)
    {
        const auto id = value.addListener([onChange = std::move(onChange)] {
            toolkit::guard(onChange, toolkit::Dropped{"following a chart value"});
        });
        removers_.emplace_back([&value, id] { value.removeListener(id); });
    }

    // Whether the chart still lives.
    [[nodiscard]] bool chartAlive() const { return !lifetime_.expired(); }

    void reset()
    {
        if (chartAlive()) {
            for (const auto& remove : removers_) {
                remove();
            }
        }
        removers_.clear();
    }

private:
    std::weak_ptr<const void> lifetime_;
    std::vector<std::function<void()>> removers_;
};

} // namespace veldrun
