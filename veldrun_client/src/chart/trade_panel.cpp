/*
 * Builds three rows of controls once, in the constructor, and afterwards only updates them from
 * stored state. The setters and selectSide() store the price, cash, holdings, running flag, side
 * and colours in members, and refresh() turns these into button colours, the battle's confirm
 * text, the estimate and the tradable count. The amount has no member of its own: the line edit's
 * text is the one copy, and a change to it comes back to refresh() through textChanged. Confirm
 * and the step button only emit signals, and a TradeOnItsWay guard mutes Confirm while it lives.
 */
#include "veldrun_client/src/chart/trade_panel.h"

#include "toolkit/src/keyboard_marks.h"
#include "veldrun_client/src/chart/training_colors.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/provider/common_util.h"
#include "veldrun_client/src/theme/lk_theme.h"
#include "veldrun_client/src/widget/app_button.h"
#include "veldrun_client/src/widget/form_field.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_keys.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/page_scale.h"
#include "veldrun_client/src/widget/page_toast.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace veldrun {

namespace {

// Unscaled height of both tracks. What sits inside is 6 lower, 30, which leaves the inset of 3
// above and below that buildSideRow() sets.
constexpr double kTradeTrackHeight = 36;
// Corner radius of the track; the selected side inside it is drawn with 2 less, so its corners
// follow the track's.
constexpr double kTradeRadius = 8;

// Floors a share count to whole lots; 0 for anything not finite or negative,
// the largest whole lot for a count beyond the integer range.
std::int64_t tradeWholeLots(double shares)
{
    // Converting NaN or an infinity to an integer is undefined in C++, so these must leave before
    // the cast below.
    if (!std::isfinite(shares) || shares <= 0) {
        return 0;
    }
    // Rounds down, so a result never asks for more than the cash or the holding covers: 1234.5
    // shares are 12.345 lots, floored to 12, which gives 1200.
    const double lots = std::floor(shares / static_cast<double>(TradePanel::kLot));
    constexpr auto kMaxLots = static_cast<double>(std::numeric_limits<std::int64_t>::max() / TradePanel::kLot);
    return static_cast<std::int64_t>(std::min(lots, kMaxLots)) * TradePanel::kLot;
}

// Used both when the field is built and by resetAmount(), so the two cannot drift apart.
QString tradeStartAmount(TradePanel::Kind kind)
{
    // The battle's "0" is not a tradable amount: tradeAmount() refuses it until the user enters or
    // picks another.
    return kind == TradePanel::Kind::battle ? QStringLiteral("0") : TradePanel::kStartAmount;
}

// One side of the switch: filled with its colour while selected, its label
// in `idle` while not. A segment of the panel's own look, not a push button.
class TradeSideButton : public QAbstractButton {
public:
    TradeSideButton(const PageContext& context, Message label, QColor color, ThemeColour idle, QWidget* parent)
        : QAbstractButton(parent), context_(context), label_(label), color_(std::move(color)), idle_(idle)
    {
        setCheckable(true);
        // Focus by Tab alone: a mouse click on a side leaves the cursor in the amount field.
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        followScale(this, context_, [this](const PageMetrics& metrics) {
            setFont(sizedFont(font(), metrics, 14, 700));
            setFixedHeight(metrics.hi(kTradeTrackHeight - 6));
        });
        setText(messageText(label_));
    }

    void setColor(const QColor& color)
    {
        color_ = color;
        update();
    }

protected:
    // Enter is offered to clickOnEnter() first; a key it does not take goes on to the base class,
    // which handles Space.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (!clickOnEnter(this, event)) {
            QAbstractButton::keyPressEvent(event);
        }
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double radius = context_.metrics().r(kTradeRadius - 2);
        if (isChecked()) {
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()), radius, radius);
            painter.fillPath(shape, color_);
        }
        // Drawn after the fill so that the fill cannot cover it. The 2 wide pen straddles its
        // path, so the path is moved in by 1 to keep the whole stroke inside the widget.
        if (toolkit::showsFocusMark(this)) {
            QColor ring = palette().color(QPalette::Highlight);
            painter.setPen(QPen(ring, 2.0));
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius, radius);
        }
        // Works on a copy: calling setFont() on the widget while it paints would ask for another
        // repaint.
        QFont face = font();
        face.setBold(isChecked());
        painter.setFont(face);
        painter.setPen(isChecked() ? QColor(Qt::white) : themeColour(idle_, palette()));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    }
    // The button holds the translated text, not the message, so it has to be looked up again when
    // the language changes.
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::LanguageChange) {
            setText(messageText(label_));
        }
        QAbstractButton::changeEvent(event);
    }

private:
    const PageContext& context_;
    Message label_;
    QColor color_;
    ThemeColour idle_;
};

// A rounded track behind its children, in the page's background colour: the
// kit's field frame, showing the focus of its text input where it has one.
class TradeTrack : public FieldFrame {
public:
    TradeTrack(const PageContext& context, QWidget* parent)
        : FieldFrame(Look{.radius = kTradeRadius, .fill = QPalette::Window, .idleLine = 0.5f}, parent)
    {
        followScale(this, context, [this](const PageMetrics& metrics) { setFixedHeight(metrics.hi(kTradeTrackHeight)); });
    }
};

} // namespace

TradePanel::TradePanel(const PageContext& context, QWidget* parent, Kind kind)
    : QWidget(parent),
      context_(context),
      kind_(kind),
      buyColor_(kind == Kind::battle ? training_colors::tradeRed : training_colors::buy),
      sellColor_(kind == Kind::battle ? training_colors::tradeGreen : training_colors::sell)
{
    setObjectName(QStringLiteral("tradePanel"));
    // The rows come first: pressOnEnter(), the tab order and selectSide() below use the controls
    // that they create.
    auto* sideRow = buildSideRow();
    auto* actionRow = buildActionRow();
    auto* infoRow = buildInfoRow();
    // Enter in the amount confirms; a focused button keeps its own Enter.
    pressOnEnter(amount_, confirm_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(sideRow);
    layout->addLayout(actionRow);
    layout->addLayout(infoRow);
    followScale(this, context_, [layout](const PageMetrics& metrics) { layout->setSpacing(metrics.hi(10)); });

    QList<QWidget*> tabOrder{buySide_, sellSide_, minus_, amount_, plus_, fractions_[0], fractions_[1],
                             fractions_[2], confirm_, step_};
    // The battle has no -/+ buttons, so their two entries are null here and must go before
    // neighbours are chained.
    tabOrder.removeAll(nullptr);
    for (qsizetype i = 1; i < tabOrder.size(); ++i) {
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    }
    // Must stay last: it runs refresh(), which writes to controls of all three rows without
    // checking most of them for null.
    selectSide(TradeType::buy);
}

// Row 1: the side switch and the amount (with -/+ steps in training).
QHBoxLayout* TradePanel::buildSideRow()
{
    const bool training = kind_ == Kind::training;
    auto* sides = new TradeTrack(context_, this);
    // The side not chosen: secondary text in training, grey in a battle.
    const ThemeColour idleSide = training ? &LKTheme::t2 : &LKTheme::grey;
    buySide_ = new TradeSideButton(context_, &S::buy, buyColor_, idleSide, sides);
    buySide_->setObjectName(QStringLiteral("buySideButton"));
    sellSide_ = new TradeSideButton(context_, &S::sell, sellColor_, idleSide, sides);
    sellSide_->setObjectName(QStringLiteral("sellSideButton"));
    auto* sidesLayout = new QHBoxLayout(sides);
    sidesLayout->setSpacing(0);
    sidesLayout->addWidget(buySide_);
    sidesLayout->addWidget(sellSide_);
    // Listens to clicked, which setChecked() does not emit, so selectSide() can set both buttons
    // without calling itself again.
    connect(buySide_, &QAbstractButton::clicked, this, [this] { selectSide(TradeType::buy); });
    connect(sellSide_, &QAbstractButton::clicked, this, [this] { selectSide(TradeType::sell); });

    auto* amountBox = new TradeTrack(context_, this);
    if (training) {
        minus_ = new AppButton(AppButton::Kind::icon, nullptr, amountBox, AppButton::stepStyle());
        minus_->setObjectName(QStringLiteral("amountMinus"));
        minus_->setGlyph(material_icons::remove);
        plus_ = new AppButton(AppButton::Kind::icon, nullptr, amountBox, AppButton::stepStyle());
        plus_->setObjectName(QStringLiteral("amountPlus"));
        plus_->setGlyph(material_icons::add);
    }
    amount_ = new QLineEdit(tradeStartAmount(kind_), amountBox);
    amount_->setObjectName(QStringLiteral("amountInput"));
    amount_->setAlignment(Qt::AlignCenter);
    // Only a hint for on-screen keyboards. Other characters can still be typed or pasted;
    // parseAmount() then reads the text as 0.
    amount_->setInputMethodHints(Qt::ImhDigitsOnly);
    amountBox->setInput(amount_);
    auto* amountLayout = new QHBoxLayout(amountBox);
    amountLayout->setSpacing(0);
    amountLayout->addWidget(amount_, 1);
    // The field is already in the layout, so minus goes in at index 0 and plus at the end: minus,
    // amount, plus.
    if (training) {
        amountLayout->insertWidget(0, minus_);
        amountLayout->addWidget(plus_);
        connect(minus_, &QPushButton::clicked, this, [this] { adjustAmount(-kLot); });
        connect(plus_, &QPushButton::clicked, this, [this] { adjustAmount(kLot); });
    }
    // Connected only after the field got its start text. An earlier refresh() would reach confirm_
    // and the labels while they are still null.
    connect(amount_, &QLineEdit::textChanged, this, [this] { refresh(); });

    auto* sideRow = new QHBoxLayout;
    sideRow->addWidget(sides);
    sideRow->addWidget(amountBox, 1);
    followScale(this, context_, [this, sidesLayout, amountLayout, sideRow](const PageMetrics& metrics) {
        const int inset = metrics.ri(3);
        sidesLayout->setContentsMargins(inset, inset, inset, inset);
        amountLayout->setContentsMargins(inset, inset, inset, inset);
        // Without step buttons beside it, in the battle, the field gets the inner track height
        // itself.
        if (minus_ == nullptr) {
            amount_->setFixedHeight(metrics.hi(kTradeTrackHeight - 6));
        }
        amount_->setFont(sizedFont(amount_->font(), metrics, 15, 700));
        sideRow->setSpacing(metrics.wi(10));
        // The side widths are fixed pixel values derived from the metrics, so a new scale has to
        // set them again.
        applySideWidths();
    });
    return sideRow;
}

// Row 2: the fractions, Confirm and the step button.
QHBoxLayout* TradePanel::buildActionRow()
{
    auto* actionRow = new QHBoxLayout;
    struct Fraction {
        const char* name;
        Message label;
        double value;
    };
    // The battle's third is 0.33, not an exact third: with 1000 held shares it gives 330, cut to
    // whole lots as 300.
    const Fraction first = kind_ == Kind::training ? Fraction{"quarterButton", &S::quarterPosition, 0.25}
                                                   : Fraction{"thirdButton", &S::oneThird, 0.33};
    const auto& style = AppButton::trainingStyle();
    for (const Fraction& fraction : {first, Fraction{"halfButton", &S::halfPosition, 0.5},
                                     Fraction{"fullButton", &S::fullPosition, 1.0}}) {
        auto* button = new AppButton(AppButton::Kind::outlined, fraction.label, this, style);
        button->setObjectName(QString::fromLatin1(fraction.name));
        // The value is copied into the lambda, since the loop's fraction is gone by the time of a
        // click.
        connect(button, &QPushButton::clicked, this, [this, value = fraction.value] { applyFraction(value); });
        fractions_.append(button);
        actionRow->addWidget(button, 1);
    }
    confirm_ = new AppButton(AppButton::Kind::filled, &S::confirm, this, style);
    confirm_->setObjectName(QStringLiteral("confirmTradeButton"));
    // A press during a trade is dropped, not kept for later. The button is not disabled, so its
    // look does not change meanwhile.
    connect(confirm_, &QPushButton::clicked, this, [this] {
        if (!tradeOnItsWay_) {
            emit confirmPressed();
        }
    });
    step_ = new AppButton(AppButton::Kind::filled, &S::nextCandle, this, style);
    step_->setObjectName(QStringLiteral("stepButton"));
    connect(step_, &QPushButton::clicked, this, &TradePanel::stepPressed);
    actionRow->addWidget(confirm_, 1);
    actionRow->addWidget(step_, 1);
    // The row may be narrower than its buttons' padded texts: they give up
    // their padding before the window has to grow.
    for (AppButton* button : {fractions_[0], fractions_[1], fractions_[2], confirm_, step_}) {
        button->setSizePolicy(QSizePolicy::Preferred, button->sizePolicy().verticalPolicy());
    }
    followScale(this, context_, [actionRow](const PageMetrics& metrics) { actionRow->setSpacing(metrics.wi(6)); });
    return actionRow;
}

// Row 3: the estimate and what can be traded.
QHBoxLayout* TradePanel::buildInfoRow()
{
    // Made without a message: its text joins a translated label and a number, so refresh() writes
    // it.
    estimate_ = new PageLabel(context_, nullptr, 12, 500, this);
    estimate_->setObjectName(QStringLiteral("estimateLabel"));
    QColor estimateColor = training_colors::step;
    estimateColor.setAlphaF(0.8f);
    estimate_->setColor(estimateColor);
    auto* infoRow = new QHBoxLayout;
    infoRow->addWidget(estimate_, 1);
    // tradable_ stays null in the battle, and refresh() stops before the tradable count on that
    // null.
    if (kind_ == Kind::training) {
        tradable_ = new PageLabel(context_, nullptr, 12, 400, this);
        tradable_->setObjectName(QStringLiteral("tradableLabel"));
        setTextColor(tradable_, &LKTheme::dimText);
        tradable_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        infoRow->addWidget(tradable_);
    } else {
        estimate_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    return infoRow;
}

std::int64_t TradePanel::amount() const
{
    return parseAmount(amount_->text());
}

// Where this changes the text, textChanged brings the estimate up to date; where the text is
// already the start amount, nothing is emitted.
void TradePanel::resetAmount()
{
    amount_->setText(tradeStartAmount(kind_));
}

QWidget* TradePanel::buyButton() const
{
    return buySide_;
}

QWidget* TradePanel::sellButton() const
{
    return sellSide_;
}

QWidget* TradePanel::confirmButton() const
{
    return confirm_;
}

QWidget* TradePanel::stepButton() const
{
    return step_;
}

// Text that is not a number reads as 0 and so ends in the same toast as a typed 0 or -5. The
// amount is not rounded to lots or compared with cash or holdings: a typed 150 comes back as 150.
std::optional<std::int64_t> TradePanel::tradeAmount() const
{
    const std::int64_t shares = amount();
    if (shares <= 0) {
        showToast(context_, S::current().enterValidShares());
        return std::nullopt;
    }
    return shares;
}

void TradePanel::showTradeResult(TradeResultType result)
{
    const S& s = S::current();
    switch (result) {
    case TradeResultType::success:
        showToast(context_, s.tradeSuccess());
        break;
    case TradeResultType::notData:
        showToast(context_, s.noDataCannotTrade());
        break;
    case TradeResultType::notAvailable:
        showToast(context_, s.insufficientAssets());
        break;
    case TradeResultType::notHolding:
        showToast(context_, s.insufficientHoldings());
        break;
    // Shows no toast.
    case TradeResultType::unknown:
        break;
    }
}

// Remembers the text rather than the number, for the comparison in resetAmountUnlessChanged(). The
// flag is a plain bool and not a count, so a panel takes one guard at a time.
TradePanel::TradeOnItsWay::TradeOnItsWay(TradePanel& panel) : panel_(&panel), sentAmount_(panel.amount_->text())
{
    panel.tradeOnItsWay_ = true;
}

TradePanel::TradeOnItsWay::~TradeOnItsWay()
{
    // The QPointer turns null when the panel is destroyed first, so a guard may outlive its panel.
    if (panel_) {
        panel_->tradeOnItsWay_ = false;
    }
}

void TradePanel::TradeOnItsWay::resetAmountUnlessChanged()
{
    // Sent with "300" and now "500": the user is preparing the next order, and the text stays.
    // Still "300": it goes back to the start amount.
    if (panel_ && panel_->amount_->text() == sentAmount_) {
        panel_->resetAmount();
    }
}

// "1,000", "12.5" and an empty text give 0. A minus sign is accepted, so "-5" gives -5 and callers
// must expect negative values.
std::int64_t TradePanel::parseAmount(const QString& text)
{
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok, 10);
    return ok ? value : 0;
}

// Half of 50000 at a price of 12.3 is 25000 / 12.3 = 2032.5 shares, so 2000. Nothing is set aside
// for fees.
std::int64_t TradePanel::buyableShares(double available, double price, double fraction)
{
    // Checked before the division, so a missing price cannot produce an infinite count.
    if (!std::isfinite(price) || price <= 0) {
        return 0;
    }
    return tradeWholeLots(available * fraction / price);
}

// Half of 350 held shares is 175, so 100; the whole of 350 gives 300.
std::int64_t TradePanel::sellableShares(std::int64_t held, double fraction)
{
    return tradeWholeLots(static_cast<double>(held) * fraction);
}

std::int64_t TradePanel::fractionShares(Kind kind, TradeType side, double price, double available, std::int64_t held,
                                        double fraction)
{
    const bool priced = std::isfinite(price) && price > 0;
    // A training buy enters here even without a price and gets 0 from buyableShares(). A battle
    // buy without one falls through to the holding: with 600 held and a fraction of 0.5 it gives
    // 300.
    if (side == TradeType::buy && (priced || kind == Kind::training)) {
        return buyableShares(available, price, fraction);
    }
    return sellableShares(held, fraction);
}

// All three are stored before the one refresh(), so the labels do not mix a new price with old
// cash. The amount text is left as it is.
void TradePanel::setQuote(double price, double available, std::int64_t held)
{
    price_ = price;
    available_ = available;
    held_ = held;
    refresh();
}

// Affects colours only; both buttons go on emitting their signals when the session has ended.
void TradePanel::setRunning(bool running)
{
    running_ = running;
    refresh();
}

// Needs no refresh(), which sets the step button's colour but not its text.
void TradePanel::setStepLabel(Message label)
{
    step_->setMessage(label);
}

void TradePanel::setSideColors(const QColor& buy, const QColor& sell)
{
    buyColor_ = buy;
    sellColor_ = sell;
    // The casts hold because buildSideRow() creates both sides as TradeSideButton. That class is
    // local to this file, so the header can only name its base.
    static_cast<TradeSideButton*>(buySide_)->setColor(buy);
    static_cast<TradeSideButton*>(sellSide_)->setColor(sell);
    refresh();
}

void TradePanel::selectSide(TradeType side)
{
    side_ = side;
    // A click has already toggled the checkable button, so pressing the chosen side again would
    // leave it unselected. Setting both states restores it and keeps exactly one side on.
    buySide_->setChecked(side == TradeType::buy);
    sellSide_->setChecked(side == TradeType::sell);
    resetAmount();
    // Needed besides resetAmount(), which triggers no refresh when the text already is the start
    // amount; the colours and labels of the new side would then be missing.
    refresh();
}

void TradePanel::adjustAmount(std::int64_t delta)
{
    const std::int64_t current = amount();
    // Steps down stop at 0, so 50 - 100 gives 0. Steps up do not snap to lots, so 250 gives 350,
    // and an amount that would pass the integer limit stays unchanged. Unreadable text counts as
    // 0, so plus turns it into 100.
    const std::int64_t next = delta < 0 ? std::max<std::int64_t>(0, current + delta)
                                        : (current > std::numeric_limits<std::int64_t>::max() - delta ? current
                                                                                                       : current + delta);
    amount_->setText(QString::number(next));
}

void TradePanel::applyFraction(double fraction)
{
    const std::int64_t shares = fractionShares(kind_, side_, price_, available_, held_, fraction);
    // Replaces whatever was typed; textChanged then updates the estimate.
    amount_->setText(QString::number(shares));
}

// Can be called at any time after construction and in any order with the setters, since it derives
// everything from the members and the amount text. It must not change that text itself, as
// textChanged leads back here.
void TradePanel::refresh()
{
    const QColor sideColor = side_ == TradeType::buy ? buyColor_ : sellColor_;
    if (kind_ == Kind::battle) {
        confirm_->setMessage(side_ == TradeType::buy ? &S::buy : &S::sell);
    }
    const QColor grey = lkThemeOf(palette()).grey();
    confirm_->setColour(AppButton::fixed(running_ ? sideColor : grey));
    step_->setColour(AppButton::fixed(running_ ? training_colors::step : grey));
    // The fractions keep the side's colour after the session has ended; just Confirm and the step
    // button turn grey.
    for (AppButton* fraction : std::as_const(fractions_)) {
        fraction->setColour(AppButton::fixed(sideColor));
    }

    // Without a usable price the estimate shows 0 instead of NaN or a negative sum. With 300
    // shares at 12.5 it is 3750.
    const bool priced = std::isfinite(price_) && price_ > 0;
    const double estimate = priced ? static_cast<double>(amount()) * price_ : 0.0;
    const S& s = S::current();
    estimate_->setPlainText(s.estimatedAmount() + CommonUtil::formatPrice(estimate));
    if (tradable_ == nullptr) {
        return;
    }
    const bool buying = side_ == TradeType::buy;
    // Buying shows whole lots for all the cash; selling shows the holding as it is, odd shares
    // included.
    const std::int64_t tradable = buying ? buyableShares(available_, price_, 1.0) : held_;
    tradable_->setPlainText(QStringLiteral("%1 %2 %3").arg(buying ? s.canBuy() : s.canSell()).arg(tradable).arg(s.shares()));
}

void TradePanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const bool wide = CommonUtil::isWidthScreen(this);
    // Acts only when the wide state flips, since new fixed widths make the row lay itself out
    // again.
    if (wide != wide_) {
        wide_ = wide;
        applySideWidths();
    }
}

void TradePanel::changeEvent(QEvent* event)
{
    // The labels are put together from translated parts in refresh(), so they have to be composed
    // again.
    if (event->type() == QEvent::LanguageChange) {
        refresh();
    }
    QWidget::changeEvent(event);
}

// Depends on both the wide state and the page scale, so resizeEvent() and the scale callback each
// call it.
void TradePanel::applySideWidths()
{
    const int width = context_.metrics().wi(wide_ ? 30 : 80);
    buySide_->setFixedWidth(width);
    sellSide_->setFixedWidth(width);
}

} // namespace veldrun
