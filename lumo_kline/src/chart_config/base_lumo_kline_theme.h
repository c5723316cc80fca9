/*
 * Keeps the colours of a theme as optional fields and checks them when they are read, not when the
 * theme is constructed. Each getter hands its own field and name to assigned, so the rule for an
 * empty field sits in one place. A theme with a gap therefore constructs normally and fails only
 * when that colour is asked for, for instance while a default configuration is generated from it.
 */
#pragma once

#include "lumo_kline/src/chart_config/i_lumo_kline_theme.h"

#include <optional>

namespace lumo_kline {

// A theme whose eighteen colours are fields that the concrete theme's
// constructor assigns; reading one that was never assigned throws
// std::logic_error. key, scale, pixel and setSp are the concrete theme's.
class BaseLumoKlineTheme : public ILumoKlineTheme {
public:
    // The trailing underscore is there because long and short are C++ keywords; the error text
    // uses the plain word.
    QColor long_() const override { return assigned(m_long, "long"); }
    QColor short_() const override { return assigned(m_short, "short"); }
    QColor tooltipBg() const override { return assigned(m_tooltipBg, "tooltipBg"); }
    QColor countDownTextBg() const override { return assigned(m_countDownTextBg, "countDownTextBg"); }
    QColor crossTextBg() const override { return assigned(m_crossTextBg, "crossTextBg"); }
    QColor drawTextBg() const override { return assigned(m_drawTextBg, "drawTextBg"); }
    QColor transparent() const override { return assigned(m_transparent, "transparent"); }
    QColor lastPriceTextBg() const override { return assigned(m_lastPriceTextBg, "lastPriceTextBg"); }
    QColor gridLine() const override { return assigned(m_gridLine, "gridLine"); }
    QColor crossColor() const override { return assigned(m_crossColor, "crossColor"); }
    QColor drawColor() const override { return assigned(m_drawColor, "drawColor"); }
    QColor markLine() const override { return assigned(m_markLine, "markLine"); }
    QColor themeColor() const override { return assigned(m_themeColor, "themeColor"); }
    QColor textColor() const override { return assigned(m_textColor, "textColor"); }
    QColor ticksTextColor() const override { return assigned(m_ticksTextColor, "ticksTextColor"); }
    QColor lastPriceTextColor() const override { return assigned(m_lastPriceTextColor, "lastPriceTextColor"); }
    QColor crossTextColor() const override { return assigned(m_crossTextColor, "crossTextColor"); }
    QColor tooltipTextColor() const override { return assigned(m_tooltipTextColor, "tooltipTextColor"); }

protected:
    // Assigns every colour of the standard light or dark chart palette.
    void assignStandardColors(bool dark);

    // Empty means not assigned, which differs from an invisible colour: m_transparent holds alpha
    // 0 and still counts as assigned. assignStandardColors overwrites all of these fields, so a
    // theme that changes single colours has to do so after that call.
    std::optional<QColor> m_long;
    std::optional<QColor> m_short;
    std::optional<QColor> m_tooltipBg;
    std::optional<QColor> m_countDownTextBg;
    std::optional<QColor> m_crossTextBg;
    std::optional<QColor> m_drawTextBg;
    std::optional<QColor> m_transparent;
    std::optional<QColor> m_lastPriceTextBg;
    std::optional<QColor> m_gridLine;
    std::optional<QColor> m_crossColor;
    std::optional<QColor> m_drawColor;
    std::optional<QColor> m_markLine;
    std::optional<QColor> m_themeColor;
    std::optional<QColor> m_textColor;
    std::optional<QColor> m_ticksTextColor;
    std::optional<QColor> m_lastPriceTextColor;
    std::optional<QColor> m_crossTextColor;
    std::optional<QColor> m_tooltipTextColor;

private:
    // Static because it works only on the field it is given; the colour is returned by value.
    static QColor assigned(const std::optional<QColor>& color, const char* name);
};

} // namespace lumo_kline
