#pragma once
// A minus and a plus button that zoom a chart's candles in steps around the
// middle of its main chart. The level lives with the page (a session's
// state, or the setting bar's own).

#include "lumo_kline/src/session/kline_chart.h"
#include "veldrun_client/src/widget/kline/chart_listeners.h"
#include "veldrun_client/src/widget/theme_follower.h"

#include <QWidget>

#include <functional>

namespace veldrun {

class ShrinkIconButton;

// Where a chart's zoom level is kept.
struct ZoomLevelAccess {
    std::function<double()> read;
    std::function<void(double)> write;

    // A level of its own, starting at 1.
    static ZoomLevelAccess own();
};

class LumoKlineZoomButtons : public QWidget {
    Q_OBJECT
public:
    static constexpr double kZoomOutFactor = 0.9;
    static constexpr double kZoomInFactor = 1.1;

    LumoKlineZoomButtons(const lumo_kline::KlineChart& chart, ZoomLevelAccess level, double minZoom = 0.5,
                         double maxZoom = 3.0, QWidget* parent = nullptr);

    // One zoom step by `factor`: nothing at the level's bound or without a
    // main rectangle; otherwise the chart zooms and the level follows.
    void zoom(double factor);

    [[nodiscard]] ShrinkIconButton* minusButton() const { return minus_; }
    [[nodiscard]] ShrinkIconButton* plusButton() const { return plus_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void restyle();

    lumo_kline::KlineChart chart_;
    ChartListeners listeners_;
    ZoomLevelAccess level_;
    double minZoom_;
    double maxZoom_;
    ShrinkIconButton* minus_ = nullptr;
    ShrinkIconButton* plus_ = nullptr;
    QWidget* divider_ = nullptr;
    ThemeWatch themeWatch_;
};

} // namespace veldrun
