/*
 * Turns three numbers of a session into formatted texts with a gain or loss colour and shows them
 * in a grid of labels. Data runs one way: setSummary() copies the numbers, showFigures() stores
 * them in shown_, reviewFigures() formats them and the value labels take the texts. The stored
 * numbers let a language change repeat the formatting without the account. Both record buttons do
 * nothing but emit recordsRequested().
 */
#include "veldrun_client/src/pages/history/review_summary_bar.h"

#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/model/training/trade_info_model.h"
#include "veldrun_client/src/provider/common_util.h"
#include "veldrun_client/src/widget/app_button.h"
#include "veldrun_client/src/widget/divider_line.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/page_scale.h"

#include <QEvent>
#include <QGridLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace veldrun {

namespace {

// Design font sizes of a figure.
constexpr double kFigureLabelText = 12.0;
constexpr double kFigureValueText = 15.0;
constexpr double kFigureLargeText = 20.0;

} // namespace

// Pure formatting with no widget involved. For example, assets of 112340 on a principal of 100000
// give a difference of 12340 and a rate of 0.1234, which is handed to formatPercent as 12.34.
ReviewFigures reviewFigures(double totalAssets, double principal, std::size_t tradeCount)
{
    const double difference = totalAssets - principal;
    ReviewFigures figures;
    figures.color = difference >= 0 ? review_colors::gain : review_colors::loss;
    // Keeps the division below from running on zero; the empty optional stands for "no value" in
    // the price format.
    if (principal == 0) {
        figures.rate = CommonUtil::formatPrice(std::nullopt);
    } else {
        // An even result gives a plain 0.0; dividing zero by a negative principal would give -0.0.
        const double rate = difference != 0 ? difference / principal : 0.0;
        figures.rate = CommonUtil::formatPercent(rate * 100);
    }
    figures.profit = CommonUtil::formatPrice(difference);
    figures.tradeCount = QString::number(tradeCount) + QStringLiteral(" 笔");
    figures.principal = CommonUtil::formatPrice(principal);
    figures.total = CommonUtil::formatPrice(totalAssets);
    return figures;
}

ReviewSummaryBar::ReviewSummaryBar(const PageContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("reviewSummary"));
    // Each figure takes two grid rows, its label and the value below. The first three fill rows 0
    // and 1, the divider spans row 2, and the last two fill rows 3 and 4.
    auto* grid = new QGridLayout;
    rate_ = addFigure(grid, 0, 0, &S::finalReturnRate, QStringLiteral("reviewRate"), Qt::AlignLeft, true);
    profit_ = addFigure(grid, 0, 1, &S::totalProfitLoss, QStringLiteral("reviewProfit"), Qt::AlignHCenter, true);
    trades_ = addFigure(grid, 0, 2, &S::tradeCount, QStringLiteral("reviewTradeCount"), Qt::AlignRight, false);
    grid->addWidget(new DividerLine(this), 2, 0, 1, 3);
    principal_ = addFigure(grid, 3, 0, &S::initialPrincipal, QStringLiteral("reviewPrincipal"), Qt::AlignLeft, false);
    total_ = addFigure(grid, 3, 1, &S::finalTotalAssets, QStringLiteral("reviewTotal"), Qt::AlignHCenter, false);

    // "View Records" above a record icon.
    auto* records = new AppButton(AppButton::Kind::text, &S::viewRecords, this);
    records->setObjectName(QStringLiteral("viewRecords"));
    records->setColour(AppButton::role(QPalette::Link));
    records->setCursor(Qt::PointingHandCursor);
    connect(records, &QAbstractButton::clicked, this, &ReviewSummaryBar::recordsRequested);
    auto* icon = new AppButton(AppButton::Kind::icon, &S::viewRecords, this);
    icon->setGlyph(material_icons::receiptLong);
    icon->setObjectName(QStringLiteral("viewRecordsIcon"));
    icon->setColour(AppButton::role(QPalette::Link));
    icon->setCursor(Qt::PointingHandCursor);
    connect(icon, &QAbstractButton::clicked, this, &ReviewSummaryBar::recordsRequested);
    auto* link = new QVBoxLayout;
    link->setSpacing(0);
    link->addWidget(records, 0, Qt::AlignRight);
    link->addWidget(icon, 0, Qt::AlignRight);
    // Spans rows 3 and 4 of the last column, the cells that the lower two figures leave free.
    grid->addLayout(link, 3, 2, 2, 1, Qt::AlignRight | Qt::AlignVCenter);
    for (int column = 0; column < 3; ++column) {
        grid->setColumnStretch(column, 1);
    }
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(grid);
    // The layouts are captured as pointer copies, because the local variables end with the
    // constructor while the callback may run later.
    followScale(this, context_, [outer, grid](const PageMetrics& metrics) {
        outer->setContentsMargins(metrics.margins(16, 12, 16, 12));
        grid->setHorizontalSpacing(metrics.wi(8));
        grid->setVerticalSpacing(metrics.hi(4));
    });
}

// Occupies the given row and the one after it, so a caller must keep both free in that column. The
// returned value label starts without text; showFigures() fills it.
PageLabel* ReviewSummaryBar::addFigure(QGridLayout* grid, int row, int column, Message label, const QString& name,
                                       Qt::Alignment align, bool large)
{
    auto* title = new PageLabel(context_, label, kFigureLabelText, 400, this);
    setTextColor(title, &LKTheme::dimText);
    title->setAlignment(align | Qt::AlignVCenter);
    // No message is passed, as the text is a computed figure and not a fixed phrase.
    auto* value = new PageLabel(context_, nullptr, large ? kFigureLargeText : kFigureValueText, large ? 700 : 600, this);
    value->setObjectName(name);
    value->setAlignment(align | Qt::AlignVCenter);
    value->setShrinkToFit(true);
    grid->addWidget(title, row, column);
    grid->addWidget(value, row + 1, column);
    return value;
}

// Copies the numbers out, so the account need not outlive the call.
void ReviewSummaryBar::setSummary(const TradeInfoModel& account, std::size_t tradeCount)
{
    showFigures({account.totalAssets(), account.principal(), tradeCount});
}

void ReviewSummaryBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Units of the amounts ("100K", "10万") follow the language.
    if (event->type() == QEvent::LanguageChange && shown_) {
        // The value labels hold finished text, so they have to be formatted anew. Before the first
        // setSummary() shown_ is empty and there is nothing to redo.
        showFigures(*shown_);
    }
}

void ReviewSummaryBar::showFigures(const Shown& shown)
{
    // On a language change the argument is the content of shown_ itself; assigning it to itself
    // leaves the numbers intact.
    shown_ = shown;
    const ReviewFigures figures = reviewFigures(shown.totalAssets, shown.principal, shown.tradeCount);
    rate_->setPlainText(figures.rate);
    rate_->setColor(figures.color);
    profit_->setPlainText(figures.profit);
    profit_->setColor(figures.color);
    trades_->setPlainText(figures.tradeCount);
    principal_->setPlainText(figures.principal);
    total_->setPlainText(figures.total);
}

void ReviewSummaryBar::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    // The ground goes first, because the line above it is translucent and blends with it.
    painter.fillRect(rect(), palette().color(QPalette::Base));
    QColor line = palette().color(QPalette::Mid);
    // The line mixes 45% of its colour with 55% of the ground: a channel of 100 over 200 comes out
    // near 155.
    line.setAlphaF(0.45f);
    painter.fillRect(QRect(0, 0, width(), 1), line);
}

} // namespace veldrun
