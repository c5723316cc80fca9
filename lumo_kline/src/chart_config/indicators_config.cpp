/*
 * Holds the set of indicator records together: it checks that none is null, maps them to and from
 * JSON through one table, and sorts them into main and sub-chart maps. Records are held by shared
 * pointer, so a changed copy still points to the records that were not replaced. That is why the
 * clean-up after a change compares object identity and releases only what the new configuration no
 * longer holds.
 */
#include "lumo_kline/src/chart_config/indicators_config.h"

#include "lumo_kline/src/model/json/record_fields.h"

#include <stdexcept>

namespace lumo_kline {

namespace {

// R is deduced from the member pointer, so a table row names just its JSON key and its field.
template <class R>
auto indicatorsConfigField(std::string_view key, std::shared_ptr<R> IndicatorsConfig::Fields::*member)
{
    return json::requiredField<json::SharedRecordCodec<R>>(key, member);
}

using IndicatorsConfigFields = IndicatorsConfig::Fields;
// Reading and writing share this table, so the two cannot drift apart. The strings are the stored
// format: changing one makes existing documents fail on a missing key.
const auto kIndicatorsConfigJson = std::make_tuple(
    indicatorsConfigField("candle", &IndicatorsConfigFields::candle),
    indicatorsConfigField("volume", &IndicatorsConfigFields::volume),
    indicatorsConfigField("ma", &IndicatorsConfigFields::ma),
    indicatorsConfigField("ema", &IndicatorsConfigFields::ema),
    indicatorsConfigField("boll", &IndicatorsConfigFields::boll),
    indicatorsConfigField("sar", &IndicatorsConfigFields::sar),
    indicatorsConfigField("time", &IndicatorsConfigFields::time),
    indicatorsConfigField("macd", &IndicatorsConfigFields::macd),
    indicatorsConfigField("kdj", &IndicatorsConfigFields::kdj),
    indicatorsConfigField("mavol", &IndicatorsConfigFields::mavol),
    indicatorsConfigField("subBoll", &IndicatorsConfigFields::subBoll),
    indicatorsConfigField("subSar", &IndicatorsConfigFields::subSar),
    indicatorsConfigField("rsi", &IndicatorsConfigFields::rsi),
    indicatorsConfigField("subVolume", &IndicatorsConfigFields::subVolume));

// The outer optional says whether a change was asked for, the inner pointer what to put in.
template <class R>
void replaceIndicatorRecord(std::shared_ptr<R>& field, const std::optional<std::shared_ptr<R>>& change)
{
    if (!change) {
        return;
    }
    if (!*change) {
        throw std::invalid_argument("IndicatorsConfig.copyWith: a record given as null");
    }
    field = *change;
}

// For example, after copyWith with a new ma, the old ma is disposed and its key inserted, while
// the thirteen shared records keep their paint objects.
template <class Map>
void disposeReplacedIndicators(const Map& mine, const Map& old, IndicatorKeySet& replaced)
{
    for (const auto& [key, indicator] : old) {
        const auto* current = mine.find(key);
        // Pointers are compared, not settings: an equal record in a different object still counts
        // as replaced.
        if (current == nullptr || current->get() != indicator.get()) {
            indicator->dispose();
            replaced.insert(key);
        }
    }
}

} // namespace

IndicatorsConfig::IndicatorsConfig(Fields fields)
    : m_fields(std::move(fields))
{
    // The check must read m_fields, since the parameter has already been moved from.
    const Fields& f = m_fields;
    if (!f.candle || !f.volume || !f.ma || !f.ema || !f.boll || !f.sar || !f.time || !f.macd || !f.kdj || !f.mavol
        || !f.subBoll || !f.subSar || !f.rsi || !f.subVolume) {
        throw std::invalid_argument("IndicatorsConfig needs all fourteen records");
    }
}

IndicatorsConfig IndicatorsConfig::fromJson(const Json& json)
{
    return IndicatorsConfig(json::readFields<Fields>(json, kIndicatorsConfigJson));
}

Json IndicatorsConfig::toJson() const
{
    return json::writeFields(m_fields, kIndicatorsConfigJson);
}

IndicatorMap<SinglePaintObjectIndicator> IndicatorsConfig::mainIndicators() const
{
    IndicatorMap<SinglePaintObjectIndicator> out;
    // The map key is the record's own key(), not the field or JSON name.
    const auto add = [&](const std::shared_ptr<SinglePaintObjectIndicator>& i) { out.append(i->key(), i); };
    add(m_fields.candle);
    add(m_fields.volume);
    add(m_fields.ma);
    add(m_fields.ema);
    add(m_fields.boll);
    add(m_fields.sar);
    return out;
}

IndicatorMap<Indicator> IndicatorsConfig::subIndicators() const
{
    IndicatorMap<Indicator> out;
    const auto add = [&](const std::shared_ptr<Indicator>& i) { out.append(i->key(), i); };
    add(m_fields.time);
    add(m_fields.macd);
    add(m_fields.kdj);
    add(m_fields.mavol);
    add(m_fields.subBoll);
    add(m_fields.subSar);
    add(m_fields.rsi);
    add(m_fields.subVolume);
    return out;
}

IndicatorKeySet IndicatorsConfig::mergeAndDisposeOldIndicator(const IndicatorsConfig& old) const
{
    IndicatorKeySet replaced;
    disposeReplacedIndicators(mainIndicators(), old.mainIndicators(), replaced);
    disposeReplacedIndicators(subIndicators(), old.subIndicators(), replaced);
    return replaced;
}

IndicatorsConfig IndicatorsConfig::copyWith(const Changes& changes) const
{
    // Copies the pointers, not the records. If a change is refused, only this local copy is lost
    // and the current object is unaffected.
    Fields f = m_fields;
    replaceIndicatorRecord(f.candle, changes.candle);
    replaceIndicatorRecord(f.ma, changes.ma);
    replaceIndicatorRecord(f.ema, changes.ema);
    replaceIndicatorRecord(f.boll, changes.boll);
    replaceIndicatorRecord(f.macd, changes.macd);
    replaceIndicatorRecord(f.kdj, changes.kdj);
    replaceIndicatorRecord(f.rsi, changes.rsi);
    return IndicatorsConfig(std::move(f));
}

void IndicatorsConfig::dispose() const
{
    for (const auto& [key, indicator] : mainIndicators()) {
        indicator->dispose();
    }
    for (const auto& [key, indicator] : subIndicators()) {
        indicator->dispose();
    }
}

} // namespace lumo_kline
