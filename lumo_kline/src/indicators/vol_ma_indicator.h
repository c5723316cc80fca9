#pragma once

#include "lumo_kline/src/config/ma_param.h"
#include "lumo_kline/src/framework/chart/single_paint_object_indicator.h"

#include <memory>
#include <vector>

namespace lumo_kline {

// Moving averages of the volume, one line per period.
class VolMaIndicator : public SinglePaintObjectIndicator, public IPrecomputable {
public:
    struct Fields {
        IndicatorKey key = IndicatorType::volMa;
        QString name = QStringLiteral("VOLMA");
        double height = 60;
        EdgeInsets padding{ 0, 12, 0, 0 };
        int zIndex = 0;
        std::vector<MaParam> calcParams{};
        EdgeInsets tipsPadding{};
        double lineWidth = 0;
        // Required in JSON.
        int precision = 2;
    };

    explicit VolMaIndicator(Fields fields);

    static std::shared_ptr<VolMaIndicator> fromJson(const Json& json);
    Json toJson() const override;
    Fields fields() const;

    const std::vector<MaParam>& calcParams() const { return m_fields.calcParams; }
    const EdgeInsets& tipsPadding() const { return m_fields.tipsPadding; }
    double lineWidth() const { return m_fields.lineWidth; }
    int precision() const { return m_fields.precision; }

    // calcParams.
    CalcParams getCalcParam() const override;
    // A VolMaPaintObject.
    std::unique_ptr<PaintObjectBox> createPaintObject(IPaintController& controller) override;

private:
    Fields m_fields;
};

} // namespace lumo_kline
