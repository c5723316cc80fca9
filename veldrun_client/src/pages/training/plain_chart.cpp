/*
 * The chart and its view each paint a backdrop and edge of their own, so both overloads are needed
 * before the panel behind a chart shows through.
 */
#include "veldrun_client/src/pages/training/plain_chart.h"

#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QPainter>

namespace veldrun {

void makePlain(QChart* chart)
{
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->setBackgroundRoundness(0);
}

void makePlain(QChartView* view)
{
    view->setRenderHint(QPainter::Antialiasing);
    view->setFrameShape(QFrame::NoFrame);
    view->setBackgroundBrush(Qt::NoBrush);
    view->viewport()->setAutoFillBackground(false);
}

} // namespace veldrun
