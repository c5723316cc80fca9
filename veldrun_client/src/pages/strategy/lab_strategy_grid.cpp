/*
 * Keeps a pool of strategy cards and places the shown ones itself in rows and columns, without a
 * Qt layout. The column count and the aspect come from the window's width, a cell's width from the
 * grid's own. showCards hands the cards back for the caller to fill; heightForWidth and place
 * share the same cell arithmetic, so the height asked for matches the rows laid out.
 */
#include "veldrun_client/src/pages/strategy/lab_strategy_grid.h"

#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/pages/strategy/lab_cards.h"
#include "veldrun_client/src/pages/strategy/strategy_lab_page.h"
#include "veldrun_client/src/widget/page_scale.h"
#include "veldrun_client/src/widget/show_pooled.h"

#include <QEvent>

#include <algorithm>

namespace veldrun {

// --- LabStrategyGrid --------------------------------------------------------------

LabStrategyGrid::LabStrategyGrid(const PageContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("strategyGrid"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    followScale(this, context_, [this](const PageMetrics&) {
        updateGeometry();
        place();
    });
}

std::vector<LabStrategyCard*> LabStrategyGrid::showCards(std::size_t count)
{
    const auto make = [this] {
        auto* card = new LabStrategyCard(context_, this);
        // The id and name are read at the click, because a pooled card can be given another
        // strategy later.
        connect(card, &RoundedPanel::clicked, this, [this, card] { emit opened(card->strategyId(), card->name()); });
        return card;
    };
    showPooled(cards_, count, make, [](LabStrategyCard*, std::size_t) {});
    shown_ = count;
    updateGeometry();
    place();
    return shownCards();
}

std::vector<LabStrategyCard*> LabStrategyGrid::shownCards() const
{
    return {cards_.begin(), cards_.begin() + static_cast<std::ptrdiff_t>(shown_)};
}

int LabStrategyGrid::columns() const
{
    return StrategyLabPage::gridColumnsFor(window()->width());
}

double LabStrategyGrid::aspect() const
{
    return StrategyLabPage::gridAspectFor(window()->width());
}

int LabStrategyGrid::gap() const
{
    return context_.metrics().ri(12);
}

int LabStrategyGrid::cellWidth(int width) const
{
    const int columns = this->columns();
    // With a width of 400, 2 columns and a gap of 12, a cell is (400 - 12) / 2 = 194 wide. The
    // floor of 1 keeps narrow grids from a zero or negative size.
    return std::max(1, (width - (columns - 1) * gap()) / columns);
}

int LabStrategyGrid::cellHeight(int width) const
{
    const int cell = cellWidth(width);
    // A card whose texts wrap makes every cell taller.
    int extra = 0;
    for (std::size_t i = 0; i < shown_; ++i) {
        extra = std::max(extra, cards_[i]->extraHeight(cell));
    }
    return static_cast<int>(cell / aspect()) + extra;
}

int LabStrategyGrid::heightForWidth(int width) const
{
    const int columns = this->columns();
    // Rounds up: 5 cards in 2 columns give (5 + 1) / 2 = 3 rows and two gaps; no cards give height
    // 0.
    const int rows = (static_cast<int>(shown_) + columns - 1) / columns;
    return rows * cellHeight(width) + std::max(0, rows - 1) * gap();
}

void LabStrategyGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

bool LabStrategyGrid::event(QEvent* event)
{
    // The column count follows the window, not only this widget.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show) {
        place();
    }
    return QWidget::event(event);
}

void LabStrategyGrid::place()
{
    const int columns = this->columns();
    const int w = cellWidth(width());
    const int h = cellHeight(width());
    for (std::size_t i = 0; i < shown_; ++i) {
        const int index = static_cast<int>(i);
        cards_[i]->setGeometry((index % columns) * (w + gap()), (index / columns) * (h + gap()), w, h);
    }
    // The window's width can change the rows while the grid's own size stays, so the parent is
    // asked for a new height.
    if (height() != heightForWidth(width())) {
        updateGeometry();
    }
}

} // namespace veldrun
