#pragma once

#include "lumo_kline/src/utils/kline_clock.h"

#include <QRectF>

#include <memory>

namespace lumo_kline {

class CrossConfig;
class GridConfig;
class ILogger;
class KlineData;
class SettingConfig;

// What a paint object reads of the chart controller. Every value is read
// at the moment it is needed, so it always reflects the controller's
// current layout, scroll offset and data.
class IPaintController {
public:
    virtual ~IPaintController() = default;

    // Logger handed to every paint object at construction; may be null.
    virtual std::shared_ptr<ILogger> logger() const = 0;
    virtual const SettingConfig& settingConfig() const = 0;
    virtual const CrossConfig& crossConfig() const = 0;
    // The candle data shown now, with its visible range [start, end).
    virtual KlineData& klineData() const = 0;
    // Horizontal scroll offset of the newest candle's slot.
    virtual double paintDxOffset() const = 0;
    // Candle width plus spacing.
    virtual double candleActualWidth() const = 0;
    // Half of candleActualWidth.
    virtual double candleWidthHalf() const = 0;
    // x of the right edge of the newest visible candle's slot.
    virtual double startCandleDx() const = 0;
    // The area of the sub-chart rows, below the main rectangle.
    virtual QRectF subRect() const = 0;
    // Distance of sub row `slot` from the top of subRect; 0 for a slot that
    // is not a row.
    virtual double calculateIndicatorTop(int slot) const = 0;
    // The crosshair is shown.
    virtual bool isCrossing() const = 0;
    // The grid the price axis labels follow; the default grid unless
    // overridden.
    virtual const GridConfig& gridConfig() const;
    // The time the painting reads (the latest-price countdown).
    virtual const KlineClock& clock() const { return KlineClock::system(); }
};

} // namespace lumo_kline
