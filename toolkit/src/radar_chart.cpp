/*
 * Turns a view size, titles and values into a painted radar chart. radarLayout() finds the largest
 * ring that the titles allow and then places them around it, corners() scales the values to that
 * ring, and paintEvent() draws both. Neither result is stored: both are worked out afresh on each
 * call, so a change of titles, font or size needs no more than a repaint. During a glide the
 * animation supplies just a share from 0 to 1, by which shownValues() blends from_ into values_.
 */
#include "toolkit/src/radar_chart.h"

#include "toolkit/src/guard.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPalette>
#include <QTransform>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace toolkit {

namespace {

// Room the corner dots and the outline need inside the view.
constexpr double kRadarDot = 2.5;
constexpr double kRadarOutline = 1.5;
constexpr int kRadarRings = 3;

// Degrees between two of `axes` axes.
double radarStep(qsizetype axes)
{
    // Five axes are 72 degrees apart; without axes the step is 0 instead of a division by zero.
    return axes > 0 ? 360.0 / static_cast<double>(axes) : 0.0;
}

// The direction of the axis `angle` degrees clockwise from the top.
QPointF radarDirection(double angle)
{
    const double radians = angle * std::numbers::pi / 180.0;
    // The cosine is negated because y grows downwards: 0 degrees gives (0, -1), 90 degrees gives
    // (1, 0).
    return {std::sin(radians), -std::cos(radians)};
}

} // namespace

QPolygonF RadarTitle::corners() const
{
    // QTransform applies the last call first, so the box turns about its own centre and then
    // moves. The other order would swing it around the view's origin.
    QTransform turn;
    turn.translate(centre.x(), centre.y());
    turn.rotate(angle);
    return turn.map(QPolygonF(box));
}

// Works in two passes, since all titles share one ring: the first shrinks the radius to what the
// tightest title allows, the second places each title at that radius. In a 200 x 200 view, a top
// title 16 high with a gap of 6 can have its centre 92 out, which leaves a radius of 78.
RadarLayout radarLayout(QSizeF size, const QStringList& titles, const QFontMetricsF& metrics, double gap)
{
    RadarLayout layout;
    layout.centre = QPointF(size.width() / 2, size.height() / 2);
    const double inner = kRadarDot + kRadarOutline;
    double radius = std::min(layout.centre.x(), layout.centre.y()) - inner;
    for (int i = 0; i < titles.size(); ++i) {
        RadarTitle title;
        title.text = titles[i];
        title.angle = i * radarStep(titles.size());
        const double width = metrics.horizontalAdvance(title.text);
        const double height = metrics.height();
        title.box = QRectF(-width / 2, -height / 2, width, height);
        // The title's centre lies `reach` out along its axis; every corner of
        // its turned box must stay in the view.
        const QPointF along = radarDirection(title.angle);
        QTransform turn;
        turn.rotate(title.angle);
        double reach = std::numeric_limits<double>::max();
        // The box is turned but still centred on the origin, so each corner is an offset from the
        // title's centre, wherever that ends up on the axis.
        for (const QPointF& corner : turn.map(QPolygonF(title.box))) {
            const auto limit = [&](double direction, double centre, double offset, double end) {
                // A direction this close to 0 sets no limit on its side. The sine of 180 degrees
                // comes out as a tiny number, not 0, and dividing by it would give a meaningless
                // reach.
                if (direction > 1e-9) {
                    reach = std::min(reach, (end - centre - offset) / direction);
                } else if (direction < -1e-9) {
                    reach = std::min(reach, (centre + offset) / -direction);
                }
            };
            limit(along.x(), layout.centre.x(), corner.x(), size.width());
            limit(along.y(), layout.centre.y(), corner.y(), size.height());
        }
        // The turned box has its height along the axis, so half of it and the gap lie between the
        // ring and the title's centre. The second pass adds the same amounts back.
        radius = std::min(radius, reach - gap - height / 2);
        layout.titles.push_back(title);
    }
    // A view too small for its titles gets a ring of radius 0, not a negative one.
    layout.radius = std::max(0.0, radius);
    for (RadarTitle& title : layout.titles) {
        const double reach = layout.radius + gap + title.box.height() / 2;
        title.centre = layout.centre + radarDirection(title.angle) * reach;
    }
    return layout;
}

RadarChart::RadarChart(QWidget* parent) : QWidget(parent)
{
    glide_ = new QVariantAnimation(this);
    glide_->setStartValue(0.0);
    glide_->setEndValue(1.0);
    glide_->setEasingCurve(QEasingCurve::Linear);
    glide_->setDuration(0);
    connect(glide_, &QVariantAnimation::valueChanged, this, [this] { update(); });
    // By now the animation no longer runs, so this repaint draws values_ themselves, not a blend.
    connect(glide_, &QVariantAnimation::finished, this, [this] { update(); });
}

void RadarChart::setValues(std::vector<double> values)
{
    if (values == values_) {
        return;
    }
    // A glide in the middle of another goes on from what is drawn; one
    // that nobody sees, or from an empty chart (where every share of the
    // way draws the same shape), is made at once.
    std::vector<double> from = shownValues();
    const bool drawn = std::any_of(from.begin(), from.end(), [](double value) { return value > 0; });
    glide_->stop();
    values_ = std::move(values);
    if (glide_->duration() > 0 && isVisible() && drawn) {
        from_ = std::move(from);
        glide_->start();
    }
    update();
}

void RadarChart::setGlide(std::chrono::milliseconds duration)
{
    // A glide under way ends here and the chart jumps to its final values; the new duration counts
    // from the next setValues().
    glide_->stop();
    glide_->setDuration(static_cast<int>(duration.count()));
    update();
}

bool RadarChart::isGliding() const
{
    return glide_->state() == QAbstractAnimation::Running;
}

std::vector<double> RadarChart::shownValues() const
{
    if (!isGliding()) {
        return values_;
    }
    // A value that had none before shows at once.
    const double t = glide_->currentValue().toDouble();
    std::vector<double> shown = values_;
    for (std::size_t i = 0; i < shown.size() && i < from_.size(); ++i) {
        // From 4 to 10 at a quarter of the way gives 5.5.
        shown[i] = from_[i] + (values_[i] - from_[i]) * t;
    }
    return shown;
}

void RadarChart::setTitles(const QStringList& titles)
{
    titles_ = titles;
    update();
}

void RadarChart::setTitleFont(const QFont& font, double gap)
{
    titleFont_ = font;
    titleGap_ = gap;
    update();
}

RadarLayout RadarChart::currentLayout() const
{
    return radarLayout(size(), titles_, QFontMetricsF(titleFont_), titleGap_);
}

QPolygonF RadarChart::corners() const
{
    const RadarLayout layout = currentLayout();
    const qsizetype axes = titles_.size();
    const std::vector<double> values = shownValues();
    double top = 0;
    for (const double value : values) {
        top = std::max(top, value);
    }
    // The largest value lands at 1/1.1 of the radius, about 91 %: with a radius of 110 and a top
    // of 50 the scale is 2, so 50 is drawn 100 out. During a glide the top is that of the blended
    // values, so the scale moves with them.
    const double scale = top > 0 ? layout.radius / (top * 1.1) : 0.0;
    QPolygonF corners;
    for (qsizetype i = 0; i < axes; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const double value = at < values.size() ? std::max(0.0, values[at]) : 0.0;
        corners << layout.centre + radarDirection(static_cast<double>(i) * radarStep(axes)) * (value * scale);
    }
    return corners;
}

void RadarChart::paintEvent(QPaintEvent* /*event*/)
{
    guard(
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
            for (const RadarTitle& title : layout.titles) {
                painter.drawLine(layout.centre, layout.centre + radarDirection(title.angle) * layout.radius);
            }

            // The values: a closed pentagon with a dot on each corner.
            const QColor primary = colours.color(QPalette::Link);
            QColor fill = primary;
            fill.setAlphaF(0.15f);
            const QPolygonF shape = corners();
            painter.setPen(QPen(primary, kRadarOutline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(fill);
            painter.drawPolygon(shape);
            // Without a pen the dots keep their exact radius; the outline's pen would widen them.
            painter.setPen(Qt::NoPen);
            painter.setBrush(primary);
            for (const QPointF& corner : shape) {
                painter.drawEllipse(corner, kRadarDot, kRadarDot);
            }

            // The titles, each turned to its axis.
            painter.setFont(titleFont_);
            painter.setPen(colours.color(QPalette::PlaceholderText));
            for (const RadarTitle& title : layout.titles) {
                // Each title turns from the unturned view; without save and restore the turns and
                // moves would add up from title to title.
                painter.save();
                painter.translate(title.centre);
                painter.rotate(title.angle);
                painter.drawText(title.box, Qt::AlignCenter, title.text);
                painter.restore();
            }
        },
        Dropped{"painting a radar chart"});
}

} // namespace toolkit
