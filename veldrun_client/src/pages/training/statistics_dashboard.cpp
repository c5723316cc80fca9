/*
 * Builds the figure card once, paints its background and fills in its values. The constructor
 * creates every label and layout; setFigures later writes the ready-made strings of a
 * DashboardFigures into the value labels, so nothing is calculated or formatted here. The
 * dashboard paints the gradient card behind its child widgets, and the badge's shadow too, because
 * that falls outside the badge's own box. The layout callback and paintEvent both derive the
 * card's place from the same outside margin, so they must change together.
 */
#include "veldrun_client/src/pages/training/statistics_dashboard.h"

#include "veldrun_client/src/chart/training_colors.h"
#include "veldrun_client/src/chart/training_figures.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/theme/app_theme.h"
#include "veldrun_client/src/widget/card_shadow.h"
#include "veldrun_client/src/widget/page_column.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/page_scale.h"
#include "veldrun_client/src/widget/page_text.h"
#include "veldrun_client/src/widget/rounded_panel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace veldrun {

namespace {

// The gradient runs from the first colour at the top left to the second at the bottom right; the
// first also tints the card's shadow.
const QColor kDashboardFrom(0xFF1A237Eu);
const QColor kDashboardTo(0xFF283593u);
// The rank badge's corners and its shadow, in logical pixels.
constexpr double kRankBadgeRadius = 20;
constexpr double kBadgeShadowOffset = 4;
constexpr double kBadgeShadowBlur = 8;
// The card's corners and its shadow (6 down, blurred over 12), in logical
// pixels; 16 width units around the card.
constexpr double kDashboardRadius = 24;
// Goes through metrics.wi() in both the layout callback and paintEvent, unlike the radius above,
// which is used as it stands.
constexpr double kDashboardOutside = 16;

// One source for both users: the layout asks its reach() how much room to keep, and paintEvent
// draws it. With separate values the shadow could be cut off at the widget's edge.
CardShadow dashboardShadow()
{
    QColor color = kDashboardFrom;
    color.setAlphaF(0.3f);
    return {color, 6, 12};
}

QColor statisticsWhite(double alpha)
{
    QColor white(Qt::white);
    white.setAlphaF(static_cast<float>(alpha));
    return white;
}

// Makes a one-line label in a fixed colour. The value labels pass a null message and get their
// text later through setPlainText.
PageLabel* statisticsText(const PageContext& context, Message message, double size, int weight, QColor color,
                         QWidget* parent, bool mono = false)
{
    auto* text = new PageLabel(context, message, size, weight, parent);
    text->setWordWrap(false);
    setTextColor(text, color);
    if (mono) {
        // Only the family changes on a copy of the label's font, so the size and weight set by the
        // constructor stay.
        QFont font = text->font();
        font.setFamily(QString::fromLatin1(AppTheme::kRobotoMonoFamily));
        text->setFont(font);
    }
    return text;
}

} // namespace

// The badge of a season's rank: the level's colour in a diagonal gradient
// behind its name and the score.
class StatisticsRankBadge : public QWidget {
public:
    // The context is kept by reference and must outlive the badge. The callback below holds the
    // layout by pointer, which is fine because the badge owns it.
    StatisticsRankBadge(const PageContext& context, QWidget* parent) : QWidget(parent), context_(context)
    {
        setObjectName(QStringLiteral("rankBadge"));
        label_ = statisticsText(context_, nullptr, 11, 700, Qt::white, this);
        label_->setObjectName(QStringLiteral("rankLabel"));
        label_->setAlignment(Qt::AlignCenter);
        score_ = statisticsText(context_, nullptr, 12, 700, Qt::white, this, true);
        score_->setObjectName(QStringLiteral("rankScore"));
        score_->setAlignment(Qt::AlignCenter);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(label_);
        layout->addWidget(score_);
        followScale(this, context_, [layout](const PageMetrics& metrics) {
            layout->setContentsMargins(metrics.margins(16, 8, 16, 8));
            layout->setSpacing(metrics.hi(4));
        });
    }

    // Keeps the colour because both paintEvent and paintShadow derive their shades from it. The
    // update() here repaints the badge alone; the shadow is on the parent, so the caller has to
    // update the parent as well, as setFigures does.
    void setRank(TrainingRankLevel level, const QString& score)
    {
        color_ = level.color();
        label_->setPlainText(level.label());
        score_->setPlainText(score);
        update();
    }

    // The badge's shadow, under the badge where `painter` paints its parent:
    // it reaches past the badge's own box. Its colour at 30 %, 4 down and
    // blurred over 8: logical pixels.
    void paintShadow(QPainter& painter)
    {
        // geometry() is in the parent's coordinates, so this works only with a painter opened on
        // the parent.
        QColor shadow = color_;
        shadow.setAlphaF(0.3f);
        paintCardShadow(painter, QRectF(geometry()), kRankBadgeRadius, {shadow, kBadgeShadowOffset, kBadgeShadowBlur});
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel inwards, since a pen of width 1 is centred on the outline: in a box 100
        // wide the line runs from 0.5 to 99.5 and its stroke fills exactly the first and last
        // pixel.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QLinearGradient fill(box.topLeft(), box.bottomRight());
        // Both ends are translucent (80 % to 40 %), so what the dashboard painted underneath shows
        // through.
        QColor from = color_;
        from.setAlphaF(0.8f);
        QColor to = color_;
        to.setAlphaF(0.4f);
        fill.setColorAt(0, from);
        fill.setColorAt(1, to);
        QColor border = color_;
        border.setAlphaF(0.6f);
        painter.setPen(QPen(border, 1));
        painter.setBrush(fill);
        painter.drawRoundedRect(box, kRankBadgeRadius, kRankBadgeRadius);
    }

private:
    const PageContext& context_;
    PageLabel* label_ = nullptr;
    PageLabel* score_ = nullptr;
    QColor color_; // the level's, set with the rank the badge shows
};

StatisticsDashboard::StatisticsDashboard(const PageContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("statisticsDashboard"));
    // Builds a caption over a value, hands the new column back through `column` so its spacing can
    // follow the scale below, and returns the value label for setFigures.
    const auto large = [&](Message label, const QString& name, double size, QVBoxLayout*& column) {
        column = new QVBoxLayout;
        auto* caption = statisticsText(context_, label, 11, 400, statisticsWhite(0.7), this);
        caption->setObjectName(name + QStringLiteral("Label"));
        column->addWidget(caption);
        auto* value = statisticsText(context_, nullptr, size, 700, Qt::white, this, true);
        value->setObjectName(name);
        column->addWidget(value);
        return value;
    };
    QVBoxLayout* rateColumn = nullptr;
    QVBoxLayout* profitColumn = nullptr;
    returnRate_ = large(&S::cumulativeReturnRate, QStringLiteral("dashReturnRate"), 28, rateColumn);
    profit_ = large(&S::cumulativeProfitAmount, QStringLiteral("dashProfit"), 18, profitColumn);
    badge_ = new StatisticsRankBadge(context_, this);
    auto* top = new QHBoxLayout;
    top->addLayout(rateColumn);
    // Two equal stretches share the spare width. The second one stays when the badge is hidden, so
    // the profit column does not move to the right edge.
    top->addStretch(1);
    top->addLayout(profitColumn);
    top->addStretch(1);
    top->addWidget(badge_, 0, Qt::AlignVCenter);

    divider_ = new RoundedPanel(context_, 0, this);
    divider_->setObjectName(QStringLiteral("dashDivider"));
    divider_->setFill([](const QRectF&, const QPalette&) { return QBrush(statisticsWhite(0.1)); });
    divider_->setFixedHeight(1);

    auto* grid = new QGridLayout;
    // The order is shared with `values` in setFigures, where small_[i] gets values[i]: an entry
    // added or moved here must be added or moved there too.
    const std::pair<Message, const char*> small[] = {
        {&S::totalSessions, "dashTotalSessions"},   {&S::winRate, "dashWinRate"},
        {&S::profitLossRatio, "dashProfitLossRatio"}, {&S::maxStrike, "dashMaxStrike"},
        {&S::maxDrawdown, "dashMaxDrawdown"},       {&S::beatMarketRate, "dashBeatMarketRate"},
        {&S::tradeCount, "dashTradeCount"},         {&S::heavyPositionRate, "dashHeavyPositionRate"},
        {&S::sharpeRatio, "dashSharpeRatio"},
    };
    int i = 0;
    for (const auto& [label, name] : small) {
        auto* cell = new QVBoxLayout;
        auto* caption = statisticsText(context_, label, 10, 400, statisticsWhite(0.54), this);
        caption->setAlignment(Qt::AlignCenter);
        auto* value = statisticsText(context_, nullptr, 14, 600, Qt::white, this, true);
        value->setObjectName(QString::fromLatin1(name));
        value->setAlignment(Qt::AlignCenter);
        cell->addWidget(caption);
        cell->addWidget(value);
        // Fills row by row: the fifth entry, i = 4, lands in row 1, column 1, the middle cell.
        grid->addLayout(cell, i / 3, i % 3);
        small_.push_back(value);
        ++i;
    }
    for (int c = 0; c < 3; ++c) {
        grid->setColumnStretch(c, 1);
    }

    auto* column = new QVBoxLayout(this);
    // The gaps are widgets of their own; layout spacing would be added on top of them.
    column->setSpacing(0);
    column->addLayout(top);
    auto* above = buildGap(context_, 20, this);
    column->addWidget(above);
    column->addWidget(divider_);
    column->addWidget(buildGap(context_, 20, this));
    column->addLayout(grid);
    // 16 design units along the width outside the card and 24 logical
    // pixels inside it, on every side. Where the card's shadow reaches past
    // the 16 outside, the dashboard keeps that room as its contents margins.
    followScale(this, context_, [this, column, grid, rateColumn, profitColumn](const PageMetrics& metrics) {
        const int outside = metrics.wi(kDashboardOutside);
        const QMargins reach = dashboardShadow().reach();
        setContentsMargins(std::max(0, reach.left() - outside), std::max(0, reach.top() - outside),
                           std::max(0, reach.right() - outside), std::max(0, reach.bottom() - outside));
        // The contents margins set above add to this inset. A reach of 18 on one side with 16
        // outside leaves a margin of 2 there, while a reach of 10 leaves 0.
        const int inset = outside + 24;
        column->setContentsMargins(inset, inset, inset, inset);
        grid->setVerticalSpacing(metrics.hi(20));
        rateColumn->setSpacing(metrics.hi(4));
        profitColumn->setSpacing(metrics.hi(4));
    });
}

void StatisticsDashboard::setFigures(const DashboardFigures& f)
{
    returnRate_->setPlainText(f.returnRate);
    profit_->setPlainText(f.profit);
    // Red for a gain and green for a loss, as on the market.
    setTextColor(profit_, f.profitUp ? training_colors::redAccent : training_colors::greenAccent);
    const QString values[] = {f.totalSessions, f.winRate,        f.profitLossRatio,
                              f.maxStrike,     f.maxDrawdown,    f.beatMarketRate,
                              f.tradeCount,    f.heavyPositionRate, f.sharpeRatio};
    // Bounded by the labels and not by `values`, so the array must hold at least as many strings
    // as there are labels; both have nine.
    for (std::size_t i = 0; i < small_.size(); ++i) {
        small_[i]->setPlainText(values[i]);
    }
    // Without a rank the badge keeps its last one but is hidden, and paintEvent then leaves out
    // its shadow.
    badge_->setVisible(f.rank.has_value());
    if (f.rank) {
        badge_->setRank(*f.rank, f.rankScore);
    }
    // The badge's shadow is painted here.
    update();
}

void StatisticsDashboard::paintEvent(QPaintEvent* /*event*/)
{
    const PageMetrics metrics = context_.metrics();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int outside = metrics.wi(kDashboardOutside);
    // contentsRect() already excludes the room kept for the shadow, so the card lies 24 pixels
    // outside the labels, as the layout expects.
    const QRectF card = QRectF(contentsRect()).adjusted(outside, outside, -outside, -outside);
    const double radius = kDashboardRadius;
    paintCardShadow(painter, card, radius, dashboardShadow());
    painter.setPen(Qt::NoPen);
    QLinearGradient fill(card.topLeft(), card.bottomRight());
    fill.setColorAt(0, kDashboardFrom);
    fill.setColorAt(1, kDashboardTo);
    painter.setBrush(fill);
    painter.drawRoundedRect(card, radius, radius);
    // isVisibleTo(this) looks at the badge within the dashboard only, so the answer holds even
    // while a parent is not shown. The shadow comes after the card so that it lies on the
    // gradient; the badge then paints itself over it.
    if (badge_->isVisibleTo(this)) {
        badge_->paintShadow(painter);
    }
}

} // namespace veldrun
