/*
 * Draws each watchlist entry as a card and turns presses on it into actions or a request to remove
 * the entry. watchlistRowData supplies the texts and numbers by role, and layoutCard computes from
 * them every rectangle on the card. Sizing, painting and hit-testing all go through layoutCard, so
 * what is drawn is also what can be pressed, as long as they get the same font and width.
 * Separately, editorEvent and eventFilter share the state of one running left press, which becomes
 * a long press unless a release, a new press or a move ends it first. Call follow() before relying
 * on either sizing by the view's width or the cancelling of moved presses.
 */
#include "veldrun_client/src/pages/watchlist/watchlist_card_delegate.h"

#include "toolkit/src/page_clock.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/model/watchlist/watchlist_model.h"
#include "veldrun_client/src/provider/common_util.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_text.h"
#include "veldrun_client/src/widget/painted_lines.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace veldrun {

namespace {

// Design sizes.
constexpr double kNameText = 16.0;
constexpr double kCodeText = 11.0;
constexpr double kButtonText = 12.0;
constexpr double kChipText = 12.0;
constexpr double kSmallText = 12.0;
constexpr double kProfitText = 13.0;
constexpr double kIcon = 14.0;
constexpr double kIconGap = 4.0;
constexpr double kRowGap = 14.0;
constexpr double kSideGap = 12.0;
constexpr double kChipGap = 8.0;

const QColor kGain(0xFF33BD65u);
const QColor kLoss(0xFFF54346u);

// An absent count reads as 0, so such an entry falls into the "no training" branch of both
// layoutCard and paintContent.
std::int64_t trainCountOf(const WatchlistModel& entry)
{
    return entry.trainCount().value_or(0);
}

// A chip or button: an optional icon, then the label, padded.
QSize labelledSize(const QFont& font, const QString& text, bool icon, double padX, double padY)
{
    // Must add up the same parts that paintLabelled draws. If designPx left sizes unchanged, an 80
    // wide, 15 high label with an icon and padding 10 by 6 would give 14 + 4 + 80 + 20 = 118 by 15
    // + 12 = 27.
    const QFontMetrics fm(font);
    const int iconWidth = icon ? designPx(kIcon) + designPx(kIconGap) : 0;
    return {iconWidth + fm.horizontalAdvance(text) + 2 * designPx(padX),
            std::max(fm.height(), icon ? designPx(kIcon) : 0) + 2 * designPx(padY)};
}

void paintLabelled(QPainter& painter, const QRect& box, double radius, const QColor& fill, const QColor& ink,
                   char16_t glyph, const QFont& font, const QString& text)
{
    QPainterPath shape;
    shape.addRoundedRect(QRectF(box), radius, radius);
    painter.fillPath(shape, fill);
    const QFontMetrics fm(font);
    const int icon = glyph != 0 ? designPx(kIcon) : 0;
    const int gap = glyph != 0 ? designPx(kIconGap) : 0;
    const int width = icon + gap + fm.horizontalAdvance(text);
    // Icon, gap and text are centred as one group: 98 of content in a box 118 wide starts 10 from
    // its left edge. A box measured by labelledSize thus gets its padding back without it being
    // passed in.
    const int left = box.left() + (box.width() - width) / 2;
    if (glyph != 0) {
        MaterialIcons::paint(painter, glyph, QRectF(left, box.center().y() - icon / 2.0, icon, icon), icon, ink);
    }
    painter.setFont(font);
    painter.setPen(ink);
    // QRect::right() is left + width - 1, hence the + 1 to let the text run to the box's true
    // edge.
    painter.drawText(QRect(left + icon + gap, box.top(), box.right() + 1 - left - icon - gap, box.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

// The action points at one of the delegate's static strings, so copies of a spec stay valid and
// actions() can read the name back from it.
struct ChipSpec {
    const QString* action;
    char16_t glyph;
    QString label;
};

// Built anew on each call, so the labels come from the current S. The order here is the order in
// which the chips are placed.
std::vector<ChipSpec> chipSpecs(bool ai)
{
    std::vector<ChipSpec> chips{
        {&WatchlistCardDelegate::kRadarAction, material_icons::candlestickChart, S::current().strategyRadar()}};
    if (ai) {
        chips.push_back({&WatchlistCardDelegate::kAiAction, material_icons::autoAwesome, S::current().aiAnalysis()});
    }
    return chips;
}

} // namespace

QVariant watchlistRowData(const WatchlistModel& entry, int role)
{
    // The profit is a fraction: 0.0125 is multiplied by 100 and shown as "+1.25%". Both the plus
    // sign and the tone are decided on the unrounded fraction, and an absent profit counts as 0,
    // which gives no plus sign and tone 0.
    const double profit = entry.avgProfit().value_or(0.0);
    switch (role) {
    case WatchlistNameRole:
    // The tooltip carries the full name, which paintContent may have to elide.
    case Qt::ToolTipRole:
        return QString::fromStdString(entry.name());
    case WatchlistCodeRole:
        return QString::fromStdString(entry.tsCode());
    case WatchlistTrainCountRole:
        return static_cast<qlonglong>(trainCountOf(entry));
    case WatchlistTrainTimesRole:
        return S::current().trainingTimes() + QStringLiteral(": ") + QString::number(trainCountOf(entry));
    case WatchlistAvgProfitRole:
        return S::current().avgProfit() + QStringLiteral(": ") + (profit > 0 ? QStringLiteral("+") : QString()) +
            CommonUtil::formatPercent(profit * 100);
    case WatchlistProfitToneRole:
        return profit > 0 ? 1 : profit < 0 ? -1 : 0;
    default:
        return {};
    }
}

// Gains and losses keep the same two colours in every theme; only the flat tone follows the
// palette.
QColor WatchlistCardDelegate::toneColor(int tone, const QPalette& palette)
{
    if (tone != 0) {
        return tone > 0 ? kGain : kLoss;
    }
    return lkThemeOf(palette).t2();
}

// Rectangles share the coordinates of the content rectangle given to layoutCard. The height is the
// sum of the two rows and the gap, whatever height that rectangle had.
struct WatchlistCardDelegate::Layout {
    QRect name;
    QRect code;
    QRect train;
    std::vector<std::pair<ChipSpec, QRect>> chips;
    QRect record;
    int height = 0;
};

// The context is held by reference and is used later for metrics and the clock, so it must outlive
// the delegate.
WatchlistCardDelegate::WatchlistCardDelegate(const PageContext& context, QObject* parent)
    : CardListDelegate(parent),
      context_(context)
{
}

// Defined here because the header only declares PageTimer, and the unique_ptr needs the complete
// type to destroy it.
WatchlistCardDelegate::~WatchlistCardDelegate() = default;

void WatchlistCardDelegate::follow(QListView* view)
{
    attach(view);
    view_ = view;
    // The viewport, not the view itself, receives the mouse moves that eventFilter watches.
    view->viewport()->installEventFilter(this);
}

void WatchlistCardDelegate::setAiEnabled(bool enabled)
{
    if (aiEnabled_ == enabled) {
        return;
    }
    aiEnabled_ = enabled;
    // One more chip can wrap onto a new line and make cards taller, so the rows are measured again
    // and not just repainted. Before follow() the flag alone is kept.
    if (view_) {
        view_->doItemsLayout();
        view_->viewport()->update();
    }
}

WatchlistCardDelegate::Layout WatchlistCardDelegate::layoutCard(const QRect& content,
                                                                const QStyleOptionViewItem& option,
                                                                const QModelIndex& index) const
{
    const S& s = S::current();
    Layout layout;
    // First row: name over code at the left, "Start Training" at the right.
    const QSize button = labelledSize(designFont(option.font, kButtonText, 600), s.startTraining(), true, 10, 6);
    const int nameHeight = QFontMetrics(designFont(option.font, kNameText, 700)).height();
    const QFont codeFont = designFont(option.font, kCodeText, 400);
    const QSize code = labelledSize(codeFont, index.data(WatchlistCodeRole).toString(), false, 6, 2);
    // What the button leaves to name and code: a content width of 252 with a button of 118 and a
    // gap of 12 gives 122. It is kept at 1 or more, so a very narrow card never yields an empty or
    // negative width.
    const int left = std::max(1, content.width() - button.width() - designPx(kSideGap));
    const int firstHeight = std::max(nameHeight + designPx(4) + code.height(), button.height());
    layout.name = QRect(content.left(), content.top(), left, nameHeight);
    layout.code =
        QRect(content.left(), content.top() + nameHeight + designPx(4), std::min(code.width(), left), code.height());
    layout.train = QRect(content.right() + 1 - button.width(), content.top() + (firstHeight - button.height()) / 2,
                         button.width(), button.height());

    // Second row: the chips wrapping at the left, the record at the right,
    // both on the row's bottom.
    QSize record;
    // paintContent repeats this test and these fonts; change both together, or the record no
    // longer fits its rectangle.
    if (index.data(WatchlistTrainCountRole).toLongLong() < 1) {
        record = labelledSize(designFont(option.font, kSmallText, 400), s.noTraining(), true, 0, 0);
    } else {
        const QFontMetrics small(designFont(option.font, kSmallText, 400));
        const QFontMetrics profit(designFont(option.font, kProfitText, 700));
        record = QSize(std::max(small.horizontalAdvance(index.data(WatchlistTrainTimesRole).toString()),
                                profit.horizontalAdvance(index.data(WatchlistAvgProfitRole).toString())),
                       small.height() + designPx(2) + profit.height());
    }
    const QFont chipFont = designFont(option.font, kChipText, 500);
    std::vector<std::pair<ChipSpec, QSize>> chips;
    int widest = 0;
    for (ChipSpec& chip : chipSpecs(aiEnabled_)) {
        // Measured before the move below takes the label out of the spec.
        const QSize size = labelledSize(chipFont, chip.label, true, 8, 4);
        widest = std::max(widest, size.width());
        chips.emplace_back(std::move(chip), size);
    }
    // Never narrower than the widest chip, so each chip fits on a line of its own even when the
    // record takes most of the width.
    const int chipRoom = std::max(widest, content.width() - record.width() - designPx(kSideGap));
    int x = 0;
    int y = 0;
    int lineHeight = 0;
    std::vector<QRect> placed;
    for (const auto& [chip, size] : chips) {
        // With room for 150 and chips of 80 and 90, the second would start at 88 and end at 178,
        // so it moves to x 0 on the next line. The test x > 0 keeps the first chip from leaving an
        // empty line above it.
        if (x > 0 && x + size.width() > chipRoom) {
            x = 0;
            y += lineHeight + designPx(6);
            lineHeight = 0;
        }
        placed.emplace_back(QPoint(x, y), size);
        x += size.width() + designPx(kChipGap);
        lineHeight = std::max(lineHeight, size.height());
    }
    const int chipsHeight = y + lineHeight;
    const int secondTop = content.top() + firstHeight + designPx(kRowGap);
    const int secondHeight = std::max(chipsHeight, record.height());
    // The shorter side is pushed down to the row's bottom: chips 22 high beside a record 35 high
    // start 13 below the row's top. That is why chips are first placed from 0,0 and shifted only
    // now.
    const int chipsTop = secondTop + secondHeight - chipsHeight;
    for (std::size_t i = 0; i < chips.size(); ++i) {
        layout.chips.emplace_back(chips[i].first, placed[i].translated(content.left(), chipsTop));
    }
    layout.record = QRect(content.right() + 1 - record.width(), secondTop + secondHeight - record.height(),
                          record.width(), record.height());
    layout.height = firstHeight + designPx(kRowGap) + secondHeight;
    return layout;
}

int WatchlistCardDelegate::contentHeight(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The chips wrap by the card's width, which the view's width sets.
    QRect row = option.rect;
    // The height in this rectangle does not matter to layoutCard, which reads only the content's
    // position and width.
    if (view_) {
        row = QRect(0, 0, view_->viewport()->width(), std::max(row.height(), 1000));
    }
    return layoutCard(contentRect(row, index), option, index).height;
}

void WatchlistCardDelegate::paintContent(QPainter& painter, const QRect& content, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& palette = option.palette;
    const LKTheme& theme = lkThemeOf(palette);
    const QColor grey = theme.grey();
    const QColor dim = theme.dimText();
    const QColor primary = palette.color(QPalette::Link);
    const Layout layout = layoutCard(content, option, index);
    const PageMetrics metrics = context_.metrics();
    const S& s = S::current();

    const QFont nameFont = designFont(option.font, kNameText, 700);
    painter.setFont(nameFont);
    painter.setPen(palette.color(QPalette::WindowText));
    painter.drawText(layout.name, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     PaintedLines::elided(QFontMetrics(nameFont), index.data(WatchlistNameRole).toString(),
                                          layout.name.width()));
    const QFont codeFont = designFont(option.font, kCodeText, 400);
    // Cut only when the chip had to be narrowed.
    const QString code = index.data(WatchlistCodeRole).toString();
    // The 6 must match the side padding used to measure the code chip in layoutCard.
    const int codeRoom = layout.code.width() - 2 * designPx(6);
    paintLabelled(painter, layout.code, metrics.r(4), tinted(dim, 0.12f), dim, 0, codeFont,
                  QFontMetrics(codeFont).horizontalAdvance(code) <= codeRoom
                      ? code
                      : PaintedLines::elided(QFontMetrics(codeFont), code, codeRoom));

    paintLabelled(painter, layout.train, metrics.r(8), primary, QColor(Qt::white), material_icons::fitnessCenter,
                  designFont(option.font, kButtonText, 600), s.startTraining());

    const QFont chipFont = designFont(option.font, kChipText, 500);
    for (const auto& [chip, box] : layout.chips) {
        const bool ai = *chip.action == kAiAction;
        const QColor ink = ai ? primary : grey;
        paintLabelled(painter, box, metrics.r(6), tinted(ink, ai ? 0.1f : 0.12f), ink, chip.glyph, chipFont,
                      chip.label);
    }

    const QFont smallFont = designFont(option.font, kSmallText, 400);
    if (index.data(WatchlistTrainCountRole).toLongLong() < 1) {
        // Radius 0 and a transparent fill leave just the icon and the text, matching the zero
        // padding it was measured with.
        paintLabelled(painter, layout.record, 0, Qt::transparent, theme.t3(), material_icons::history, smallFont,
                      s.noTraining());
        return;
    }
    const int smallHeight = QFontMetrics(smallFont).height();
    painter.setFont(smallFont);
    painter.setPen(dim);
    painter.drawText(QRect(layout.record.left(), layout.record.top(), layout.record.width(), smallHeight),
                     Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                     index.data(WatchlistTrainTimesRole).toString());
    painter.setFont(designFont(option.font, kProfitText, 700));
    painter.setPen(toneColor(index.data(WatchlistProfitToneRole).toInt(), palette));
    // Takes what remains below the first line: of a record 35 high with a 15 high first line and a
    // gap of 2, the profit gets 18.
    painter.drawText(QRect(layout.record.left(), layout.record.top() + smallHeight + designPx(2), layout.record.width(),
                           layout.record.bottom() + 1 - layout.record.top() - smallHeight - designPx(2)),
                     Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                     index.data(WatchlistAvgProfitRole).toString());
}

// Lays the card out again instead of keeping rectangles from painting, so the boxes follow the
// present width, font and AI setting.
std::vector<CardListDelegate::Action> WatchlistCardDelegate::actions(const QRect& content,
                                                                     const QStyleOptionViewItem& option,
                                                                     const QModelIndex& index) const
{
    const Layout layout = layoutCard(content, option, index);
    std::vector<Action> buttons{{kTrainAction, layout.train}};
    for (const auto& [chip, box] : layout.chips) {
        buttons.push_back({*chip.action, box});
    }
    return buttons;
}

bool WatchlistCardDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                        const QModelIndex& index)
{
    const auto type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint pos = mouse->position().toPoint();
        const int padding = designPx(kCardPadding);
        // Grown by the card's padding, so a press on the border around the content counts as on
        // the card.
        const bool onCard =
            contentRect(option.rect, index).adjusted(-padding, -padding, padding, padding).contains(pos);
        if (mouse->button() == Qt::RightButton) {
            // The desktop's long press.
            if (type == QEvent::MouseButtonPress && onCard) {
                // Ends a left press still being held, so its timer does not ask for the removal a
                // second time.
                cancelPress();
                emit removeRequested(index);
            }
            return true;
        }
        if (mouse->button() == Qt::LeftButton && type == QEvent::MouseButtonPress) {
            // Also clears a long-press mark left over when no release arrived for the previous
            // press.
            cancelPress();
            if (onCard) {
                // Kept as a persistent index because rows may move or vanish while the press is
                // held; if this one is removed, the index turns invalid and nothing is emitted.
                pressed_ = index;
                pressPos_ = pos;
                pressTimer_ = context_.clock().startOnce(kLongPressMs, [this] {
                    // Set before emitting, so a release that arrives while a receiver is still
                    // running is already recognised as the end of a long press.
                    longPressed_ = true;
                    if (pressed_.isValid()) {
                        emit removeRequested(pressed_);
                    }
                });
            }
        } else if (mouse->button() == Qt::LeftButton) {
            // Read first, since cancelPress() clears the mark.
            const bool wasLong = longPressed_;
            cancelPress();
            if (wasLong) {
                // A long press neither opens the card nor presses a button.
                return true;
            }
        }
    }
    // Left presses and ordinary releases still reach the base class, as do all other events.
    return CardListDelegate::editorEvent(event, model, option, index);
}

bool WatchlistCardDelegate::eventFilter(QObject* watched, QEvent* event)
{
    if (view_ && watched == view_->viewport()) {
        // Only a press still waiting is cancelled. Once the long press has fired, longPressed_
        // must survive further moves so that the release is swallowed.
        if (event->type() == QEvent::MouseMove && pressTimer_ && pressTimer_->isActive()) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // Small jitters are tolerated: with a drag distance of 10, a move of 6 across and 5
            // down adds up to 11 and cancels the press.
            if ((mouse->position().toPoint() - pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
                cancelPress();
            }
        }
        // The moves are only observed; the view goes on handling them.
        return false;
    }
    if (view_ && watched == view_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete && view_->currentIndex().isValid()) {
        emit removeRequested(view_->currentIndex());
        return true;
    }
    return CardListDelegate::eventFilter(watched, event);
}

// Resets timer, index and mark together, so that no part of an earlier press carries over into the
// next one.
void WatchlistCardDelegate::cancelPress()
{
    pressTimer_.reset();
    pressed_ = QPersistentModelIndex();
    longPressed_ = false;
}

} // namespace veldrun
