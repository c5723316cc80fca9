#pragma once

#include "lumo_kline/src/kline_controller/cross_binding.h"
#include "lumo_kline/src/kline_controller/draw_binding.h"

#include <memory>

namespace lumo_kline {

// The one object through which a page drives a chart. Its bindings, inner
// to outer: settings and layout, candle state, grid, indicator layer,
// crosshair, drawings; each lifecycle chain runs them in that order.
//
//   LumoKlineController controller(host, logger);
//   controller.onLoadMoreCandles = [&](const CandleReq& req) { ... };
//   controller.initState();                 // done by the chart view
//   controller.switchKlineData(req);
//   controller.updateKlineData(req, candlesNewestFirst);
//   controller.dispose();                   // the view, then the page
class LumoKlineController final : public CrossBinding {
public:
    // `configuration` must outlive the controller; `logger` may be null.
    explicit LumoKlineController(
        IConfiguration& configuration, std::shared_ptr<ILogger> logger = nullptr, LifecycleTrace trace = {});
    ~LumoKlineController() override;

    void initState() override;
    void dispose() noexcept override;

    DrawBinding& drawBinding() { return m_draw; }
    const DrawBinding& drawBinding() const { return m_draw; }
    // Repaints the drawing layer while a drawing is held or listed.
    void markRepaintDraw() override;

    // Expires when the controller is destroyed: tells this controller from a
    // later one at the same address.
    std::weak_ptr<const void> lifetime() const { return m_lifetime; }

protected:
    void init() override;

private:
    DrawBinding m_draw;
    std::shared_ptr<const void> m_lifetime = std::make_shared<char>();
};

} // namespace lumo_kline
