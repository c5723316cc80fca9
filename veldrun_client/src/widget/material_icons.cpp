#include "veldrun_client/src/widget/material_icons.h"

#include <QFontDatabase>
#include <QPainter>

namespace veldrun {

namespace {
const QString kFamily = QStringLiteral("Material Icons");
} // namespace

QFont MaterialIcons::font(int pixelSize)
{
    QFont font(kFamily);
    font.setPixelSize(pixelSize);
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

bool MaterialIcons::available()
{
    static const bool installed = QFontDatabase::hasFamily(kFamily);
    return installed;
}

void MaterialIcons::paint(QPainter& painter, char16_t glyph, const QRectF& box, int pixelSize, const QColor& color)
{
    if (!available()) {
        return;
    }
    painter.save();
    painter.setFont(font(pixelSize));
    painter.setPen(color);
    painter.drawText(box, Qt::AlignCenter, QString(QChar(glyph)));
    painter.restore();
}

} // namespace veldrun
