#pragma once
// The rounded card under a session's chart (training, guest trial, battle)
// that holds its account figures and trade panel. Its light shadow shows
// whole over the chart column above it; presses, wheel and hover in the
// shadow's room reach the column.
//
//   auto* card = new TradeCard(context, frame);
//   auto* cardLayout = new QVBoxLayout(card);   // figures, trade panel
//   layout->addWidget(chartColumn, 1);
//   card->addTo(layout);

#include "veldrun_client/src/widget/rounded_panel.h"

class QBoxLayout;

namespace veldrun {

class TradeCard : public RoundedPanel {
    Q_OBJECT
public:
    TradeCard(const PageContext& context, QWidget* parent);

    // Lays the card out at the end of `layout`, under the chart column, and
    // raises it over the column, whose ground is opaque.
    void addTo(QBoxLayout* layout);
};

} // namespace veldrun
