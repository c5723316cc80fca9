#pragma once
// A choice the user makes on a chart (an indicator opened or closed, an
// indicator's parameters, a chart setting, the main chart's height), stored
// as it is made: what it changed on the chart is merged, field by field, into
// the stored configuration of the current chart theme, so the next chart page
// shows it. The rest of the chart's copy (its page's own set-up, its
// session's look) is never stored, and a page never writes an older copy
// over a later choice.
//
//   ChartChoice::make(ref, chart, [&] { state->setShowYAxisTick(false); });

#include "lumo_kline/src/session/kline_chart.h"
#include "lumo_kline/src/utils/json/json_types.h"
#include "toolkit/src/state_scope.h"

#include <functional>

namespace lumo_kline {
class ILumoKlineTheme;
}

namespace veldrun {

class ChartChoice {
public:
    // Takes the chart's choices as they are before the user's change.
    ChartChoice(toolkit::Ref ref, lumo_kline::KlineChart chart);

    // Merges what changed since into the store; writes only when the stored
    // text changes. A store that cannot be read is replaced by the theme's
    // defaults with the change; a failure is only logged.
    void store() const;

    // Runs `change`, then stores what it changed.
    static void make(toolkit::Ref ref, lumo_kline::KlineChart chart, const std::function<void()>& change);

    // A theme switch: the open indicators and the main chart's size stored
    // under `from` carry over to the store of `to` (nothing when `from` has
    // nothing stored).
    static void carryOver(const lumo_kline::ILumoKlineTheme& from, const lumo_kline::ILumoKlineTheme& to);

private:
    toolkit::Ref ref_;
    lumo_kline::KlineChart chart_;
    lumo_kline::Json before_;
};

} // namespace veldrun
