#pragma once

#include "lumo_kline/src/config/kdj_param.h"
#include "lumo_kline/src/config/tips_config.h"
#include "lumo_kline/src/framework/chart/single_paint_object_indicator.h"

#include <memory>

namespace lumo_kline {

// KDJ lines in a sub-chart.
class KDJIndicator : public SinglePaintObjectIndicator, public IPrecomputable {
public:
    struct Fields {
        IndicatorKey key = IndicatorType::kdj;
        QString name = QStringLiteral("KDJ");
        double height = 60;
        EdgeInsets padding{ 0, 12, 0, 0 };
        int zIndex = 0;
        KDJParam calcParam{};
        TipsConfig ktips{};
        TipsConfig dtips{};
        TipsConfig jtips{};
        EdgeInsets tipsPadding{};
        int tickCount = 3;
        double lineWidth = 0;
        int precision = 2;
    };

    explicit KDJIndicator(Fields fields);

    static std::shared_ptr<KDJIndicator> fromJson(const Json& json);
    Json toJson() const override;
    Fields fields() const;
    // A new record with `calcParam` replaced and every other field kept; it
    // has no paint object yet.
    std::shared_ptr<KDJIndicator> copyWith(const KDJParam& calcParam) const;

    const KDJParam& calcParam() const { return m_fields.calcParam; }
    const TipsConfig& ktips() const { return m_fields.ktips; }
    const TipsConfig& dtips() const { return m_fields.dtips; }
    const TipsConfig& jtips() const { return m_fields.jtips; }
    const EdgeInsets& tipsPadding() const { return m_fields.tipsPadding; }
    int tickCount() const { return m_fields.tickCount; }
    double lineWidth() const { return m_fields.lineWidth; }
    int precision() const { return m_fields.precision; }

    // calcParam.
    CalcParams getCalcParam() const override;
    // A KDJPaintObject.
    std::unique_ptr<PaintObjectBox> createPaintObject(IPaintController& controller) override;

private:
    Fields m_fields;
};

} // namespace lumo_kline
