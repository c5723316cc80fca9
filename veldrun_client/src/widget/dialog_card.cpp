/*
 * Sizes a dialog's card from a table of design lengths and hands it to the overlay to be shown.
 * Each static frame function returns such a table; the constructors store it, give the card a
 * column layout and register `applyFrame` with `followScale`, so padding, spacing and width are
 * worked out afresh as the scale changes. A frame with a width uses it, one with a maximum
 * measures its content, and the rest leave the width to the overlay. `open` ties the card to the
 * overlay's window, wraps it when the wrapper paints the ground, and passes on how the dialog may
 * close. Content should be in `body()` before `open`, because the fitting there measures what the
 * column holds.
 */
#include "veldrun_client/src/widget/dialog_card.h"

#include "toolkit/src/overlay_dialog.h"
#include "toolkit/src/overlay_service.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/provider/theme_provider.h"
#include "veldrun_client/src/theme/app_theme.h"
#include "veldrun_client/src/widget/dialog_wrapper.h"
#include "veldrun_client/src/widget/form_field.h"
#include "veldrun_client/src/widget/page_scale.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace veldrun {

namespace {

// `px` leaves the switch and is rounded to the nearest pixel without scaling, so 12.5 gives 13.
int cardLength(const PageMetrics& metrics, DialogCard::Axis axis, double length)
{
    switch (axis) {
    case DialogCard::Axis::w:
        return metrics.wi(length);
    case DialogCard::Axis::h:
        return metrics.hi(length);
    case DialogCard::Axis::r:
        return metrics.ri(length);
    case DialogCard::Axis::px:
        break;
    }
    return static_cast<int>(std::lround(length));
}

QColor cardBase(const QWidget& widget)
{
    return widget.palette().color(QPalette::Base);
}

} // namespace

// `windowMargin` stays unset here, so the card keeps its scaled width even in a narrower window.
DialogCard::Frame DialogCard::profileFrame(double width)
{
    return {.width = width, .padding = {20, 20, 20, 20}, .spacing = 12, .fill = cardBase};
}

// Dropping the spacing leaves the layout's own in place, and dropping the fill makes `open` pass
// the wrapper no colour. Width limits, window margin and wrapper ground stay the alert's, so a
// change to `alertFrame` reaches these dialogs too.
DialogCard::Frame DialogCard::arenaFrame()
{
    Frame frame = alertFrame();
    frame.padding = {24, 24, 24, 24};
    frame.spacing.reset();
    frame.fill = nullptr;
    return frame;
}

DialogCard::Frame DialogCard::alertFrame()
{
    return {.widthAxis = Axis::px,
            .minWidth = 280,
            .maxWidth = 560,
            .windowMargin = 20,
            .windowMarginAxis = Axis::px,
            .padding = {24, 24, 12, 12},
            .paddingAxis = Axis::px,
            .spacing = 16,
            .spacingAxis = Axis::px,
            .ground = Ground::wrapper,
            .fill = cardBase};
}

DialogCard::Frame DialogCard::choiceFrame()
{
    // The fill ignores the widget it is given and asks the theme current when `open` calls it.
    return {.width = 280,
            .padding = {20, 22, 20, 18},
            .spacing = 14,
            .ground = Ground::wrapper,
            .fill = [](const QWidget&) { return currentLKTheme().themeData().cardColor; }};
}

DialogCard::Frame DialogCard::removeFrame()
{
    return {.width = 300,
            .windowMargin = 24,
            .padding = {20, 20, 20, 20},
            .spacing = 12,
            .spacingAxis = Axis::r,
            .ground = Ground::wrapper,
            .fill = [](const QWidget&) { return QColor(Qt::white); }};
}

DialogCard::Frame DialogCard::welcomeFrame()
{
    // At most 400 wide, reaching the window's edges when it is narrower.
    return {.width = 400,
            .widthAxis = Axis::px,
            .windowMargin = 0,
            .windowMarginAxis = Axis::px,
            .spacing = 0,
            .radius = 20,
            .radiusAxis = Axis::px,
            .inset = 0.5,
            .fill = cardBase};
}

DialogCard::Frame DialogCard::fullWindowFrame()
{
    return {.spacing = 0, .ground = Ground::none, .fillsWidth = true, .fillsHeight = true};
}

DialogCard::Frame DialogCard::framedViewFrame()
{
    return {.spacing = 0, .ground = Ground::none, .fillsWidth = true};
}

// The card keeps a pointer to `context` and asks it for metrics at each fitting, so the context
// must outlive the card.
DialogCard::DialogCard(const PageContext& context, Frame frame, QWidget* parent)
    : QWidget(parent),
      context_(&context),
      frame_(std::move(frame))
{
    // The layout comes before `followScale` because `applyFrame` writes to `body_` without a null
    // check.
    body_ = new QVBoxLayout(this);
    applyFills();
    followScale(this, context, [this](const PageMetrics&) { applyFrame(); });
}

DialogCard::DialogCard(const PageContext& context, double width, QWidget* parent)
    : DialogCard(context, profileFrame(width), parent)
{
}

DialogCard::DialogCard(Frame frame, QWidget* parent) : QWidget(parent), frame_(std::move(frame))
{
    body_ = new QVBoxLayout(this);
    applyFills();
    followScale(this, [this](const PageMetrics&) { applyFrame(); });
}

PageMetrics DialogCard::metrics() const
{
    return context_ != nullptr ? context_->metrics() : PageMetrics();
}

void DialogCard::setBottomSheet(bool sheet)
{
    frame_.bottomSheet = sheet;
    update();
}

// The window is held weakly: once it is destroyed, later fittings skip the window margin and use
// the frame's own width.
void DialogCard::fitTo(QWidget* window)
{
    window_ = window;
    applyFrame();
}

void DialogCard::applyFills()
{
    // The overlay stretches a dialog whose content expands.
    if (frame_.fillsWidth || frame_.fillsHeight) {
        setSizePolicy(frame_.fillsWidth ? QSizePolicy::Expanding : QSizePolicy::Preferred,
                      frame_.fillsHeight ? QSizePolicy::Expanding : QSizePolicy::Preferred);
    }
}

void DialogCard::applyFrame()
{
    const PageMetrics metrics = this->metrics();
    const auto& [left, top, right, bottom] = frame_.padding;
    if (frame_.paddingAxis == Axis::w) {
        body_->setContentsMargins(metrics.margins(left, top, right, bottom));
    } else {
        const auto length = [&](double value) { return cardLength(metrics, frame_.paddingAxis, value); };
        // The padding goes in before the width is worked out, because `contentWidth` reads the
        // margins back from the layout.
        body_->setContentsMargins(length(left), length(top), length(right), length(bottom));
    }
    // The test keeps a spacing the dialog set itself from being overwritten at the next change of
    // scale.
    if (frame_.spacing.has_value()) {
        body_->setSpacing(cardLength(metrics, frame_.spacingAxis, *frame_.spacing));
    }
    int width = 0;
    if (frame_.width > 0) {
        width = cardLength(metrics, frame_.widthAxis, frame_.width);
    } else if (frame_.maxWidth > 0) {
        // With the alert's limits, content asking 200 gets 280, 410 stays 410 and 700 gets 560.
        // `std::clamp` needs its lower bound no greater than its upper, so a frame's `minWidth`
        // must not exceed its `maxWidth`.
        width = std::clamp(contentWidth(), cardLength(metrics, frame_.widthAxis, frame_.minWidth),
                           std::max(1, cardLength(metrics, frame_.widthAxis, frame_.maxWidth)));
    } else {
        // No fixed width for frames that fill the room: it would override the expanding size
        // policy set in `applyFills`.
        return;
    }
    if (frame_.windowMargin.has_value() && window_ != nullptr) {
        const int room = window_->width() - 2 * cardLength(metrics, frame_.windowMarginAxis, *frame_.windowMargin);
        // The window has the last word, even below `minWidth`: an alert in a 300 pixel window has
        // 300 - 2 * 20 = 260 of room and becomes 260 wide, not 280. The inner maximum keeps the
        // clamp's bounds in order.
        width = std::clamp(room, 1, std::max(width, 1));
    }
    setFixedWidth(width);
}

namespace {

// What a field's frame and text inset take beside its text.
constexpr int kFieldTextInset = 12;

// The width `item` asks on one line.
int oneLineWidth(QLayoutItem* item)
{
    if (const QWidget* widget = item->widget()) {
        // `isHidden` and not `isVisible`: the card is measured before it is shown, when its
        // children are not yet visible but also not explicitly hidden.
        if (widget->isHidden()) {
            return 0;
        }
        if (const auto* frame = qobject_cast<const FieldFrame*>(widget); frame != nullptr && frame->layout() != nullptr) {
            // A framed field: its input within the frame's padding.
            return std::max(widget->sizeHint().width(), oneLineWidth(frame->layout()));
        }
        if (const auto* field = qobject_cast<const QLineEdit*>(widget)) {
            // Room for the whole hint where the dialog may grow.
            const QMargins margins = field->textMargins() + field->contentsMargins();
            // A line edit's size hint does not follow its placeholder, so the text is measured
            // here. A 200 pixel hint with text margins of 10 on either side asks 200 + 20 + 12 =
            // 232.
            const int hint = QFontMetrics(field->font()).horizontalAdvance(field->placeholderText()) + margins.left() +
                margins.right() + kFieldTextInset;
            return std::max(field->sizeHint().width(), hint);
        }
        const auto* label = qobject_cast<const QLabel*>(widget);
        if (label == nullptr || !label->wordWrap()) {
            return widget->sizeHint().width();
        }
        // The size hint of a wrapping label describes an already wrapped shape, so its text is
        // measured instead. Explicit line breaks still count, and the longest line decides.
        int widest = 0;
        const QFontMetrics metrics(label->font());
        for (const QString& line : label->text().split(QLatin1Char('\n'))) {
            widest = std::max(widest, metrics.horizontalAdvance(line));
        }
        const QMargins margins = label->contentsMargins();
        // One spare pixel on either side beyond the label's margins: a 200 pixel line without
        // margins asks 202.
        return widest + margins.left() + margins.right() + 2 * (label->margin() + 1);
    }
    if (const auto* box = qobject_cast<const QBoxLayout*>(item->layout())) {
        // Stacked items need the widest among them, so a column is searched item by item and
        // wrapped labels inside it are found too.
        if (box->direction() == QBoxLayout::TopToBottom || box->direction() == QBoxLayout::BottomToTop) {
            int widest = 0;
            for (int i = 0; i < box->count(); ++i) {
                widest = std::max(widest, oneLineWidth(box->itemAt(i)));
            }
            const QMargins margins = box->contentsMargins();
            return widest + margins.left() + margins.right();
        }
    }
    // Other layouts, such as a row of buttons, answer with their own hint, which for a row adds up
    // its items and spacing. Spacers count as 0.
    return item->layout() != nullptr ? item->sizeHint().width() : 0;
}

} // namespace

// An empty alert card asks just its padding, 24 + 12 = 36 pixels, which `applyFrame` then lifts to
// the minimum.
int DialogCard::contentWidth() const
{
    int widest = 0;
    for (int i = 0; i < body_->count(); ++i) {
        widest = std::max(widest, oneLineWidth(body_->itemAt(i)));
    }
    const QMargins margins = body_->contentsMargins();
    return widest + margins.left() + margins.right();
}

void DialogCard::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Frames with a set width do not depend on their texts and need no new fitting. The queued
    // call is dropped if the card is destroyed first.
    if (event->type() == QEvent::LanguageChange && frame_.width <= 0 && frame_.maxWidth > 0) {
        // The texts change on their own events: fit once they have.
        QMetaObject::invokeMethod(this, &DialogCard::applyFrame, Qt::QueuedConnection);
    }
}

void DialogCard::paintEvent(QPaintEvent* /*event*/)
{
    if (frame_.ground != Ground::own) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    const double radius = frame_.radiusAxis == Axis::px ? frame_.radius : metrics().r(frame_.radius);
    // A bottom sheet's lower corners are square: the rounded box reaches
    // below the widget.
    const double inset = frame_.inset;
    // With a radius of 16, a sheet 300 high gets a shape 316 high; the widget clips the last 16
    // pixels, which hold the lower curves.
    shape.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, frame_.bottomSheet ? radius : -inset), radius,
                         radius);
    painter.fillPath(shape, frame_.fill ? frame_.fill(*this) : cardBase(*this));
}

QPointer<toolkit::OverlayDialog> DialogCard::open(const PageContext& context, DialogCard* card, QWidget* page,
                                                  const Open& how)
{
    return open(context.overlay(), card, page, how);
}

QPointer<toolkit::OverlayDialog> DialogCard::open(toolkit::OverlayService& overlay, DialogCard* card, QWidget* page,
                                                  const Open& how)
{
    if (how.pagePalette && page != nullptr) {
        // Done before the card is shown, so a ground the card paints itself takes its base colour
        // from the page's palette.
        card->setPalette(page->palette());
    }
    card->fitTo(overlay.window());
    QWidget* content = card;
    if (card->frame().ground == Ground::wrapper) {
        const Frame& frame = card->frame();
        // The fill reads the page, else the card itself.
        const QWidget& reads = page != nullptr ? *page : static_cast<const QWidget&>(*card);
        const std::optional<QColor> ground = frame.fill ? std::optional(frame.fill(reads)) : std::nullopt;
        content = new DialogWrapper(card, how.alignment, ground);
    }
    toolkit::OverlayService::DialogOptions options;
    options.alignment = how.alignment;
    options.tag = how.tag;
    if (how.margin.has_value()) {
        const PageMetrics metrics = card->metrics();
        const int sides = metrics.ri(how.margin->sides);
        const int ends = metrics.ri(how.margin->ends);
        options.margin = QMargins(sides, ends, sides, ends);
    }
    if (how.maskOpacity.has_value()) {
        options.maskOpacity = *how.maskOpacity;
    }
    options.maskClickCloses = how.maskClickCloses;
    options.backKeyCloses = how.backKeyCloses;
    // The overlay may ask after the card has gone, so the callback holds it weakly and then
    // answers that closing is not refused. The flag is read at each call, so `setRefusesClose`
    // also works while the dialog is open.
    options.refusesClose = [card = QPointer<DialogCard>(card)] { return card != nullptr && card->refusesClose(); };
    options.owner = page;
    return overlay.showDialog(content, options);
}

QPointer<toolkit::OverlayDialog> DialogCard::openSheet(const PageContext& context, DialogCard* sheet, QWidget* page,
                                                       const QString& tag)
{
    return openSheet(context.overlay(), sheet, page, {.tag = tag});
}

QPointer<toolkit::OverlayDialog> DialogCard::openSheet(toolkit::OverlayService& overlay, DialogCard* sheet,
                                                       QWidget* page, const Open& how)
{
    // The flag squares the corners of a ground the card paints itself; a wrapper learns of the
    // bottom edge from the alignment set below.
    sheet->setBottomSheet(true);
    Open along = how;
    along.alignment = Qt::AlignBottom | Qt::AlignHCenter;
    return open(overlay, sheet, page, along);
}

void closeDialog(const QPointer<toolkit::OverlayDialog>& dialog, const QVariant& result)
{
    // The handle becomes null when the dialog is destroyed, so a late call, such as from a save
    // finishing afterwards, does nothing.
    if (dialog) {
        dialog->close(result);
    }
}

} // namespace veldrun
