#pragma once
// A material glyph centred in the widget, `size` design units (as a radius)
// or logical pixels, in the colour `color` picks from the palette.

#include "veldrun_client/src/core/page_metrics.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

#include <functional>

namespace veldrun {

class PageContext;

class GlyphView : public QWidget {
    Q_OBJECT
public:
    using Color = std::function<QColor(const QPalette& palette)>;

    GlyphView(const PageContext& context, char16_t glyph, double size, Color color, QWidget* parent,
              Lengths lengths = Lengths::design);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const PageContext& context_;
    char16_t glyph_;
    double size_;
    Color color_;
    Lengths lengths_;
};

} // namespace veldrun
