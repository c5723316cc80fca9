#pragma once

#include "lumo_kline/src/framework/chart/single_paint_object_indicator.h"

#include <memory>
#include <utility>

namespace lumo_kline {

// The JSON field table of a record's Fields; each record's source file
// specialises it with a `table` of json::field entries.
template <class Fields>
struct RecordJson;

// A single indicator that is a record of Fields (key, name, height, padding,
// zIndex, an optional paintMode, then its own values) painted by one
// PaintObject. It reads and writes JSON through RecordJson<Fields>; a
// record's source file includes indicator_record_json.h and instantiates
// the base explicitly.
template <class Derived, class FieldsT, class PaintObject>
class IndicatorRecord : public SinglePaintObjectIndicator {
public:
    using Fields = FieldsT;

    static std::shared_ptr<Derived> fromJson(const Json& json);
    Json toJson() const override;
    // The fields with the current height and padding.
    Fields fields() const { return withCurrentLayout(m_fields); }

    // A PaintObject.
    std::unique_ptr<PaintObjectBox> createPaintObject(IPaintController& controller) override;

protected:
    explicit IndicatorRecord(Fields fields)
        : SinglePaintObjectIndicator(fields.key, fields.name, fields.height, fields.padding, paintModeOf(fields),
            fields.zIndex)
        , m_fields(std::move(fields))
    {
    }

    // A new record of the current fields changed by `change`; it has no
    // paint object yet.
    template <class Change>
    std::shared_ptr<Derived> copied(Change&& change) const
    {
        Fields copy = fields();
        std::forward<Change>(change)(copy);
        return std::make_shared<Derived>(std::move(copy));
    }

    Fields m_fields;

private:
    static PaintMode paintModeOf(const Fields& fields)
    {
        if constexpr (requires { fields.paintMode; }) {
            return fields.paintMode;
        } else {
            return PaintMode::combine;
        }
    }
};

// A record whose values are computed ahead of painting from its calcParam
// (or calcParams) field.
template <class Derived, class FieldsT, class PaintObject>
class PrecomputedIndicatorRecord : public IndicatorRecord<Derived, FieldsT, PaintObject>, public IPrecomputable {
public:
    // calcParam (or calcParams).
    CalcParams getCalcParam() const override
    {
        if constexpr (requires { this->m_fields.calcParams; }) {
            return this->m_fields.calcParams;
        } else {
            return this->m_fields.calcParam;
        }
    }

protected:
    using IndicatorRecord<Derived, FieldsT, PaintObject>::IndicatorRecord;
};

} // namespace lumo_kline
