/*
 * Puts the toolkit's radar chart in a titled card and feeds it values and titles. setRadar passes
 * the five values and retitle the five titles as separate lists, so both must name the abilities
 * in the same order. The titles are plain strings in the current language: the constructor sets
 * them once and changeEvent sets them again when the language changes.
 */
#include "veldrun_client/src/pages/training/statistics_radar.h"

#include "toolkit/src/radar_chart.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/model/training/training_statistics_models.h"
#include "veldrun_client/src/widget/page_column.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/page_scale.h"
#include "veldrun_client/src/widget/page_text.h"
#include "veldrun_client/src/widget/rounded_panel.h"

#include <QEvent>
#include <QVBoxLayout>

#include <chrono>

namespace veldrun {

namespace {

// New abilities glide there linearly.
constexpr std::chrono::milliseconds kRadarGlide{150};

} // namespace

StatisticsRadar::StatisticsRadar(const PageContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("abilityRadar"));
    // The card's corners and padding are logical pixels.
    auto* card = new RoundedPanel(context_, 20, this, Lengths::logical);
    card->setObjectName(QStringLiteral("abilityRadarCard"));
    // Evaluated with the palette it is given, so the card is pure white on a light theme and takes
    // the Base colour on a dark one.
    card->setFill([](const QRectF&, const QPalette& palette) {
        return QBrush(isDarkPalette(palette) ? palette.color(QPalette::Base) : QColor(Qt::white));
    });
    auto* title = new PageLabel(context_, &S::abilityRadar, 15, 700, card);
    title->setObjectName(QStringLiteral("abilityRadarTitle"));
    title->setWordWrap(false);
    view_ = new toolkit::RadarChart(card);
    view_->setObjectName(QStringLiteral("abilityRadarChart"));
    view_->setGlide(kRadarGlide);

    auto* column = new QVBoxLayout(card);
    column->setSpacing(0);
    column->addWidget(title);
    column->addWidget(buildGap(context_, 20, card));
    column->addWidget(view_);
    card->setPadding(20, 20, 20, 20);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(card);
    // The chart's fixed height gives the card its height through the layouts; only the side
    // margins lie outside the card.
    followScale(this, context_, [this, outer](const PageMetrics& metrics) {
        outer->setContentsMargins(metrics.wi(16), 0, metrics.wi(16), 0);
        view_->setFixedHeight(metrics.hi(220));
        view_->setTitleFont(sizedFont(font(), metrics, 11, 400), metrics.r(6));
    });
    retitle();
}

// Replaces all five values at once; the order is that of the titles in retitle.
void StatisticsRadar::setRadar(const TrainingRadarModel& radar)
{
    view_->setValues({radar.profitability(), radar.timing(), radar.winRate(), radar.discipline(), radar.activity()});
}

void StatisticsRadar::changeEvent(QEvent* event)
{
    // The card's title was given a message and not a text, so only the chart's titles are renewed
    // here.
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
