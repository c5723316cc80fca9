/*
 * Turns chart geometry and base colours into a usable config, and derives spacing, tints and
 * stroke paints from it. JSON passes through one field table in both directions, and fromJson and
 * copyWith both end in the constructor, which makes sure a minimum size is present. Derived values
 * are computed from the current fields on each call, so a new candleWidth shows in the next gap or
 * bar paint with no cache to refresh. setMainRect and update alter the object in place, while
 * copyWith leaves it alone and returns another.
 */
#include "lumo_kline/src/chart_part_config/setting_config.h"

#include "lumo_kline/src/model/json/record_fields.h"

#include <algorithm>

namespace lumo_kline {

namespace setting_config_json {

using F = SettingConfig::Fields;
// Reading and writing share this table, so changing a key changes both the JSON accepted and the
// JSON produced. A member added to Fields but not listed here would be lost in a round trip.
const auto kFields = std::make_tuple(
    json::requiredField("pixel", &F::pixel),
    json::requiredField("textColor", &F::textColor),
    json::requiredField("longColor", &F::longColor),
    json::requiredField("shortColor", &F::shortColor),
    json::field("opacity", &F::opacity),
    json::requiredField("loading", &F::loading),
    json::field("mainRect", &F::mainRect),
    json::field("mainMinSize", &F::mainMinSize),
    json::requiredField("mainPadding", &F::mainPadding),
    json::field("mainDrawBelowTipsArea", &F::mainDrawBelowTipsArea),
    json::field("minPaintBlankRate", &F::minPaintBlankRate),
    json::field("alwaysCalculateScreenOfCandlesIfEnough", &F::alwaysCalculateScreenOfCandlesIfEnough),
    json::requiredField("candleMaxWidth", &F::candleMaxWidth),
    json::requiredField("candleWidth", &F::candleWidth),
    json::field("candleFixedSpacing", &F::candleFixedSpacing),
    json::field("candleSpacingParts", &F::candleSpacingParts),
    json::requiredField("candleLineWidth", &F::candleLineWidth),
    json::requiredField("firstCandleInitOffset", &F::firstCandleInitOffset),
    json::field("showYAxisTick", &F::showYAxisTick),
    json::requiredField("ticksText", &F::ticksText),
    json::field("subChartMaxCount", &F::subChartMaxCount),
    json::field("autoScrollToLatest", &F::autoScrollToLatest));

// Replaces the colour's own alpha instead of multiplying it: a colour at alpha 0.5 with opacity
// 0.5 stays at 0.5, not 0.25. The colour is taken by value, so the config's field is untouched.
QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
    return color;
}

const QColor kDeepOrange = QColor::fromRgba(0xFFFF5722);

} // namespace setting_config_json

SettingConfig::SettingConfig(Fields fields)
    : m_fields(std::move(fields))
{
    // mainMinSize() dereferences the optional without a check and relies on this step. With pixel
    // 0.5 the side is 20 / 0.5 = 40. The result is stored like a given value, so toJson writes it
    // and later copies keep it.
    if (!m_fields.mainMinSize) {
        const double side = 20 / m_fields.pixel;
        m_fields.mainMinSize = QSizeF(side, side);
    }
}

SettingConfig SettingConfig::fromJson(const Json& json)
{
    return SettingConfig(json::readFields<Fields>(json, setting_config_json::kFields));
}

Json SettingConfig::toJson() const
{
    return json::writeFields(m_fields, setting_config_json::kFields);
}

double SettingConfig::candleSpacing() const
{
    const auto& fixed = m_fields.candleFixedSpacing;
    // A fixed gap of 0 has to be caught before the lower bound below, which would otherwise raise
    // it to pixel.
    if (fixed && *fixed == 0) {
        return 0;
    }
    // With 7 parts and pixel 1, a candleWidth of 14 gives a gap of 2, while 3.5 gives 0.5, which
    // is raised to 1. A fixed gap below pixel is raised in the same way.
    const double spacing = fixed ? *fixed : m_fields.candleWidth / m_fields.candleSpacingParts;
    return spacing < m_fields.pixel ? m_fields.pixel : spacing;
}

void SettingConfig::setMainRect(const QSizeF& size)
{
    const QSizeF min = mainMinSize();
    // Both sides must fit, and equality is enough. With a 20 by 20 minimum, 300 by 15 is rejected
    // whole and the previous rectangle stays, width included.
    if (size.width() >= min.width() && size.height() >= min.height()) {
        m_fields.mainRect = QRectF(0, 0, size.width(), size.height());
    }
}

void SettingConfig::update(const SettingConfig& other)
{
    // Copied directly, without the minimum size test of setMainRect. This object's own mainMinSize
    // and all its colours stay as they are.
    m_fields.mainRect = other.m_fields.mainRect;
    m_fields.candleWidth = other.m_fields.candleWidth;
}

SettingConfig SettingConfig::copyWith(const Changes& changes) const
{
    // Starting from a full copy carries the already filled mainMinSize along, so the constructor
    // does not derive it again.
    Fields f = m_fields;
    applyChange(f.candleWidth, changes.candleWidth);
    // Unlike the plain optionals around it, this change can also clear the field, after which
    // candleSpacing goes back to deriving the gap from candleWidth.
    applyChange(f.candleFixedSpacing, changes.candleFixedSpacing);
    applyChange(f.firstCandleInitOffset, changes.firstCandleInitOffset);
    applyChange(f.showYAxisTick, changes.showYAxisTick);
    applyChange(f.autoScrollToLatest, changes.autoScrollToLatest);
    return SettingConfig(std::move(f));
}

QColor SettingConfig::longTintColor() const
{
    return setting_config_json::withAlpha(m_fields.longColor, m_fields.opacity);
}

QColor SettingConfig::shortTintColor() const
{
    return setting_config_json::withAlpha(m_fields.shortColor, m_fields.opacity);
}

Paint SettingConfig::defLongBarPaint() const
{
    // The stroke is as wide as the candle, so one line drawn with it covers a whole bar. The width
    // follows zoom because candleWidth is read at call time.
    return Paint::stroke(m_fields.longColor, m_fields.candleWidth);
}

Paint SettingConfig::defShortBarPaint() const
{
    return Paint::stroke(m_fields.shortColor, m_fields.candleWidth);
}

Paint SettingConfig::defLongTintBarPaint() const
{
    return Paint::stroke(longTintColor(), m_fields.candleWidth);
}

Paint SettingConfig::defShortTintBarPaint() const
{
    return Paint::stroke(shortTintColor(), m_fields.candleWidth);
}

Paint SettingConfig::defLongLinePaint() const
{
    // Line paints use candleLineWidth, which setCandleWidth does not touch, so they keep their
    // thickness while bars widen.
    return Paint::stroke(m_fields.longColor, m_fields.candleLineWidth);
}

Paint SettingConfig::defShortLinePaint() const
{
    return Paint::stroke(m_fields.shortColor, m_fields.candleLineWidth);
}

Paint SettingConfig::defBaseLinePaint() const
{
    return Paint::stroke(setting_config_json::withAlpha(m_fields.textColor, 0.6), m_fields.candleLineWidth);
}

Paint SettingConfig::defCloseLinePaint() const
{
    return Paint::stroke(m_fields.textColor, m_fields.candleLineWidth);
}

Paint SettingConfig::defAvgLinePaint() const
{
    return Paint::stroke(setting_config_json::kDeepOrange, m_fields.candleLineWidth);
}

} // namespace lumo_kline
