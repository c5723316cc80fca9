/*
 * Turns a past training session into a painted card whose height follows its width. setSession()
 * keeps a copy of the session and derives the texts from it; measuring and painting read those
 * texts, while open() takes the id from the copy. Measured heights are kept per width, so whatever
 * changes the texts, the font or the scale has to clear them before the layout asks again. Mouse
 * events act only inside cardRect(), and mouse and keys both end in open().
 */
#include "veldrun_client/src/pages/training/training_history_item.h"

#include "toolkit/src/guard.h"
#include "toolkit/src/keyboard_marks.h"
#include "toolkit/src/router.h"
#include "toolkit/src/screen_scale.h"
#include "veldrun_client/src/chart/training_figures.h"
#include "veldrun_client/src/chart/training_session_card.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/model/training/training_session_model.h"
#include "veldrun_client/src/widget/page_keys.h"
#include "veldrun_client/src/widget/page_scale.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace veldrun {

TrainingHistoryItem::TrainingHistoryItem(const PageContext& context, QWidget* parent)
    : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("trainingHistoryItem"));
    // As high as its card: a short list leaves the room under its rows.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setFocusPolicy(Qt::TabFocus);
    // Without tracking, moves arrive only while a button is held, and the hover would not follow
    // the pointer between margin and card.
    setMouseTracking(true);
    // Its lengths and fonts are the window's design sizes: measured anew
    // (first) and laid out again when the scale changes.
    connect(&toolkit::ScreenScale::instance(), &toolkit::ScreenScale::changed, this, [this] { heights_.clear(); });
    refitOnScale(this);
}

TrainingHistoryItem::~TrainingHistoryItem() = default;

void TrainingHistoryItem::setSession(const TrainingSessionModel& session)
{
    // The copy lets a language change build the texts again without the caller.
    session_ = std::make_unique<TrainingSessionModel>(session);
    figures_ = historyRowFigures(session);
    setToolTip(figures_.title);
    // Cleared before updateGeometry(), so the layout measures the new texts instead of reusing the
    // old card's heights.
    heights_.clear();
    updateGeometry();
    update();
}

QRect TrainingHistoryItem::cardRect() const
{
    return TrainingSessionCard::cardIn(rect());
}

int TrainingHistoryItem::heightForWidth(int width) const
{
    // Layouts ask again and again over a pass, at a few widths; the texts
    // are measured once a width.
    for (const auto& [at, height] : heights_) {
        if (at == width) {
            return height;
        }
    }
    const int height = TrainingSessionCard::height(font(), width, figures_);
    // The entry added first goes, however recently it was read: with 300, 320, 340, 360, 380 and
    // 400 kept, asking for 420 drops 300.
    if (heights_.size() >= kHeightsKept) {
        heights_.erase(heights_.begin());
    }
    heights_.emplace_back(width, height);
    return height;
}

QSize TrainingHistoryItem::sizeHint() const
{
    // Width 0 leaves the width to the layout; the height is the one for the current width, so it
    // changes with each resize.
    return {0, heightForWidth(width())};
}

QSize TrainingHistoryItem::minimumSizeHint() const
{
    return sizeHint();
}

void TrainingHistoryItem::paintEvent(QPaintEvent* /*event*/)
{
    if (!session_) {
        return;
    }
    toolkit::guard(
        [&] {
            QPainter painter(this);
            TrainingSessionCard::paint(painter, rect(), figures_, palette(), font(),
                                       {.hovered = hovered_, .pressed = pressed_, .focused = toolkit::showsFocusMark(this)});
        },
        toolkit::Dropped{"painting a training session"});
}

void TrainingHistoryItem::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        if (session_) {
            // The texts are stored already translated, so they are rebuilt; a font change below
            // only needs new heights.
            figures_ = historyRowFigures(*session_);
        }
        heights_.clear();
        updateGeometry();
        update();
    } else if (event->type() == QEvent::FontChange) {
        heights_.clear();
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

void TrainingHistoryItem::open()
{
    if (session_) {
        context_.router().push(AppLocations::trainingReview(QString::fromStdString(session_->id())));
    }
}

void TrainingHistoryItem::setHovered(bool hovered)
{
    // Moves come in a stream; only a real change sets the cursor and repaints.
    if (hovered != hovered_) {
        hovered_ = hovered;
        setCursor(hovered ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
}

void TrainingHistoryItem::mousePressEvent(QMouseEvent* event)
{
    // The margins around the card are no part of it.
    if (event->button() != Qt::LeftButton || !cardRect().contains(event->position().toPoint())) {
        event->ignore();
        return;
    }
    pressed_ = true;
    update();
    event->accept();
}

void TrainingHistoryItem::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressed_) {
        event->ignore();
        return;
    }
    pressed_ = false;
    update();
    event->accept();
    // Qt sends the release to the pressed widget even when the pointer has left it, so dragging
    // off the card before letting go cancels the click.
    if (cardRect().contains(event->position().toPoint())) {
        open();
    }
}

void TrainingHistoryItem::mouseMoveEvent(QMouseEvent* event)
{
    setHovered(cardRect().contains(event->position().toPoint()));
    QWidget::mouseMoveEvent(event);
}

void TrainingHistoryItem::keyPressEvent(QKeyEvent* event)
{
    if (!clickOnKey(event, [this] { open(); })) {
        QWidget::keyPressEvent(event);
    }
}

void TrainingHistoryItem::focusInEvent(QFocusEvent* event)
{
    update();
    QWidget::focusInEvent(event);
}

void TrainingHistoryItem::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

void TrainingHistoryItem::enterEvent(QEnterEvent* event)
{
    setHovered(cardRect().contains(event->position().toPoint()));
    QWidget::enterEvent(event);
}

void TrainingHistoryItem::leaveEvent(QEvent* event)
{
    setHovered(false);
    // A release that comes after this finds no press and opens nothing.
    pressed_ = false;
    QWidget::leaveEvent(event);
}

// A new width may need another height.
void TrainingHistoryItem::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Asking only on a difference lets the layout settle: if a narrower width needs 110 and the
    // item is 90 high, it asks once, gets 110, and the next resize matches.
    if (heightForWidth(width()) != height()) {
        updateGeometry();
    }
}

} // namespace veldrun
