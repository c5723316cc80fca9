#include "veldrun_client/src/pages/training/statistics_radar.h"

#include "toolkit/src/radar_chart.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/model/stock/training_statistics_models.h"
#include "veldrun_client/src/widget/page_column.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/page_text.h"
#include "veldrun_client/src/widget/rounded_panel.h"

#include <QEvent>
#include <QVBoxLayout>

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
    view_ = new toolkit::RadarChart(card);
    view_->setObjectName(QStringLiteral("abilityRadarChart"));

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
        view_->setTitleFont(sizedFont(font(), metrics, 11, 400), metrics.r(6));
    });
    retitle();
}

void StatisticsRadar::setRadar(const TrainingRadarModel& radar)
{
    view_->setValues({radar.profitability(), radar.timing(), radar.winRate(), radar.discipline(), radar.activity()});
}

void StatisticsRadar::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retitle();
    }
    QWidget::changeEvent(event);
}

void StatisticsRadar::retitle()
{
    const S& s = S::current();
    view_->setTitles({s.profitability(), s.timing(), s.winRate(), s.discipline(), s.activity()});
}

} // namespace veldrun
