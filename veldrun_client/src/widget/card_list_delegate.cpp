/*
 * Draws list rows as cards and turns mouse and keyboard input on them into opened and
 * actionTriggered. One Frame drives the geometry: sizeHint adds the same gaps and paddings that
 * cardIn takes off again, so the two must change together. Buttons are no widgets but named
 * rectangles, computed afresh through actionsAt for painting, clicks and keys. Mouse events arrive
 * through editorEvent, keys and focus changes through the filter that attach installs. The
 * keyboard's mark is a name with a row, held in focusedAction_ and markedRow_.
 */
#include "veldrun_client/src/widget/card_list_delegate.h"

#include "toolkit/src/guard.h"
#include "toolkit/src/keyboard_marks.h"
#include "veldrun_client/src/core/page_metrics.h"
#include "veldrun_client/src/widget/page_scale.h"
#include "veldrun_client/src/widget/page_text.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>

#include <algorithm>

namespace veldrun {

namespace {

// Cards stay readable in a wide window: at most this wide, centred.
constexpr int kCardMaxWidth = 720;

const std::vector<CardListDelegate::Action>::const_iterator findCardAction(
    const std::vector<CardListDelegate::Action>& actions, const QPoint& pos)
{
    // The end iterator means that no button was hit. Where rectangles overlap, the earlier action
    // wins.
    return std::find_if(actions.begin(), actions.end(),
                        [&](const CardListDelegate::Action& action) { return action.rect.contains(pos); });
}

} // namespace

CardListDelegate::CardListDelegate(QObject* parent) : QStyledItemDelegate(parent)
{
}

void CardListDelegate::attach(QListView* view)
{
    view->setItemDelegate(this);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Selection, tracking, focus policy and cursor are set from frame_ as it stands at this call.
    view->setSelectionMode(frame_.interactive ? QAbstractItemView::SingleSelection : QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setMouseTracking(frame_.interactive);
    view->setFocusPolicy(frame_.interactive ? Qt::StrongFocus : Qt::NoFocus);
    view->setFrameShape(QFrame::NoFrame);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setResizeMode(QListView::Adjust);
    view->setBackgroundRole(QPalette::Window);
    view->setAutoFillBackground(true);
    view->viewport()->setBackgroundRole(QPalette::Window);
    view->viewport()->setAutoFillBackground(true);
    if (frame_.interactive) {
        view->viewport()->setCursor(Qt::PointingHandCursor);
    }
    // The filter sits on the view and not on its viewport, because the view is what receives key
    // and focus events.
    view->installEventFilter(this);
    refitOnScale(view);
}

int CardListDelegate::edgeExtra(const Frame& frame)
{
    // Each row already keeps half a gap at its ends, so only the remainder is added. With an end
    // padding of 20 pixels and a gap of 12, the extra is 14, and 6 + 14 gives the 20. A padding
    // smaller than half the gap adds nothing.
    return std::max(0, designPx(frame.endPadding) - designPx(frame.cardGap) / 2);
}

QRect CardListDelegate::cardIn(const Frame& frame, const QRect& row, const QModelIndex& index)
{
    const int side = designPx(frame.sidePadding);
    // Two neighbouring rows contribute one half each. For an odd gap the division drops a pixel on
    // both sides together, and as sizeHint adds the whole gap, that pixel goes to the card's
    // height.
    const int halfGap = designPx(frame.cardGap) / 2;
    // The first and the last card keep the list's padding from its ends.
    const int top = halfGap + (index.row() == 0 ? edgeExtra(frame) : 0);
    // A sole row is both first and last and gets the extra at both ends. An index without a model
    // never counts as last.
    const int bottom =
        halfGap + (index.model() != nullptr && index.row() == index.model()->rowCount() - 1 ? edgeExtra(frame) : 0);
    QRect card = row.adjusted(side, top, -side, -bottom);
    if (frame.capWidth && card.width() > kCardMaxWidth) {
        // setLeft keeps the right edge and so changes the width, which is why setWidth has to
        // follow. A card 1000 wide moves in by 140 and is then cut to 720, leaving 140 on the
        // right too.
        card.setLeft(card.left() + (card.width() - kCardMaxWidth) / 2);
        card.setWidth(kCardMaxWidth);
    }
    return card;
}

QRect CardListDelegate::contentRect(const QRect& row, const QModelIndex& index)
{
    const int padding = designPx(kCardPadding);
    // Uses a default Frame and kCardPadding, not frame_, so it matches cardContent only where a
    // delegate's frame has the same values.
    return cardIn(Frame{}, row, index).adjusted(padding, padding, -padding, -padding);
}

QRect CardListDelegate::cardRect(const QRect& row, const QModelIndex& index) const
{
    return placeCard(row, index);
}

QRect CardListDelegate::placeCard(const QRect& row, const QModelIndex& index) const
{
    return cardIn(frame_, row, index);
}

QRect CardListDelegate::cardContent(const QRect& row, const QModelIndex& index) const
{
    const int x = designPx(frame_.paddingX);
    const int y = designPx(frame_.paddingY);
    return cardRect(row, index).adjusted(x, y, -x, -y);
}

std::vector<CardListDelegate::Action> CardListDelegate::actionsAt(const QStyleOptionViewItem& option,
                                                                  const QModelIndex& index) const
{
    // The rectangle passed on is the one paintContent receives, so buttons can be placed in the
    // same coordinates for drawing and for hits.
    return actions(cardContent(option.rect, index), option, index);
}

std::vector<CardListDelegate::Action> CardListDelegate::actions(const QRect& /*content*/,
                                                                const QStyleOptionViewItem& /*option*/,
                                                                const QModelIndex& /*index*/) const
{
    // Cards have no buttons unless this is overridden. The order returned is the order in which
    // Tab visits them, and names should differ within a card, since presses and marks are matched
    // by name.
    return {};
}

QSize CardListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Starting from 0 leaves a row with its paddings and gap even if contentHeight delivers no
    // value.
    int content = 0;
    toolkit::guard([&] { content = contentHeight(option, index); }, [](const QString&) {});
    const bool first = index.row() == 0;
    const bool last = index.model() != nullptr && index.row() == index.model()->rowCount() - 1;
    // With content of 60, a vertical padding of 12, a gap of 12 and an end extra of 14, all in
    // pixels, the first of several rows is 60 + 24 + 12 + 14 = 110 high. cardIn takes off 20 above
    // and 6 below, which leaves a card of 84.
    return {option.rect.width(),
            content + 2 * designPx(frame_.paddingY) + designPx(frame_.cardGap) +
                (first ? edgeExtra(frame_) : 0) + (last ? edgeExtra(frame_) : 0)};
}

void CardListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect content = cardContent(option.rect, index);
    const double radius = PageMetrics().r(kCardRadius);
    const QPalette& palette = option.palette;
    if (!frame_.interactive) {
        // A plain card, as the kit's Card widget paints one.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(cardRect(option.rect, index)), radius, radius);
        painter->fillPath(shape, palette.color(QPalette::Base));
        painter->restore();
        // A separate save and restore keeps pens, fonts or clips set by paintContent out of
        // whatever is painted next.
        painter->save();
        toolkit::guard([&] { paintContent(*painter, content, option, index); }, [](const QString&) {});
        painter->restore();
        return;
    }
    // Half a pixel inwards puts the centre of a one-pixel line in the middle of a pixel, so
    // straight edges stay sharp and inside the card.
    const QRectF card = QRectF(cardRect(option.rect, index)).adjusted(0.5, 0.5, -0.5, -0.5);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(card, radius, radius);
    painter->fillPath(shape, palette.color(QPalette::Base));
    QColor border = palette.color(QPalette::Mid);
    border.setAlphaF(0.35f);
    if (option.state.testFlag(QStyle::State_MouseOver)) {
        QColor hover = palette.color(QPalette::Link);
        hover.setAlphaF(0.05f);
        painter->fillPath(shape, hover);
        border = palette.color(QPalette::Link);
        border.setAlphaF(0.35f);
    }
    // The focus border needs all three conditions and is applied after hover, so it replaces the
    // hover border on a card that has both.
    const bool focused = option.state.testFlag(QStyle::State_HasFocus) &&
        option.state.testFlag(QStyle::State_Selected) && toolkit::keyboardMarksShown();
    if (focused) {
        border = palette.color(QPalette::Highlight);
        border.setAlphaF(0.8f);
    }
    painter->setPen(QPen(border, focused ? 1.5 : 1.0));
    painter->drawPath(shape);
    painter->restore();

    painter->save();
    toolkit::guard([&] { paintContent(*painter, content, option, index); }, [](const QString&) {});
    painter->restore();

    // The button the keyboard marks in the current card.
    if (option.state.testFlag(QStyle::State_HasFocus) && toolkit::keyboardMarksShown() && !focusedAction_.isEmpty() &&
        index == markedRow_) {
        // The mark is looked up by name because the rectangles are rebuilt on every call. An
        // action that is no longer offered simply gets no ring. This runs after paintContent so
        // that the ring lies on top.
        for (const Action& action : actionsAt(option, index)) {
            if (action.name == focusedAction_) {
                painter->save();
                painter->setRenderHint(QPainter::Antialiasing);
                QColor ring = palette.color(QPalette::Highlight);
                ring.setAlphaF(0.8f);
                painter->setPen(QPen(ring, 1.5));
                painter->setBrush(Qt::NoBrush);
                painter->drawRoundedRect(QRectF(action.rect).adjusted(-2, -2, 2, 2), 4, 4);
                painter->restore();
            }
        }
    }
}

bool CardListDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                   const QModelIndex& index)
{
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease) {
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }
    if (!frame_.interactive) {
        return false;
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) {
        return false;
    }
    const QPoint pos = mouse->position().toPoint();
    const std::vector<Action> buttons = actionsAt(option, index);
    const auto hit = findCardAction(buttons, pos);
    if (type == QEvent::MouseButtonPress) {
        // A press only remembers the button, and nothing is triggered until the release. The name
        // is copied because the vector it comes from ends with this call.
        pressedAction_ = hit != buttons.end() ? hit->name : QString();
        return false;
    }
    // Cleared before any signal goes out, so a slot that leads back here finds no press pending.
    const QString pressed = std::exchange(pressedAction_, QString());
    if (!pressed.isEmpty()) {
        if (hit != buttons.end() && hit->name == pressed) {
            emit actionTriggered(index, pressed);
        }
        // A press on a button that is released elsewhere is used up without effect: dragging off
        // cancels it and does not open the card.
        return true;
    }
    // A row is larger than its card, so a release in the gap or side padding opens nothing.
    if (cardRect(option.rect, index).contains(pos)) {
        emit opened(index);
    }
    return true;
}

bool CardListDelegate::eventFilter(QObject* watched, QEvent* event)
{
    auto* view = qobject_cast<QListView*>(watched);
    // Events are handled only for a list that still uses this delegate. Anything else takes the
    // base class's route.
    if (view == nullptr || view->itemDelegate() != this) {
        // Editors, were there any.
        return QStyledItemDelegate::eventFilter(watched, event);
    }
    if (frame_.interactive) {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (cardKey(view, static_cast<QKeyEvent*>(event))) {
                return true;
            }
            break;
        case QEvent::FocusIn: {
            // Backtab into the list lands on the current card's last button.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            const QModelIndex current = view->currentIndex();
            if (reason == Qt::BacktabFocusReason && current.isValid()) {
                // There is no option from the view here, so one is built. visualRect gives
                // viewport coordinates, the same ones painting and mouse handling use.
                QStyleOptionViewItem option;
                option.initFrom(view);
                option.rect = view->visualRect(current);
                const std::vector<Action> buttons = actionsAt(option, current);
                markAction(view, buttons.empty() ? QString() : buttons.back().name, current);
            }
            break;
        }
        case QEvent::FocusOut:
            // Without this, the old button would still be marked when the focus comes back.
            markAction(view, QString());
            break;
        default:
            break;
        }
    }
    // The view is no editor: the delegate's editor handling stays out.
    return QObject::eventFilter(watched, event);
}

bool CardListDelegate::cardKey(QListView* view, const QKeyEvent* key)
{
    const QModelIndex current = view->currentIndex();
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // The keypad modifier is ignored, but Tab with Ctrl or Alt is left to others.
    const bool tab = key->key() == Qt::Key_Tab && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // Shift+Tab can arrive as Key_Backtab or as Key_Tab with Shift, so both forms count.
    const bool backtab =
        key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && key->modifiers().testFlag(Qt::ShiftModifier));
    if (!current.isValid()) {
        return false;
    }
    // Arrow keys can change the current card while the mark stays behind. Comparing rows makes
    // Enter open the new card instead of triggering a button on the old one.
    const bool marked = !focusedAction_.isEmpty() && markedRow_ == current;
    if (enter || (key->key() == Qt::Key_Space && marked)) {
        // Held down it acts once.
        if (!key->isAutoRepeat()) {
            if (!marked) {
                emit opened(current);
            } else {
                emit actionTriggered(current, focusedAction_);
            }
        }
        // Auto-repeats are swallowed as well, so the view does not act on them. Space without a
        // mark never gets here and stays the list's own key.
        return true;
    }
    if (!tab && !backtab) {
        // The list's own keys; a mark stays with its card.
        return false;
    }
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.rect = view->visualRect(current);
    std::vector<QString> names;
    for (const Action& action : actionsAt(option, current)) {
        names.push_back(action.name);
    }
    const auto at = marked ? std::find(names.begin(), names.end(), focusedAction_) : names.end();
    // -1 stands for the card itself. With two buttons, Tab goes from -1 to 0 to 1 and then leaves
    // the list. Backtab goes from 1 to 0 to -1, which clears the mark, and leaves on the next
    // press. A marked name that has vanished also gives -1, so Tab starts again at the first
    // button.
    const int place = at == names.end() ? -1 : static_cast<int>(at - names.begin());
    const int next = place + (tab ? 1 : -1);
    if (tab && next < static_cast<int>(names.size())) {
        markAction(view, names[static_cast<std::size_t>(next)], current);
        return true;
    }
    if (backtab && place >= 0) {
        markAction(view, next >= 0 ? names[static_cast<std::size_t>(next)] : QString(), current);
        return true;
    }
    // Past the last button, or back from the card: the keyboard leaves the list.
    markAction(view, QString());
    return false;
}

void CardListDelegate::markAction(QListView* view, const QString& action, const QModelIndex& row)
{
    // Skips the repaint when nothing changes, as on losing focus with no mark set.
    if (action == focusedAction_ && row == markedRow_) {
        return;
    }
    focusedAction_ = action;
    // A persistent index follows its row when others are inserted or removed and turns invalid
    // when the row itself goes. An empty action always drops the row, so no row is kept without a
    // name.
    markedRow_ = action.isEmpty() ? QPersistentModelIndex() : QPersistentModelIndex(row);
    // The whole viewport is repainted because the ring may leave one card and appear on another.
    view->viewport()->update();
}

} // namespace veldrun
