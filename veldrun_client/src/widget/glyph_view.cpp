/*
 * Paints one icon glyph in a fixed square whose side is its size under the page's metrics, leaving
 * mouse input to what lies beneath.
 */
#include "veldrun_client/src/widget/glyph_view.h"

#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_scale.h"

#include <QPainter>

namespace veldrun {

GlyphView::GlyphView(const PageContext& context, char16_t glyph, double size, Color color, QWidget* parent,
                     Lengths lengths)
    : QWidget(parent),
      context_(context),
      glyph_(glyph),
      size_(size),
      color_(std::move(color)),
      lengths_(lengths)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    applyLengths(this, context_, lengths_,
                 [this](const PageMetrics& metrics) { setFixedSize(metrics.ri(size_), metrics.ri(size_)); });
}

void GlyphView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The glyph uses the same rounded length as the widget's side, so it fills the square; asking
    // the palette at each paint picks up a changed theme.
    MaterialIcons::paint(painter, glyph_, QRectF(rect()), context_.metrics(lengths_).ri(size_), color_(palette()));
}

} // namespace veldrun
