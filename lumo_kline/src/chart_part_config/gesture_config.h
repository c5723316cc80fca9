/*
 * Carries the gesture settings as a value whose zoom speed stays within fixed bounds. The bounds
 * hold because outside values enter through the Fields constructor, which clamps, the default of
 * 10 already lies inside, and the accessors are read-only. A Fields on its own is unchecked until
 * it is passed to that constructor.
 */
#pragma once

#include "lumo_kline/src/chart_part_config/tolerance_config.h"
#include "lumo_kline/src/constant/kline_enums.h"
#include "lumo_kline/src/utils/json/json_types.h"

#include <optional>

namespace lumo_kline {

// Pan, zoom, long press and loading of older candles.
class GestureConfig {
public:
    // Both bounds are themselves allowed values. A changed default for scaleSpeed must stay
    // between them, as the default constructor doesn't clamp.
    static constexpr double kMinScaleSpeed = 1;
    static constexpr double kMaxScaleSpeed = 30;

    struct Fields {
        bool supportLongPress = true;
        bool isInertialPan = true;
        ToleranceConfig tolerance{};
        // Unset: loadMoreWhenNoEnoughCandles times the candle width plus spacing.
        std::optional<double> loadMoreWhenNoEnoughDistance{};
        int loadMoreWhenNoEnoughCandles = 60;
        // The trailing underscore is needed because auto is a C++ keyword.
        ScalePosition scalePosition = ScalePosition::auto_;
        // Candle-width change per unit of pinch scale; kept within [1, 30].
        double scaleSpeed = 10;

        bool operator==(const Fields&) const = default;
    };

    GestureConfig() = default;
    // Clamps scaleSpeed into [1, 30].
    explicit GestureConfig(Fields fields);

    static GestureConfig fromJson(const Json& json);
    Json toJson() const;

    const Fields& fields() const { return m_fields; }
    bool supportLongPress() const { return m_fields.supportLongPress; }
    bool isInertialPan() const { return m_fields.isInertialPan; }
    const ToleranceConfig& tolerance() const { return m_fields.tolerance; }
    // An empty result differs from a distance of 0, so test it before taking the value.
    const std::optional<double>& loadMoreWhenNoEnoughDistance() const { return m_fields.loadMoreWhenNoEnoughDistance; }
    int loadMoreWhenNoEnoughCandles() const { return m_fields.loadMoreWhenNoEnoughCandles; }
    ScalePosition scalePosition() const { return m_fields.scalePosition; }
    double scaleSpeed() const { return m_fields.scaleSpeed; }

    bool operator==(const GestureConfig&) const = default;

private:
    Fields m_fields;
};

} // namespace lumo_kline
