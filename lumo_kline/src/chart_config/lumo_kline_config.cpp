/*
 * Loads, stores and runs the configuration of one chart. Open indicators exist in two forms: key
 * sets, which are read from JSON, and a live layout, which init builds from those sets. After init
 * the live layout leads, and syncOpenKeys copies its keys back before toJson writes them. Key sets
 * must therefore be in place before init, whether they come from fromJson, the setters or update.
 */
#include "lumo_kline/src/chart_config/lumo_kline_config.h"

#include "lumo_kline/src/utils/json/json_fields.h"

#include <QtGlobal>

#include <algorithm>

namespace lumo_kline {

namespace {

// Adapts a record's static fromJson to the reader, so a missing key and a record that fails to
// parse both end the load.
template <class R>
R readKlineConfigRecord(const json::ObjectReader& r, std::string_view key)
{
    return r.required(key, [](const Json& v) { return R::fromJson(v); });
}

IndicatorKeySet readKlineConfigOpenKeys(const json::ObjectReader& r, std::string_view key)
{
    return r.defaulted(key, IndicatorKeySet(), [](const Json& v) { return SetValueKeyConverter::fromJson(v); });
}

// The parameters under `key` in `params`, or null.
const CalcParams* findOpenedCalcParams(const PrecomputeParams& params, const IndicatorKey& key)
{
    // The result points into params, so it must be used before that container is changed.
    for (const auto& [k, v] : params) {
        if (k == key) {
            return &v;
        }
    }
    return nullptr;
}

} // namespace

// Only takes over the stored fields. The live layout stays empty until init, and isInitialized
// reports false until then.
LumoKlineConfig::LumoKlineConfig(Fields fields)
    : m_key(std::move(fields.key))
    , m_grid(std::move(fields.grid))
    , m_setting(std::move(fields.setting))
    , m_gesture(std::move(fields.gesture))
    , m_cross(std::move(fields.cross))
    , m_draw(std::move(fields.draw))
    , m_tooltip(std::move(fields.tooltip))
    , m_indicators(std::move(fields.indicators))
    , m_main(std::move(fields.main))
    , m_sub(std::move(fields.sub))
{
}

// Moving hands over the live layout too; the source's m_mainIndicator becomes null, so it reports
// itself as not initialised.
LumoKlineConfig::LumoKlineConfig(LumoKlineConfig&&) noexcept = default;
LumoKlineConfig& LumoKlineConfig::operator=(LumoKlineConfig&&) noexcept = default;
LumoKlineConfig::~LumoKlineConfig() = default;

LumoKlineConfig LumoKlineConfig::fromJson(const Json& json)
{
    const json::ObjectReader r(json);
    return LumoKlineConfig({
        .key = r.required("key", json::readQString),
        .grid = readKlineConfigRecord<GridConfig>(r, "grid"),
        .setting = readKlineConfigRecord<SettingConfig>(r, "setting"),
        .gesture = readKlineConfigRecord<GestureConfig>(r, "gesture"),
        .cross = readKlineConfigRecord<CrossConfig>(r, "cross"),
        .draw = readKlineConfigRecord<DrawConfig>(r, "draw"),
        .tooltip = readKlineConfigRecord<TooltipConfig>(r, "tooltip"),
        .indicators = readKlineConfigRecord<IndicatorsConfig>(r, "indicators"),
        .main = readKlineConfigOpenKeys(r, "main"),
        .sub = readKlineConfigOpenKeys(r, "sub"),
    });
}

// Not const, because syncing rewrites m_main and m_sub.
Json LumoKlineConfig::toJson()
{
    Q_ASSERT_X(isInitialized(), "LumoKlineConfig::toJson", "init has not run");
    syncOpenKeys();
    Json out = Json::object();
    out["key"] = m_key.toStdString();
    out["grid"] = m_grid.toJson();
    out["setting"] = m_setting.toJson();
    out["gesture"] = m_gesture.toJson();
    out["cross"] = m_cross.toJson();
    out["draw"] = m_draw.toJson();
    out["tooltip"] = m_tooltip.toJson();
    out["indicators"] = m_indicators.toJson();
    out["main"] = SetValueKeyConverter::toJson(m_main);
    out["sub"] = SetValueKeyConverter::toJson(m_sub);
    return out;
}

// Keys that init could not resolve are not in the layout and so drop out of the sets here. Keys
// set through setMain or setSub after init are overwritten as well.
void LumoKlineConfig::syncOpenKeys()
{
    if (!isInitialized()) {
        return;
    }
    IndicatorKeySet main;
    for (const auto& child : m_mainIndicator->children()) {
        main.insert(child->key());
    }
    IndicatorKeySet sub;
    for (const auto& indicator : *m_subRectIndicatorQueue) {
        sub.insert(indicator->key());
    }
    m_main = std::move(main);
    m_sub = std::move(sub);
}

const std::shared_ptr<MultiPaintObjectIndicator>& LumoKlineConfig::mainIndicator() const
{
    Q_ASSERT_X(isInitialized(), "LumoKlineConfig::mainIndicator", "init has not run");
    return m_mainIndicator;
}

LumoKlineConfig::SubIndicatorQueue& LumoKlineConfig::subRectIndicatorQueue()
{
    Q_ASSERT_X(isInitialized(), "LumoKlineConfig::subRectIndicatorQueue", "init has not run");
    // Q_ASSERT_X is compiled out of release builds, so a call before init can get here. init later
    // replaces this queue with emplace, so a reference taken before init must not be kept.
    if (!m_subRectIndicatorQueue) {
        m_subRectIndicatorQueue.emplace(0);
    }
    return *m_subRectIndicatorQueue;
}

const LumoKlineConfig::SubIndicatorQueue& LumoKlineConfig::subRectIndicatorQueue() const
{
    Q_ASSERT_X(isInitialized(), "LumoKlineConfig::subRectIndicatorQueue", "init has not run");
    // The const overload cannot create the member, so it lends one shared empty queue.
    static const SubIndicatorQueue kNoSubIndicators(0);
    return m_subRectIndicatorQueue ? *m_subRectIndicatorQueue : kNoSubIndicators;
}

void LumoKlineConfig::init(
    const IndicatorMap<SinglePaintObjectIndicator>& customMain, const IndicatorMap<Indicator>& customSub)
{
    Q_ASSERT_X(!isInitialized(), "LumoKlineConfig::init", "init runs once");
    // Covers release builds, where the assertion is gone: a second run would throw away the live
    // layout.
    if (isInitialized()) {
        return;
    }
    // The container height comes from the main rectangle; with the empty rectangle of a generated
    // setting it is 0.
    const QRectF& mainRect = m_setting.mainRect();
    m_mainIndicator = std::make_shared<MultiPaintObjectIndicator>(IndicatorType::main, QStringLiteral("MAIN"),
        mainRect.bottom() - mainRect.top(), m_setting.mainPadding(), m_setting.mainDrawBelowTipsArea());
    const int maxCount = m_setting.subChartMaxCount();
    m_subRectIndicatorQueue.emplace(maxCount);

    // The candle chart is opened even when the stored keys leave it out, as when "main" was absent
    // and read as empty.
    m_main.insert(IndicatorType::candle);
    const IndicatorMap<SinglePaintObjectIndicator> mainIndicators = m_indicators.mainIndicators();
    for (const IndicatorKey& key : m_main) {
        const auto* found = customMain.find(key);
        if (found == nullptr) {
            found = mainIndicators.find(key);
        }
        // A key known to neither map is skipped, so a stored custom indicator that the host did
        // not pass in does not stop the chart.
        if (found != nullptr) {
            m_mainIndicator->appendIndicator(*found);
        }
    }

    // Removed before counting, so the time axis does not use up one of the sub-chart places.
    m_sub.erase(IndicatorType::time);
    if (m_sub.isEmpty()) {
        return;
    }
    // A negative maximum is clamped first; cast directly to size_t it would become huge and
    // nothing would be cut.
    const auto keep = static_cast<std::size_t>(std::max(maxCount, 0));
    if (m_sub.size() > keep) {
        // Keeps the last keys of the set: with a maximum of 4 and six keys, the first two are
        // dropped and the third to sixth remain.
        const std::vector<IndicatorKey> keys = m_sub.toVector();
        IndicatorKeySet newest;
        newest.insertAll(std::vector<IndicatorKey>(keys.end() - static_cast<std::ptrdiff_t>(keep), keys.end()));
        m_sub = std::move(newest);
    }
    const IndicatorMap<Indicator> subIndicators = m_indicators.subIndicators();
    for (const IndicatorKey& key : m_sub) {
        const auto* found = customSub.find(key);
        if (found == nullptr) {
            found = subIndicators.find(key);
        }
        if (found == nullptr) {
            continue;
        }
        const std::shared_ptr<Indicator>& indicator = *found;
        // Records can be shared between configurations, so a paint object from earlier use is
        // released before the indicator joins this layout.
        indicator->dispose();
        const std::optional<std::shared_ptr<Indicator>> replaced = m_subRectIndicatorQueue->append(indicator);
        // Disposes an indicator that append pushed out, unless it is the very one just added.
        if (replaced && *replaced != indicator) {
            (*replaced)->dispose();
        }
    }
}

// Changes the key sets only and does not rebuild the live layout. On an initialised instance the
// next toJson would replace these keys again, so call it before init.
void LumoKlineConfig::update(const LumoKlineConfig& other)
{
    m_main = other.m_main;
    m_sub = other.m_sub;
    m_setting.update(other.m_setting);
}

void LumoKlineConfig::dispose()
{
    // Custom indicators are not in m_indicators and are reached only through the live layout
    // below. A configured sub-chart that is open gets dispose twice.
    m_indicators.dispose();
    if (m_mainIndicator) {
        m_mainIndicator->dispose();
    }
    if (m_subRectIndicatorQueue) {
        for (const auto& indicator : *m_subRectIndicatorQueue) {
            indicator->dispose();
        }
    }
}

PrecomputeParams LumoKlineConfig::getOpenedIndicatorCalcParams() const
{
    if (!isInitialized()) {
        return {};
    }
    PrecomputeParams out = getCalcParams(*m_mainIndicator);
    // With the same BOLL settings in the main chart and in a sub-chart, the values are needed
    // once, so the sub entry is skipped. If the settings differ, or the main BOLL is closed, the
    // sub entry is added under its own key.
    const auto sameAsMain = [&](const IndicatorKey& subKey, IndicatorType sub, IndicatorType main,
                                const PrecomputeParams& params) {
        // The empty test also protects the params.front() call below.
        if (subKey != IndicatorKey(sub) || params.empty()) {
            return false;
        }
        const CalcParams* existing = findOpenedCalcParams(out, main);
        return existing != nullptr && *existing == params.front().second;
    };
    for (const auto& indicator : *m_subRectIndicatorQueue) {
        const PrecomputeParams params = getCalcParams(*indicator);
        if (sameAsMain(indicator->key(), IndicatorType::subBoll, IndicatorType::boll, params)
            || sameAsMain(indicator->key(), IndicatorType::subSar, IndicatorType::sar, params)) {
            continue;
        }
        for (const auto& [key, value] : params) {
            putCalcParams(out, key, value);
        }
    }
    return out;
}

} // namespace lumo_kline
