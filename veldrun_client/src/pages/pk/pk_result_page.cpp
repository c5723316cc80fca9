/*
 * Loads one finished battle and shows it from the signed-in user's side, as a title, a subtitle,
 * the stock and two player cards. The constructor builds the widgets empty; loadResult() then
 * fetches the detail and hands it to showResult() or showFailure(), which fill them. PkResultView
 * turns the detail into me, opponent and outcome, and that outcome picks the texts, the colours
 * and the place of the glow. glow_ and glowAt_ carry the choice to paintEvent(), while the stored
 * target and failure strings let retranslate() rebuild their labels after a language change.
 */
#include "veldrun_client/src/pages/pk/pk_result_page.h"

#include "toolkit/src/guard.h"
#include "toolkit/src/router.h"
#include "veldrun_client/src/chart/training_colors.h"
#include "veldrun_client/src/chart/training_figures.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/network/pk_api.h"
#include "veldrun_client/src/pages/pk/pk_widgets.h"
#include "veldrun_client/src/provider/auth_notifier.h"
#include "veldrun_client/src/provider/pk_notifier.h"
#include "veldrun_client/src/theme/app_theme.h"
#include "veldrun_client/src/theme/lk_theme.h"
#include "veldrun_client/src/widget/app_button.h"
#include "veldrun_client/src/widget/avatar_widget.h"
#include "veldrun_client/src/widget/card_shadow.h"
#include "veldrun_client/src/widget/glyph_view.h"
#include "veldrun_client/src/widget/loading_widget.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_keys.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/page_scale.h"
#include "veldrun_client/src/widget/page_start.h"
#include "veldrun_client/src/widget/page_state_view.h"
#include "veldrun_client/src/widget/page_text.h"
#include "veldrun_client/src/widget/painted_lines.h"
#include "veldrun_client/src/widget/rounded_panel.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QRadialGradient>
#include <QVBoxLayout>

#include <algorithm>

namespace veldrun {

namespace {

// Who is who and who won, from the detail and the signed-in user's id.
struct PkResultView {
    // Seen from `me`: the same battle is a victory for one user and a defeat for the other.
    enum class Outcome { draw, victory, defeat };

    Outcome outcome = Outcome::draw;
    // player1 when its id is mine, else player2.
    PKPlayerInfo me;
    PKPlayerInfo opponent;

    [[nodiscard]] static PkResultView of(const PKDetailModel& detail, const QString& myId);
    // The outcome's colour; a draw's grey is the theme's of `palette`.
    [[nodiscard]] QColor color(const QPalette& palette) const;
    // In a draw both this and opponentWon() are false, so neither card gets the medal or the glow.
    [[nodiscard]] bool meWon() const { return outcome == Outcome::victory; }
    [[nodiscard]] bool opponentWon() const { return outcome == Outcome::defeat; }
};

// These colours are fixed instead of read from the theme, because the page keeps its dark look
// when the theme is light.
const QColor kResultGround{0xFF0D0F14u};
const QColor kResultText{0xFFFFFFFFu};
const QColor kResultCard{0xFF1A1D24u};
const QColor kResultMedal{0xFFFFC107u};
constexpr int kResultColumnWidth = 480; // at most, logical pixels
// The column's sides, in design lengths: the winner's glow reaches into them.
constexpr double kResultSide = 20;
// The winner's glow: blurred over 12 (design lengths), all of it inside the
// column's sides, in the accent at 45 %.
constexpr double kGlowBlur = 12;
constexpr double kGlowAlpha = 0.45;

// Works on its own copy of the colour, so the shared constants and accents passed in keep their
// full opacity.
QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

// The player's name on one line, cut with an ellipsis; text() stays whole.
class ResultName : public QLabel {
public:
    explicit ResultName(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

    // A minimum width of 0 lets the layout squeeze the label below the width of its text. With
    // QLabel's own hint a long nickname would force its card wider than the other one.
    [[nodiscard]] QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Draws the text itself instead of calling QLabel, because the ellipsis depends on the
        // current width. It is worked out anew at each paint, so a resize needs no extra handling.
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(), Qt::AlignCenter, PaintedLines::elided(fontMetrics(), text(), width()));
    }
};

// A null `message` is for labels whose text is not a plain catalogue entry; the caller fills those
// later with setPlainText() or setMessage().
PageLabel* resultText(const PageContext& context, Message message, double size, int weight, const QColor& color,
                      QWidget* parent)
{
    auto* text = new PageLabel(context, message, size, weight, parent);
    text->setColor(color);
    text->setAlignment(Qt::AlignCenter);
    return text;
}

// A text in one of the theme's colours, read from the (dark) page's palette.
PageLabel* resultText(const PageContext& context, Message message, double size, int weight, ThemeColour colour,
                      QWidget* parent)
{
    auto* text = new PageLabel(context, message, size, weight, parent);
    setTextColor(text, colour);
    text->setAlignment(Qt::AlignCenter);
    return text;
}

// One player's card: avatar letter, name, the winner's medal, the final rate
// and the trade counts. The winner's card glows in the accent colour.
RoundedPanel* playerCard(const PageContext& context, const PKPlayerInfo& player, bool mine, bool winner, QWidget* parent)
{
    auto* card = new RoundedPanel(context, 16, parent);
    card->setObjectName(mine ? QStringLiteral("pkMyCard") : QStringLiteral("pkOpponentCard"));
    card->setFill([](const QRectF&, const QPalette&) { return QBrush(kResultCard); });
    // The border is there for both players, so the cards have the same build; 26 of 255 gives the
    // loser, or both in a draw, a white line of about 10 %.
    card->setBorder([winner](const QPalette&) { return winner ? pkAccent() : QColor(255, 255, 255, 26); });
    if (winner) {
        card->setShadow(withAlpha(pkAccent(), kGlowAlpha), 0, kGlowBlur);
    }
    card->setProperty("winner", winner);

    const QString nickname = QString::fromStdString(player.nickname());
    const QColor color = mine ? pkAccent() : pkOpponent();
    // The letter comes from the nickname on both cards, even on mine, where the name below is
    // replaced by the word for "me".
    auto* avatar = AvatarWidget::designSized(QString(), nickname, 56, card);
    avatar->setObjectName(QStringLiteral("pkResultAvatar"));
    avatar->setBackground(withAlpha(color, 0.2));
    avatar->setLetterColor(color);

    QWidget* name = nullptr;
    if (mine) {
        name = resultText(context, &S::me, 15, 700, kResultText, card);
    } else {
        auto* elided = new ResultName(card);
        // An empty nickname shows as "?", so the row is not left blank.
        elided->setText(nickname.isEmpty() ? QStringLiteral("?") : nickname);
        // This label is a plain QLabel and not a PageLabel, so its font has to be tied to the page
        // scale here.
        followScale(elided, context, [elided](const PageMetrics& metrics) {
            elided->setFont(sizedFont(elided->font(), metrics, 15, 700));
        });
        QPalette palette = elided->palette();
        palette.setColor(QPalette::WindowText, kResultText);
        elided->setPalette(palette);
        name = elided;
    }
    name->setObjectName(QStringLiteral("pkResultName"));

    auto* medal = new GlyphView(
        context, material_icons::militaryTech, 28, [](const QPalette&) { return kResultMedal; }, card);
    medal->setObjectName(QStringLiteral("pkResultMedal"));
    QSizePolicy keep = medal->sizePolicy();
    // The medal's space stays reserved when it is hidden. Without this the loser's rate and counts
    // would move up and no longer line up with the winner's.
    keep.setRetainSizeWhenHidden(true);
    medal->setSizePolicy(keep);
    medal->setVisible(winner);

    const double score = player.score();
    // Gains are red and losses green. A rate of exactly 0 counts as a gain here, although
    // scoreText() gives it no plus sign.
    const QColor scoreColor = score >= 0 ? training_colors::redAccent : training_colors::greenAccent;
    auto* rateLabel = resultText(context, &S::profitRate, 12, 400, &LKTheme::grey, card);
    auto* rate = resultText(context, nullptr, 22, 800, scoreColor, card);
    rate->setObjectName(QStringLiteral("pkResultScore"));
    rate->setFamily(QString::fromLatin1(AppTheme::kRobotoFamily));
    rate->setPlainText(PKResultPage::scoreText(score));

    auto* divider = new QWidget(card);
    // A plain widget one pixel high serves as the line; it paints itself only because
    // autoFillBackground fills it with the palette's Window colour.
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette line = divider->palette();
    line.setColor(QPalette::Window, QColor(255, 255, 255, 26));
    divider->setPalette(line);

    auto* counts = new QHBoxLayout;
    struct Count {
        Message label;
        const char* type;
        QColor color;
        const char* name;
    };
    // `type` is the string that tradeCount() compares with the trades, so it must stay as the data
    // spells it; `label` is what the user reads and is translated.
    for (const Count& count : {Count{&S::buy, "buy", training_colors::redAccent, "pkResultBuys"},
                               Count{&S::sell, "sell", training_colors::greenAccent, "pkResultSells"}}) {
        auto* column = new QVBoxLayout;
        followScale(card, context, [column](const PageMetrics& metrics) { column->setSpacing(metrics.hi(2)); });
        column->addWidget(resultText(context, count.label, 11, 400, &LKTheme::grey, card));
        auto* number = resultText(context, nullptr, 16, 700, count.color, card);
        number->setObjectName(QString::fromLatin1(count.name));
        number->setPlainText(QString::number(PKResultPage::tradeCount(player, count.type)));
        column->addWidget(number);
        // Equal stretch gives buys and sells half the card each, whatever the number of digits.
        counts->addLayout(column, 1);
    }

    auto* layout = new QVBoxLayout(card);
    layout->addWidget(avatar, 0, Qt::AlignHCenter);
    layout->addWidget(name);
    layout->addWidget(medal, 0, Qt::AlignHCenter);
    layout->addWidget(rateLabel);
    layout->addWidget(rate);
    layout->addWidget(divider);
    layout->addLayout(counts);
    followScale(card, context, [layout](const PageMetrics& metrics) {
        layout->setContentsMargins(metrics.margins(10, 16, 10, 14));
        layout->setSpacing(metrics.hi(6));
    });
    return card;
}

} // namespace

// Compares my id with player1 only and takes player2 as me otherwise, then swaps the pair to get
// the opponent. For ids "a" and "b" with myId "b", `me` is player2 and `opponent` is player1.
PkResultView PkResultView::of(const PKDetailModel& detail, const QString& myId)
{
    const bool first = QString::fromStdString(detail.player1().id()) == myId;
    PkResultView view{
        .outcome = Outcome::draw,
        .me = first ? detail.player1() : detail.player2(),
        .opponent = first ? detail.player2() : detail.player1(),
    };
    if (const std::optional<std::string>& winner = detail.roomInfo().winnerId()) {
        view.outcome = *winner == view.me.id() ? Outcome::victory : Outcome::defeat;
    }
    return view;
}

QColor PkResultView::color(const QPalette& palette) const
{
    switch (outcome) {
    case Outcome::victory:
        return pkAccent();
    case Outcome::defeat:
        return pkOpponent();
    case Outcome::draw:
        // Leaves the switch for the grey below, which also gives the function a return value after
        // the last case.
        break;
    }
    return lkThemeOf(palette).grey();
}

// The room id is copied once, so later changes to the PK state do not switch the page to another
// battle. The context is kept by reference and must outlive the page.
PKResultPage::PKResultPage(const PageContext& context, QWidget* parent)
    : QWidget(parent), context_(context), roomId_(context.scope().read(pkProvider).currentRoomId.value_or(QString()))
{
    setObjectName(QStringLiteral("pkResultPage"));
    // Dark whatever the theme.
    QPalette dark = palette();
    dark.setColor(QPalette::Window, kResultGround);
    dark.setColor(QPalette::WindowText, kResultText);
    // Set before the children are built, since the themed label colours and PkResultView::color()
    // read this palette.
    setPalette(dark);

    // The order matters: buildState() wraps result_, buildColumn() places state_ and
    // returnButton_, and buildKeys() ties Enter to that button. Moving one ahead of what it uses
    // would hand on a null pointer.
    buildResult();
    buildState();
    buildReturnButton();
    buildColumn();
    buildKeys();

    startFirstLoad(this, [this] { (void)loadResult(); });
}

void PKResultPage::buildState()
{
    // The spinner in the accent; the failure in the page's own dark look: a
    // grey line without the kit's icon, over Retry.
    state_ = new PageStateView(result_, nullptr, this);
    state_->spinner()->setObjectName(QStringLiteral("pkResultSpinner"));
    state_->spinner()->setColor(pkAccent());
    auto* failure = new QWidget;
    auto* failureLayout = new QVBoxLayout(failure);
    // Its gaps are its spacers.
    failureLayout->setSpacing(0);
    followScale(failure, context_, [failureLayout](const PageMetrics& metrics) {
        failureLayout->setContentsMargins(metrics.wi(kResultSide), 0, metrics.wi(kResultSide), 0);
    });
    failureText_ = resultText(context_, nullptr, 15, 500, &LKTheme::grey, failure);
    failureText_->setObjectName(QStringLiteral("pkResultError"));
    failureText_->setWordWrap(true);
    auto* retry = new AppButton(AppButton::Kind::filled, &S::retry, failure);
    retry->setGlyph(material_icons::refresh);
    retry->setObjectName(QStringLiteral("pkResultRetry"));
    // The button only raises the state view's own signal, so every retry reaches loadResult()
    // through the one connection made below.
    connect(retry, &QAbstractButton::clicked, state_, &PageStateView::retryRequested);
    // This stretch and the equal one after the button keep the text and Retry in the middle of the
    // height.
    failureLayout->addStretch(1);
    failureLayout->addWidget(failureText_);
    addScaledSpacing(failureLayout, failure, [](const PageMetrics& metrics) { return metrics.hi(16); });
    failureLayout->addWidget(retry, 0, Qt::AlignCenter);
    failureLayout->addStretch(1);
    state_->setFailureView(failure);
    connect(state_, &PageStateView::retryRequested, this, [this] { (void)loadResult(); });
    // Shows the spinner from the start, before the first load has begun; otherwise the still empty
    // result could be seen.
    state_->setLoading(true);
}

void PKResultPage::buildResult()
{
    result_ = new QWidget(this);
    title_ = resultText(context_, nullptr, 40, 900, kResultText, result_);
    title_->setObjectName(QStringLiteral("pkResultTitle"));
    // With an offset of 0 the drop shadow spreads evenly and acts as a glow round the letters. Its
    // colour is unknown here; showResult() sets it once there is an outcome.
    auto* glow = new QGraphicsDropShadowEffect(title_);
    glow->setOffset(0, 0);
    followScale(title_, context_, [glow](const PageMetrics& metrics) { glow->setBlurRadius(metrics.r(28)); });
    title_->setGraphicsEffect(glow);
    subtitle_ = resultText(context_, nullptr, 15, 500, kResultText, result_);
    subtitle_->setObjectName(QStringLiteral("pkResultSubtitle"));
    subtitle_->setWordWrap(true);
    target_ = resultText(context_, nullptr, 12, 400, &LKTheme::grey, result_);
    target_->setObjectName(QStringLiteral("pkResultTarget"));
    target_->setWordWrap(true);
    cards_ = new QWidget(result_);
    cards_->setObjectName(QStringLiteral("pkResultCards"));
    auto* resultLayout = new QVBoxLayout(result_);
    resultLayout->setContentsMargins(0, 0, 0, 0);
    // One part of the free height goes above and two parts below, so the block sits higher than
    // the middle: with 300 pixels to spare, 100 are above and 200 below.
    resultLayout->addStretch(1);
    resultLayout->addWidget(title_);
    resultLayout->addWidget(subtitle_);
    resultLayout->addWidget(target_);
    resultLayout->addWidget(cards_);
    resultLayout->addStretch(2);
    followScale(result_, context_, [resultLayout, this](const PageMetrics& metrics) {
        resultLayout->setSpacing(metrics.hi(12));
        const int side = metrics.wi(kResultSide);
        // The texts carry the side margins themselves because the layout has none; the cards need
        // that outer space for the glow.
        for (QWidget* text : {static_cast<QWidget*>(title_), static_cast<QWidget*>(subtitle_),
                              static_cast<QWidget*>(target_)}) {
            text->setContentsMargins(side, 0, side, 0);
        }
        // Room for the winner's glow beside and under the cards.
        const QMargins glow = CardShadow{pkAccent(), 0, metrics.r(kGlowBlur)}.reach();
        cards_->setContentsMargins(side, metrics.hi(20), side, glow.bottom());
    });
}

void PKResultPage::buildReturnButton()
{
    returnButton_ = new AppButton(AppButton::Kind::filled, &S::returnToArena, this, AppButton::trainingStyle());
    returnButton_->setObjectName(QStringLiteral("pkReturnToArenaButton"));
    returnButton_->setDesignSize(50, 16);
    returnButton_->setColour(AppButton::fixed(pkAccent()));
    // Hidden while loading. Both showResult() and showFailure() show it, so the user has a way
    // back after either.
    returnButton_->hide();
    connect(returnButton_, &QPushButton::clicked, this, &PKResultPage::returnToArena);
}

void PKResultPage::buildColumn()
{
    auto* column = new QWidget(this);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    // The state view takes all the spare height, which pins the button row to the bottom.
    columnLayout->addWidget(state_, 1);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(returnButton_);
    columnLayout->addLayout(buttonRow);
    // The column's sides are its children's: the glow shows in them.
    followScale(column, context_, [column, columnLayout, buttonRow](const PageMetrics& metrics) {
        columnLayout->setSpacing(metrics.hi(16));
        const int side = metrics.wi(kResultSide);
        buttonRow->setContentsMargins(side, 0, side, 0);
        // The sides are added to the limit because the children keep them free: with a side of 20
        // the column may be 520 wide and its content still gets 480. In a wider window the column
        // stays centred.
        column->setMaximumWidth(kResultColumnWidth + 2 * side);
    });

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(column);
    followScale(this, context_,
                [layout](const PageMetrics& metrics) { layout->setContentsMargins(metrics.margins(0, 24, 0, 28)); });
}

void PKResultPage::buildKeys()
{
    // Esc goes back as the back key does; Enter returns to the arena.
    addPageKey(this, QKeySequence(Qt::Key_Escape), [this] { context_.router().maybePop(); });
    pressOnEnter(this, returnButton_);
}

QString PKResultPage::scoreText(double score)
{
    // The score is a ratio, so 0.1234 becomes "+12.34%". The sign test uses the score before
    // rounding, and 0 gets no plus.
    return signedText(score * 100, 2, score > 0) + QStringLiteral("%");
}

int PKResultPage::tradeCount(const PKPlayerInfo& player, const char* type)
{
    // A trade of some other type is counted in neither column, so buys and sells need not add up
    // to the number of trades.
    return static_cast<int>(
        std::count_if(player.trades().begin(), player.trades().end(),
                      [type](const TrainingTradeLogModel& trade) { return trade.tradeType() == type; }));
}

// Runs for the first load and again for each retry. The page can be destroyed while the request is
// under way, so everything after the await depends on `self`.
QCoro::Task<> PKResultPage::loadResult()
{
    const QString roomId = roomId_;
    if (roomId.isEmpty()) {
        // Without a room there is nothing to ask for, and the page leaves before a request is
        // made.
        context_.router().go(AppLocations::home);
        co_return;
    }
    // On a retry this replaces the failure view with the spinner.
    state_->setLoading(true);
    const QPointer<PKResultPage> self(this);
    auto request = apiGetPkDetail(roomId);
    const std::optional<ApiResult<PKDetailModel>> reply =
        co_await toolkit::guarded(std::move(request), toolkit::Dropped{"loading the battle result"});
    // Members must not be touched past this point if the page has gone; the coroutine resumes even
    // so.
    if (!self) {
        co_return;
    }
    // Three endings: no reply at all gives the general failure text, a refused or empty reply
    // gives the service's message, and data gives the result.
    if (!reply) {
        showFailure(S::current().loadingDetailFailed());
    } else if (!reply->success() || !reply->data()) {
        showFailure(reply->message());
    } else {
        showResult(*reply->data());
    }
}

// Fills the widgets made by buildResult() and then reveals them. It may run only once for a page,
// because it installs a layout on cards_ and a widget takes just one.
void PKResultPage::showResult(const PKDetailModel& detail)
{
    const AuthState& auth = context_.scope().read(authProvider);
    const QString myId = auth.user ? QString::fromStdString(auth.user->id()) : QString();
    const PkResultView view = PkResultView::of(detail, myId);
    switch (view.outcome) {
    case PkResultView::Outcome::victory:
        title_->setMessage(&S::victory);
        subtitle_->setMessage(&S::victoryResult);
        // The glow leans towards the winner's card: mine is added first, on the left, so a victory
        // puts the centre at 0.15 of the width, a defeat at 0.85 and a draw in the middle.
        glowAt_ = 0.15;
        break;
    case PkResultView::Outcome::defeat:
        title_->setMessage(&S::defeat);
        subtitle_->setMessage(&S::defeatResult);
        glowAt_ = 0.85;
        break;
    case PkResultView::Outcome::draw:
        title_->setMessage(&S::draw);
        subtitle_->setMessage(&S::drawResult);
        glowAt_ = 0.5;
        break;
    }
    glow_ = view.color(palette());
    title_->setColor(glow_);
    // The effect was attached in buildResult() and is fetched back from the title, so no member
    // has to hold it; the cast gives null if there is no such effect.
    if (auto* effect = qobject_cast<QGraphicsDropShadowEffect*>(title_->graphicsEffect())) {
        effect->setColor(withAlpha(glow_, 0.8));
    }
    // Kept as members because the sentence round them is translated and has to be built again when
    // the language changes.
    targetCode_ = QString::fromStdString(detail.roomInfo().tsCode());
    targetDate_ = QString::fromStdString(detail.roomInfo().startDate());
    retranslate();

    auto* row = new QHBoxLayout(cards_);
    row->setContentsMargins(0, 0, 0, 0);
    // Both cards get the same stretch, so they share the width equally on either side of the "vs"
    // label.
    addPanel(row, playerCard(context_, view.me, true, view.meWon(), cards_), 1);
    auto* versus = resultText(context_, &S::vs, 20, 900, &LKTheme::grey, cards_);
    versus->setObjectName(QStringLiteral("pkResultVs"));
    row->addWidget(versus);
    addPanel(row, playerCard(context_, view.opponent, false, view.opponentWon(), cards_), 1);
    followScale(cards_, context_, [row](const PageMetrics& metrics) { row->setSpacing(metrics.wi(10)); });

    // Replaces the accent set at creation with the outcome's colour; after a failed load the
    // accent stays.
    returnButton_->setColour(AppButton::fixed(glow_));
    returnButton_->show();
    state_->finishLoad(std::nullopt, true);
    // The background depends on glow_ and glowAt_, which are plain fields, so a repaint has to be
    // asked for.
    update();
}

// retranslate() must run before finishLoad(), since the text passed on is read from the label it
// has just filled.
void PKResultPage::showFailure(const QString& message)
{
    failureMessage_ = message;
    retranslate();
    returnButton_->show();
    state_->finishLoad(failureText_->text(), false);
}

// Sets only the strings that are composed with values or came from the service; labels that hold a
// message are not touched.
void PKResultPage::retranslate()
{
    // Both are empty until a result has arrived, and then the target line stays blank instead of
    // showing a sentence with gaps.
    if (!targetCode_.isEmpty() || !targetDate_.isEmpty()) {
        target_->setPlainText(S::current().battleTarget(targetCode_, targetDate_));
    }
    // A failed reply may carry no message; the general text then stands in, so the failure view is
    // not blank.
    failureText_->setPlainText(failureMessage_.isEmpty() ? S::current().loadingDetailFailed() : failureMessage_);
}

void PKResultPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Change events can arrive during construction, when the labels do not exist yet; the null
    // check covers that time.
    if (event->type() == QEvent::LanguageChange && target_ != nullptr) {
        retranslate();
    }
}

void PKResultPage::returnToArena()
{
    // The call is started and not awaited, so the page moves on at once whatever its outcome.
    // Without a notifier it still goes to the arena.
    if (PKNotifier* pk = context_.scope().notifier(pkProvider)) {
        (void)toolkit::guarded(pk->cancelMatch(), toolkit::Dropped{"leaving the arena room"});
    }
    context_.router().go(AppLocations::pk);
}

void PKResultPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kResultGround);
    // A default QColor is invalid, so until a result is shown, and after a failure, only the plain
    // ground is painted.
    if (!glow_.isValid()) {
        return;
    }
    // For a victory on a page of 1000 by 600 the centre is at (150, 180) and the radius is 600,
    // taken from the longer side.
    const QPointF centre(width() * glowAt_, height() * 0.3);
    QRadialGradient gradient(centre, std::max(width(), height()) * 0.6);
    gradient.setColorAt(0, withAlpha(glow_, 0.28));
    // Fades to the same colour at no opacity, so the ground beyond the radius is left unchanged.
    gradient.setColorAt(1, withAlpha(glow_, 0));
    painter.fillRect(rect(), gradient);
}

} // namespace veldrun
