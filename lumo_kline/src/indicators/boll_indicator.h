#pragma once

#include "lumo_kline/src/framework/chart/indicator_record.h"
#include "lumo_kline/src/model/boll_param.h"
#include "lumo_kline/src/model/tips_config.h"

#include <QColor>

#include <memory>
#include <optional>

namespace lumo_kline {

class BOLLPaintObject;

// The values of BOLLIndicator (BOLLIndicator::Fields).
struct BOLLIndicatorFields {
    // Required in JSON.
    IndicatorKey key = IndicatorType::boll;
    QString name = QStringLiteral("BOLL");
    // Required in JSON.
    double height = 0;
    EdgeInsets padding{ 0, 5, 0, 5 };
    int zIndex = 0;
    BOLLParam calcParam{};
    TipsConfig mbTips{};
    TipsConfig upTips{};
    TipsConfig dnTips{};
    EdgeInsets tipsPadding{};
    double lineWidth = 0;
    bool isFillBetweenUpAndDn = true;
    // Unset: the middle line's tips colour (opaque black without one)
    // at opacity 0.1.
    std::optional<QColor> fillColor{};
    int tickCount = 3;
};

// Bollinger bands, in the main chart (key boll) or a sub-chart (key subBoll).
class BOLLIndicator : public PrecomputedIndicatorRecord<BOLLIndicator, BOLLIndicatorFields, BOLLPaintObject> {
public:
    explicit BOLLIndicator(Fields fields);

    // A new record with `calcParam` replaced and every other field kept; it
    // has no paint object yet.
    std::shared_ptr<BOLLIndicator> copyWith(const BOLLParam& calcParam) const
    {
        return copied([&](Fields& f) { f.calcParam = calcParam; });
    }

    const BOLLParam& calcParam() const { return m_fields.calcParam; }
    const TipsConfig& mbTips() const { return m_fields.mbTips; }
    const TipsConfig& upTips() const { return m_fields.upTips; }
    const TipsConfig& dnTips() const { return m_fields.dnTips; }
    const EdgeInsets& tipsPadding() const { return m_fields.tipsPadding; }
    double lineWidth() const { return m_fields.lineWidth; }
    bool isFillBetweenUpAndDn() const { return m_fields.isFillBetweenUpAndDn; }
    const QColor& fillColor() const { return *m_fields.fillColor; }
    int tickCount() const { return m_fields.tickCount; }
};

extern template class IndicatorRecord<BOLLIndicator, BOLLIndicatorFields, BOLLPaintObject>;

} // namespace lumo_kline
