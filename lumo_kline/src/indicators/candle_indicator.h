#pragma once

#include "lumo_kline/src/chart_part_config/copy_with.h"
#include "lumo_kline/src/chart_part_config/mark_config.h"
#include "lumo_kline/src/chart_part_config/text_area_config.h"
#include "lumo_kline/src/framework/chart/indicator_record.h"
#include "lumo_kline/src/model/bag_num.h"

#include <memory>
#include <optional>

namespace lumo_kline {

class CandlePaintObject;

// The values of CandleIndicator (CandleIndicator::Fields).
struct CandleIndicatorFields {
    IndicatorKey key = IndicatorType::candle;
    QString name = QStringLiteral("Candle");
    // Required in JSON.
    double height = 0;
    EdgeInsets padding{ 0, 5, 0, 5 };
    int zIndex = -1;
    // Marks at the highest high and the lowest low of the visible candles.
    MarkConfig high{};
    MarkConfig low{};
    // The two forms of the newest close's mark; both must be shown.
    MarkConfig last{};
    MarkConfig latest{};
    bool useCandleColorAsLatestBg = true;
    bool showCountDown = true;
    TextAreaConfig countDown{};
    CandleStyle candleStyle = CandleStyle::solid;
    // The close a time-sharing chart is drawn against.
    std::optional<BagNum> preClose{};
    bool isTimeSharing = false;
};

// The candles of the main chart with their price marks.
class CandleIndicator : public IndicatorRecord<CandleIndicator, CandleIndicatorFields, CandlePaintObject> {
public:
    // Fields replaced by copyWith; left out keeps the record's value, and
    // preClose given as an empty inner value clears it:
    //   candle.copyWith({.isTimeSharing = true, .preClose = std::optional<BagNum>()})
    struct Changes {
        std::optional<CandleStyle> candleStyle{};
        std::optional<bool> isTimeSharing{};
        std::optional<MarkConfig> latest{};
        Unsettable<BagNum> preClose{};
    };

    explicit CandleIndicator(Fields fields) : IndicatorRecord(std::move(fields)) {}

    // A new record with the changes and every other field kept; it has no
    // paint object yet.
    std::shared_ptr<CandleIndicator> copyWith(const Changes& changes) const;
    std::shared_ptr<CandleIndicator> copyWith() const;

    const MarkConfig& high() const { return m_fields.high; }
    const MarkConfig& low() const { return m_fields.low; }
    const MarkConfig& last() const { return m_fields.last; }
    const MarkConfig& latest() const { return m_fields.latest; }
    bool useCandleColorAsLatestBg() const { return m_fields.useCandleColorAsLatestBg; }
    bool showCountDown() const { return m_fields.showCountDown; }
    const TextAreaConfig& countDown() const { return m_fields.countDown; }
    CandleStyle candleStyle() const { return m_fields.candleStyle; }
    const std::optional<BagNum>& preClose() const { return m_fields.preClose; }
    bool isTimeSharing() const { return m_fields.isTimeSharing; }
};

extern template class IndicatorRecord<CandleIndicator, CandleIndicatorFields, CandlePaintObject>;

} // namespace lumo_kline
