#include "veldrun_client/src/config/chart_choice.h"

#include "lumo_kline/src/chart_config/indicators_config.h"
#include "lumo_kline/src/chart_config/lumo_kline_config.h"
#include "lumo_kline/src/chart_part_config/setting_config.h"
#include "lumo_kline/src/model/json/json_converters.h"
#include "lumo_kline/src/chart_config/i_lumo_kline_theme.h"
#include "lumo_kline/src/model/boll_param.h"
#include "lumo_kline/src/model/kdj_param.h"
#include "lumo_kline/src/model/ma_param.h"
#include "lumo_kline/src/model/macd_param.h"
#include "lumo_kline/src/model/rsi_param.h"
#include "lumo_kline/src/session/indicator_settings.h"
#include "veldrun_client/src/config/default_lumo_kline_configuration.h"
#include "veldrun_client/src/provider/kline_theme_provider.h"
#include "veldrun_client/src/theme/default_lumo_kline_theme.h"
#include "veldrun_client/src/util/cache_util.h"

#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace veldrun {

namespace {

Q_LOGGING_CATEGORY(lcChartChoice, "veldrun.kline.choice")

using lumo_kline::Json;

// Writes of choices so far (see ChartChoice::writes).
std::uint64_t chartChoiceWrites = 0;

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

// The period of a MA or EMA entry; none for an entry without one.
std::optional<double> chartChoicePeriod(const Json& entry)
{
    if (!entry.is_object()) {
        return std::nullopt;
    }
    const auto count = entry.find("count");
    if (count == entry.end() || !count->is_number()) {
        return std::nullopt;
    }
    return count->get<double>();
}

// Puts into the stored list only the entries changed between `before` and
// `after`: MA and EMA periods (`record`) by their period (one switched on
// joins, one switched off leaves, the list stays in period order), any
// other list of one length by place. False where the list is taken whole.
bool chartChoiceMergeList(Json& stored, const Json& before, const Json& after, const std::string& record)
{
    if (record == "ma" || record == "ema") {
        const auto everyPeriod = [](const Json& list) {
            return std::all_of(list.begin(), list.end(), [](const Json& entry) { return chartChoicePeriod(entry).has_value(); });
        };
        if (!everyPeriod(before) || !everyPeriod(after) || !everyPeriod(stored)) {
            return false;
        }
        const auto withPeriod = [](const Json& list, double period) {
            return std::find_if(list.begin(), list.end(), [&](const Json& entry) { return chartChoicePeriod(entry) == period; });
        };
        std::vector<Json> merged(stored.begin(), stored.end());
        for (const Json& was : before) {
            const double period = *chartChoicePeriod(was);
            if (withPeriod(after, period) == after.end()) {
                merged.erase(std::remove_if(merged.begin(), merged.end(),
                                            [&](const Json& entry) { return chartChoicePeriod(entry) == period; }),
                             merged.end());
            }
        }
        for (const Json& now : after) {
            const double period = *chartChoicePeriod(now);
            const auto was = withPeriod(before, period);
            if (was != before.end() && *was == now) {
                continue;
            }
            const auto kept = std::find_if(merged.begin(), merged.end(),
                                           [&](const Json& entry) { return chartChoicePeriod(entry) == period; });
            if (kept != merged.end()) {
                *kept = now;
            } else {
                merged.push_back(now);
            }
        }
        std::stable_sort(merged.begin(), merged.end(),
                         [](const Json& a, const Json& b) { return *chartChoicePeriod(a) < *chartChoicePeriod(b); });
        stored = Json(merged);
        return true;
    }
    if (before.size() != after.size() || stored.size() != after.size()) {
        return false;
    }
    for (std::size_t index = 0; index < after.size(); ++index) {
        if (before[index] != after[index]) {
            stored[index] = after[index];
        }
    }
    return true;
}

// Puts into `stored` every field that differs between `before` and `after`,
// going down into records and lists, so the stored fields and entries nobody
// changed stay. `record` names the record the fields belong to.
void chartChoiceMergeFields(Json& stored, const Json& before, const Json& after, const std::string& record = {})
{
    for (auto field = after.begin(); field != after.end(); ++field) {
        const std::string& name = field.key();
        const auto old = before.find(name);
        if (old != before.end() && *old == field.value()) {
            continue;
        }
        const bool list = old != before.end() && old->is_array() && field->is_array() && stored.contains(name)
            && stored[name].is_array();
        if (list && chartChoiceMergeList(stored[name], *old, field.value(), record)) {
            continue;
        }
        const bool nested = old != before.end() && old->is_object() && field->is_object()
            && !chartChoiceIsWhole(name) && stored.contains(name) && stored[name].is_object();
        if (nested) {
            chartChoiceMergeFields(stored[name], *old, field.value(), name);
        } else {
            stored[name] = field.value();
        }
    }
}

// The volume row of the other kind (plain, or with its moving averages);
// `key` itself for any other key.
lumo_kline::IndicatorKey chartChoiceOtherVolume(const lumo_kline::IndicatorKey& key)
{
    if (key == lumo_kline::IndicatorKey(lumo_kline::IndicatorType::maVol)) {
        return lumo_kline::IndicatorKey(lumo_kline::IndicatorType::subVol);
    }
    if (key == lumo_kline::IndicatorKey(lumo_kline::IndicatorType::subVol)) {
        return lumo_kline::IndicatorKey(lumo_kline::IndicatorType::maVol);
    }
    return key;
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
        if (now.contains(key)) {
            continue;
        }
        if (keys.contains(key)) {
            keys.erase(key);
            continue;
        }
        // A page shows its own kind of volume row in place of the stored
        // kind: closing it closes the stored row.
        const lumo_kline::IndicatorKey other = chartChoiceOtherVolume(key);
        if (other != key && keys.contains(other) && !was.contains(other)) {
            keys.erase(other);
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
    return DefaultLumoKlineConfiguration::storedDocument(theme);
}

// Writes `json` under the theme's key when it reads as a configuration and
// differs from the stored text; true when it wrote.
bool chartChoiceWrite(const lumo_kline::ILumoKlineTheme& theme, const Json& json)
{
    (void)lumo_kline::LumoKlineConfig::fromJson(json);
    const QString text = QString::fromStdString(json.dump());
    if (CacheUtil::instance().get<QString>(theme.key()) == text) {
        return false;
    }
    (void)CacheUtil::instance().setString(theme.key(), text);
    return true;
}

// Where the user's choices sit in a configuration document.
const std::vector<Json::json_pointer>& chartChoicePaths()
{
    static const std::vector<Json::json_pointer> paths{
        Json::json_pointer("/main"),
        Json::json_pointer("/sub"),
        Json::json_pointer("/setting/showYAxisTick"),
        Json::json_pointer("/setting/mainRect"),
        Json::json_pointer("/indicators/candle/latest/show"),
        Json::json_pointer("/indicators/ma/calcParams"),
        Json::json_pointer("/indicators/ema/calcParams"),
        Json::json_pointer("/indicators/boll/calcParam"),
        Json::json_pointer("/indicators/macd/calcParam"),
        Json::json_pointer("/indicators/kdj/calcParam"),
        Json::json_pointer("/indicators/rsi/calcParams"),
    };
    return paths;
}

// The value at `path`, or null.
const Json* chartChoiceAt(const Json& json, const Json::json_pointer& path)
{
    return json.contains(path) ? &json.at(path) : nullptr;
}

// Whether `path` holds another value in `now` than in `seen`; a path `now`
// lacks never changed.
bool chartChoiceChanged(const Json& seen, const Json& now, const char* path)
{
    const Json::json_pointer pointer(path);
    const Json* was = chartChoiceAt(seen, pointer);
    const Json* is = chartChoiceAt(now, pointer);
    return is != nullptr && (was == nullptr || *was != *is);
}

template <class Param>
std::vector<Param> chartChoiceParams(const Json& list)
{
    std::vector<Param> params;
    for (const Json& entry : list) {
        params.push_back(Param::fromJson(entry));
    }
    return params;
}

// The periods of `chosen` with the entries `offered` has for them (the
// other theme's colours); a period it does not offer keeps its entry.
Json chartChoiceRecoloredPeriods(const Json& chosen, const Json* offered)
{
    Json out = Json::array();
    for (const Json& entry : chosen) {
        Json taken = entry;
        if (offered != nullptr && offered->is_array()) {
            for (const Json& candidate : *offered) {
                if (chartChoicePeriod(candidate) && chartChoicePeriod(candidate) == chartChoicePeriod(entry)) {
                    taken = candidate;
                    break;
                }
            }
        }
        out.push_back(std::move(taken));
    }
    return out;
}

// The lines of `chosen` in the text style of the same line of `own`.
Json chartChoiceRecoloredLines(const Json& chosen, const Json* own)
{
    Json out = chosen;
    if (own == nullptr || !own->is_array()) {
        return out;
    }
    const Json::json_pointer style("/tips/style");
    for (std::size_t index = 0; index < out.size() && index < own->size(); ++index) {
        if (out[index].contains(style) && (*own)[index].contains(style)) {
            out[index][style] = (*own)[index].at(style);
        }
    }
    return out;
}

// Puts every choice of `chosen` (a configuration document) into `stored`,
// whose colours stay.
void chartChoiceCarryInto(Json& stored, const Json& chosen)
{
    for (const Json::json_pointer& path : chartChoicePaths()) {
        const Json* choice = chartChoiceAt(chosen, path);
        if (choice == nullptr) {
            continue;
        }
        const std::string name = path.to_string();
        if (name == "/indicators/ma/calcParams" || name == "/indicators/ema/calcParams") {
            stored[path] = chartChoiceRecoloredPeriods(
                *choice, chartChoiceAt(stored, path.parent_pointer() / "allCalcParams"));
        } else if (name == "/indicators/rsi/calcParams") {
            stored[path] = chartChoiceRecoloredLines(*choice, chartChoiceAt(stored, path));
        } else {
            stored[path] = *choice;
        }
    }
}

// Puts the choices the other theme's store holds into `document`, a
// configuration of `theme`; false when that store holds nothing usable.
bool chartChoiceTakeOtherThemes(Json& document, const DefaultLumoKlineTheme& theme)
{
    try {
        if (const std::optional<Json> other = chartChoiceStored(*otherKlineTheme(theme))) {
            chartChoiceCarryInto(document, *other);
            return true;
        }
    } catch (const std::exception& error) {
        qCInfo(lcChartChoice).noquote() << "the other theme's chart configuration not read:" << error.what();
    }
    return false;
}

// The store of `theme` as a choice finds it: the stored configuration; while
// none is usable, the theme's defaults with the indicators a chart page opens
// then, and the choices the other theme's store holds (they are the user's,
// whichever theme shows them).
Json chartChoiceFound(const toolkit::Ref& ref, const DefaultLumoKlineTheme& theme)
{
    try {
        if (std::optional<Json> stored = chartChoiceStored(theme)) {
            return *std::move(stored);
        }
    } catch (const std::exception& error) {
        qCInfo(lcChartChoice).noquote() << "stored chart configuration replaced:" << error.what();
    }
    Json found = DefaultLumoKlineConfiguration(ref, DefaultLumoKlineConfiguration::FirstRun{}).firstRunDocument(theme);
    (void)chartChoiceTakeOtherThemes(found, theme);
    return found;
}

// Carries every choice stored under `from` to the store of `to`, whose
// colours stay; true when the store of `to` changed.
bool chartChoiceCarry(const lumo_kline::ILumoKlineTheme& from, const DefaultLumoKlineTheme& to)
{
    if (from.key() == to.key()) {
        return false;
    }
    const std::optional<Json> chosen = chartChoiceStored(from);
    if (!chosen) {
        return false;
    }
    Json stored = chartChoiceFound(toolkit::Ref(), to);
    chartChoiceCarryInto(stored, *chosen);
    return chartChoiceWrite(to, stored);
}

// Who is told of each choice made (ChartChoice::listen).
std::vector<std::pair<QPointer<QObject>, ChartChoice::Listener>>& chartChoiceListeners()
{
    static std::vector<std::pair<QPointer<QObject>, ChartChoice::Listener>> listeners;
    return listeners;
}

} // namespace

ChartChoice::ChartChoice(toolkit::Ref ref, lumo_kline::KlineChart chart)
    : ref_(std::move(ref)), chart_(chart), before_(chartChoiceSnapshot(chart_))
{
}

void ChartChoice::merge(Json& document, const Json& before, const Json& after)
{
    for (const char* records : {"setting", "indicators"}) {
        if (!document[records].is_object()) {
            document[records] = after[records];
        } else {
            chartChoiceMergeFields(document[records], before[records], after[records]);
        }
    }
    for (const char* keys : {"main", "sub"}) {
        chartChoiceMergeKeys(document[keys], before[keys], after[keys]);
    }
}

void ChartChoice::store() const
{
    try {
        const KlineThemePtr theme = currentKlineTheme(ref_);
        const Json after = chartChoiceSnapshot(chart_);
        Json stored = chartChoiceFound(ref_, *theme);
        merge(stored, before_, after);
        if (chartChoiceWrite(*theme, stored)) {
            ++chartChoiceWrites;
            // The other theme's store keeps the same choices, so a switch
            // made while no chart, or no app, runs shows them too.
            (void)chartChoiceCarry(*theme, *otherKlineTheme(*theme));
        }
        auto& listeners = chartChoiceListeners();
        std::erase_if(listeners, [](const auto& listener) { return listener.first.isNull(); });
        const auto told = listeners;
        for (const auto& [owner, listener] : told) {
            if (owner) {
                listener(chart_, before_, after);
            }
        }
    } catch (const std::exception& error) {
        qCWarning(lcChartChoice).noquote() << "storing a chart choice failed:" << error.what();
    }
}

void ChartChoice::listen(QObject* owner, Listener listener)
{
    chartChoiceListeners().emplace_back(owner, std::move(listener));
}

Json ChartChoice::found(const toolkit::Ref& ref, const DefaultLumoKlineTheme& theme)
{
    return chartChoiceFound(ref, theme);
}

bool ChartChoice::takeOtherThemesChoices(Json& document, const DefaultLumoKlineTheme& theme)
{
    return chartChoiceTakeOtherThemes(document, theme);
}

std::vector<lumo_kline::MaParam> ChartChoice::inColoursOf(const std::vector<lumo_kline::MaParam>& chosen,
                                                         const std::vector<lumo_kline::MaParam>& offered)
{
    const auto asJson = [](const std::vector<lumo_kline::MaParam>& periods) {
        Json list = Json::array();
        for (const lumo_kline::MaParam& period : periods) {
            list.push_back(period.toJson());
        }
        return list;
    };
    const Json offeredJson = asJson(offered);
    return chartChoiceParams<lumo_kline::MaParam>(chartChoiceRecoloredPeriods(asJson(chosen), &offeredJson));
}

void ChartChoice::make(toolkit::Ref ref, lumo_kline::KlineChart chart, const std::function<void()>& change)
{
    const ChartChoice choice(std::move(ref), chart);
    change();
    choice.store();
}

void ChartChoice::carryOver(const lumo_kline::ILumoKlineTheme& from, const DefaultLumoKlineTheme& to)
{
    try {
        if (chartChoiceCarry(from, to)) {
            ++chartChoiceWrites;
        }
    } catch (const std::exception& error) {
        qCWarning(lcChartChoice).noquote() << "carrying the chart choices over failed:" << error.what();
    }
}

Json ChartChoice::choicesOf(const Json& config)
{
    Json out = Json::object();
    for (const Json::json_pointer& path : chartChoicePaths()) {
        if (const Json* choice = chartChoiceAt(config, path)) {
            out[path] = *choice;
        }
    }
    return out;
}

void ChartChoice::redraw(lumo_kline::KlineChart chart, const Json& seen, const Json& now)
{
    using lumo_kline::IndicatorKey;
    using lumo_kline::IndicatorKeySet;
    const IndicatorKeySet mainBefore = lumo_kline::SetValueKeyConverter::fromJson(chartChoiceSnapshot(chart)["main"]);
    const IndicatorKeySet subBefore = lumo_kline::SetValueKeyConverter::fromJson(chartChoiceSnapshot(chart)["sub"]);

    // Parameters first: a record put in opens its indicator, which the keys
    // then close again where it was closed.
    lumo_kline::IndicatorSettings settings(chart);
    const auto param = [&](const char* path) { return now.at(Json::json_pointer(path)); };
    if (chartChoiceChanged(seen, now, "/indicators/ma/calcParams")) {
        settings.setMa(chartChoiceParams<lumo_kline::MaParam>(param("/indicators/ma/calcParams")));
    }
    if (chartChoiceChanged(seen, now, "/indicators/ema/calcParams")) {
        settings.setEma(chartChoiceParams<lumo_kline::MaParam>(param("/indicators/ema/calcParams")));
    }
    if (chartChoiceChanged(seen, now, "/indicators/rsi/calcParams")) {
        settings.setRsi(chartChoiceParams<lumo_kline::RsiParam>(param("/indicators/rsi/calcParams")));
    }
    if (chartChoiceChanged(seen, now, "/indicators/boll/calcParam")) {
        settings.setBoll(lumo_kline::BOLLParam::fromJson(param("/indicators/boll/calcParam")));
    }
    if (chartChoiceChanged(seen, now, "/indicators/macd/calcParam")) {
        settings.setMacd(lumo_kline::MACDParam::fromJson(param("/indicators/macd/calcParam")));
    }
    if (chartChoiceChanged(seen, now, "/indicators/kdj/calcParam")) {
        settings.setKdj(lumo_kline::KDJParam::fromJson(param("/indicators/kdj/calcParam")));
    }
    for (const IndicatorKey& key : chart.mainIndicatorKeys()) {
        if (!mainBefore.contains(key)) {
            chart.delIndicatorInMain(key);
        }
    }
    for (const IndicatorKey& key : chart.subIndicatorKeys()) {
        if (!subBefore.contains(key)) {
            chart.delIndicatorInSub(key);
        }
    }

    // The keys opened or closed meanwhile.
    const auto keysOf = [](const Json& choices, const char* name) {
        const auto keys = choices.find(name);
        return keys != choices.end() && keys->is_array() ? lumo_kline::SetValueKeyConverter::fromJson(*keys)
                                                         : IndicatorKeySet();
    };
    for (const char* name : {"main", "sub"}) {
        if (!chartChoiceChanged(seen, now, (std::string("/") + name).c_str())) {
            continue;
        }
        const bool main = std::string(name) == "main";
        const IndicatorKeySet was = keysOf(seen, name);
        const IndicatorKeySet is = keysOf(now, name);
        const IndicatorKeySet shown = main ? chart.mainIndicatorKeys() : chart.subIndicatorKeys();
        for (const IndicatorKey& key : was) {
            if (!is.contains(key) && shown.contains(key) && key != IndicatorKey(lumo_kline::IndicatorType::candle)) {
                main ? chart.delIndicatorInMain(key) : chart.delIndicatorInSub(key);
            }
        }
        for (const IndicatorKey& key : is) {
            if (!was.contains(key) && !shown.contains(key)) {
                main ? chart.addIndicatorInMain(key) : chart.addIndicatorInSub(key);
            }
        }
    }

    if (chartChoiceChanged(seen, now, "/setting/showYAxisTick")) {
        chart.setShowYAxisTick(param("/setting/showYAxisTick").get<bool>());
    }
    if (chartChoiceChanged(seen, now, "/indicators/candle/latest/show")) {
        chart.setShowLatestPrice(param("/indicators/candle/latest/show").get<bool>());
    }
    if (chartChoiceChanged(seen, now, "/setting/mainRect")) {
        const QRectF chosen = lumo_kline::RectConverter::fromJson(param("/setting/mainRect"));
        if (chosen.height() > 0) {
            chart.setMainSize(QSizeF(chart.mainRect().width(), chosen.height()));
        }
    }
}

std::uint64_t ChartChoice::writes()
{
    return chartChoiceWrites;
}

} // namespace veldrun
