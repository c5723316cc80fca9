/*
 * Opens two kinds of choice from a button: a QMenu, and a popup row of icon buttons handed to the
 * overlay service. Both take the same path: a press builds a new list through the subclass's
 * virtual method, an action or icon button carries just its position in that list, and the picked
 * position goes back through choose(). A position means something only against the list built
 * last, so nothing should rebuild the list while a menu or row is showing. Callbacks that may run
 * after the button is gone hold it in a QPointer.
 */
#include "veldrun_client/src/widget/lumo_popup_menu_button.h"

#include "toolkit/src/guard.h"
#include "toolkit/src/keyboard_marks.h"
#include "toolkit/src/overlay_dialog.h"
#include "toolkit/src/overlay_service.h"
#include "toolkit/src/screen_scale.h"
#include "veldrun_client/src/core/global_navigator_key.h"
#include "veldrun_client/src/provider/theme_provider.h"
#include "veldrun_client/src/widget/dialog_card.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_keys.h"
#include "veldrun_client/src/widget/page_scale.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace veldrun {

namespace {

// Scales a length and rounds it to whole pixels, halves away from zero: a scaled 17.5 gives 18.
// Negative results become 0, since the values serve as widget sizes and margins.
int popupMenuScaled(double radiusLength)
{
    return std::max(0, static_cast<int>(std::lround(toolkit::ScreenScale::instance().r(radiusLength))));
}

// The drop-down arrow, turned by half a turn while the menu is open.
class PopupMenuArrow : public QWidget {
public:
    explicit PopupMenuArrow(QWidget* parent) : QWidget(parent)
    {
        // A click on the arrow has to reach the button beneath it, or that part of the button
        // would be dead.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        followScale(this, [this](const PageMetrics&) {
            setFixedSize(popupMenuScaled(PopupMenuButtonBase::kArrowSize),
                         popupMenuScaled(PopupMenuButtonBase::kArrowSize));
        });
    }
    void setTurned(bool turned)
    {
        turned_ = turned;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // With the origin in the middle, the half turn keeps the glyph in place; turned about the
        // top left corner it would land outside the widget. The box below therefore starts at
        // minus half the size.
        painter.translate(width() / 2.0, height() / 2.0);
        if (turned_) {
            painter.rotate(180);
        }
        const double half = width() / 2.0;
        MaterialIcons::paint(painter, material_icons::arrowDropDown, QRectF(-half, -half, width(), height()), width(),
                             currentLKTheme().t1());
    }

private:
    bool turned_ = false;
};

// The row of a horizontal menu: a rounded card in the theme's colours.
class PopupHorizRow : public QWidget {
public:
    explicit PopupHorizRow(QWidget* parent = nullptr) : QWidget(parent) { }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(currentLKTheme().isDark() ? QColor(0xFF1A1A1Au) : QColor(0xFFFEFEFEu));
        // The card stops this far above the widget's lower edge, leaving a clear strip there.
        // openRow() adds the same scaled 2 to the row's height and bottom margin, so the three
        // must change together.
        const int bottom = popupMenuScaled(2);
        const double radius = toolkit::ScreenScale::instance().r(6);
        painter.drawRoundedRect(QRectF(0, 0, width(), height() - bottom), radius, radius);
    }
};

} // namespace

PopupMenuButtonBase::PopupMenuButtonBase(QWidget* parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    // Reached with Tab; a click leaves the keyboard where it is.
    setFocusPolicy(Qt::TabFocus);
    // The layout and the arrow come before followScale(), whose callback dereferences row_.
    row_ = new QHBoxLayout(this);
    row_->setSpacing(0);
    arrow_ = new PopupMenuArrow(this);
    row_->addWidget(arrow_, 0, Qt::AlignVCenter);
    followScale(this, [this](const PageMetrics&) {
        row_->setContentsMargins(popupMenuScaled(4), 0, popupMenuScaled(2), 0);
        // Equal minimum and maximum heights fix the height, while the width may vary: unscaled, 30
        // high and 30 to 80 wide.
        setMinimumSize(popupMenuScaled(kMinSize), popupMenuScaled(kMinSize));
        setMaximumSize(popupMenuScaled(kMaxWidth), popupMenuScaled(kMinSize));
        updateGeometry();
    });
    connect(this, &QAbstractButton::clicked, this,
            [this] { toolkit::guard([this] { openMenu(); }, toolkit::Dropped{"opening a menu"}); });
}

// Deletes the previous child and takes ownership of the new one; null leaves the arrow alone.
// Index 0 keeps the child to the left of the arrow, which the constructor added first.
void PopupMenuButtonBase::setChild(QWidget* child)
{
    if (child_ != nullptr) {
        row_->removeWidget(child_);
        delete child_;
    }
    child_ = child;
    if (child_ != nullptr) {
        child_->setParent(this);
        child_->setAttribute(Qt::WA_TransparentForMouseEvents);
        row_->insertWidget(0, child_, 0, Qt::AlignVCenter);
    }
    updateGeometry();
}

QMenu* PopupMenuButtonBase::menu() const
{
    return menu_.data();
}

// A maximum below the minimum is raised to it: (120, 100) is stored as 120 and 120. The values are
// read when the next menu is built, so an open menu keeps its width.
void PopupMenuButtonBase::setMenuWidth(double minWidth, double maxWidth)
{
    menuMinWidth_ = minWidth;
    menuMaxWidth_ = std::max(minWidth, maxWidth);
}

// Fits the layout's wish into the scaled bounds: unscaled, a wish of 120 gives 80 and one of 20
// gives 30.
QSize PopupMenuButtonBase::sizeHint() const
{
    const QSize hint = row_->sizeHint();
    return {std::clamp(hint.width(), minimumWidth(), maximumWidth()), popupMenuScaled(kMinSize)};
}

// Ignores a repeated state, so menuOpenChanged is emitted once per change even though both closing
// and choosing report the menu as shut.
void PopupMenuButtonBase::setOpen(bool open)
{
    if (open_ == open) {
        return;
    }
    open_ = open;
    // The cast holds because the constructor puts nothing but a PopupMenuArrow in arrow_; the
    // header can't name that type, which is local to this file.
    static_cast<PopupMenuArrow*>(arrow_)->setTurned(open);
    emit menuOpenChanged(open);
}

void PopupMenuButtonBase::openMenu()
{
    // Built before anything else is touched: with no entries, a menu already open stays as it is.
    const std::vector<EntryView> entries = buildEntries();
    if (entries.empty()) {
        return;
    }
    if (menu_) {
        // Closing a visible menu emits aboutToHide, which sets the state to shut. Without that,
        // setOpen(true) below would find no change and emit nothing.
        menu_->close();
        menu_->deleteLater();
    }
    const LKTheme& theme = currentLKTheme();
    const PageMetrics metrics;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("popupMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QColor hover = theme.isDark() ? QColor(0xFF333333u) : QColor(0xFFE9E9E9u);
    menu->setStyleSheet(
        QStringLiteral("QMenu { background: %1; border: 1px solid %2; border-radius: 6px; padding: 4px 0; }"
                       "QMenu::item { color: %3; min-height: %4px; padding: 0 12px 0 8px; }"
                       "QMenu::item:selected { background: %5; }"
                       "QMenu::item:checked { font-weight: 600; }")
            .arg(theme.cardBg().name(), theme.dividerLine().name(), theme.t1().name())
            .arg(metrics.hi(kItemHeight) - 8)
            .arg(hover.name()));
    menu->setMinimumWidth(qRound(menuMinWidth_));
    menu->setMaximumWidth(qRound(menuMaxWidth_));
    QAction* current = nullptr;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        QAction* action = menu->addAction(entries[i].icon, entries[i].text);
        // The position in `entries` is the action's only link to its value; choose() gets it back.
        action->setData(static_cast<int>(i));
        if (entries[i].current) {
            // When several entries are marked current, the last one wins.
            current = action;
        }
    }
    if (current != nullptr) {
        menu->setActiveAction(current);
    }
    QPointer<PopupMenuButtonBase> self(this);
    connect(menu, &QMenu::aboutToHide, this, [this] { setOpen(false); });
    connect(menu, &QMenu::triggered, this, [self](QAction* action) {
        if (!self) {
            return;
        }
        // Usually aboutToHide has done this already, and the call then changes nothing.
        self->setOpen(false);
        const int index = action->data().toInt();
        toolkit::guard([&] { self->choose(index); }, toolkit::Dropped{"a menu choice"});
    });
    menu_ = menu;
    setOpen(true);
    // popup() returns at once, so the outcome arrives through the signals connected above. Given
    // an action, QMenu lines that action up with the point instead of its own top left corner;
    // null means no entry is current.
    menu->popup(mapToGlobal(QPoint(0, height() + metrics.hi(menuOffset_))), current);
}

void PopupMenuButtonBase::keyPressEvent(QKeyEvent* event)
{
    // Keys not taken here go on to QAbstractButton, which handles Space.
    if (!clickOnEnter(this, event)) {
        QAbstractButton::keyPressEvent(event);
    }
}

// Paints nothing at rest. Hover or a keyboard focus mark gives a faint tint (alpha 18 of 255), a
// press twice that; the child and the arrow are widgets of their own and draw on top.
void PopupMenuButtonBase::paintEvent(QPaintEvent*)
{
    if (!isDown() && !underMouse() && !toolkit::showsFocusMark(this)) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = currentLKTheme().t1();
    fill.setAlpha(isDown() ? 36 : 18);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
}

PopupHorizMenuButtonBase::PopupHorizMenuButtonBase(Icon icon, QString tag, QWidget* parent)
    : ShrinkIconButton(std::move(icon), {}, parent),
      tag_(std::move(tag))
{
    setOnPressed([this] { openRow(); });
}

QColor PopupHorizMenuButtonBase::currentItemBackground()
{
    return currentLKTheme().isDark() ? QColor(0xFF333333u) : QColor(0xFFE9E9E9u);
}

// Shows a new row attached to this button, or does nothing without an overlay. The previous row is
// closed first, because row_ is about to point to the new one.
void PopupHorizMenuButtonBase::openRow()
{
    toolkit::OverlayService* overlay = globalNavigatorKey().overlay();
    if (overlay == nullptr) {
        return;
    }
    closeDialog(row_);
    auto* row = new PopupHorizRow;
    row->setObjectName(QStringLiteral("popupHorizRow"));
    auto* layout = new QHBoxLayout(row);
    // Unscaled, the row is 34 high: a 32 card and the 2 strip below it. The bottom margin of 4
    // covers that strip plus 2 inside the card, so the icons are centred on the card and not on
    // the widget.
    layout->setContentsMargins(popupMenuScaled(4), popupMenuScaled(2), popupMenuScaled(4),
                               popupMenuScaled(2) + popupMenuScaled(2));
    layout->setSpacing(0);
    row->setFixedHeight(popupMenuScaled(kRowHeight) + popupMenuScaled(2));
    const std::vector<ItemView> items = buildItems();
    QPointer<PopupHorizMenuButtonBase> self(this);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const ItemView& item = items[i];
        // Captured by value, since the lambda runs long after the loop and its `item` reference
        // are gone.
        const int index = static_cast<int>(i);
        auto* button = new ShrinkIconButton(item.icon, [self, index] {
            if (!self) {
                return;
            }
            // Choosing may delete the button: its row is closed all the same.
            const QPointer<toolkit::OverlayDialog> shown = self->row_;
            self->choose(index);
            closeDialog(shown);
        });
        button->setObjectName(item.key);
        button->setPadding(item.padding);
        button->setColor(item.color);
        button->setBackground(item.current ? std::optional<QColor>(currentItemBackground()) : std::nullopt);
        layout->addWidget(button, 0, Qt::AlignVCenter);
    }
    row_ = overlay->showPopup(row, this, tag_);
}

} // namespace veldrun
