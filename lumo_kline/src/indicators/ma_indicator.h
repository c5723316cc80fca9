#pragma once

#include "lumo_kline/src/config/ma_param.h"
#include "lumo_kline/src/framework/chart/single_paint_object_indicator.h"

#include <memory>
#include <vector>

namespace lumo_kline {

// Simple moving averages of the close, one line per period.
class MAIndicator : public SinglePaintObjectIndicator, public IPrecomputable {
public:
    struct Fields {
        IndicatorKey key = IndicatorType::ma;
        QString name = QStringLiteral("MA");
        // Required in JSON.
        double height = 0;
        EdgeInsets padding{ 0, 5, 0, 5 };
        int zIndex = 0;
        std::vector<MaParam> calcParams{};
        // Every period the settings pages offer.
        std::vector<MaParam> allCalcParams{};
        EdgeInsets tipsPadding{};
        double lineWidth = 0;
    };

    explicit MAIndicator(Fields fields);

    static std::shared_ptr<MAIndicator> fromJson(const Json& json);
    Json toJson() const override;
    Fields fields() const;
    // A new record with `calcParams` replaced and every other field kept; it
    // has no paint object yet.
    std::shared_ptr<MAIndicator> copyWith(std::vector<MaParam> calcParams) const;

    // The periods computed and drawn.
    const std::vector<MaParam>& calcParams() const { return m_fields.calcParams; }
    const std::vector<MaParam>& allCalcParams() const { return m_fields.allCalcParams; }
    const EdgeInsets& tipsPadding() const { return m_fields.tipsPadding; }
    double lineWidth() const { return m_fields.lineWidth; }

    // calcParams.
    CalcParams getCalcParam() const override;
    // A MAPaintObject.
    std::unique_ptr<PaintObjectBox> createPaintObject(IPaintController& controller) override;

private:
    Fields m_fields;
};

} // namespace lumo_kline
