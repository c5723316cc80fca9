#pragma once
// A box around a chart view that the chart fills: the main chart takes the
// height the box leaves after the rows under it (never less than the main
// chart's least height, the box then asking for that much). It fits again
// when the box's height or the rows under the main chart change; a height
// set by hand (the chart settings' slider) stays until then, the box asking
// for the whole chart meanwhile. A fitted height is never stored: other
// pages keep the stored one; a height set by hand is stored.

#include "lumo_kline/src/session/chart_session.h"

#include <QPointer>
#include <QWidget>

namespace veldrun {

class ChartFillArea : public QWidget {
    Q_OBJECT
public:
    ChartFillArea(const lumo_kline::KlineChart& chart, lumo_kline::LumoKlineWidget* view, QWidget* parent = nullptr);

    [[nodiscard]] lumo_kline::LumoKlineWidget* view() const { return view_.data(); }
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The view's height under the main chart: sub charts and time axis.
    [[nodiscard]] int rowsBelow() const;
    void fit();

    lumo_kline::KlineChart chart_;
    QPointer<lumo_kline::LumoKlineWidget> view_;
    int fittedHeight_ = -1;
    int fittedRows_ = -1;
    double fittedMain_ = -1;
};

} // namespace veldrun
