#pragma once

#include "lumo_kline/src/config/macd_param.h"
#include "lumo_kline/src/config/tips_config.h"
#include "lumo_kline/src/framework/chart/single_paint_object_indicator.h"

#include <memory>

namespace lumo_kline {

// MACD bars with the DIF and DEA lines in a sub-chart.
class MACDIndicator : public SinglePaintObjectIndicator, public IPrecomputable {
public:
    struct Fields {
        IndicatorKey key = IndicatorType::macd;
        QString name = QStringLiteral("MACD");
        double height = 60;
        EdgeInsets padding{ 0, 12, 0, 0 };
        int zIndex = 0;
        MACDParam calcParam{};
        TipsConfig difTips{};
        TipsConfig deaTips{};
        TipsConfig macdTips{};
        EdgeInsets tipsPadding{};
        int tickCount = 3;
        double lineWidth = 0;
        int precision = 2;
    };

    explicit MACDIndicator(Fields fields);

    static std::shared_ptr<MACDIndicator> fromJson(const Json& json);
    Json toJson() const override;
    Fields fields() const;
    // A new record with `calcParam` replaced and every other field kept; it
    // has no paint object yet.
    std::shared_ptr<MACDIndicator> copyWith(const MACDParam& calcParam) const;

    const MACDParam& calcParam() const { return m_fields.calcParam; }
    const TipsConfig& difTips() const { return m_fields.difTips; }
    const TipsConfig& deaTips() const { return m_fields.deaTips; }
    const TipsConfig& macdTips() const { return m_fields.macdTips; }
    const EdgeInsets& tipsPadding() const { return m_fields.tipsPadding; }
    int tickCount() const { return m_fields.tickCount; }
    double lineWidth() const { return m_fields.lineWidth; }
    int precision() const { return m_fields.precision; }

    // calcParam.
    CalcParams getCalcParam() const override;
    // A MACDPaintObject.
    std::unique_ptr<PaintObjectBox> createPaintObject(IPaintController& controller) override;

private:
    Fields m_fields;
};

} // namespace lumo_kline
