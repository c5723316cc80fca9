#pragma once
// Glyphs of the Material icon font (Debian fonts-material-design-icons-iconfont).

#include <QChar>
#include <QColor>
#include <QFont>

class QPainter;
class QRectF;

namespace veldrun {

namespace material_icons {
inline constexpr char16_t fitnessCenter = 0xeb43;
inline constexpr char16_t timeline = 0xe922;
inline constexpr char16_t sportsEsports = 0xea28;
inline constexpr char16_t star = 0xe838;
inline constexpr char16_t starOutline = 0xf06f;
inline constexpr char16_t person = 0xe7fd;
inline constexpr char16_t personOutline = 0xe7ff;
} // namespace material_icons

class MaterialIcons {
public:
    // The icon font at `pixelSize`.
    [[nodiscard]] static QFont font(int pixelSize);
    // Whether the icon font is installed.
    [[nodiscard]] static bool available();
    // Draws `glyph` centred in `box`.
    static void paint(QPainter& painter, char16_t glyph, const QRectF& box, int pixelSize, const QColor& color);
};

} // namespace veldrun
