#pragma once
// Catalogue texts, design-sized fonts and text colours, as page pieces use them.

#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/theme/lk_theme.h"
#include "veldrun_client/src/util/date_time.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QWidget;

namespace veldrun {

// A catalogue text, read again on every language switch.
using Message = QString (S::*)() const;
// The text of `message` in the current language; "" for none.
[[nodiscard]] QString messageText(Message message);

// `font` at a design size (scaled like a radius) and weight.
[[nodiscard]] QFont designFont(QFont font, double designSize, int weight);

// A design length (scaled like a radius) in whole pixels, at least 1.
[[nodiscard]] int designPx(double designLength);

// `color` at `alpha` (0..1) of full opacity.
[[nodiscard]] QColor tinted(QColor color, float alpha);

// Local "yyyy-MM-dd", or "yyyy-MM-dd HH:mm" with the time.
[[nodiscard]] QString localDateText(const DateTime& time, bool withTime = false);

// Whether the palette is the dark theme's.
[[nodiscard]] bool isDarkPalette(const QPalette& palette);
// Paints the text of `text` in `color`, whatever the theme.
void setTextColor(QWidget* text, const QColor& color);
// Paints the text of `text` in the named colour of the theme it shows in,
// again after every theme switch.
void setTextColor(QWidget* text, ThemeColour color);
// Stops following the named colour; a fixed colour is set next.
void dropThemeColour(QWidget* text);

} // namespace veldrun
