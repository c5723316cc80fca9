#include "veldrun_client/src/config/chart_choice.h"

#include "lumo_kline/src/chart_config/indicators_config.h"
#include "lumo_kline/src/chart_config/lumo_kline_config.h"
#include "lumo_kline/src/chart_part_config/setting_config.h"
#include "lumo_kline/src/model/json/json_converters.h"
#include "lumo_kline/src/chart_config/i_lumo_kline_theme.h"
#include "veldrun_client/src/config/default_lumo_kline_configuration.h"
#include "veldrun_client/src/provider/kline_theme_provider.h"
#include "veldrun_client/src/util/cache_util.h"

#include <QLoggingCategory>

#include <exception>
#include <optional>
#include <string>

namespace veldrun {

namespace {

Q_LOGGING_CATEGORY(lcChartChoice, "veldrun.kline.choice")

using lumo_kline::Json;

// Records whose fields are taken together: a rectangle is stored whole.
bool chartChoiceIsWhole(const std::string& name)
{
    return name == "mainRect";
}

// The user's choices as the chart shows them: its settings, its indicator
// records and its open indicators.
Json chartChoiceSnapshot(const lumo_kline::KlineChart& chart)
{
    Json out = Json::object();
    out["setting"] = chart.settingConfig().toJson();
    out["indicators"] = chart.indicatorsConfig().toJson();
    out["main"] = lumo_kline::SetValueKeyConverter::toJson(chart.mainIndicatorKeys());
    out["sub"] = lumo_kline::SetValueKeyConverter::toJson(chart.subIndicatorKeys());
    return out;
}

// Puts into `stored` every field that differs between `before` and `after`,
// going down into records, so the stored fields nobody changed stay.
void chartChoiceMergeFields(Json& stored, const Json& before, const Json& after)
{
    for (auto field = after.begin(); field != after.end(); ++field) {
        const std::string& name = field.key();
        const auto old = before.find(name);
        if (old != before.end() && *old == field.value()) {
            continue;
        }
        const bool record = old != before.end() && old->is_object() && field->is_object()
            && !chartChoiceIsWhole(name) && stored.contains(name) && stored[name].is_object();
        if (record) {
            chartChoiceMergeFields(stored[name], *old, field.value());
        } else {
            stored[name] = field.value();
        }
    }
}

// The keys opened between `before` and `after` join the stored ones, the
// keys closed leave them; the stored keys the change did not touch stay.
void chartChoiceMergeKeys(Json& stored, const Json& before, const Json& after)
{
    lumo_kline::IndicatorKeySet keys =
        stored.is_array() ? lumo_kline::SetValueKeyConverter::fromJson(stored) : lumo_kline::IndicatorKeySet();
    const lumo_kline::IndicatorKeySet was = lumo_kline::SetValueKeyConverter::fromJson(before);
    const lumo_kline::IndicatorKeySet now = lumo_kline::SetValueKeyConverter::fromJson(after);
    for (const lumo_kline::IndicatorKey& key : was) {
        if (!now.contains(key)) {
            keys.erase(key);
        }
    }
    for (const lumo_kline::IndicatorKey& key : now) {
        if (!was.contains(key)) {
            keys.insert(key);
        }
    }
    stored = lumo_kline::SetValueKeyConverter::toJson(keys);
}

// The stored configuration of `theme` as JSON, when it reads as one.
std::optional<Json> chartChoiceStored(const lumo_kline::ILumoKlineTheme& theme)
{
    const std::optional<QString> text = CacheUtil::instance().get<QString>(theme.key());
    if (!text || text->isEmpty()) {
        return std::nullopt;
    }
    Json json = Json::parse(text->toStdString(), nullptr, false);
    if (!json.is_object()) {
        return std::nullopt;
    }
    // Throws on a document the chart could not read.
    (void)lumo_kline::LumoKlineConfig::fromJson(json);
    return json;
}

// The stored configuration of `theme`, or the theme's defaults.
Json chartChoiceStoredOrDefaults(const toolkit::Ref& ref, const lumo_kline::ILumoKlineTheme& theme)
{
    try {
        if (std::optional<Json> stored = chartChoiceStored(theme)) {
            return *std::move(stored);
        }
    } catch (const std::exception& error) {
        qCInfo(lcChartChoice).noquote() << "stored chart configuration replaced:" << error.what();
    }
    lumo_kline::LumoKlineConfig defaults = DefaultLumoKlineConfiguration(ref).genLumoKlineConfig(theme);
    defaults.init();
    Json json = defaults.toJson();
    defaults.dispose();
    return json;
}

// Writes `json` under the theme's key when it reads as a configuration and
// differs from the stored text.
void chartChoiceWrite(const lumo_kline::ILumoKlineTheme& theme, const Json& json)
{
    (void)lumo_kline::LumoKlineConfig::fromJson(json);
    const QString text = QString::fromStdString(json.dump());
    if (CacheUtil::instance().get<QString>(theme.key()) == text) {
        return;
    }
    (void)CacheUtil::instance().setString(theme.key(), text);
}

} // namespace

ChartChoice::ChartChoice(toolkit::Ref ref, lumo_kline::KlineChart chart)
    : ref_(std::move(ref)), chart_(chart), before_(chartChoiceSnapshot(chart_))
{
}

void ChartChoice::store() const
{
    try {
        const KlineThemePtr theme = currentKlineTheme(ref_);
        const Json after = chartChoiceSnapshot(chart_);
        Json stored = chartChoiceStoredOrDefaults(ref_, *theme);
        for (const char* records : {"setting", "indicators"}) {
            if (!stored[records].is_object()) {
                stored[records] = after[records];
            } else {
                chartChoiceMergeFields(stored[records], before_[records], after[records]);
            }
        }
        for (const char* keys : {"main", "sub"}) {
            chartChoiceMergeKeys(stored[keys], before_[keys], after[keys]);
        }
        chartChoiceWrite(*theme, stored);
    } catch (const std::exception& error) {
        qCWarning(lcChartChoice).noquote() << "storing a chart choice failed:" << error.what();
    }
}

void ChartChoice::make(toolkit::Ref ref, lumo_kline::KlineChart chart, const std::function<void()>& change)
{
    const ChartChoice choice(std::move(ref), chart);
    change();
    choice.store();
}

void ChartChoice::carryOver(const lumo_kline::ILumoKlineTheme& from, const lumo_kline::ILumoKlineTheme& to)
{
    try {
        const std::optional<Json> chosen = chartChoiceStored(from);
        if (!chosen) {
            return;
        }
        Json stored = chartChoiceStoredOrDefaults(toolkit::Ref(), to);
        for (const char* keys : {"main", "sub"}) {
            stored[keys] = chosen->value(keys, Json::array());
        }
        const Json& setting = chosen->at("setting");
        if (const auto rect = setting.find("mainRect"); rect != setting.end() && stored["setting"].is_object()) {
            stored["setting"]["mainRect"] = *rect;
        }
        chartChoiceWrite(to, stored);
    } catch (const std::exception& error) {
        qCWarning(lcChartChoice).noquote() << "carrying the chart choices over failed:" << error.what();
    }
}

} // namespace veldrun
