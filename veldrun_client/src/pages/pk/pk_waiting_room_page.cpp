/*
 * Shows a private room's code with a countdown while the user waits for an opponent, and leaves
 * when the room ends. Two things drive it: the PK state, watched by watchRoom() and handled in
 * onStatusChanged(), and a one-second timer that calls tick(). The user's own exit goes through
 * showCancelDialog() to dissolveRoom(), where an expired countdown ends up too. dissolving_ keeps
 * these routes apart: while it is set, status changes and new dialogs are ignored and
 * dissolveRoom() decides what happens to the page.
 */
#include "veldrun_client/src/pages/pk/pk_waiting_room_page.h"

#include "toolkit/src/guard.h"
#include "toolkit/src/overlay_dialog.h"
#include "toolkit/src/page_clock.h"
#include "toolkit/src/router.h"
#include "veldrun_client/src/core/busy_cover.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/pages/pk/pk_widgets.h"
#include "veldrun_client/src/provider/share_util.h"
#include "veldrun_client/src/widget/alert_dialog.h"
#include "veldrun_client/src/widget/app_button.h"
#include "veldrun_client/src/widget/loading_widget.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_app_bar.h"
#include "veldrun_client/src/widget/page_column.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/page_scale.h"
#include "veldrun_client/src/widget/page_start.h"
#include "veldrun_client/src/widget/page_toast.h"
#include "veldrun_client/src/widget/scroll_column.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <limits>

namespace veldrun {

namespace {

constexpr double kWaitingBadgeSize = 96;
constexpr int kWaitingColumnWidth = 360; // at most, logical pixels

// The accent spinner on a round accent-tinted badge.
class PkSpinnerBadge : public QWidget {
public:
    PkSpinnerBadge(const PageContext& context, QWidget* parent) : QWidget(parent)
    {
        // The spinner is 40 in design lengths inside a badge of 96, which leaves a wide tinted
        // ring round it.
        auto* spinner = LoadingWidget::designSized(40, this);
        spinner->setColor(pkAccent());
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(spinner, 0, Qt::AlignCenter);
        followScale(this, context, [this](const PageMetrics& metrics) {
            // Width and height come from the same length, so the ellipse drawn over the whole rect
            // is a circle.
            setFixedSize(metrics.ri(kWaitingBadgeSize), metrics.ri(kWaitingBadgeSize));
        });
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor tint = pkAccent();
        // Only the tint is translucent; the spinner is a child, painted afterwards on top in the
        // full accent.
        tint.setAlphaF(0.12f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint);
        painter.drawEllipse(QRectF(rect()));
    }
};

// Wraps by default, since translations differ in length; a null `message` is for text the caller
// sets itself.
PageLabel* waitingRoomText(const PageContext& context, Message message, double size, int weight, const QString& name,
                           QWidget* parent)
{
    auto* text = new PageLabel(context, message, size, weight, parent);
    text->setWordWrap(true);
    text->setObjectName(name);
    text->setAlignment(Qt::AlignCenter);
    return text;
}

} // namespace

// buildColumn() has to come before startCountdown(), which writes to countdownLine_, and
// watchRoom() before it too, because the countdown reads its start values through status_.
PKWaitingRoomPage::PKWaitingRoomPage(const PageContext& context, QString roomCode, QWidget* parent)
    : QWidget(parent), context_(context), roomCode_(std::move(roomCode))
{
    setObjectName(QStringLiteral("pkWaitingRoomPage"));
    auto* bar = new PageAppBar(context_, &S::myPrivateRoom, this, PageAppBar::arena());
    bar->setLook(PageAppBar::Look::transparent); // no ground of its own
    bar->setBackVisible(true);
    bar->setBackAction([this] { showCancelDialog(); });
    // Esc is the system back: the pop guard asks the same question.
    bar->setEscapeAction([this] { context_.router().maybePop(); });

    QWidget* scroll = buildCentre(buildColumn());
    stackUnderBar(this, bar, scroll);

    watchRoom();
    startCountdown();
    // On the stack by its first show: the guard holds while it stays there.
    onFirstShow(this, [this] {
        context_.router().setPopGuard(this, [this] {
            showCancelDialog();
            // Refuses the pop in every case; the page goes only through leave(), which calls pop()
            // and not maybePop().
            return false;
        });
    });
}

// The badge, the code, the countdown and the invitation actions.
QWidget* PKWaitingRoomPage::buildColumn()
{
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("pkWaitingColumn"));
    auto* roomLabel = waitingRoomText(context_, &S::roomNumber, 16, 500, QStringLiteral("pkRoomNumberLabel"), column);
    setTextColor(roomLabel, &LKTheme::dimText);
    auto* code = waitingRoomText(context_, nullptr, 44, 800, QStringLiteral("pkRoomCode"), column);
    // The room code has to stay on one line to be read as a whole.
    code->setWordWrap(false);
    code->setPlainText(roomCode_);
    auto* waiting = waitingRoomText(context_, &S::waitingForOpponent, 16, 500, QStringLiteral("pkWaitingText"), column);
    countdownLine_ = waitingRoomText(context_, nullptr, 13, 500, QStringLiteral("pkCountdown"), column);
    QPalette red = countdownLine_->palette();
    red.setColor(QPalette::WindowText, pkDanger());
    countdownLine_->setPalette(red);
    auto* copy = new AppButton(AppButton::Kind::filled, &S::copyInviteLink, column, AppButton::arenaStyle());
    copy->setObjectName(QStringLiteral("pkCopyInviteButton"));
    copy->setGlyph(material_icons::contentCopy);
    // The same call serves both buttons; the flag is false to copy the invitation and true to
    // share it.
    connect(copy, &QPushButton::clicked, this, [this] {
        (void)toolkit::guarded(ShareUtil::sharePKRoom(roomCode_, false), toolkit::Dropped{"copying the invitation"});
    });
    auto* share = new AppButton(AppButton::Kind::filled, &S::shareInviteLink, column, AppButton::arenaStyle());
    share->setObjectName(QStringLiteral("pkShareInviteButton"));
    share->setGlyph(material_icons::share);
    connect(share, &QPushButton::clicked, this, [this] {
        (void)toolkit::guarded(ShareUtil::sharePKRoom(roomCode_, true), toolkit::Dropped{"sharing the invitation"});
    });
    auto* dissolve = new AppButton(AppButton::Kind::text, &S::dissolveRoom, column, AppButton::arenaStyle());
    dissolve->setObjectName(QStringLiteral("pkDissolveButton"));
    // The same question as the back arrow asks, so no button dissolves the room without a
    // confirmation.
    connect(dissolve, &QPushButton::clicked, this, &PKWaitingRoomPage::showCancelDialog);

    layOutColumn(column, code, roomLabel, waiting, copy, share, dissolve);
    return column;
}

void PKWaitingRoomPage::layOutColumn(QWidget* column, QLabel* code, QWidget* roomLabel, QWidget* waiting,
                                     QWidget* copy, QWidget* share, QWidget* dissolve)
{
    auto* rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    rows->addWidget(new PkSpinnerBadge(context_, column), 0, Qt::AlignHCenter);
    // Adds a vertical gap that follows the page scale. The inner callback captures by value
    // because it runs again on later scale changes, long after this method has returned.
    const auto gap = [&](double height) {
        auto* spacer = new QSpacerItem(0, 0);
        rows->addItem(spacer);
        followScale(column, context_, [spacer, height, rows](const PageMetrics& metrics) {
            spacer->changeSize(0, metrics.hi(height), QSizePolicy::Minimum, QSizePolicy::Fixed);
            // A spacer does not tell its layout about changeSize(), so without this call the old
            // gap would remain.
            rows->invalidate();
        });
    };
    gap(32);
    rows->addWidget(roomLabel);
    gap(8);
    rows->addWidget(code);
    gap(24);
    rows->addWidget(waiting);
    gap(8);
    rows->addWidget(countdownLine_);
    gap(40);
    rows->addWidget(copy);
    gap(12);
    rows->addWidget(share);
    gap(16);
    rows->addWidget(dissolve, 0, Qt::AlignHCenter);
    column->setMaximumWidth(kWaitingColumnWidth);
    followScale(column, context_, [code](const PageMetrics& metrics) {
        // Starts from the label's present font, so that only the letter spacing changes and size
        // and weight are kept.
        QFont font = code->font();
        font.setLetterSpacing(QFont::AbsoluteSpacing, metrics.w(8));
        code->setFont(font);
    });
}

// The column centred across the page and kept high, in a scroll.
QWidget* PKWaitingRoomPage::buildCentre(QWidget* column)
{
    auto* centre = new QWidget;
    auto* centreLayout = new QVBoxLayout(centre);
    // One part of the free height above against two below: of 300 spare pixels, 100 are above the
    // column and 200 under it.
    centreLayout->addStretch(1);
    // The column takes the width up to its maximum, centred.
    auto* across = new QHBoxLayout;
    across->addStretch(0);
    across->addWidget(column, 1);
    across->addStretch(0);
    centreLayout->addLayout(across);
    centreLayout->addStretch(2);
    followScale(centre, context_, [centreLayout](const PageMetrics& metrics) {
        centreLayout->setContentsMargins(metrics.margins(16, 8, 16, 24));
    });
    return scrollColumn(centre, {.takesFocus = false}, this);
}

// Watches two separate parts of the PK state, so a change in the poll error does not run the
// status handler, nor the other way round.
void PKWaitingRoomPage::watchRoom()
{
    status_ = context_.scope().select(
        pkProvider, [](const PKState& state) { return state.roomStatus; }, this,
        [this](const std::optional<QString>& status) { onStatusChanged(status); });
    // Gives onStatusChanged() a previous value for its first call; it acts only on a change away
    // from waiting.
    lastStatus_ = status_.state().roomStatus;
    // A poll that fails is said once, until one works again.
    pollError_ = context_.scope().select(
        pkProvider, [](const PKState& state) { return state.pollError; }, this,
        [this](const QString& error) {
            // The error turning empty is also a change and means it has cleared, so nothing is
            // said then.
            if (!error.isEmpty()) {
                showToast(context_, error);
            }
        });
}

PKWaitingRoomPage::~PKWaitingRoomPage() = default;

// Works from the creation time, so opening the page late shows what is really left. With a
// lifetime of 600 and a room made 90.9 seconds ago, 90 have elapsed and the result is 510.
int PKWaitingRoomPage::secondsLeft(const std::optional<DateTime>& createdAt,
                                   std::optional<std::int64_t> dismissSeconds, const QDateTime& now)
{
    const std::int64_t lifetime = dismissSeconds.value_or(kDefaultDismissSeconds);
    if (!createdAt) {
        // Without a creation time the room counts as just made and gets its whole lifetime; a
        // negative lifetime gives 0.
        return static_cast<int>(std::max<std::int64_t>(0, lifetime));
    }
    // Whole seconds elapsed, truncated; a creation time ahead of this
    // clock counts as now.
    const std::int64_t elapsed = std::max<std::int64_t>(
        0, (now.toMSecsSinceEpoch() - createdAt->millisecondsSinceEpoch()) / 1000);
    // A room past its time gives 0, not a negative number, and the upper limit keeps the cast to
    // int from overflowing.
    return static_cast<int>(std::clamp<std::int64_t>(lifetime - elapsed, 0, std::numeric_limits<int>::max()));
}

void PKWaitingRoomPage::startCountdown()
{
    const PKState& state = status_.state();
    // Without a loaded configuration the lifetime is left empty, and secondsLeft() uses its
    // default.
    const std::optional<std::int64_t> lifetime =
        state.config ? std::optional<std::int64_t>(state.config->dismissWaitSeconds()) : std::nullopt;
    remainingSeconds_ = secondsLeft(state.roomCreatedAt, lifetime, context_.clock().now());
    showCountdown();
    // The timer lives as long as countdown_ holds it; resetting that member is how the other
    // methods stop the countdown.
    countdown_ = context_.clock().startPeriodic(std::chrono::seconds(1), [this] { tick(); });
}

void PKWaitingRoomPage::tick()
{
    // Zero is shown for a full second before the room is dissolved: the tick that finds 1 displays
    // 0, and the next one acts. A room opened with no time left waits for one tick as well.
    if (remainingSeconds_ <= 0) {
        countdown_.reset();
        (void)dissolveRoom(false);
        return;
    }
    --remainingSeconds_;
    showCountdown();
}

void PKWaitingRoomPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The line is null until buildColumn() has made it, and a change event may come earlier.
    if (event->type() == QEvent::LanguageChange && countdownLine_ != nullptr) {
        showCountdown();
    }
}

void PKWaitingRoomPage::showCountdown()
{
    const int minutes = remainingSeconds_ / 60;
    const int seconds = remainingSeconds_ % 60;
    // Seconds are padded to two digits and minutes are not: 125 seconds give "2" and "05".
    countdownLine_->setPlainText(S::current().roomWillAutoDissolveIn(
        QString::number(minutes), QStringLiteral("%1").arg(seconds, 2, 10, QLatin1Char('0'))));
}

void PKWaitingRoomPage::onStatusChanged(const std::optional<QString>& status)
{
    // Stored before the checks below, so the next comparison is right even when this change is
    // ignored.
    const std::optional<QString> before = std::exchange(lastStatus_, status);
    // Only the end of waiting matters here. While the page is dissolving the room itself,
    // dissolveRoom() reports the outcome, and handling it here too would show a second toast or
    // leave twice.
    if (before != pk_status::waiting || dissolving_) {
        return;
    }
    if (status == pk_status::racing) {
        // Stopped first, so that the countdown cannot run out and dissolve a room whose battle has
        // begun.
        countdown_.reset();
        showToast(context_, S::current().opponentJoined());
        // The question whether to dissolve no longer applies once the battle opens.
        closeDialog(confirmation_);
        openPkBattle(context_);
    } else if (status == pk_status::dissolved) {
        countdown_.reset();
        showToast(context_, S::current().roomAutoDissolved());
        leave();
    } else if (status == pk_status::finished) {
        // Its battle came and went while the user was away: its result takes
        // this page's place (openBattlesBegun opens it).
        countdown_.reset();
        closeDialog(confirmation_);
        // With a result still unseen the page stays put and waits to be replaced; otherwise
        // nothing would take over, so it says why and leaves.
        if (!status_.state().resultUnseen) {
            showToast(context_, S::current().roomNoLongerOpen());
            leave();
        }
    }
}

void PKWaitingRoomPage::showCancelDialog()
{
    // The room is already being dissolved, so there is nothing left to confirm.
    if (dissolving_) {
        return;
    }
    auto* dialog = new AlertDialog(context_, &S::dissolveRoom, &S::confirmDissolveRoom, AlertDialog::arena());
    dialog->setObjectName(QStringLiteral("pkDissolveDialog"));
    AppButton* wait = dialog->addButton(&S::waitAWhile, QStringLiteral("pkWaitAWhileButton"));
    AppButton* confirm = dialog->addButton(&S::confirmDissolve, QStringLiteral("pkConfirmDissolveButton"), std::nullopt,
                                           AlertDialog::Role::main);
    // Kept so that the dialog can be closed from outside its buttons, as when an opponent joins
    // while it is open.
    confirmation_ = AlertDialog::open(context_, dialog, this, kConfirmDialogTag);
    connect(wait, &QPushButton::clicked, this, [this] { closeDialog(confirmation_); });
    connect(confirm, &QPushButton::clicked, this, [this] {
        closeDialog(confirmation_);
        (void)dissolveRoom(true);
    });
}

// Reached from the dialog and from the countdown; `askedByUser` only decides whether a plain
// failure is reported.
QCoro::Task<> PKWaitingRoomPage::dissolveRoom(bool askedByUser)
{
    // Keeps a second call out while the first one waits for its answer.
    if (dissolving_) {
        co_return;
    }
    dissolving_ = true;
    countdown_.reset();
    const QPointer<PKWaitingRoomPage> self(this);
    // The page may be gone after the await, so the rest uses this pointer and `self` in place of
    // `this`. The context must therefore outlive the page.
    const PageContext* context = &context_;
    std::optional<PKLeaveOutcome> ended;
    {
        // The cover lasts to the end of this block, so it is gone before a toast is shown or the
        // page leaves.
        const BusyCover busy(*context, S::current().dissolvingRoom());
        PKNotifier* pk = context->scope().notifier(pkProvider);
        const std::optional<QString> roomId = pk->state().currentRoomId;
        // With no current room there is nothing to dissolve, and `ended` stays empty: the page
        // leaves without a toast.
        if (roomId && !roomId->isEmpty()) {
            auto dissolve = pk->dissolveRoom(*roomId);
            // `ended` is also empty if the call fails outright; the code then goes on to drop the
            // match and leave.
            ended = co_await toolkit::guarded(std::move(dissolve), toolkit::Dropped{"dissolving the room"});
            // A room whose battle runs stays: its poll sees the battle and
            // the page makes way for it. One whose battle came and went
            // unseen stays for its result, which takes this page's place.
            if (ended && (ended->ended == PKLeaveOutcome::Ended::started || ended->resultShows)) {
                if (self) {
                    // The page stays in use, so status changes and the dialog must work again.
                    self->dissolving_ = false;
                }
                co_return;
            }
            (void)toolkit::guarded(context->scope().notifier(pkProvider)->cancelMatch(),
                                   toolkit::Dropped{"leaving the room"});
        }
    }
    // The page leaves whatever the answer. A room the service let expire
    // was refunded by it; a room that waits no longer is not a failure; a
    // room whose battle is over is told whoever asked.
    if (ended && ended->ended == PKLeaveOutcome::Ended::expired) {
        showToast(*context, S::current().roomAutoDissolved());
    } else if (ended && ended->ended == PKLeaveOutcome::Ended::finished) {
        showToast(*context, ended->message.isEmpty() ? S::current().roomNoLongerOpen() : ended->message);
    } else if (ended && ended->ended == PKLeaveOutcome::Ended::failed && askedByUser && !ended->message.isEmpty()) {
        // When the countdown started this, a failure is passed over in silence, since the user did
        // not ask for anything.
        showToast(*context, ended->message);
    }
    if (self) {
        self->leave();
    }
}

void PKWaitingRoomPage::leave()
{
    // Done before the page is popped, so the question does not remain over the page beneath.
    closeDialog(confirmation_);
    toolkit::Router& router = context_.router();
    // pop() takes away the page on top. If another page has opened above this one, calling it
    // would close the wrong page.
    if (router.currentPage() == this) {
        router.pop();
    }
}

} // namespace veldrun
