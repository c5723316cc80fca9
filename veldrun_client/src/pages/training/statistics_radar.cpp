#include "veldrun_client/src/pages/training/statistics_radar.h"

#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/model/stock/training_statistics_models.h"
#include "veldrun_client/src/pages/training/plain_chart.h"
#include "veldrun_client/src/widget/page_column.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/page_text.h"
#include "veldrun_client/src/widget/rounded_panel.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChartView>
#include <QEvent>
#include <QLineSeries>
#include <QPolarChart>
#include <QScatterSeries>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

namespace veldrun {

StatisticsRadar::StatisticsRadar(const PageContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("abilityRadar"));
    auto* card = new RoundedPanel(context_, 20, this);
    card->setFill([](const QRectF&, const QPalette& palette) {
        return QBrush(isDarkPalette(palette) ? palette.color(QPalette::Base) : QColor(Qt::white));
    });
    auto* title = new PageLabel(context_, &S::abilityRadar, 15, 700, card);
    title->setWordWrap(false);

    chart_ = new QPolarChart;
    makePlain(chart_);
    angles_ = new QCategoryAxis(chart_);
    angles_->setRange(0, 360);
    angles_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    radius_ = new QValueAxis(chart_);
    radius_->setTickCount(4);
    radius_->setLabelsVisible(false);
    radius_->setLineVisible(false);
    chart_->addAxis(angles_, QPolarChart::PolarOrientationAngular);
    chart_->addAxis(radius_, QPolarChart::PolarOrientationRadial);
    line_ = new QLineSeries(chart_);
    area_ = new QAreaSeries(line_);
    points_ = new QScatterSeries(chart_);
    points_->setMarkerSize(5);
    for (QAbstractSeries* series : std::initializer_list<QAbstractSeries*>{area_, points_}) {
        chart_->addSeries(series);
        series->attachAxis(angles_);
        series->attachAxis(radius_);
    }
    view_ = new QChartView(chart_, card);
    view_->setObjectName(QStringLiteral("abilityRadarChart"));
    makePlain(view_);

    auto* column = new QVBoxLayout(card);
    column->setSpacing(0);
    column->addWidget(title);
    column->addWidget(buildGap(context_, 20, card));
    column->addWidget(view_);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(card);
    followScale(this, context_, [this, outer, column](const PageMetrics& metrics) {
        outer->setContentsMargins(metrics.wi(16), 0, metrics.wi(16), 0);
        column->setContentsMargins(metrics.margins(20, 20, 20, 20));
        view_->setFixedHeight(metrics.hi(220));
        chart_->setFont(sizedFont(font(), metrics, 11, 400));
    });
    retitle();
    applyColors();
}

void StatisticsRadar::setRadar(const TrainingRadarModel& radar)
{
    const double values[] = {radar.profitability(), radar.timing(), radar.winRate(), radar.discipline(),
                             radar.activity()};
    QList<QPointF> points;
    for (int i = 0; i < 5; ++i) {
        points.append(QPointF(i * 72.0, values[i]));
    }
    points_->replace(points);
    points.append(QPointF(360.0, values[0]));
    line_->replace(points);
    const double top = *std::max_element(std::begin(values), std::end(values));
    radius_->setRange(0, top > 0 ? top * 1.1 : 1.0);
}

void StatisticsRadar::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retitle();
    }
    if (event->type() == QEvent::PaletteChange) {
        applyColors();
    }
    QWidget::changeEvent(event);
}

void StatisticsRadar::showEvent(QShowEvent* event)
{
    applyColors();
    QWidget::showEvent(event);
}

void StatisticsRadar::retitle()
{
    for (const QString& label : angles_->categoriesLabels()) {
        angles_->remove(label);
    }
    const S& s = S::current();
    angles_->append(s.timing(), 72);
    angles_->append(s.winRate(), 144);
    angles_->append(s.discipline(), 216);
    angles_->append(s.activity(), 288);
    angles_->append(s.profitability(), 360);
}

void StatisticsRadar::applyColors()
{
    const QColor primary = palette().color(QPalette::Link);
    QColor fill = primary;
    fill.setAlphaF(0.15f);
    area_->setBrush(fill);
    area_->setPen(QPen(primary, 1.5));
    points_->setColor(primary);
    points_->setBorderColor(primary);
    const QColor grid(158, 158, 158, 26);
    for (QAbstractAxis* axis : std::initializer_list<QAbstractAxis*>{angles_, radius_}) {
        axis->setGridLineColor(grid);
    }
    angles_->setLabelsColor(palette().color(QPalette::PlaceholderText));
    angles_->setLineVisible(false);
}

} // namespace veldrun
