#pragma once

// The out-of-line members of IndicatorRecord; included by the records'
// source files only, next to their RecordJson table.

#include "lumo_kline/src/framework/chart/indicator_record.h"
#include "lumo_kline/src/model/json/record_fields.h"

namespace lumo_kline {

template <class Derived, class FieldsT, class PaintObject>
std::shared_ptr<Derived> IndicatorRecord<Derived, FieldsT, PaintObject>::fromJson(const Json& json)
{
    return std::make_shared<Derived>(json::readFields<Fields>(json, RecordJson<Fields>::table));
}

template <class Derived, class FieldsT, class PaintObject>
Json IndicatorRecord<Derived, FieldsT, PaintObject>::toJson() const
{
    return json::writeFields(fields(), RecordJson<Fields>::table, json::UnsetFields::writeNull);
}

template <class Derived, class FieldsT, class PaintObject>
std::unique_ptr<PaintObjectBox> IndicatorRecord<Derived, FieldsT, PaintObject>::createPaintObject(
    IPaintController& controller)
{
    return std::make_unique<PaintObject>(static_cast<Derived&>(*this), controller);
}

} // namespace lumo_kline
