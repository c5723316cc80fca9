#pragma once

#include "lumo_kline/src/model/edge_insets.h"

#include <QColor>
#include <QString>

namespace lumo_kline {

// The chart theme the host supplies: identity, length scale, the size of
// one device pixel, a font scaler and eighteen colours. The default
// configuration of a theme is built from it.
class ILumoKlineTheme {
public:
    virtual ~ILumoKlineTheme() = default;

    // Identity; also the key of the theme's stored configuration.
    virtual QString key() const = 0;
    // Factor applied to every default length.
    virtual double scale() const = 0;
    // One physical pixel in logical units.
    virtual double pixel() const = 0;
    // The font size scaled for the screen.
    virtual double setSp(double fontSize) const = 0;

    // Rising and falling candles.
    virtual QColor long_() const = 0;
    virtual QColor short_() const = 0;
    virtual QColor tooltipBg() const = 0;
    virtual QColor countDownTextBg() const = 0;
    virtual QColor crossTextBg() const = 0;
    virtual QColor drawTextBg() const = 0;
    virtual QColor transparent() const = 0;
    virtual QColor lastPriceTextBg() const = 0;
    virtual QColor gridLine() const = 0;
    virtual QColor crossColor() const = 0;
    virtual QColor drawColor() const = 0;
    virtual QColor markLine() const = 0;
    virtual QColor themeColor() const = 0;
    virtual QColor textColor() const = 0;
    virtual QColor ticksTextColor() const = 0;
    virtual QColor lastPriceTextColor() const = 0;
    virtual QColor crossTextColor() const = 0;
    virtual QColor tooltipTextColor() const = 0;

    // ---- Derived sizes (s = scale).
    // setSp(10); not multiplied by s.
    double normalTextSize() const { return setSp(10); }
    // 300 s.
    double mainIndicatorHeight() const { return 300 * scale(); }
    // 5 s above and below.
    EdgeInsets mainIndicatorPadding() const { return { 0, 5 * scale(), 0, 5 * scale() }; }
    // 60 s.
    double subIndicatorHeight() const { return 60 * scale(); }
    // 12 s above.
    EdgeInsets subIndicatorPadding() const { return { 0, 12 * scale(), 0, 0 }; }
    // 15 s.
    double timeIndicatorHeight() const { return 15 * scale(); }
    // 8 s on the left.
    EdgeInsets tipsPadding() const { return { 8 * scale(), 0, 0, 0 }; }
    // 2 s on every side.
    EdgeInsets textPadding() const { return EdgeInsets::all(2 * scale()); }
};

} // namespace lumo_kline
