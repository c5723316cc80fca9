#include "veldrun_client/src/chart/chart_fill_area.h"

#include "toolkit/src/guard.h"

#include <QEvent>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace veldrun {

ChartFillArea::ChartFillArea(const lumo_kline::KlineChart& chart, lumo_kline::LumoKlineWidget* view, QWidget* parent)
    : QWidget(parent),
      chart_(chart),
      view_(view)
{
    setObjectName(QStringLiteral("chartFillArea"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // Placed by hand: the view's own fixed height must not become the box's.
    view->setParent(this);
    view->move(0, 0);
    view->installEventFilter(this);
}

int ChartFillArea::rowsBelow() const
{
    // The view's hint is the canvas as laid out now, its height a little later.
    if (!view_) {
        return 0;
    }
    return std::max(0, view_->sizeHint().height() - static_cast<int>(std::lround(chart_.mainRect().height())));
}

QSize ChartFillArea::minimumSizeHint() const
{
    const int least = rowsBelow() + static_cast<int>(std::ceil(chart_.mainMinSize().height()));
    // A main height set by hand keeps the whole chart reachable.
    const bool byHand = view_ && fittedMain_ >= 0 && std::abs(chart_.mainRect().height() - fittedMain_) >= 0.5;
    return {0, byHand ? std::max(least, view_->sizeHint().height()) : least};
}

QSize ChartFillArea::sizeHint() const
{
    return {view_ ? view_->sizeHint().width() : 0, minimumSizeHint().height()};
}

void ChartFillArea::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    fit();
}

void ChartFillArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (view_) {
        view_->setGeometry(0, 0, width(), view_->height());
    }
    fit();
}

bool ChartFillArea::eventFilter(QObject* watched, QEvent* event)
{
    // The view takes the canvas's height once its layout changed: a sub
    // chart added or removed changes the rows under the main chart.
    if (watched == view_ && event->type() == QEvent::Resize) {
        updateGeometry();
        if (rowsBelow() != fittedRows_) {
            fit();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ChartFillArea::fit()
{
    // Also before the view's first showing, which lays it out at once.
    if (!view_ || height() <= 0) {
        return;
    }
    const int rows = rowsBelow();
    if (height() == fittedHeight_ && rows == fittedRows_) {
        return;
    }
    fittedHeight_ = height();
    fittedRows_ = rows;
    const double least = chart_.mainMinSize().height();
    const double main = std::max(least, static_cast<double>(height() - rows));
    fittedMain_ = main;
    const QRectF current = chart_.mainRect();
    if (current.width() <= 0 || std::abs(current.height() - main) < 0.5) {
        return;
    }
    // Fitted to this box only: the stored height stays for other pages.
    toolkit::guard([&] { chart_.fitMainHeight(main); }, toolkit::Dropped{"fitting the chart to its box"});
}

} // namespace veldrun
