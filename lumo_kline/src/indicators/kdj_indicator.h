/*
 * Holds the settings of a KDJ sub-chart as a record. The values live in a plain struct, which the
 * record takes over at construction and exposes through const getters. A changed parameter set is
 * obtained through copyWith, which leaves the current record as it is.
 */
#pragma once

#include "lumo_kline/src/framework/chart/indicator_record.h"
#include "lumo_kline/src/model/kdj_param.h"
#include "lumo_kline/src/model/tips_config.h"

#include <memory>

namespace lumo_kline {

// Forward declared because kdj_paint_object.h includes this header; including it back would be
// circular.
class KDJPaintObject;

// The values of KDJIndicator (KDJIndicator::Fields).
struct KDJIndicatorFields {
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
    // The JSON table requires this name, so the zero serves records built in code.
    double lineWidth = 0;
    int precision = 2;
};

// KDJ lines in a sub-chart.
class KDJIndicator : public PrecomputedIndicatorRecord<KDJIndicator, KDJIndicatorFields, KDJPaintObject> {
public:
    explicit KDJIndicator(Fields fields) : PrecomputedIndicatorRecord(std::move(fields)) {}

    // A new record with `calcParam` replaced and every other field kept; it
    // has no paint object yet.
    std::shared_ptr<KDJIndicator> copyWith(const KDJParam& calcParam) const
    {
        // The edit runs on the new record's fields; inside the lambda, calcParam is the parameter,
        // which hides the getter.
        return copied([&](Fields& f) { f.calcParam = calcParam; });
    }

    const KDJParam& calcParam() const { return m_fields.calcParam; }
    const TipsConfig& ktips() const { return m_fields.ktips; }
    const TipsConfig& dtips() const { return m_fields.dtips; }
    const TipsConfig& jtips() const { return m_fields.jtips; }
    const EdgeInsets& tipsPadding() const { return m_fields.tipsPadding; }
    int tickCount() const { return m_fields.tickCount; }
    double lineWidth() const { return m_fields.lineWidth; }
    int precision() const { return m_fields.precision; }
};

// Stops including units from instantiating the template implicitly; they link to the one in
// kdj_indicator.cpp.
extern template class IndicatorRecord<KDJIndicator, KDJIndicatorFields, KDJPaintObject>;

} // namespace lumo_kline
