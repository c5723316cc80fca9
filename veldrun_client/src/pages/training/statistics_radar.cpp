#include "veldrun_client/src/pages/training/statistics_radar.h"

#include "toolkit/src/guard.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/model/stock/training_statistics_models.h"
#include "veldrun_client/src/widget/page_column.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/page_text.h"
#include "veldrun_client/src/widget/rounded_panel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTransform>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace veldrun {

namespace {

// Degrees between two axes.
constexpr double kRadarStep = 360.0 / RadarChartView::kAxes;
// Room the corner dots and the outline need inside the view.
constexpr double kRadarDot = 2.5;
constexpr double kRadarOutline = 1.5;
constexpr int kRadarRings = 3;

// The direction of the axis `angle` degrees clockwise from the top.
QPointF radarDirection(double angle)
{
    const double radians = angle * std::numbers::pi / 180.0;
    return {std::sin(radians), -std::cos(radians)};
}

} // namespace

QPolygonF RadarTitle::corners() const
{
    QTransform turn;
    turn.translate(centre.x(), centre.y());
    turn.rotate(angle);
    return turn.map(QPolygonF(box));
}

RadarLayout radarLayout(QSizeF size, const QStringList& titles, const QFontMetricsF& metrics, double gap)
{
    RadarLayout layout;
    layout.centre = QPointF(size.width() / 2, size.height() / 2);
    const double inner = kRadarDot + kRadarOutline;
    double radius = std::min(layout.centre.x(), layout.centre.y()) - inner;
    for (int i = 0; i < titles.size(); ++i) {
        RadarTitle title;
        title.text = titles[i];
        title.angle = i * kRadarStep;
        const double width = metrics.horizontalAdvance(title.text);
        const double height = metrics.height();
        title.box = QRectF(-width / 2, -height / 2, width, height);
        // The title's centre lies `reach` out along its axis; every corner of
        // its turned box must stay in the view.
        const QPointF along = radarDirection(title.angle);
        QTransform turn;
        turn.rotate(title.angle);
        double reach = std::numeric_limits<double>::max();
        for (const QPointF& corner : turn.map(QPolygonF(title.box))) {
            const auto limit = [&](double direction, double centre, double offset, double end) {
                if (direction > 1e-9) {
                    reach = std::min(reach, (end - centre - offset) / direction);
                } else if (direction < -1e-9) {
                    reach = std::min(reach, (centre + offset) / -direction);
                }
            };
            limit(along.x(), layout.centre.x(), corner.x(), size.width());
            limit(along.y(), layout.centre.y(), corner.y(), size.height());
        }
        radius = std::min(radius, reach - gap - height / 2);
        layout.titles.push_back(title);
    }
    layout.radius = std::max(0.0, radius);
    for (RadarTitle& title : layout.titles) {
        const double reach = layout.radius + gap + title.box.height() / 2;
        title.centre = layout.centre + radarDirection(title.angle) * reach;
    }
    return layout;
}

RadarChartView::RadarChartView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("abilityRadarChart"));
}

void RadarChartView::setValues(const std::array<double, kAxes>& values)
{
    values_ = values;
    update();
}

void RadarChartView::setTitles(const QStringList& titles)
{
    titles_ = titles;
    update();
}

void RadarChartView::setTitleFont(const QFont& font, double gap)
{
    titleFont_ = font;
    titleGap_ = gap;
    update();
}

RadarLayout RadarChartView::currentLayout() const
{
    return radarLayout(size(), titles_, QFontMetricsF(titleFont_), titleGap_);
}

QPolygonF RadarChartView::corners() const
{
    const RadarLayout layout = currentLayout();
    const double top = *std::max_element(values_.begin(), values_.end());
    const double scale = top > 0 ? layout.radius / (top * 1.1) : 0.0;
    QPolygonF corners;
    for (int i = 0; i < kAxes; ++i) {
        const double value = std::max(0.0, values_[static_cast<std::size_t>(i)]);
        corners << layout.centre + radarDirection(i * kRadarStep) * (value * scale);
    }
    return corners;
}

void RadarChartView::paintEvent(QPaintEvent* /*event*/)
{
    toolkit::guard(
        [&] {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            const RadarLayout layout = currentLayout();
            const QPalette& colours = palette();

            // The grid: rings and spokes.
            painter.setPen(QPen(QColor(158, 158, 158, 26), 1));
            painter.setBrush(Qt::NoBrush);
            for (int ring = 1; ring <= kRadarRings; ++ring) {
                const double r = layout.radius * ring / kRadarRings;
                painter.drawEllipse(layout.centre, r, r);
            }
            for (int i = 0; i < kAxes; ++i) {
                painter.drawLine(layout.centre, layout.centre + radarDirection(i * kRadarStep) * layout.radius);
            }

            // The values: a closed pentagon with a dot on each corner.
            const QColor primary = colours.color(QPalette::Link);
            QColor fill = primary;
            fill.setAlphaF(0.15f);
            const QPolygonF shape = corners();
            painter.setPen(QPen(primary, kRadarOutline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(fill);
            painter.drawPolygon(shape);
            painter.setPen(Qt::NoPen);
            painter.setBrush(primary);
            for (const QPointF& corner : shape) {
                painter.drawEllipse(corner, kRadarDot, kRadarDot);
            }

            // The titles, each turned to its axis.
            painter.setFont(titleFont_);
            painter.setPen(colours.color(QPalette::PlaceholderText));
            for (const RadarTitle& title : layout.titles) {
                painter.save();
                painter.translate(title.centre);
                painter.rotate(title.angle);
                painter.drawText(title.box, Qt::AlignCenter, title.text);
                painter.restore();
            }
        },
        toolkit::Dropped{"painting the ability radar"});
}

StatisticsRadar::StatisticsRadar(const PageContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("abilityRadar"));
    auto* card = new RoundedPanel(context_, 20, this);
    card->setFill([](const QRectF&, const QPalette& palette) {
        return QBrush(isDarkPalette(palette) ? palette.color(QPalette::Base) : QColor(Qt::white));
    });
    auto* title = new PageLabel(context_, &S::abilityRadar, 15, 700, card);
    title->setWordWrap(false);
    view_ = new RadarChartView(card);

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
