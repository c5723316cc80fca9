/*
 * Draws a return-rate curve as a card: a period toggle, a fixed strip of Y labels and a chart that
 * scrolls sideways beside it. New points go to the chart view, which keeps them, derives the Y
 * range and glides from the old curve to the new one, while the strip stores nothing and reads
 * range and geometry back from the chart. The scroll bar holds the scroll position: drags and
 * sideways wheels move the bar, and its signal sets the chart's offset, counted in pixels from the
 * end of the curve. Loading is left to the owner, who hears of a tapped period or a nearly reached
 * far end through signals.
 */
#include "veldrun_client/src/pages/training/return_rate_curve.h"

#include "toolkit/src/guard.h"
#include "toolkit/src/keyboard_marks.h"
#include "veldrun_client/src/chart/training_figures.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/model/page_model/page_model.h"
#include "veldrun_client/src/model/training/training_statistics_models.h"
#include "veldrun_client/src/pages/training/plain_chart.h"
#include "veldrun_client/src/util/date_time.h"
#include "veldrun_client/src/widget/loading_widget.h"
#include "veldrun_client/src/widget/page_column.h"
#include "veldrun_client/src/widget/page_keys.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/page_scale.h"
#include "veldrun_client/src/widget/page_text.h"
#include "veldrun_client/src/widget/rounded_panel.h"

#include <QAbstractButton>
#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QScatterSeries>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QVariantAnimation>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <tuple>

namespace veldrun {

namespace {

// Both the chart and the Y strip are fixed to this height; the strip's label positions rely on the
// two being equal.
constexpr double kCurveChartHeight = 260;
constexpr double kCurveAxisWidth = 55;
constexpr double kCurvePlotTop = 12;
constexpr double kCurveBottomBand = 32;
// A touched point is found within this many design units (width factor).
constexpr double kCurveTouchDistance = 10;
// Room left and right of the outer points, in index units: five points (0 to 4) get an X range of
// -0.4 to 4.4.
constexpr double kCurveXPad = 0.4;
// Straight pieces to a segment of the curve, between two points.
constexpr int kCurveSteps = 16;
// New points glide there linearly.
constexpr std::chrono::milliseconds kCurveGlide{150};

// A round interval (1, 2 or 5 times a power of ten) giving about five steps.
double curveTickInterval(const CurveYRange& range)
{
    // The negated test also catches NaN. Without this exit a zero or negative span would reach
    // log10 and give an infinite or NaN interval.
    const double span = range.maxY - range.minY;
    if (!(span > 0) || !std::isfinite(span)) {
        return 1.0;
    }
    // The power of ten brings raw to between 1 and 10 times itself, and the first step that is not
    // smaller wins. A span of 0.26 gives raw 0.052 and power 0.01; 0.05 is too small, so the
    // interval becomes 0.1.
    const double raw = span / 5.0;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double step : {1.0, 2.0, 5.0}) {
        if (raw <= step * power) {
            return step * power;
        }
    }
    return 10.0 * power;
}

// Values are multiples of the starting worth: 1.0 is no gain, 1.05 reads as 5 percent and 0.9 as
// minus 10.
QString curvePercent(double unitValue, int digits)
{
    return fixedText((unitValue - 1.0) * 100.0, digits) + QStringLiteral("%");
}

// One pill of the period toggle: a segment of this page's own look, not a
// push button.
class CurvePeriodPill : public QAbstractButton {
public:
    CurvePeriodPill(const PageContext& context, Message label, QWidget* parent)
        : QAbstractButton(parent), context_(context), label_(label)
    {
        // Checkable buttons toggle themselves on a click, and nothing here makes the pills
        // exclusive; the card's selectPeriod puts the checks right after each click.
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        followScale(this, context_, [this](const PageMetrics& metrics) {
            setFont(sizedFont(font(), metrics, 10, 500));
            updateGeometry();
        });
        setText(messageText(label_));
    }

    // A bare QAbstractButton has no size of its own, so the layout depends on this. It follows the
    // current font and text, hence the updateGeometry calls wherever either changes.
    [[nodiscard]] QSize sizeHint() const override
    {
        const PageMetrics metrics = context_.metrics();
        const QFontMetrics fm(font());
        return {fm.horizontalAdvance(text()) + 2 * metrics.wi(12), fm.height() + 2 * metrics.hi(4)};
    }
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // A key that clickOnEnter reports as handled stops here; the others keep the button's own
        // handling, such as Space.
        if (!clickOnEnter(this, event)) {
            QAbstractButton::keyPressEvent(event);
        }
    }
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double radius = 6;
        if (isChecked()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0xFF2196F3u));
            painter.drawRoundedRect(QRectF(rect()), radius, radius);
        }
        if (toolkit::showsFocusMark(this)) {
            painter.setPen(QPen(palette().color(QPalette::Highlight), 1.0));
            painter.setBrush(Qt::NoBrush);
            // Half a pixel inwards, so that the one pixel stroke, which is centred on its path,
            // falls within the widget instead of being cut at the edge.
            painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        }
        painter.setFont(font());
        painter.setPen(isChecked() ? QColor(Qt::white) : QColor(Qt::gray));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
    void changeEvent(QEvent* event) override
    {
        // The new text may have another width, so the layout has to ask for the size again.
        if (event->type() == QEvent::LanguageChange) {
            setText(messageText(label_));
            updateGeometry();
        }
        QAbstractButton::changeEvent(event);
    }

private:
    const PageContext& context_;
    // Kept as a message, not as text, so that a language change can look it up again.
    Message label_;
};

} // namespace

// Pads the lowest and highest value by 15 percent of their distance: 1.0 and 1.2 give 0.97 to
// 1.23. No values give the default range.
CurveYRange curveYRange(const std::vector<double>& values)
{
    if (values.empty()) {
        return {};
    }
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    double span = std::abs(*hi - *lo);
    // A flat curve would give a range of no height, so a fifth of its value stands in for the
    // distance: all points at 1.0 give 0.97 to 1.03, all at zero give -0.03 to 0.03.
    if (span == 0) {
        span = *lo == 0 ? 0.2 : 0.2 * std::abs(*lo);
    }
    const double pad = 0.15 * span;
    return {*lo - pad, *hi + pad};
}

// The two ends of the range plus the round multiples between them. For 0.98 to 1.24 the interval
// is 0.1: 1.0 lies only 0.02 above the lower end, less than the 0.03 kept off, and is dropped,
// leaving 0.98, 1.1, 1.2 and 1.24.
std::vector<double> curveYTicks(const CurveYRange& range)
{
    std::vector<double> ticks{range.minY};
    const double interval = curveTickInterval(range);
    // Multiples too close to an end would print over its label.
    const double keepOff = interval * 0.3;
    for (double v = std::ceil(range.minY / interval) * interval; v < range.maxY; v += interval) {
        if (v - range.minY > keepOff && range.maxY - v > keepOff) {
            ticks.push_back(v);
        }
    }
    ticks.push_back(range.maxY);
    return ticks;
}

// The lowest tick gets no label. The test allows a thousandth of the range instead of asking for
// equality, so rounding in the tick's value does not bring the label back.
std::optional<QString> curveYLabel(double value, const CurveYRange& range)
{
    if (value <= range.minY + (range.maxY - range.minY) * 0.001) {
        return std::nullopt;
    }
    return curvePercent(value, 1);
}

QString curveDateLabel(const QString& time, const QString& period)
{
    // A time that cannot be parsed is shown as it came instead of leaving a gap under the point.
    const std::optional<DateTime> parsed = DateTime::parseIso8601(time.toStdString());
    if (!parsed) {
        return time;
    }
    // The fields are read in local time, so the day shown can differ from the one written in the
    // string.
    const DateTime::Fields f = parsed->toLocal().fields();
    // Numbers are not padded: month 3 and day 5 read "3-5". Any other period key falls through to
    // year and month.
    if (period == QLatin1String("all") || period == QLatin1String("day")) {
        return QStringLiteral("%1-%2").arg(f.month).arg(f.day);
    }
    return QStringLiteral("%1-%2").arg(f.year).arg(f.month);
}

// Points along the smooth curve through `values` (x the index), from the
// point `first` to the point `last`, `steps` to a segment: cubic Bezier
// segments whose inner control points keep the slope and the bend of the
// curve continuous at every point. The line and the area under it are both
// drawn through these points, so the area ends where the line runs.
QList<QPointF> smoothCurve(const std::vector<double>& values, int first, int last, int steps)
{
    // Counts the segments, one fewer than the points: -1 stands for no points, 0 for a single one
    // that has no segment to bend.
    const int n = static_cast<int>(values.size()) - 1;
    QList<QPointF> curve;
    if (n < 0 || first > last) {
        return curve;
    }
    if (n == 0) {
        curve.append(QPointF(0, values[0]));
        return curve;
    }
    // The first control point of each segment, from a tridiagonal system
    // (2 1; 1 4 1; …; 2 7) on the right-hand sides below.
    std::vector<double> rhs(static_cast<std::size_t>(n));
    const auto value = [&](int i) { return values[static_cast<std::size_t>(i)]; };
    std::vector<double> firstY(static_cast<std::size_t>(n));
    // Two points have no inner joint. The control points land a third and two thirds up, which
    // makes a straight line: 0 and 3 give 1 here and 2 for the second one below.
    if (n == 1) {
        firstY[0] = (2 * value(0) + value(1)) / 3;
    } else {
        rhs[0] = value(0) + 2 * value(1);
        for (int i = 1; i < n - 1; ++i) {
            rhs[static_cast<std::size_t>(i)] = 4 * value(i) + 2 * value(i + 1);
        }
        // The last row of the system is used halved, so its diagonal below is 3.5 and not 7; both
        // sides must keep the same scale. For values 0, 1, 2 the right-hand sides are 2 and 5.
        rhs[static_cast<std::size_t>(n - 1)] = (8 * value(n - 1) + value(n)) / 2.0;
        std::vector<double> temp(static_cast<std::size_t>(n));
        double b = 2.0;
        firstY[0] = rhs[0] / b;
        // Forward elimination: each row is freed of the unknown before it, and temp keeps the
        // factor for the way back. The divisor starts at 2 and stays above that afterwards, so it
        // cannot reach zero. With 2 and 5 from above, firstY becomes 1 and 4/3.
        for (int i = 1; i < n; ++i) {
            const auto at = static_cast<std::size_t>(i);
            temp[at] = 1 / b;
            b = (i < n - 1 ? 4.0 : 3.5) - temp[at];
            firstY[at] = (rhs[at] - firstY[at - 1]) / b;
        }
        // Back substitution, from the last row to the first, since each row needs the finished one
        // after it. In the example firstY[0] becomes 1 - 0.5 * 4/3 = 1/3, so three points on a
        // line stay on a line.
        for (int i = 1; i < n; ++i) {
            const auto at = static_cast<std::size_t>(n - i);
            firstY[at - 1] -= temp[at] * firstY[at];
        }
    }
    // On x the points are evenly spaced: the control points a third and two
    // thirds along.
    const int from = std::clamp(first, 0, n);
    const int to = std::clamp(last, 0, n);
    curve.append(QPointF(from, value(from)));
    for (int i = from; i < to; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const double y0 = value(i);
        const double y1 = firstY[at];
        // Mirrors the next segment's first control point across the shared point, which is what
        // keeps the slope equal on both sides. The last segment has no neighbour and takes the
        // middle between its own control point and its end.
        const double y2 = i < n - 1 ? 2 * value(i + 1) - firstY[at + 1] : (value(n) + firstY[at]) / 2;
        const double y3 = value(i + 1);
        // Starts at 1 because the segment's start is already in the list as the end of the one
        // before. Three segments of 16 steps give 49 points.
        for (int step = 1; step <= steps; ++step) {
            const double t = static_cast<double>(step) / steps;
            const double u = 1 - t;
            const double y = u * u * u * y0 + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t * t * t * y3;
            curve.append(QPointF(i + t, y));
        }
    }
    return curve;
}

// --- The chart ------------------------------------------------------------------

// The line chart of the part in view: the chart's full width is virtual, the
// view shows the window `offset` pixels from its end.
class CurveChartView : public QChartView {
public:
    CurveChartView(const PageContext& context, QWidget* parent) : QChartView(parent), context_(context)
    {
        setObjectName(QStringLiteral("returnRateChart"));
        // Scrolling is done by moving the X axis range, not by moving the scene, so the view's own
        // scroll bars must stay out of the way.
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Without tracking, moves would arrive only while a button is held and the tooltip would
        // not follow a hovering pointer.
        viewport()->setMouseTracking(true);
        setMouseTracking(true);

        auto* chart = new QChart;
        makePlain(chart);
        line_ = new QLineSeries(chart);
        upper_ = new QLineSeries(chart);
        lower_ = new QLineSeries(chart);
        area_ = new QAreaSeries(upper_, lower_);
        area_->setPen(Qt::NoPen);
        markers_ = new QScatterSeries(chart);
        markers_->setMarkerShape(QScatterSeries::MarkerShapeCircle);
        x_ = new QValueAxis(chart);
        y_ = new QValueAxis(chart);
        x_->setVisible(false);
        y_->setLabelsVisible(false);
        y_->setLineVisible(false);
        // Grid lines sit on multiples of the interval counted from zero, the same multiples
        // curveYTicks uses, so the labels of the strip meet them.
        y_->setTickType(QValueAxis::TicksDynamic);
        y_->setTickAnchor(0);
        chart->addAxis(x_, Qt::AlignBottom);
        chart->addAxis(y_, Qt::AlignLeft);
        // The area goes first so that the line and the markers are painted over it. A series has
        // to be in the chart before its axes can be attached.
        for (QAbstractSeries* series : std::initializer_list<QAbstractSeries*>{area_, line_, markers_}) {
            chart->addSeries(series);
            series->attachAxis(x_);
            series->attachAxis(y_);
        }
        // The view made a chart of its own and hands it back on a swap.
        const std::unique_ptr<QChart> unused(this->chart());
        // The old chart is deleted when the local pointer goes out of scope, by which time the
        // view already holds the new one.
        setChart(chart);
        makePlain(this);
        applyColors();

        glide_ = new QVariantAnimation(this);
        glide_->setDuration(static_cast<int>(kCurveGlide.count()));
        glide_->setStartValue(0.0);
        glide_->setEndValue(1.0);
        glide_->setEasingCurve(QEasingCurve::Linear);
        const auto step = [this] {
            toolkit::guard(
                [&] {
                    refreshWindow();
                    if (glided) {
                        glided();
                    }
                },
                toolkit::Dropped{"gliding the curve"});
        };
        connect(glide_, &QVariantAnimation::valueChanged, this, step);
        // The finish needs a step too: only once the animation has stopped do shownValues and
        // shownRange return the final figures themselves instead of a blend.
        connect(glide_, &QVariantAnimation::finished, this, step);
    }

    void setData(std::vector<double> values, std::vector<QString> times, const QString& period)
    {
        // Equal values leave a running glide alone; the times and the period are still taken over
        // below, as they can change the date labels.
        if (values != values_) {
            // A change in the middle of a glide goes on from what is drawn;
            // one that nobody sees, or the first points, show at once.
            const bool glide = !values_.empty() && !values.empty() && isVisible();
            // Both must be read before the glide stops and values_ is replaced, because they are
            // blended from the running animation and the current target.
            std::vector<double> from = shownValues();
            const CurveYRange fromRange = shownRange();
            glide_->stop();
            values_ = std::move(values);
            range_ = curveYRange(values_);
            // The index may lie past the end of the new values, and paintLabels uses it unchecked.
            hovered_.reset();
            if (glide) {
                // Set before the start, since starting may already trigger a step that reads them.
                from_ = std::move(from);
                fromRange_ = fromRange;
                glide_->start();
            }
        }
        times_ = std::move(times);
        period_ = period;
        refreshWindow();
    }

    // Takes the distance from the end of the curve, so points added in front leave the part in
    // view where it is. The hovered point is dropped because another one may now lie under the
    // pointer; the next mouse move finds it.
    void setOffset(int offset)
    {
        offset_ = offset;
        hovered_.reset();
        refreshWindow();
    }

    // The width the whole curve would need, but at least the window's width less 100 design units,
    // so a short curve is spread out instead of huddling at one side.
    [[nodiscard]] int contentWidth() const
    {
        const PageMetrics metrics = context_.metrics();
        const double points = values_.size() * metrics.w(ReturnRateCurve::kPointWidth) + metrics.w(ReturnRateCurve::kExtraWidth);
        const double screen = (window() != nullptr ? window()->width() : 393) - metrics.w(100);
        return static_cast<int>(std::lround(std::max(points, screen)));
    }
    // Zero when all the content fits. With content 1000 wide and a viewport of 300 the offset runs
    // from 0, where the left edge is at 700 and the end is in view, to 700, where the start is.
    [[nodiscard]] int maxOffset() const { return std::max(0, contentWidth() - viewport()->width()); }
    // The left edge of the part in view, in content pixels.
    [[nodiscard]] int windowLeft() const { return std::max(0, maxOffset() - offset_); }
    [[nodiscard]] int count() const { return static_cast<int>(values_.size()); }
    [[nodiscard]] int drawnPoints() const { return drawn_; }
    [[nodiscard]] bool markersShown() const { return markers_->isVisible() && markers_->count() > 0; }
    // The final range, also in the middle of a glide; what is painted then is shownRange.
    [[nodiscard]] const CurveYRange& range() const { return range_; }
    // As drawn now: during a glide between the old points and the new ones.
    [[nodiscard]] bool isGliding() const { return glide_->state() == QAbstractAnimation::Running; }
    [[nodiscard]] std::vector<double> shownValues() const
    {
        if (!isGliding()) {
            return values_;
        }
        // A point that had none before shows at once.
        const double t = glideProgress();
        // Points are matched by index, not by time. Starting from a copy of the target leaves
        // those beyond the old count in their final place, and the result has as many entries as
        // values_, which hover and paintLabels rely on.
        std::vector<double> shown = values_;
        for (std::size_t i = 0; i < shown.size() && i < from_.size(); ++i) {
            // From 1.0 to 1.2 at half time gives 1.1.
            shown[i] = from_[i] + (values_[i] - from_[i]) * t;
        }
        return shown;
    }
    [[nodiscard]] CurveYRange shownRange() const
    {
        if (!isGliding()) {
            return range_;
        }
        const double t = glideProgress();
        return {fromRange_.minY + (range_.minY - fromRange_.minY) * t,
                fromRange_.maxY + (range_.maxY - fromRange_.maxY) * t};
    }
    [[nodiscard]] double plotTop() const { return context_.metrics().h(kCurvePlotTop); }
    [[nodiscard]] double plotBottomBand() const { return context_.metrics().h(kCurveBottomBand); }
    [[nodiscard]] QString dateLabel(int index) const
    {
        return index >= 0 && index < static_cast<int>(times_.size()) ? curveDateLabel(times_[index], period_) : QString();
    }
    [[nodiscard]] QString tooltip(int index) const
    {
        return index >= 0 && index < static_cast<int>(values_.size()) ? curvePercent(values_[index], 2) : QString();
    }

    // The distance is positive to the right, which brings earlier points into view. Each of these
    // callbacks may be left empty; the view tests them before calling.
    std::function<void(int dx)> dragged;
    std::function<void()> resized;
    // Each step of a glide.
    std::function<void()> glided;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QChartView::resizeEvent(event);
        // The view settles its own window first; the card then recomputes the scroll range, which
        // depends on the new viewport width.
        refreshWindow();
        if (resized) {
            resized();
        }
    }
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::PaletteChange) {
            applyColors();
        }
        QChartView::changeEvent(event);
    }
    void showEvent(QShowEvent* event) override
    {
        // The window's palette is known once the view is in it.
        applyColors();
        QChartView::showEvent(event);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        dragFrom_ = event->position().x();
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        toolkit::guard([&] {
            if (dragFrom_ && (event->buttons() & Qt::LeftButton) && dragged) {
                // Each move hands on only the distance since the last one and then moves the start
                // along; adding up from the press would count the earlier part again.
                const double x = event->position().x();
                dragged(static_cast<int>(std::lround(x - *dragFrom_)));
                dragFrom_ = x;
            }
            // After the drag, so that the point is looked up in the window as it has just been
            // scrolled.
            hover(event->position().x());
        }, toolkit::Dropped{"hovering the curve"});
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        dragFrom_.reset();
        event->accept();
    }
    void leaveEvent(QEvent* event) override
    {
        hovered_.reset();
        viewport()->update();
        QChartView::leaveEvent(event);
    }
    void wheelEvent(QWheelEvent* event) override
    {
        // Sideways wheels scroll the curve; the others the page.
        if (event->angleDelta().x() != 0 && dragged) {
            // An ordinary wheel notch reports 120, which makes 60 pixels here.
            dragged(event->angleDelta().x() / 2);
            event->accept();
            return;
        }
        // An ignored event goes on to the parent widget, which lets the page scroll while the
        // pointer is over the chart.
        event->ignore();
    }
    void drawForeground(QPainter* painter, const QRectF& rect) override
    {
        QChartView::drawForeground(painter, rect);
        toolkit::guard([&] { paintLabels(*painter); }, toolkit::Dropped{"painting the curve labels"});
    }

private:
    // Series and axis keep the colours they were given and do not follow the palette, so this has
    // to run again on each palette change.
    void applyColors()
    {
        const QColor primary = palette().color(QPalette::Link);
        line_->setPen(QPen(primary, 2.5));
        QLinearGradient fill(0, 0, 0, 1);
        // Coordinates from 0 to 1 span the bounding box of the area, so the fade fits whatever
        // height the curve has.
        fill.setCoordinateMode(QGradient::ObjectBoundingMode);
        QColor top = primary;
        top.setAlphaF(0.15f);
        QColor bottom = primary;
        bottom.setAlphaF(0.0f);
        fill.setColorAt(0, top);
        fill.setColorAt(1, bottom);
        area_->setBrush(fill);
        markers_->setColor(primary);
        markers_->setBorderColor(Qt::white);
        markers_->setMarkerSize(6);
        markers_->setPen(QPen(Qt::white, 1));
        y_->setGridLineColor(isDarkPalette(palette()) ? QColor(255, 255, 255, 26) : QColor(0, 0, 0, 13));
        y_->setGridLinePen(QPen(y_->gridLineColor(), 1));
    }

    // Shows the X window of the part in view and hands the chart its points,
    // as drawn now.
    void refreshWindow()
    {
        const int n = static_cast<int>(values_.size());
        // The plot area is set by hand, because the strip computes its label heights from the same
        // top and bottom bands. The lower bound keeps the height positive in a very small view.
        const QRectF plot(0, plotTop(), viewport()->width(), std::max(1.0, viewport()->height() - plotTop() - plotBottomBand()));
        chart()->setPlotArea(plot);
        // All series have to be emptied here, or the last curve would stay in the chart.
        if (n == 0) {
            line_->clear();
            drawn_ = 0;
            upper_->clear();
            lower_->clear();
            markers_->clear();
            markers_->setVisible(false);
            return;
        }
        const std::vector<double> values = shownValues();
        const CurveYRange range = shownRange();
        // The range as drawn now, the one the strip paints with too, so grid and labels move
        // together in a glide.
        y_->setRange(range.minY, range.maxY);
        y_->setTickInterval(curveTickInterval(range));
        const double span = n - 1 + 2 * kCurveXPad;
        const double width = contentWidth();
        const double view = viewport()->width();
        double xMin = -kCurveXPad;
        double xMax = n - 1 + kCurveXPad;
        // Maps the visible pixels to index units. With 101 points the span is 100.8; content 1008
        // wide, a view of 252 and a left edge at 756 give 75.2 to 100.4. Content that fits keeps
        // the full range.
        if (width > view) {
            const double left = windowLeft();
            xMin = -kCurveXPad + left / width * span;
            xMax = -kCurveXPad + (left + view) / width * span;
        }
        x_->setRange(xMin, xMax);
        // One more point on either side of the window, so the line runs out over the edge instead
        // of ending inside it. For 75.2 to 100.4 with 101 points this is 74 to 100.
        const int first = std::max(0, static_cast<int>(std::floor(xMin)) - 1);
        const int last = std::min(n - 1, static_cast<int>(std::ceil(xMax)) + 1);
        const QList<QPointF> points = smoothCurve(values, first, last, kCurveSteps);
        QList<QPointF> base;
        // The lower border of the area takes the same x positions as the curve and lies on the
        // bottom of the range shown.
        for (const QPointF& point : points) {
            base.append(QPointF(point.x(), range.minY));
        }
        drawn_ = last - first + 1;
        line_->replace(points);
        upper_->replace(points);
        lower_->replace(base);
        // Markers on every point of a short curve.
        const bool markers = n < 10;
        QList<QPointF> all;
        if (markers) {
            for (int i = 0; i < n; ++i) {
                all.append(QPointF(i, values[static_cast<std::size_t>(i)]));
            }
        }
        // Longer curves pass an empty list, which clears the markers left from a short one.
        markers_->replace(all);
        markers_->setVisible(markers);
        viewport()->update();
    }

    [[nodiscard]] double glideProgress() const { return glide_->currentValue().toDouble(); }

    void hover(double x)
    {
        const double reach = context_.metrics().w(kCurveTouchDistance);
        const std::vector<double> values = shownValues();
        std::optional<int> nearest;
        // Starts beyond the reach, so the first point within reach is accepted; on a tie the left
        // one stays.
        double best = reach + 1;
        const int n = static_cast<int>(values_.size());
        for (int i = std::max(0, static_cast<int>(std::floor(x_->min()))); i < n && i <= std::ceil(x_->max()); ++i) {
            // Only the horizontal distance counts: the pointer may be at any height above or below
            // the point.
            const double distance =
                std::abs(chart()->mapToPosition(QPointF(i, values[static_cast<std::size_t>(i)]), line_).x() - x);
            if (distance <= reach && distance < best) {
                best = distance;
                nearest = i;
            }
        }
        // Repaints only when another point is hit, not on each mouse move.
        if (nearest != hovered_) {
            hovered_ = nearest;
            viewport()->update();
        }
    }

    void paintLabels(QPainter& painter)
    {
        const int n = static_cast<int>(values_.size());
        if (n == 0) {
            return;
        }
        const PageMetrics metrics = context_.metrics();
        painter.setRenderHint(QPainter::Antialiasing);
        QFont font = sizedFont(this->font(), metrics, 9, 400);
        painter.setFont(font);
        const QFontMetrics fm(font);
        const QRectF plot = chart()->plotArea();
        painter.setPen(QColor(Qt::gray));
        // Starts at the first whole index inside the window, so neighbours drawn just outside it
        // get no label.
        for (int i = std::max(0, static_cast<int>(std::ceil(x_->min()))); i < n && i <= x_->max(); ++i) {
            const double x = chart()->mapToPosition(QPointF(i, range_.minY), line_).x();
            const QString label = dateLabel(i);
            const double w = fm.horizontalAdvance(label);
            painter.drawText(QRectF(x - w / 2 - 2, plot.bottom() + metrics.h(10), w + 4, fm.height()), Qt::AlignCenter, label);
        }
        // The index is valid here because setData and setOffset clear it whenever the points or
        // the window change.
        if (!hovered_) {
            return;
        }
        // The tooltip: centred over the point, 10 above it, kept inside the chart.
        const QPointF at =
            chart()->mapToPosition(QPointF(*hovered_, shownValues()[static_cast<std::size_t>(*hovered_)]), line_);
        QFont bold = sizedFont(this->font(), metrics, 11, 700);
        const QFontMetrics bm(bold);
        // The text gives the final value even while the box still follows the gliding point.
        const QString text = tooltip(*hovered_);
        // 16 by 8 inside, 10 from the point, at most 120 wide: logical pixels.
        const double w = std::min(120.0, bm.horizontalAdvance(text) + 2 * 16.0);
        const double h = bm.height() + 2 * 8.0;
        // The inner max keeps the bounds in order when the view is narrower than the box;
        // std::clamp is undefined if the upper one is below the lower.
        double left = std::clamp(at.x() - w / 2, 0.0, std::max(0.0, viewport()->width() - w));
        double top = at.y() - 10 - h;
        // No room above, so the box goes below the point: at y 15 with a height of 30 the top
        // would be -25 and becomes 25.
        if (top < 0) {
            top = at.y() + 10;
        }
        top = std::clamp(top, 0.0, std::max(0.0, viewport()->height() - h));
        const QRectF box(left, top, w, h);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(QPalette::Link));
        painter.drawRoundedRect(box, metrics.r(6), metrics.r(6));
        painter.setPen(Qt::white);
        painter.setFont(bold);
        painter.drawText(box, Qt::AlignCenter, text);
    }

    const PageContext& context_;
    QLineSeries* line_ = nullptr;
    int drawn_ = 0;
    QLineSeries* upper_ = nullptr;
    QLineSeries* lower_ = nullptr;
    QAreaSeries* area_ = nullptr;
    QScatterSeries* markers_ = nullptr;
    QValueAxis* x_ = nullptr;
    QValueAxis* y_ = nullptr;
    std::vector<double> values_;
    std::vector<QString> times_;
    QString period_ = QStringLiteral("all");
    CurveYRange range_;
    // Where a glide started, and the glide.
    std::vector<double> from_;
    CurveYRange fromRange_;
    QVariantAnimation* glide_ = nullptr;
    // Pixels between the end of the content and the right edge of the view; 0 shows the end.
    int offset_ = 0;
    // Index into values_; it has to be cleared before the values change.
    std::optional<int> hovered_;
    // The x of the last press or move, set only between press and release.
    std::optional<double> dragFrom_;
};

// The fixed Y axis beside the chart: the labels of the ticks, level with the
// chart's grid lines, over an empty bottom row as high as the date row.
class CurveYAxisStrip : public QWidget {
public:
    // Keeps a reference to the chart and gets no notice from it: whoever changes the chart's
    // points or range has to call update on the strip.
    CurveYAxisStrip(const PageContext& context, const CurveChartView& chart, QWidget* parent)
        : QWidget(parent), context_(context), chart_(chart)
    {
        setObjectName(QStringLiteral("returnRateAxis"));
        followScale(this, context_, [this](const PageMetrics& metrics) { setFixedWidth(metrics.wi(kCurveAxisWidth)); });
    }

    [[nodiscard]] QStringList labels() const
    {
        QStringList out;
        for (const double tick : curveYTicks(chart_.range())) {
            // A tick without a label stays in the list as an empty string, so the entries line up
            // with curveYTicks.
            out.append(curveYLabel(tick, chart_.range()).value_or(QString()));
        }
        return out;
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        const CurveYRange range = chart_.shownRange();
        // Also keeps the division by the range's height below from dividing by zero.
        if (!(range.maxY > range.minY)) {
            return;
        }
        const PageMetrics metrics = context_.metrics();
        QPainter painter(this);
        const QFont font = sizedFont(this->font(), metrics, 9, 400);
        painter.setFont(font);
        painter.setPen(QColor(Qt::gray));
        const QFontMetrics fm(font);
        const double top = chart_.plotTop();
        // The same height as the chart's plot area, given that the card fixes both widgets to one
        // height.
        const double height = std::max(1.0, this->height() - top - chart_.plotBottomBand());
        const double right = width() - metrics.w(5);
        for (const double tick : curveYTicks(range)) {
            const auto label = curveYLabel(tick, range);
            if (!label) {
                continue;
            }
            // Upwards on the scale is downwards in pixels, hence the distance from the upper end.
            // For a range of 0.9 to 1.3, top 12 and height 200, the tick 1.1 lands at 112.
            const double y = top + (range.maxY - tick) / (range.maxY - range.minY) * height;
            painter.drawText(QRectF(0, y - fm.height() / 2.0, right, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
                             *label);
        }
    }

private:
    const PageContext& context_;
    const CurveChartView& chart_;
};

// --- The card -------------------------------------------------------------------

ReturnRateCurve::ReturnRateCurve(const PageContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("returnRateCurve"));
    // The corners of the card, the toggle and its pills are logical pixels.
    auto* card = new RoundedPanel(context_, 24, this, Lengths::logical);
    card->setFill([](const QRectF&, const QPalette& palette) {
        return QBrush(isDarkPalette(palette) ? palette.color(QPalette::Base) : QColor(Qt::white));
    });
    auto* title = new PageLabel(context_, &S::profitCurve, 15, 700, card);

    auto* toggle = new RoundedPanel(context_, 8, card, Lengths::logical);
    toggle->setObjectName(QStringLiteral("periodToggle"));
    toggle->setFill([](const QRectF&, const QPalette&) { return QBrush(QColor(158, 158, 158, 26)); });
    auto* toggleLayout = new QHBoxLayout(toggle);
    toggleLayout->setSpacing(0);
    for (const auto& [key, label, name] :
         {std::tuple{QStringLiteral("all"), Message(&S::all), QStringLiteral("periodAll")},
          std::tuple{QStringLiteral("day"), Message(&S::day), QStringLiteral("periodDay")},
          std::tuple{QStringLiteral("month"), Message(&S::month), QStringLiteral("periodMonth")}}) {
        auto* pill = new CurvePeriodPill(context_, label, toggle);
        pill->setObjectName(name);
        toggleLayout->addWidget(pill);
        pills_.emplace_back(key, pill);
        connect(pill, &QAbstractButton::clicked, this, [this, key] {
            // Selected before the signal, so a listener already finds the new period. The date
            // labels change only when the next setPoints hands the period to the chart.
            selectPeriod(key);
            emit periodTapped(key);
        });
    }
    auto* header = new QHBoxLayout;
    header->addWidget(title, 1);
    header->addWidget(toggle);

    chart_ = new CurveChartView(context_, card);
    // The strip takes the chart by reference, so the chart has to exist first.
    axis_ = new CurveYAxisStrip(context_, *chart_, card);
    more_ = new LoadingWidget(20, chart_);
    more_->setObjectName(QStringLiteral("curveMoreIndicator"));
    more_->hide();
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(axis_);
    row->addWidget(chart_, 1);

    scroll_ = new QScrollBar(Qt::Horizontal, card);
    scroll_->setObjectName(QStringLiteral("curveScroll"));
    // Value 0 means the end of the curve, so the bar is turned round to have its zero on the
    // right; the controls are inverted to match.
    scroll_->setInvertedAppearance(true);
    scroll_->setInvertedControls(true);
    // The bar limits the value to its range, which stops a drag at both ends. Its valueChanged
    // then moves the chart, so nothing else may set the offset alone.
    chart_->dragged = [this](int dx) { scroll_->setValue(scroll_->value() + dx); };
    connect(scroll_, &QScrollBar::valueChanged, this, [this](int value) {
        chart_->setOffset(value);
        axis_->update();
        onScrolled();
    });

    auto* column = new QVBoxLayout(card);
    column->setSpacing(0);
    column->addLayout(header);
    column->addWidget(buildGap(context_, 20, card));
    column->addLayout(row);
    column->addWidget(scroll_);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(card);
    // 16 around the card and 2 inside the toggle on every side, design units
    // along the width.
    followScale(this, context_, [this, outer, column, toggleLayout](const PageMetrics& metrics) {
        const int outside = metrics.wi(16);
        outer->setContentsMargins(outside, outside, outside, outside);
        column->setContentsMargins(metrics.margins(10, 20, 10, 20));
        const int toggleInset = metrics.wi(2);
        toggleLayout->setContentsMargins(toggleInset, toggleInset, toggleInset, toggleInset);
        // These two heights must stay equal, or the labels of the strip drift away from the grid
        // lines.
        chart_->setFixedHeight(metrics.hi(kCurveChartHeight));
        axis_->setFixedHeight(metrics.hi(kCurveChartHeight));
    });
    chart_->resized = [this] { followContent(); };
    chart_->glided = [this] { axis_->update(); };
    // Checks the pill of the initial period; no signal goes out for it.
    selectPeriod(period_);
    // Hidden until setPoints brings at least one value.
    hide();
}

ReturnRateCurve::~ReturnRateCurve() = default;

void ReturnRateCurve::setPoints(const PageModel<AssetCurvePointModel>& points, bool moreRemain)
{
    std::vector<double> values;
    std::vector<QString> times;
    values.reserve(points.items().size());
    times.reserve(points.items().size());
    for (const AssetCurvePointModel& point : points.items()) {
        values.push_back(point.value());
        times.push_back(QString::fromStdString(point.time()));
    }
    // Before followContent, which shows or hides the indicator by it.
    moreRemain_ = moreRemain;
    // Read before the values are moved into the chart, after which the vector can no longer tell
    // whether there were any.
    setVisible(!values.empty());
    chart_->setData(std::move(values), std::move(times), period_);
    followContent();
}

void ReturnRateCurve::followContent()
{
    // A smaller range can push the bar's value down and signal a change. Unblocked, that would run
    // onScrolled and could report the far end although nobody scrolled; the offset is therefore
    // handed to the chart directly below.
    const QSignalBlocker block(scroll_);
    scroll_->setRange(0, chart_->maxOffset());
    scroll_->setPageStep(std::max(1, chart_->viewport()->width()));
    chart_->setOffset(scroll_->value());
    axis_->update();
    updateIndicator();
}

int ReturnRateCurve::pointCount() const
{
    return chart_->count();
}

CurveYRange ReturnRateCurve::yRange() const
{
    return chart_->range();
}

std::vector<double> ReturnRateCurve::shownValues() const
{
    return chart_->shownValues();
}

CurveYRange ReturnRateCurve::shownYRange() const
{
    return chart_->shownRange();
}

int ReturnRateCurve::contentWidth() const
{
    return chart_->contentWidth();
}

int ReturnRateCurve::drawnPointCount() const
{
    return chart_->drawnPoints();
}

bool ReturnRateCurve::markersShown() const
{
    return chart_->markersShown();
}

QStringList ReturnRateCurve::axisLabels() const
{
    return axis_->labels();
}

QString ReturnRateCurve::dateLabel(int index) const
{
    return chart_->dateLabel(index);
}

QString ReturnRateCurve::tooltipText(int index) const
{
    return chart_->tooltip(index);
}

// Sets each pill, not only the new one: a tap on the pill already checked has just unchecked it,
// and this checks it again.
void ReturnRateCurve::selectPeriod(const QString& period)
{
    period_ = period;
    for (const auto& [key, pill] : pills_) {
        static_cast<QAbstractButton*>(pill)->setChecked(key == period);
    }
}

void ReturnRateCurve::onScrolled()
{
    updateIndicator();
    // The bar's maximum is the start of the curve. The signal repeats on each scroll step within
    // this distance until setPoints says that nothing remains, so a listener has to cope with
    // several in a row.
    if (moreRemain_ && scroll_->value() >= scroll_->maximum() - kFarEndPixels) {
        emit farEndReached();
    }
}

void ReturnRateCurve::updateIndicator()
{
    // It is placed in content pixels: with the window's left edge at 0 it stands just inside the
    // chart, and further along it lies off to the left, out of view.
    more_->setVisible(moreRemain_);
    // At the content's start edge: in view only near the far end.
    more_->move(context_.metrics().wi(4) - chart_->windowLeft(), context_.metrics().hi(100));
}

} // namespace veldrun
