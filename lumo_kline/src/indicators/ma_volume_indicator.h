/*
 * Declares a container indicator that owns a volume and a volume average indicator jointly with
 * whoever else holds them. Fields carries the values into the constructor and out of fields(),
 * which also feeds toJson.
 */
#pragma once

#include "lumo_kline/src/framework/chart/multi_paint_object_indicator.h"
#include "lumo_kline/src/indicators/vol_ma_indicator.h"
#include "lumo_kline/src/indicators/volume_indicator.h"

#include <memory>

namespace lumo_kline {

// The volume sub-chart: a container of the volume bars and the volume
// moving averages.
class MAVolumeIndicator : public MultiPaintObjectIndicator {
public:
    struct Fields {
        IndicatorKey key = IndicatorType::maVol;
        QString name = QStringLiteral("MAVOL");
        double height = 60;
        EdgeInsets padding{ 0, 12, 0, 0 };
        bool drawBelowTipsArea = false;
        // Both required; a null child throws std::invalid_argument.
        std::shared_ptr<VolumeIndicator> volumeIndicator{};
        std::shared_ptr<VolMaIndicator> volMaIndicator{};
    };

    // Takes Fields by value so that the child pointers can be moved into the members.
    explicit MAVolumeIndicator(Fields fields);

    static std::shared_ptr<MAVolumeIndicator> fromJson(const Json& json);
    Json toJson() const override;
    Fields fields() const;

    const std::shared_ptr<VolumeIndicator>& volumeIndicator() const { return m_volumeIndicator; }
    const std::shared_ptr<VolMaIndicator>& volMaIndicator() const { return m_volMaIndicator; }

private:
    // Typed handles to the same objects that the base receives as its children, so callers need no
    // cast.
    std::shared_ptr<VolumeIndicator> m_volumeIndicator;
    std::shared_ptr<VolMaIndicator> m_volMaIndicator;
};

} // namespace lumo_kline
