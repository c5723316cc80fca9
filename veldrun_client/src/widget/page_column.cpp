/*
 * Builds the frame a page's body sits in: a column without margins that takes the bar first, then
 * either one body between optional fixed strips or a stack of bodies. The scrolling column nests
 * its content in an outer widget, so the content can hold a fixed width while the outer one takes
 * the room around it. That width is worked out again from the viewport when it resizes, when the
 * scale callback runs and when the limit changes.
 */
#include "veldrun_client/src/widget/page_column.h"

#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/page_scale.h"
#include "veldrun_client/src/widget/rounded_panel.h"
#include "veldrun_client/src/widget/scroll_column.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace veldrun {

namespace {

constexpr double kColumnSideMargin = 16;

// The page on its background with `bar` at the top of its column.
QVBoxLayout* barLayout(QWidget* page, QWidget* bar)
{
    page->setAutoFillBackground(true);
    // Setting a role, even the one it has, sends the half-built page a
    // palette change; a page already on its ground gets none.
    if (page->backgroundRole() != QPalette::Window) {
        page->setBackgroundRole(QPalette::Window);
    }
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    return layout;
}

} // namespace

void stackUnderBar(QWidget* page, QWidget* bar, QWidget* body, const UnderBarParts& parts)
{
    QVBoxLayout* layout = barLayout(page, bar);
    if (parts.band != nullptr) {
        layout->addWidget(parts.band);
    }
    // The stretch of 1, against 0 for the strips, gives the body the height left over.
    layout->addWidget(body, 1);
    if (parts.bottomBar != nullptr) {
        layout->addWidget(parts.bottomBar);
    }
}

QStackedLayout* stackUnderBar(QWidget* page, QWidget* bar, std::initializer_list<QWidget*> bodies)
{
    QVBoxLayout* layout = barLayout(page, bar);
    auto* stack = new QStackedLayout;
    for (QWidget* body : bodies) {
        stack->addWidget(body);
    }
    // The stack has no parent until here; joining the page's layout hands it and the bodies to the
    // page.
    layout->addLayout(stack, 1);
    return stack;
}

QMargins uniformMargins(const PageMetrics& metrics, double length)
{
    const int side = metrics.ri(length);
    return {side, side, side, side};
}

PageColumn::PageColumn(const PageContext& context, QWidget* parent) : QScrollArea(parent)
{
    // The viewport is watched rather than the scroll area, as its width can also change when a
    // scroll bar takes room.
    viewport()->installEventFilter(this);

    auto* outer = new QWidget;
    auto* outerLayout = new QVBoxLayout(outer);
    outerLayout->setContentsMargins(0, 0, 0, 0);
    content_ = new QWidget(outer);
    column_ = new QVBoxLayout(content_);
    column_->setSpacing(0);
    // Centred at its fixed width; the stretch below takes spare height, so short content stays at
    // the top.
    outerLayout->addWidget(content_, 0, Qt::AlignHCenter);
    outerLayout->addStretch(1);
    setUpScrollColumn(*this, outer, {.ground = QPalette::Window});
    followScale(this, context, [this](const PageMetrics& metrics) {
        column_->setContentsMargins(metrics.ri(kColumnSideMargin), metrics.hi(16), metrics.ri(kColumnSideMargin),
                                    metrics.hi(24));
        fitContent();
    });
}

void PageColumn::setMaxContentWidth(int maxWidth)
{
    // Taken as pixels and compared directly with the viewport's width: no scale is applied here.
    maxWidth_ = maxWidth;
    fitContent();
}

bool PageColumn::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == viewport() && event->type() == QEvent::Resize) {
        fitContent();
    }
    // QScrollArea follows its own widget's size through this same filter, so events must still
    // reach it.
    return QScrollArea::eventFilter(watched, event);
}

void PageColumn::fitContent()
{
    const int available = viewport()->width();
    // With a limit of 600, a viewport of 900 gives 600 and one of 400 gives 400. The column's side
    // margins lie inside this width.
    content_->setFixedWidth(maxWidth_ > 0 ? std::min(maxWidth_, available) : available);
}

QWidget* buildSectionTitle(const PageContext& context, Message title, QWidget* parent, Lengths lengths)
{
    auto* row = new QWidget(parent);
    auto* bar = new RoundedPanel(context, 2, row, lengths);
    bar->setObjectName(QStringLiteral("sectionTitleBar"));
    bar->setFill([](const QRectF&, const QPalette& palette) { return QBrush(palette.color(QPalette::Link)); });
    auto* text = new PageLabel(context, title, 16, 700, row);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar, 0, Qt::AlignVCenter);
    layout->addWidget(text, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    applyLengths(row, context, lengths, [bar, layout](const PageMetrics& metrics) {
        bar->setFixedSize(metrics.wi(4), metrics.hi(16));
        layout->setSpacing(metrics.wi(8));
    });
    return row;
}

QWidget* buildGap(const PageContext& context, double height, QWidget* parent, Lengths lengths)
{
    auto* gap = new QWidget(parent);
    applyLengths(gap, context, lengths,
                 [gap, height](const PageMetrics& metrics) { gap->setFixedHeight(metrics.hi(height)); });
    return gap;
}

} // namespace veldrun
