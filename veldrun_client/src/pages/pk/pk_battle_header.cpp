/*
 * Draws the two players' return rates, the clock between them and a two-coloured bar that leans
 * towards the leader. The owner pushes values in through setClock and setRates; nothing here reads
 * a timer or a provider. Both rates are kept as plain numbers, and showRates turns them into texts
 * and bar stretches, so it can run again when the language changes. The static helpers hold the
 * formatting and the bar's arithmetic and touch no widget.
 */
#include "veldrun_client/src/pages/pk/pk_battle_header.h"

#include "veldrun_client/src/chart/training_figures.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/pages/pk/pk_widgets.h"
#include "veldrun_client/src/theme/app_theme.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/page_scale.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace veldrun {

namespace {

const QColor kHeaderGround{0xFF14161Fu};
const QColor kHeaderClock{0xFFFFFFFFu};
const QString kHeaderGap = QStringLiteral("  ");

// One stretch of the balance bar in a flat colour.
class BalanceSegment : public QWidget {
public:
    // A segment adds no size of its own; the stretch factors in the bar's layout decide how wide
    // it is.
    BalanceSegment(QColor color, QWidget* parent) : QWidget(parent), color_(std::move(color)) { }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), color_);
    }

private:
    QColor color_;
};

} // namespace

PkBattleHeader::PkBattleHeader(const PageContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("pkBattleHeader"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    mine_ = new PageLabel(context_, nullptr, 14, 700, this);
    mine_->setObjectName(QStringLiteral("pkMyRate"));
    mine_->setColor(pkAccent());
    clock_ = new PageLabel(context_, nullptr, 20, 800, this);
    clock_->setObjectName(QStringLiteral("pkClock"));
    clock_->setColor(kHeaderClock);
    clock_->setFamily(QString::fromLatin1(AppTheme::kRobotoFamily));
    clock_->setAlignment(Qt::AlignCenter);
    theirs_ = new PageLabel(context_, nullptr, 14, 700, this);
    theirs_->setObjectName(QStringLiteral("pkOpponentRate"));
    theirs_->setColor(pkOpponent());
    theirs_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // Equal stretches on both rates give them the same share of the spare width, which holds the
    // clock in the middle.
    auto* top = new QHBoxLayout;
    top->setSpacing(0);
    top->addWidget(mine_, 1);
    top->addWidget(clock_);
    top->addWidget(theirs_, 1);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pkBalanceBar"));
    bar_ = new QHBoxLayout(bar);
    bar_->setContentsMargins(0, 0, 0, 0);
    bar_->setSpacing(0);
    auto* mySegment = new BalanceSegment(pkAccent(), bar);
    mySegment->setObjectName(QStringLiteral("pkMyBalance"));
    auto* theirSegment = new BalanceSegment(pkOpponent(), bar);
    theirSegment->setObjectName(QStringLiteral("pkOpponentBalance"));
    // The player's segment is item 0 and the opponent's item 1; showRates sets the stretches by
    // these indexes, so the order of the two calls matters.
    bar_->addWidget(mySegment, balance_.mine);
    bar_->addWidget(theirSegment, balance_.theirs);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(bar);
    followScale(this, context_, [layout, bar](const PageMetrics& metrics) {
        layout->setContentsMargins(metrics.margins(16, 10, 16, 12));
        layout->setSpacing(metrics.hi(8));
        bar->setFixedHeight(metrics.hi(6));
    });
    // Gives the labels a text before the owner sends anything: 0:00, and two zero rates, whose
    // balance of 50 and 50 equals the default, so the stretches set above stay.
    setClock(0);
    showRates();
}

QString PkBattleHeader::clockText(int remainingSeconds)
{
    // A negative time shows as 0:00. There is no hour part: 65 gives 1:05 and 3600 gives 60:00.
    const int seconds = std::max(0, remainingSeconds);
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString PkBattleHeader::rateText(double rate)
{
    return fixedText(rate * 100, 2) + QStringLiteral("%");
}

PkBattleHeader::Balance PkBattleHeader::balance(double myRate, double opponentRate)
{
    double lead = myRate - opponentRate;
    // A NaN passes through std::clamp unchanged and has no defined conversion to int, so a lead
    // that is not finite counts as a tie.
    if (!std::isfinite(lead)) {
        lead = 0;
    }
    // A lead of 0.05 gives 0.05 / 0.4 + 0.5 = 0.625, so 62 and 37 after truncation. A lead of 0.3
    // is held to 0.2, reaches 1.0 and is cut to 0.9, which leaves the trailing side a visible
    // strip.
    const double share = std::clamp(std::clamp(lead, -0.2, 0.2) / 0.4 + 0.5, 0.1, 0.9);
    return {static_cast<int>(share * 100), static_cast<int>((1 - share) * 100)};
}

void PkBattleHeader::setClock(std::optional<int> remainingSeconds)
{
    clock_->setPlainText(remainingSeconds ? clockText(*remainingSeconds) : unknownClockText());
}

void PkBattleHeader::setRates(double myRate, double opponentRate)
{
    myRate_ = myRate;
    opponentRate_ = opponentRate;
    showRates();
}

void PkBattleHeader::showRates()
{
    const S& s = S::current();
    mine_->setPlainText(s.me() + kHeaderGap + rateText(myRate_));
    theirs_->setPlainText(rateText(opponentRate_) + kHeaderGap + s.opponent());
    const Balance next = balance(myRate_, opponentRate_);
    // Touches the layout only when a whole-number stretch changes; a small move of the rates
    // alters just the texts.
    if (next != balance_) {
        balance_ = next;
        bar_->setStretch(0, balance_.mine);
        bar_->setStretch(1, balance_.theirs);
    }
}

void PkBattleHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kHeaderGround);
}

void PkBattleHeader::changeEvent(QEvent* event)
{
    // The words for both players are built into the label texts here, so they must be composed
    // again. The clock holds no words and is left as it is.
    if (event->type() == QEvent::LanguageChange) {
        showRates();
    }
    QWidget::changeEvent(event);
}

} // namespace veldrun
