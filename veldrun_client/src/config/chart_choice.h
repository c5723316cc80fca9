#pragma once
// A choice the user makes on a chart (an indicator opened or closed, an
// indicator's parameters, a chart setting, the main chart's height), stored
// as it is made: what it changed on the chart is merged, field by field, into
// the stored configuration of the current chart theme, so the next chart page
// shows it. A list of periods or lines changes only in the entries the user
// changed. The rest of the chart's copy (its page's own set-up, its
// session's look) is never stored, and a page never writes an older copy
// over a later choice.
//
//   ChartChoice::make(ref, chart, [&] { state->setShowYAxisTick(false); });
//
// A chart page shown again draws what was chosen meanwhile on other pages
// (choicesOf, found, redraw; its own choices reach it through listen). A
// choice stored goes to the other theme's store too, and a theme switch
// carries the choices over (carryOver); each theme's colours stay its own.

#include "lumo_kline/src/model/ma_param.h"
#include "lumo_kline/src/session/kline_chart.h"
#include "lumo_kline/src/utils/json/json_types.h"
#include "toolkit/src/state_scope.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace lumo_kline {
class ILumoKlineTheme;
}

namespace veldrun {

class DefaultLumoKlineTheme;

class ChartChoice {
public:
    // Takes the chart's choices as they are before the user's change.
    ChartChoice(toolkit::Ref ref, lumo_kline::KlineChart chart);

    // Merges what changed since into the store; writes only when the stored
    // text changes. A store that cannot be read is replaced as `found` reads
    // it, with the change; a failure is only logged. Then tells the
    // listeners.
    void store() const;

    // Merges the change of one choice (the chart's choices `before` and
    // `after` it) into a configuration document, as into the store.
    static void merge(lumo_kline::Json& document, const lumo_kline::Json& before, const lumo_kline::Json& after);
    // The store of `theme` as a choice finds it: the stored configuration;
    // while none is usable, the theme's defaults with the indicators a chart
    // page opens then (DefaultLumoKlineConfiguration::FirstRun) and the
    // choices the other theme's store holds.
    [[nodiscard]] static lumo_kline::Json found(const toolkit::Ref& ref, const DefaultLumoKlineTheme& theme);
    // Puts into `document`, a configuration of `theme` that no store of its
    // own holds, every choice the other theme's store holds, in `theme`'s
    // colours (as `found` does); false, and `document` as it was, when that
    // store holds nothing usable.
    static bool takeOtherThemesChoices(lumo_kline::Json& document, const DefaultLumoKlineTheme& theme);
    // The periods `chosen` in the colours of `offered`, a theme's offered MA
    // or EMA periods: a period offered takes its entry there, one it does
    // not offer keeps its own. The one rule of a period's theme colour, for
    // the choices carried to the other theme's store as for a parameter page
    // that saves after a theme switch.
    [[nodiscard]] static std::vector<lumo_kline::MaParam> inColoursOf(const std::vector<lumo_kline::MaParam>& chosen,
                                                                     const std::vector<lumo_kline::MaParam>& offered);

    // Told of each choice stored: the chart it was made on and that chart's
    // choices before and after it (as `merge` takes them).
    using Listener = std::function<void(const lumo_kline::KlineChart& chart, const lumo_kline::Json& before,
                                        const lumo_kline::Json& after)>;
    // `listener` is told of every choice stored while `owner` lives.
    static void listen(QObject* owner, Listener listener);

    // Runs `change`, then stores what it changed.
    static void make(toolkit::Ref ref, lumo_kline::KlineChart chart, const std::function<void()>& change);

    // A theme switch: every choice stored under `from` (open indicators,
    // parameters, settings, height) carries over to the store of `to`,
    // whose colours stay (nothing when `from` has nothing stored).
    static void carryOver(const lumo_kline::ILumoKlineTheme& from, const DefaultLumoKlineTheme& to);

    // The user's choices held by a configuration document: the open keys,
    // the indicators' parameters, the latest-price mark, the price scale and
    // the main chart's size.
    [[nodiscard]] static lumo_kline::Json choicesOf(const lumo_kline::Json& config);
    // Draws on `chart` every choice of `now` that differs from `seen`;
    // the chart's other choices and its look stay.
    static void redraw(lumo_kline::KlineChart chart, const lumo_kline::Json& seen, const lumo_kline::Json& now);
    // Counts the writes of choices (a choice stored, choices carried over):
    // a chart page compares it with the count it last saw.
    [[nodiscard]] static std::uint64_t writes();

private:
    toolkit::Ref ref_;
    lumo_kline::KlineChart chart_;
    lumo_kline::Json before_;
};

} // namespace veldrun
