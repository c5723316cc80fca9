/*
 * Wraps a list view with a pull-to-refresh header and a footer for loading further pages. Mouse
 * and wheel events reach eventFilter(), which turns them into a pull distance; a pull that is long
 * enough ends in startRefresh() and refreshRequested(), and finishRefresh() closes it. Scrolling,
 * model changes and resizes all go through scheduleCheck() to checkNearEnd(), which emits
 * nearEnd() when another page is due. The two sides meet in supersedeLoadMore(): a refresh drops
 * the page load under way, and pageRequest_ tells late answers from current ones. header_ and
 * footer_ change only through setHeader() and setFooter(), which keep the widgets in step.
 */
#include "toolkit/src/refreshable_list.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace toolkit {

namespace {
// A drag starts pulling once it has moved this far down.
constexpr int kDragSlop = 6;
// Pull distance of one wheel notch.
constexpr int kWheelNotchPull = 35;

// One look shared by all lists, built on first use and returned by reference so that
// setDefaultLook() can replace it.
RefreshableList::Look& defaultLook()
{
    static RefreshableList::Look look;
    return look;
}

RefreshableList::Texts defaultTexts()
{
    const RefreshableList::Look& look = defaultLook();
    // Asks the look's function each time instead of keeping its result, so a language change gets
    // fresh texts.
    return look.texts ? look.texts() : RefreshableList::Texts{};
}
} // namespace

// A list takes its spinner once, in build(), so a later look does not change it. Its texts are
// read again on a language change, unless setTexts() gave it its own.
void RefreshableList::setDefaultLook(Look look)
{
    defaultLook() = std::move(look);
}

// The list view itself, subclassed to reach its protected layout calls and to lengthen its scroll
// range by the room for a footer that scrolls with the rows.
class RefreshableList::View : public QListView {
public:
    explicit View(RefreshableList* owner, QWidget* parent) : QListView(parent), owner_(owner) {}

    // Lays out pending rows now, so the scroll range is current.
    void settle() { executeDelayedItemsLayout(); }

    // Room after the last row that the scroll range takes in.
    void setTrailingSpace(int space)
    {
        if (space != trailing_) {
            trailing_ = space;
            updateGeometries();
        }
    }

protected:
    void updateGeometries() override
    {
        // The rows' own range would clamp a position inside the trailing room.
        const int position = verticalScrollBar()->value();
        QListView::updateGeometries();
        if (trailing_ > 0) {
            QScrollBar* bar = verticalScrollBar();
            // Rows 1000 high with 40 of trailing room in a viewport of 400 scroll to 640 instead
            // of 600.
            bar->setRange(0, std::max(0, contentsSize().height() + trailing_ - viewport()->height()));
            bar->setValue(std::min(position, bar->maximum()));
        }
        // The last row may have moved with the new geometry, and the footer has to follow it.
        owner_->placeFooter();
    }

private:
    RefreshableList* owner_;
    int trailing_ = 0;
};

RefreshableList::PageRequest::PageRequest(RefreshableList* list, std::uint64_t number) : list_(list), number_(number)
{
}

// The list raises its number for each page it asks for and whenever a load is superseded. If a
// page got number 5 and a refresh then raised it to 6, finish() on the old request does nothing.
bool RefreshableList::PageRequest::isCurrent() const
{
    return list_ && list_->pageRequest_ == number_;
}

void RefreshableList::PageRequest::finish(bool success) const
{
    if (isCurrent()) {
        list_->finishLoadMore(success);
    }
}

RefreshableList::RefreshableList(QWidget* parent) : RefreshableList(PageClock::system(), parent) {}

// The clock must outlive the list, which starts its header timers on it.
RefreshableList::RefreshableList(PageClock& clock, QWidget* parent) : QWidget(parent), clock_(clock)
{
    build();
}

RefreshableList::~RefreshableList() = default;

void RefreshableList::build()
{
    texts_ = defaultTexts();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    headerLabel_ = new QLabel(this);
    headerLabel_->setObjectName(QStringLiteral("refreshHeader"));
    headerLabel_->setTextFormat(Qt::PlainText);
    headerLabel_->setAlignment(Qt::AlignCenter);
    // The header starts folded; from here on setHeader() opens and closes it through its fixed
    // height.
    headerLabel_->setFixedHeight(0);
    headerLabel_->hide();
    layout->addWidget(headerLabel_);

    body_ = new QStackedWidget(this);
    view_ = new View(this, body_);
    view_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view_->setFrameShape(QFrame::NoFrame);
    body_->addWidget(view_);
    layout->addWidget(body_, 1);

    // The trailing row: the spinner and its text, centred.
    footerRow_ = new QWidget(this);
    footerRow_->setObjectName(QStringLiteral("loadMoreFooter"));
    auto* row = new QHBoxLayout(footerRow_);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(8);
    row->addStretch(1);
    // The spinner is optional, so each later use of footerSpinner_ checks for null.
    if (const Look& look = defaultLook(); look.spinner) {
        footerSpinner_ = look.spinner(footerRow_);
    }
    if (footerSpinner_ != nullptr) {
        footerSpinner_->setObjectName(QStringLiteral("loadMoreSpinner"));
        row->addWidget(footerSpinner_, 0, Qt::AlignVCenter);
    }
    footerLabel_ = new QLabel(footerRow_);
    footerLabel_->setObjectName(QStringLiteral("loadMoreText"));
    footerLabel_->setTextFormat(Qt::PlainText);
    footerLabel_->setAlignment(Qt::AlignCenter);
    row->addWidget(footerLabel_, 0, Qt::AlignVCenter);
    row->addStretch(1);
    footerRow_->hide();
    layout->addWidget(footerRow_);

    // Mouse and wheel events over the rows go to the viewport, not to the view, so the filter
    // belongs there.
    watchForPull(view_->viewport());
    QScrollBar* bar = view_->verticalScrollBar();
    // After a failed load only a real scroll may allow another try. If the last value was 640 and
    // the maximum drops to 600, the bar moves to 600 by itself; 640 is above the maximum, so
    // waitForScroll_ stays set.
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
        // A value the range pulled back (the view grew, e.g. as the trailing
        // row went) is no scroll.
        if (lastScrollValue_ <= bar->maximum()) {
            waitForScroll_ = false;
        }
        lastScrollValue_ = value;
        placeFooter();
        scheduleCheck();
    });
    // The distance to the end can change without any scrolling, for example when rows are laid out
    // or the view grows.
    connect(bar, &QScrollBar::rangeChanged, this, &RefreshableList::scheduleCheck);
}

void RefreshableList::setModel(QAbstractItemModel* model)
{
    if (model_) {
        // Drops every connection from the old model to this list, so its later changes no longer
        // touch the footer or the body.
        disconnect(model_, nullptr, this, nullptr);
    }
    model_ = model;
    view_->setModel(model);
    if (model != nullptr) {
        connect(model, &QAbstractItemModel::rowsInserted, this, &RefreshableList::onRowsAppended);
        connect(model, &QAbstractItemModel::rowsRemoved, this, [this] {
            updateBody();
            scheduleCheck();
        });
        connect(model, &QAbstractItemModel::modelReset, this, [this] {
            // The reset replaced the rows that a load or a failure belonged to, so neither may
            // hold back the next check.
            loadingMore_ = false;
            waitForScroll_ = false;
            setFooter(hasMore_ ? FooterState::Idle : FooterState::NoMore);
            updateBody();
            scheduleCheck();
        });
        connect(model, &QAbstractItemModel::layoutChanged, this, &RefreshableList::scheduleCheck);
    }
    loadingMore_ = false;
    updateBody();
    scheduleCheck();
}

QListView* RefreshableList::view() const
{
    return view_;
}

void RefreshableList::setEmptyState(QWidget* widget)
{
    if (empty_) {
        body_->removeWidget(empty_);
        // Deleted from the event loop, not at once, so the widget may be replaced from within one
        // of its own handlers.
        empty_->deleteLater();
    }
    empty_ = widget;
    if (widget != nullptr) {
        body_->addWidget(widget);
        watchForPull(widget);
    }
    updateBody();
}

bool RefreshableList::isEmptyStateShown() const
{
    return empty_ && body_->currentWidget() == empty_;
}

void RefreshableList::triggerRefresh()
{
    if (!isRefreshing()) {
        startRefresh();
    }
}

// Ends a refresh by showing its result for kResultDuration and then folding the header. Does
// nothing when no refresh runs, so a second call cannot bring the result back.
void RefreshableList::finishRefresh(bool success)
{
    if (!isRefreshing()) {
        return;
    }
    setHeader(success ? HeaderState::Succeeded : HeaderState::Failed);
    headerTimer_ = clock_.startOnce(kResultDuration, [this] { setHeader(HeaderState::Idle); });
    // Checks during the refresh gave up early, so the end of the list has to be looked at again.
    scheduleCheck();
}

// checkNearEnd() raises the number before it emits nearEnd(), so a slot called directly by that
// signal gets the request for the very page asked for.
RefreshableList::PageRequest RefreshableList::pageRequest()
{
    return {this, pageRequest_};
}

// Ends a page load that brought no rows or failed; inserted rows end it by themselves in
// onRowsAppended(), after which this call does nothing. After a success that added no rows, call
// setHasMore(false) first, or the next check may ask for a page again.
void RefreshableList::finishLoadMore(bool success)
{
    if (!loadingMore_) {
        return;
    }
    loadingMore_ = false;
    if (success) {
        setFooter(hasMore_ ? FooterState::Idle : FooterState::NoMore);
        scheduleCheck();
    } else {
        // Without this the next check would find the end still near and repeat the failed load at
        // once, over and over.
        waitForScroll_ = true;
        setFooter(FooterState::Failed);
    }
}

// Holds back page loads while the rows are being replaced from elsewhere: the start drops a load
// under way, the end checks whether a page is due.
void RefreshableList::setReloading(bool reloading)
{
    if (reloading == reloading_) {
        return;
    }
    reloading_ = reloading;
    if (reloading) {
        supersedeLoadMore();
    } else {
        scheduleCheck();
    }
}

void RefreshableList::supersedeLoadMore()
{
    // A late end of the superseded request is no longer current.
    ++pageRequest_;
    loadingMore_ = false;
    waitForScroll_ = false;
    if (footer_ == FooterState::Loading || footer_ == FooterState::Failed) {
        setFooter(hasMore_ ? FooterState::Idle : FooterState::NoMore);
    }
}

void RefreshableList::setHasMore(bool hasMore)
{
    hasMore_ = hasMore;
    // A load under way keeps its footer; whichever call ends it picks Idle or NoMore from the new
    // hasMore_.
    if (!loadingMore_) {
        setFooter(hasMore ? FooterState::Idle : FooterState::NoMore);
    }
    scheduleCheck();
}

void RefreshableList::setTexts(const Texts& texts)
{
    // From now on a language change leaves the texts alone; the caller has to set translated ones.
    ownTexts_ = true;
    texts_ = texts;
    // Entering the current states again writes the new texts into the labels.
    setHeader(header_);
    setFooter(footer_);
}

void RefreshableList::setFooterNotesShown(bool shown)
{
    footerNotes_ = shown;
    setFooter(footer_);
}

void RefreshableList::setFooterInList(bool inList)
{
    if (inList == footerInList_) {
        return;
    }
    footerInList_ = inList;
    if (inList) {
        layout()->removeWidget(footerRow_);
        // As a child of the viewport the row is clipped to the list and can be moved along with
        // the rows.
        footerRow_->setParent(view_->viewport());
    } else {
        footerRow_->setParent(this);
        layout()->addWidget(footerRow_);
        // Outside the list setFooter() does not touch the trailing room, so it has to go here.
        view_->setTrailingSpace(0);
    }
    // setParent() hides a widget, so the footer's visibility has to be worked out again.
    setFooter(footer_);
}

// Follows pulls over the rows or the empty state. Events that belong to a pull are consumed, so
// the view neither scrolls nor selects by them; the others go on as usual.
bool RefreshableList::eventFilter(QObject* watched, QEvent* event)
{
    const bool onEmpty = empty_ && watched == empty_;
    const bool body = watched == view_->viewport() || onEmpty;
    // Comes before the pull checks because a resize matters for page loads even when pulling is
    // off.
    if (body && event->type() == QEvent::Resize) {
        scheduleCheck();
    }
    if (!body || !pullEnabled_ || (onEmpty && !emptyPulled_)) {
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A pull can start only from an idle header with the list at its top; otherwise the drag
        // stays the view's own.
        pressed_ = mouse->button() == Qt::LeftButton && header_ == HeaderState::Idle && atTop();
        pulling_ = false;
        pressY_ = qRound(mouse->position().y());
        break;
    }
    case QEvent::MouseMove: {
        if (!pressed_) {
            break;
        }
        const int dy = qRound(static_cast<QMouseEvent*>(event)->position().y()) - pressY_;
        // With a press at y 100, a move to 106 is still within the slop and 107 starts the pull at
        // a distance of 7.
        if (!pulling_ && dy > kDragSlop) {
            pulling_ = true;
        }
        if (pulling_) {
            // Dragging back above the press folds the header, but pulling_ stays set, so the same
            // drag can open it again.
            setPull(std::max(0, dy));
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        if (pressed_) {
            pressed_ = false;
            if (pulling_) {
                pulling_ = false;
                releasePull();
                return true;
            }
        }
        break;
    case QEvent::Wheel: {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        // Touchpads may report pixels, which are used as they are. Wheels report 120 per notch,
        // which becomes 35 pixels; half a notch becomes 17.
        const int dy = !wheel->pixelDelta().isNull() ? wheel->pixelDelta().y()
                                                     : wheel->angleDelta().y() * kWheelNotchPull / 120;
        const bool pullingByWheel = pull_ > 0 && !pressed_;
        if (header_ == HeaderState::Idle && dy > 0 && atTop()) {
            setPull(pull_ + dy);
        } else if (pullingByWheel && (header_ == HeaderState::Pulling || header_ == HeaderState::Armed)) {
            // Once a wheel pull has begun, turning back shortens it instead of scrolling the rows.
            setPull(std::max(0, pull_ + dy));
        } else if (header_ != HeaderState::Pulling && header_ != HeaderState::Armed) {
            break;
        }
        // A wheel has no release, so the pull fires as soon as it is long enough. A shorter one
        // gets a new timer with each turn and folds once the wheel has rested for kWheelSettle.
        if (pull_ >= kTriggerDistance) {
            releasePull();
        } else if (pull_ > 0) {
            headerTimer_ = clock_.startOnce(kWheelSettle, [this] { releasePull(); });
        }
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void RefreshableList::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // checkNearEnd() gives up while the list is hidden, so a check that was due then is made up
    // for here.
    scheduleCheck();
}

void RefreshableList::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && !ownTexts_) {
        texts_ = defaultTexts();
        setHeader(header_);
        setFooter(footer_);
    }
}

void RefreshableList::watchForPull(QWidget* widget)
{
    widget->installEventFilter(this);
}

bool RefreshableList::atTop() const
{
    if (isEmptyStateShown()) {
        // The empty state does not scroll, so a pull may start anywhere on it.
        return true;
    }
    const QScrollBar* bar = view_->verticalScrollBar();
    return bar->value() <= bar->minimum();
}

void RefreshableList::setPull(int distance)
{
    // Set before setHeader(), which takes the header's height from it.
    pull_ = distance;
    setHeader(distance >= kTriggerDistance ? HeaderState::Armed
              : distance > 0               ? HeaderState::Pulling
                                           : HeaderState::Idle);
}

void RefreshableList::releasePull()
{
    headerTimer_.reset();
    if (pull_ >= kTriggerDistance) {
        startRefresh();
    } else {
        setPull(0);
    }
}

// The common start for pulls and triggerRefresh(). All state is settled before the signal goes
// out, so a slot that calls finishRefresh() directly finds the refresh running.
void RefreshableList::startRefresh()
{
    supersedeLoadMore();
    // The timer of an earlier result would otherwise fold the header in the middle of this
    // refresh.
    headerTimer_.reset();
    pull_ = 0;
    setHeader(HeaderState::Refreshing);
    emit refreshRequested();
}

void RefreshableList::setHeader(HeaderState state)
{
    header_ = state;
    // The height while refreshing and for the result; during a pull the header follows the
    // distance, up to twice this height.
    int height = kTriggerDistance;
    switch (state) {
    case HeaderState::Idle:
        height = 0;
        break;
    case HeaderState::Pulling:
        headerLabel_->setText(texts_.pull);
        height = std::min(pull_, 2 * kTriggerDistance);
        break;
    case HeaderState::Armed:
        headerLabel_->setText(texts_.release);
        height = std::min(pull_, 2 * kTriggerDistance);
        break;
    case HeaderState::Refreshing:
        headerLabel_->setText(texts_.refreshing);
        break;
    case HeaderState::Succeeded:
        headerLabel_->setText(texts_.refreshed);
        break;
    case HeaderState::Failed:
        headerLabel_->setText(texts_.refreshFailed);
        break;
    }
    headerLabel_->setFixedHeight(height);
    headerLabel_->setVisible(height > 0);
    // The start and end of a refresh decide whether an empty list shows its empty state, so the
    // body is chosen again.
    updateBody();
}

void RefreshableList::setFooter(FooterState state)
{
    footer_ = state;
    switch (state) {
    case FooterState::Idle:
        break;
    case FooterState::Loading:
        footerLabel_->setText(texts_.loading);
        break;
    case FooterState::NoMore:
        footerLabel_->setText(texts_.noMore);
        break;
    case FooterState::Failed:
        footerLabel_->setText(texts_.loadFailed);
        break;
    }
    if (footerSpinner_ != nullptr) {
        footerSpinner_->setVisible(state == FooterState::Loading);
    }
    if (footerInList_) {
        // The spinner alone, as the list's last row.
        footerLabel_->setVisible(footerSpinner_ == nullptr);
        const bool shown = state == FooterState::Loading;
        const QScrollBar* bar = view_->verticalScrollBar();
        // Read before the trailing room is added: the longer range would make a list at its end
        // look as if it were not. With value and maximum at 600, a spinner row of 40 moves both to
        // 640.
        const bool atEnd = bar->value() >= bar->maximum();
        footerRow_->setVisible(shown);
        view_->setTrailingSpace(shown ? footerRow_->sizeHint().height() : 0);
        // A list scrolled to its end shows the spinner.
        if (shown && atEnd) {
            view_->verticalScrollBar()->setValue(bar->maximum());
        }
        // Needed after setVisible(), because placeFooter() skips a hidden row.
        placeFooter();
        return;
    }
    footerLabel_->setVisible(!footerLabel_->text().isEmpty());
    // An empty list gets no note that there is nothing more, but a failed load is reported even
    // without rows.
    const bool hasRows = model_ && model_->rowCount(view_->rootIndex()) > 0;
    const bool shown =
        (state == FooterState::Loading && (footerSpinner_ != nullptr || !footerLabel_->text().isEmpty())) ||
        (footerNotes_ && !footerLabel_->text().isEmpty() &&
         (state == FooterState::Failed || (state == FooterState::NoMore && hasRows)));
    footerRow_->setVisible(shown);
}

void RefreshableList::placeFooter()
{
    if (!footerInList_ || !footerRow_->isVisibleTo(view_->viewport())) {
        return;
    }
    const int rows = model_ ? model_->rowCount(view_->rootIndex()) : 0;
    // visualRect() is relative to the viewport and so changes with every scroll. QRect's bottom()
    // is the last pixel inside: a row from 360 with height 40 ends at 399, and the footer starts
    // at 400.
    const int top = rows > 0 ? view_->visualRect(model_->index(rows - 1, 0, view_->rootIndex())).bottom() + 1 : 0;
    footerRow_->setGeometry(0, top, view_->viewport()->width(), footerRow_->sizeHint().height());
}

void RefreshableList::updateBody()
{
    const bool noRows = !model_ || model_->rowCount(view_->rootIndex()) == 0;
    // During a refresh the view stays up even without rows; the empty state returns once the
    // refresh ends with none.
    QWidget* shown = empty_ && noRows && !isRefreshing() ? empty_.data() : view_;
    if (body_->currentWidget() != shown) {
        body_->setCurrentWidget(shown);
    }
}

// Merges any number of requests into one check on the next pass of the event loop, so a burst of
// model and scroll signals cannot ask for several pages.
void RefreshableList::scheduleCheck()
{
    if (checkQueued_) {
        return;
    }
    checkQueued_ = true;
    // After the view has taken in the model's change.
    QTimer::singleShot(0, this, &RefreshableList::checkNearEnd);
}

void RefreshableList::checkNearEnd()
{
    // Cleared first, so that changes made during this check can queue the next one.
    checkQueued_ = false;
    if (!model_ || !isVisible() || !hasMore_ || loadingMore_ || waitForScroll_ || isRefreshing() || reloading_ ||
        model_->rowCount(view_->rootIndex()) == 0) {
        return;
    }
    // The view lays out new rows lazily; without this the range could still be that of the old
    // rows and the end would seem near.
    view_->settle();
    const QScrollBar* bar = view_->verticalScrollBar();
    // Rows that do not fill the view leave a distance of 0, so pages go on being asked for until
    // they do or hasMore_ is false.
    if (bar->maximum() - bar->value() > nearEndDistance_) {
        return;
    }
    // Set before the signal, so a slot that inserts rows or finishes the load directly finds it
    // running and can end it.
    loadingMore_ = true;
    ++pageRequest_;
    setFooter(FooterState::Loading);
    emit nearEnd();
}

// Any inserted rows count as the page asked for, wherever they go in the model. The check that
// follows may ask for the next page if the end is still near.
void RefreshableList::onRowsAppended()
{
    if (loadingMore_) {
        loadingMore_ = false;
        setFooter(hasMore_ ? FooterState::Idle : FooterState::NoMore);
    }
    updateBody();
    scheduleCheck();
}

} // namespace toolkit
