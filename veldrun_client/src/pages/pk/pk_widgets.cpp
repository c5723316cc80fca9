/*
 * Opens a room's battle and result pages, and draws the tiles and the stake grid a choice is made
 * with. Watches on the room's status and its unseen result post a check to the event loop, which
 * reads the state anew and picks the page. When the user is signed out, the open calls only leave
 * a mark on an object owned by the router, and the watch on the sign-in redeems it; that object
 * exists once openBattlesBegun has run. Tiles measure and paint with the same height helpers, and
 * the grid gives all cards one size.
 */
#include "veldrun_client/src/pages/pk/pk_widgets.h"

#include "toolkit/src/keyboard_marks.h"
#include "toolkit/src/router.h"
#include "toolkit/src/screen_scale.h"
#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/pages/pk/pk_result_page.h"
#include "veldrun_client/src/pages/pk/pk_waiting_room_page.h"
#include "veldrun_client/src/provider/auth_notifier.h"
#include "veldrun_client/src/provider/pk_notifier.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_keys.h"
#include "veldrun_client/src/widget/page_scale.h"
#include "veldrun_client/src/widget/painted_lines.h"
#include "veldrun_client/src/widget/show_pooled.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace veldrun {

namespace {

const QString kOpenerName = QStringLiteral("pkBattleOpener");

// Holds the watches of openBattlesBegun for the router's life.
class PkBattleOpener : public QObject {
public:
    using QObject::QObject;
    toolkit::Watch<PKNotifier> watch;
    toolkit::Watch<PKNotifier> results;
    toolkit::Watch<AuthNotifier> auth;
    // A battle begun, or a result come, while the user was signed out opens
    // after the next sign-in.
    bool pending = false;
};

PkBattleOpener* battleOpener(toolkit::Router& router)
{
    // PkBattleOpener declares no Q_OBJECT, so findChild checks the type only as QObject and the
    // name does the telling apart. No other direct child of the router may carry this name.
    return router.findChild<PkBattleOpener*>(kOpenerName, Qt::FindDirectChildrenOnly);
}

// Opens the battle on the next turn of the event loop, if it still runs
// then, or the result of a room held whose battle came and went unseen.
void openSoonIfRacing(PkBattleOpener* opener, const PageContext& context)
{
    // The address is kept past this call, so the context has to outlive the opener.
    const PageContext* at = &context;
    // With the opener as receiver, a call still queued when the router and its opener are
    // destroyed is dropped.
    QMetaObject::invokeMethod(
        opener,
        [at] {
            // Read when the call runs, not when it was posted: a battle that ended in between
            // leads to its result, or to nothing.
            const PKState& pk = at->scope().read(pkProvider);
            if (pk.roomStatus == pk_status::racing) {
                openPkBattle(*at);
            } else if (pk.resultUnseen) {
                openPkResult(*at);
            }
        },
        Qt::QueuedConnection);
}

// Design lengths shared by the pieces.
constexpr double kPkRadius = 12;

// A muted variant of a colour for pressed and disabled looks.
QColor pkWithAlpha(QColor color, double alpha)
{
    // Replaces the colour's own alpha rather than multiplying it; the caller's colour stays as it
    // was, since this is a copy.
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

} // namespace

QColor pkDanger()
{
    return QColor::fromRgba(0xFFF44336);
}

void openPkBattle(const PageContext& context)
{
    // A page leaving during the navigation below may report the same start
    // again before the battle page is on the stack.
    static bool opening = false;
    toolkit::Router& router = context.router();
    if (opening) {
        return;
    }
    if (!context.scope().read(authProvider).signedIn()) {
        // Not over the sign-in page: once the user is back.
        if (PkBattleOpener* opener = battleOpener(router)) {
            // Battle and result share this one mark. Which page opens is decided from the state
            // after the sign-in.
            opener->pending = true;
        }
        return;
    }
    // The search also finds children of the router that are not on its stack, so contains has the
    // last word.
    for (const QWidget* page : router.findChildren<QWidget*>(kPkBattlePageName)) {
        if (router.contains(page)) {
            return;
        }
    }
    // Set after the early returns, so none of them can leave it standing and block later battles.
    opening = true;
    // Only the top page counts. A waiting room covered by another page stays on the stack, and the
    // battle is pushed above both.
    if (qobject_cast<PKWaitingRoomPage*>(router.currentPage()) != nullptr) {
        router.replace(AppLocations::pkBattle);
    } else {
        router.push(AppLocations::pkBattle);
    }
    // No page an earlier action pushes covers it.
    router.markTopOpenedUnasked();
    opening = false;
}

void openPkResult(const PageContext& context)
{
    toolkit::Router& router = context.router();
    if (!context.scope().read(authProvider).signedIn()) {
        if (PkBattleOpener* opener = battleOpener(router)) {
            opener->pending = true;
        }
        return;
    }
    // Returning here or while signed out skips resultShown, so the result is marked as shown only
    // after this function has opened its page.
    for (const PKResultPage* page : router.findChildren<PKResultPage*>()) {
        if (router.contains(page)) {
            return;
        }
    }
    if (qobject_cast<PKWaitingRoomPage*>(router.currentPage()) != nullptr) {
        router.replace(AppLocations::pkResult);
    } else {
        router.push(AppLocations::pkResult);
    }
    router.markTopOpenedUnasked();
    // The page holds its room now.
    context.scope().notifier(pkProvider)->resultShown();
}

void openBattlesBegun(const PageContext& context)
{
    toolkit::Router& router = context.router();
    // A second call would add a second set of watches, so the opener found by name ends it here.
    if (battleOpener(router) != nullptr) {
        return;
    }
    auto* opener = new PkBattleOpener(&router);
    opener->setObjectName(kOpenerName);
    const PageContext* at = &context;
    // Shared by the status callback and the code below, which can fill in the first status only
    // once the watch exists.
    auto last = std::make_shared<std::optional<QString>>();
    opener->watch = context.scope().select(
        pkProvider, [](const PKState& state) { return state.roomStatus; }, opener,
        [at, opener, last](const std::optional<QString>& status) {
            // The new status is stored before the test, so it is remembered on the early return
            // too. Racing after racing does nothing; racing, another status, then racing again
            // opens a second time.
            const std::optional<QString> before = std::exchange(*last, status);
            // Seen to begin, or found under way.
            if (before == pk_status::racing || status != pk_status::racing) {
                return;
            }
            // After the pages that open it themselves, as they would.
            openSoonIfRacing(opener, *at);
        });
    *last = opener->watch.state().roomStatus;
    // Found under way before the app was ready to open it.
    if (*last == pk_status::racing) {
        openSoonIfRacing(opener, context);
    }
    opener->results = context.scope().select(
        pkProvider, [](const PKState& state) { return state.resultUnseen; }, opener,
        [at, opener](const bool& unseen) {
            if (unseen) {
                // After the waiting room has heard of the room's end.
                openSoonIfRacing(opener, *at);
            }
        });
    opener->auth = context.scope().select(
        authProvider, [](const AuthState& auth) { return auth.signedIn(); }, opener, [at, opener](const bool& in) {
            // The order matters: on a sign-out the first test ends the condition, so the mark is
            // not cleared and waits for the next sign-in.
            if (!in || !std::exchange(opener->pending, false)) {
                return;
            }
            // Once, after the pages the sign-in returns to have settled.
            openSoonIfRacing(opener, *at);
        });
}

// --- PkChoiceTile --------------------------------------------------------------

PkChoiceTile::PkChoiceTile(const PageContext& context, Kind kind, std::int64_t value, QWidget* parent)
    : QAbstractButton(parent), context_(context), kind_(kind), value_(value)
{
    // Tab reaches the tile, but a click does not take the focus.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    followScale(this, context_, [this](const PageMetrics& metrics) {
        // topFont and captionFont start from this font and set their own size and weight.
        setFont(sizedFont(font(), metrics, 14, 500));
        updateGeometry();
        update();
    });
}

void PkChoiceTile::setValue(std::int64_t value)
{
    if (value_ != value) {
        value_ = value;
        // Another number can wrap the caption differently and change the height. A change of
        // selection alters only the painting, so setSelected asks for no new layout.
        updateGeometry();
        update();
    }
}

void PkChoiceTile::setSelected(bool selected)
{
    if (selected_ != selected) {
        selected_ = selected;
        update();
    }
}

QString PkChoiceTile::topText() const
{
    return kind_ == Kind::duration ? QString::number(value_) : QString();
}

QString PkChoiceTile::caption() const
{
    // The words are fetched on each call, so a repaint after a language switch shows the new ones.
    return kind_ == Kind::stake ? QString::number(value_) + QLatin1Char(' ') + S::current().dia()
                                : S::current().minutes();
}

QSize PkChoiceTile::sizeHint() const
{
    const PageMetrics metrics = context_.metrics();
    return {metrics.wi(72), metrics.hi(kind_ == Kind::duration ? 64 : 96)};
}

QFont PkChoiceTile::topFont() const
{
    return sizedFont(font(), context_.metrics(), kind_ == Kind::duration ? 20 : 16, 700);
}

QFont PkChoiceTile::captionFont() const
{
    // A stake's amount stands in the caption, so it takes the large bold font that a duration uses
    // for its top line.
    return kind_ == Kind::stake ? topFont() : sizedFont(font(), context_.metrics(), 12, 500);
}

double PkChoiceTile::topHeight() const
{
    return kind_ == Kind::stake ? context_.metrics().r(28) : QFontMetrics(topFont()).height();
}

double PkChoiceTile::gap() const
{
    return context_.metrics().h(kind_ == Kind::stake ? 6 : 2);
}

int PkChoiceTile::contentHeight(int width) const
{
    // The 8 units are a margin of 4 on either side. paintEvent must wrap to the same width, or the
    // text would not fit the height measured here. The floor of 1 keeps a very narrow tile from
    // asking for a width of zero or less.
    const int captionWidth = std::max(1, width - context_.metrics().ri(8));
    return qCeil(topHeight() + gap()) + PaintedLines::height(captionFont(), captionWidth, caption());
}

int PkChoiceTile::heightForWidth(int width) const
{
    // At a scale of 1, a stake caption 20 high gives 28 + 6 + 20 + 8 = 62, so the design height of
    // 96 holds. Wrapped to 62 high it gives 104, and the tile grows.
    return std::max(sizeHint().height(), contentHeight(width) + context_.metrics().ri(8));
}

void PkChoiceTile::keyPressEvent(QKeyEvent* event)
{
    if (!clickOnEnter(this, event)) {
        QAbstractButton::keyPressEvent(event);
    }
}

void PkChoiceTile::paintEvent(QPaintEvent* /*event*/)
{
    const PageMetrics metrics = context_.metrics();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double border = selected_ ? 2.0 : 1.0;
    // The pen is centred on the path, so the box is drawn in by half its width. With a border of 2
    // the inset is 1 and the stroke covers 0 to 2; without it the outer half would be cut off.
    const QRectF box = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    QPainterPath shape;
    shape.addRoundedRect(box, metrics.r(kPkRadius), metrics.r(kPkRadius));
    painter.fillPath(shape, palette().color(QPalette::Base));
    if (selected_) {
        painter.fillPath(shape, pkWithAlpha(pkAccent(), 0.08));
        painter.setPen(QPen(pkAccent(), border));
        painter.drawPath(shape);
    } else if (const bool marked = toolkit::showsFocusMark(this); marked || underMouse()) {
        // Keyboard focus gets the full colour and hovering a fainter one; a tile with neither has
        // no outline.
        painter.setPen(QPen(pkWithAlpha(palette().color(QPalette::Mid), marked ? 1.0 : 0.6), border));
        painter.drawPath(shape);
    }

    const QColor grey = lkThemeOf(palette()).grey();
    const QColor text = palette().color(QPalette::WindowText);
    const double topHeight = this->topHeight();
    // Centres glyph, gap and caption as one block: a content height of 54 in a tile of 96 starts
    // at 21.
    const double top = (height() - contentHeight(width())) / 2.0;
    const QRectF topBox(0, top, width(), topHeight);
    if (kind_ == Kind::stake) {
        MaterialIcons::paint(painter, material_icons::diamond, topBox, metrics.ri(28), selected_ ? pkAccent() : grey);
    } else {
        painter.setFont(topFont());
        painter.setPen(selected_ ? pkAccent() : text);
        painter.drawText(topBox, Qt::AlignCenter, topText());
    }
    const QColor captionColor = kind_ == Kind::stake ? text : grey;
    painter.setPen(selected_ ? pkAccent() : captionColor);
    const int captionWidth = std::max(1, width() - metrics.ri(8));
    const QFont captionFont = this->captionFont();
    PaintedLines::paint(painter,
                        QRect(metrics.ri(4), qCeil(top + topHeight + gap()), captionWidth,
                              PaintedLines::height(captionFont, captionWidth, caption())),
                        captionFont, Qt::AlignHCenter, caption());
}

void PkChoiceTile::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Translated words may wrap to another number of lines, so the height is asked for again
        // as well.
        updateGeometry();
        update();
    }
    QAbstractButton::changeEvent(event);
}

// --- PkStakeGrid ---------------------------------------------------------------

PkStakeGrid::PkStakeGrid(const PageContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Together with the fixed vertical policy, this lets a layout give the grid the height its
    // width calls for.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    followScale(this, context_, [this](const PageMetrics&) {
        updateGeometry();
        placeCards();
    });
}

double PkStakeGrid::cardRatio(int gridWidth)
{
    // Both limits are exclusive: a width of 800 gets 2.2 and one of 600 gets 1.5.
    if (gridWidth > 800) {
        return 3.5;
    }
    return gridWidth > 600 ? 2.2 : 1.5;
}

int PkStakeGrid::spacing() const
{
    return context_.metrics().ri(12);
}

QSize PkStakeGrid::cardSize(int width) const
{
    // A width of 361 with a spacing of 12 gives cards 174 wide, and at the ratio 1.5 a height of
    // 116. The floor of 0 covers a grid narrower than the spacing.
    const int cardWidth = std::max(0, (width - spacing()) / 2);
    int cardHeight = qRound(cardWidth / cardRatio(width));
    // A caption that wraps makes every card taller.
    for (std::size_t i = 0; i < amounts_.size() && i < cards_.size(); ++i) {
        cardHeight = std::max(cardHeight, cards_[i]->heightForWidth(cardWidth));
    }
    return {cardWidth, cardHeight};
}

int PkStakeGrid::heightForWidth(int width) const
{
    // Rounds up, so an odd last card has a row to itself: 5 amounts make 3 rows, and at 116 each
    // with 12 between them the height is 372. No amounts give 0 rather than a negative spacing.
    const int rows = static_cast<int>((amounts_.size() + 1) / 2);
    return rows == 0 ? 0 : rows * cardSize(width).height() + (rows - 1) * spacing();
}

QSize PkStakeGrid::sizeHint() const
{
    const int width = context_.metrics().wi(361);
    return {width, heightForWidth(width)};
}

QSize PkStakeGrid::minimumSizeHint() const
{
    const int width = context_.metrics().wi(160);
    return {width, heightForWidth(width)};
}

void PkStakeGrid::setAmounts(const std::vector<std::int64_t>& amounts)
{
    if (amounts == amounts_) {
        return;
    }
    amounts_ = amounts;
    showPooled(
        cards_, amounts_.size(),
        [this] {
            auto* card = new PkChoiceTile(context_, PkChoiceTile::Kind::stake, 0, this);
            // Connected once, when the card is made. The value is read at the click, so a reused
            // card reports the amount it shows now.
            connect(card, &QAbstractButton::clicked, this, [this, card] { emit chosen(card->value()); });
            return card;
        },
        [this](PkChoiceTile* card, std::size_t i) {
            card->setValue(amounts_[i]);
            card->setObjectName(QStringLiteral("pkStake_%1").arg(amounts_[i]));
        });
    // The number of rows may have changed, and cards may be new and not yet placed.
    updateGeometry();
    placeCards();
}

void PkStakeGrid::setSelected(std::int64_t amount)
{
    for (PkChoiceTile* card : cards_) {
        // Compares with the values the cards have now. setValue leaves a card's mark alone, so
        // after new amounts the selection has to be set again.
        card->setSelected(card->value() == amount);
    }
}

bool PkStakeGrid::event(QEvent* event)
{
    // A card's caption wrapped anew.
    if (event->type() == QEvent::LayoutRequest) {
        // The grid has no layout object, so a card's updateGeometry arrives here as this event and
        // the grid must place the cards itself.
        updateGeometry();
        placeCards();
    }
    return QWidget::event(event);
}

void PkStakeGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeCards();
}

void PkStakeGrid::placeCards()
{
    const QSize size = cardSize(width());
    for (std::size_t i = 0; i < amounts_.size(); ++i) {
        // Fills row by row: index 3 is column 1, row 1, which for cards of 174 by 116 and a
        // spacing of 12 lies at 186, 128.
        const int column = static_cast<int>(i % 2);
        const int row = static_cast<int>(i / 2);
        // Cards are indexed by the amounts, so setAmounts must bring the pool up to the new count
        // before it calls this.
        cards_[i]->setGeometry(column * (size.width() + spacing()), row * (size.height() + spacing()), size.width(),
                               size.height());
    }
}

} // namespace veldrun
