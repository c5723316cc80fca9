#include "veldrun_client/src/chart/trade_card.h"

#include <QBoxLayout>
#include <QColor>

namespace veldrun {

TradeCard::TradeCard(const PageContext& context, QWidget* parent)
    : RoundedPanel(context, 14, parent)
{
    setShadow(QColor(0, 0, 0, 24), -1, 8);
}

void TradeCard::addTo(QBoxLayout* layout)
{
    addPanel(layout, this);
    // Over the chart column: the shadow shows whole along the card's top.
    raise();
}

} // namespace veldrun
