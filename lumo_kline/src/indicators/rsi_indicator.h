#pragma once

#include "lumo_kline/src/config/rsi_param.h"
#include "lumo_kline/src/framework/chart/single_paint_object_indicator.h"

#include <memory>
#include <vector>

namespace lumo_kline {

// RSI lines in a sub-chart, one per period.
class RSIIndicator : public SinglePaintObjectIndicator, public IPrecomputable {
public:
    struct Fields {
        IndicatorKey key = IndicatorType::rsi;
        QString name = QStringLiteral("RSI");
        double height = 60;
        EdgeInsets padding{ 0, 12, 0, 0 };
        int zIndex = 0;
        std::vector<RsiParam> calcParams{};
        EdgeInsets tipsPadding{};
        int tickCount = 3;
        double lineWidth = 0;
        int precision = 2;
    };

    explicit RSIIndicator(Fields fields);

    static std::shared_ptr<RSIIndicator> fromJson(const Json& json);
    Json toJson() const override;
    Fields fields() const;
    // A new record with `calcParams` replaced and every other field kept; it
    // has no paint object yet.
    std::shared_ptr<RSIIndicator> copyWith(std::vector<RsiParam> calcParams) const;

    const std::vector<RsiParam>& calcParams() const { return m_fields.calcParams; }
    const EdgeInsets& tipsPadding() const { return m_fields.tipsPadding; }
    int tickCount() const { return m_fields.tickCount; }
    double lineWidth() const { return m_fields.lineWidth; }
    int precision() const { return m_fields.precision; }

    // calcParams.
    CalcParams getCalcParam() const override;
    // A RSIPaintObject.
    std::unique_ptr<PaintObjectBox> createPaintObject(IPaintController& controller) override;

private:
    Fields m_fields;
};

} // namespace lumo_kline
