#pragma once
// The display settings of one chart that pages and dialogs toggle: candle
// style, time sharing, the latest-price mark, the Y-axis ticks and the shown
// indicators. Every setter changes the controller's configuration in memory
// only and tells the watchers (the state is a change count).

#include "lumo_kline/src/constant/kline_enums.h"
#include "lumo_kline/src/model/bag_num.h"
#include "lumo_kline/src/model/indicator_key.h"
#include "lumo_kline/src/session/kline_chart.h"
#include "lumo_kline/src/utils/collection/linked_hash_set.h"
#include "toolkit/src/state_scope.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace veldrun {

// One controller's lifetime: a later controller at the same address is
// another key.
class KlineControllerKey {
public:
    // The chart a page or a view around it holds.
    explicit KlineControllerKey(const lumo_kline::KlineChart& chart);

    [[nodiscard]] const lumo_kline::KlineChart& chart() const { return chart_; }
    // False once the controller is gone.
    [[nodiscard]] bool alive() const { return !lifetime_.expired(); }

    bool operator<(const KlineControllerKey& other) const;

private:
    lumo_kline::KlineChart chart_;
    std::weak_ptr<const void> lifetime_;
};

class KlineStateNotifier : public toolkit::Notifier<std::uint64_t> {
public:
    KlineStateNotifier(toolkit::Ref ref, lumo_kline::KlineChart chart, QObject* parent = nullptr);

    // Tells the watchers that the display settings changed (a page that
    // changed them on the controller directly).
    void notifyListeners() { setState(state() + 1); }

    [[nodiscard]] const lumo_kline::KlineChart& chart() const { return chart_; }
    // The reference the notifier reads the chart theme through.
    [[nodiscard]] const toolkit::Ref& ref() const { return ref_; }

    // Main-chart keys the chart can show (the host's AVL line included), never
    // the candle key.
    [[nodiscard]] std::vector<lumo_kline::IndicatorKey> supportMainIndicatorKeys() const;
    [[nodiscard]] lumo_kline::LinkedHashSet<lumo_kline::IndicatorKey> mainIndicatorKeys() const;
    // Hides a shown indicator, else shows it (unsupported keys stay hidden).
    void onTapMainIndicator(const lumo_kline::IndicatorKey& key);

    // Sub-chart keys, never the time axis.
    [[nodiscard]] std::vector<lumo_kline::IndicatorKey> supportSubIndicatorKeys() const;
    [[nodiscard]] lumo_kline::LinkedHashSet<lumo_kline::IndicatorKey> subIndicatorKeys() const;
    void onTapSubIndicator(const lumo_kline::IndicatorKey& key);

    [[nodiscard]] bool isShowLatestPrice() const;
    // Changes and notifies only when `show` differs.
    void setShowLatestPrice(bool show);

    [[nodiscard]] bool isShowYAxisTick() const;
    // Changes and notifies only when `show` differs.
    void setShowYAxisTick(bool show);

    // Sets both on the candle indicator, also when unchanged.
    void setTimeSharing(bool isTimeSharing, std::optional<lumo_kline::BagNum> preClose);

    // Line styles: candles of main width / `size`, fitted again whenever that
    // width changes (the theme's scale without a size), no spacing, no first
    // offset, no auto-scroll. Candle styles: width 7, spacing 1, first offset
    // 80, all times the scale, auto-scroll.
    void setCandleStyle(lumo_kline::CandleStyle style, std::optional<int> size = std::nullopt);

private:
    toolkit::Ref ref_;
    lumo_kline::KlineChart chart_;
};

// "klineState": one notifier per controller lifetime, released when nothing
// watches it:
//   root->watch(klineStateProvider(KlineControllerKey(session.chart())))
extern const toolkit::Family<KlineControllerKey, KlineStateNotifier> klineStateProvider;

} // namespace veldrun
