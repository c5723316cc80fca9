/*
 * Maps slider steps linearly onto the main chart's size along one axis and applies them to the
 * chart. A drag runs through press, move and release: the press opens a ChartChoice, each move
 * resizes, and the release stores. Single steps take another path, in which one handler resizes
 * and stores. Both paths resize through apply.
 */
#include "veldrun_client/src/widget/kline/lumo_kline_size_slider.h"

#include "toolkit/src/guard.h"
#include "veldrun_client/src/core/global_navigator_key.h"
#include "veldrun_client/src/provider/theme_provider.h"

#include <QHBoxLayout>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace veldrun {

namespace {

// The chart theme is read through the app's scope.
toolkit::Ref chartChoiceRef()
{
    return toolkit::Ref(globalNavigatorKey().ref(), nullptr);
}

} // namespace

LumoKlineSizeSlider::LumoKlineSizeSlider(const lumo_kline::KlineChart& chart, QSizeF maxSize, Qt::Orientation axis,
                                         std::function<void(bool)> onDragging, QWidget* parent)
    : QWidget(parent),
      chart_(chart),
      listeners_(chart),
      axis_(axis),
      onDragging_(std::move(onDragging))
{
    setObjectName(QStringLiteral("lumoKlineSizeSlider"));
    const QSizeF current = curSize();
    // The maximum is raised to the present size, so the thumb starts inside the range and setting
    // up the slider never asks the chart to shrink.
    maxSize_ = QSizeF(std::max(maxSize.width(), current.width()), std::max(maxSize.height(), current.height()));

    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setObjectName(QStringLiteral("sizeSlider"));
    slider_->setRange(0, kDivisions);
    slider_->setValue(stepOf(curValue()));
    const QColor thumb = currentLKTheme().t1();
    slider_->setStyleSheet(
        QStringLiteral(
            "QSlider::groove:horizontal { height: 4px; background: %1; border-radius: 2px; }"
            "QSlider::sub-page:horizontal { background: %2; border-radius: 2px; }"
            "QSlider::handle:horizontal { width: 16px; margin: -6px 0; border-radius: 8px; background: %2; }")
            .arg(currentLKTheme().dividerLine().name(), thumb.name()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(slider_);

    connect(slider_, &QSlider::sliderMoved, this, [this](int step) { apply(step); });
    // A step (a key, a click beside the thumb, a turn of the mouse wheel)
    // moves the chart and stores once; a drag moves it as it goes and stores
    // once at its end.
    connect(slider_, &QSlider::actionTriggered, this, [this](int action) {
        // A SliderMove with the thumb held down is part of a drag, which sliderMoved and
        // sliderReleased handle; going on here would store at every move.
        const bool dragged = action == QAbstractSlider::SliderMove && slider_->isSliderDown();
        if (dragged || !listeners_.chartAlive()) {
            return;
        }
        // Qt emits actionTriggered after moving the slider position but before updating the value,
        // so the new step is in sliderPosition and value would still give the old one.
        ChartChoice::make(chartChoiceRef(), chart_, [&] { apply(slider_->sliderPosition()); });
        // The thumb shows the height the chart took.
        const int shown = stepOf(curValue());
        if (shown != slider_->sliderPosition()) {
            slider_->setSliderPosition(shown);
        }
    });
    connect(slider_, &QSlider::sliderPressed, this, [this] {
        if (listeners_.chartAlive()) {
            drag_.emplace(chartChoiceRef(), chart_);
        }
        if (onDragging_) {
            toolkit::guard([&] { onDragging_(true); }, toolkit::Dropped{"a slider drag start"});
        }
    });
    connect(slider_, &QSlider::sliderReleased, this, [this] {
        // If the chart died during the drag nothing is stored, but the drag is still dropped and
        // the listener still hears that it ended.
        if (drag_ && listeners_.chartAlive()) {
            drag_->store();
        }
        drag_.reset();
        if (onDragging_) {
            toolkit::guard([&] { onDragging_(false); }, toolkit::Dropped{"a slider drag end"});
        }
    });
}

QSizeF LumoKlineSizeSlider::curSize() const
{
    return listeners_.chartAlive() ? chart_.mainRect().size() : QSizeF();
}

double LumoKlineSizeSlider::minValue() const
{
    if (!listeners_.chartAlive()) {
        return 0;
    }
    const QSizeF min = chart_.mainMinSize();
    return axis_ == Qt::Vertical ? min.height() : min.width();
}

double LumoKlineSizeSlider::maxValue() const
{
    return axis_ == Qt::Vertical ? maxSize_.height() : maxSize_.width();
}

double LumoKlineSizeSlider::curValue() const
{
    const QSizeF size = curSize();
    return axis_ == Qt::Vertical ? size.height() : size.width();
}

// Inverse of stepOf. With a minimum of 100 and a maximum of 300, step 25 gives 100 + 200 * 25 /
// 100 = 150; steps outside 0 to 100 are clamped first.
double LumoKlineSizeSlider::valueAt(int step) const
{
    const int clamped = std::clamp(step, 0, kDivisions);
    return minValue() + (maxValue() - minValue()) * clamped / kDivisions;
}

int LumoKlineSizeSlider::stepOf(double value) const
{
    const double span = maxValue() - minValue();
    // Without room between minimum and maximum the division below would fail, so the thumb stands
    // at the end. The negated test also catches a NaN span.
    if (!(span > 0)) {
        return kDivisions;
    }
    return std::clamp(static_cast<int>(std::lround((value - minValue()) / span * kDivisions)), 0, kDivisions);
}

void LumoKlineSizeSlider::apply(int step)
{
    if (!listeners_.chartAlive()) {
        return;
    }
    toolkit::guard(
        [&] {
            const double value = valueAt(step);
            const QSizeF size = curSize();
            // Only the side along the axis changes; the other is passed back at its present value.
            chart_.setMainSize(axis_ == Qt::Vertical ? QSizeF(size.width(), value) : QSizeF(value, size.height()));
        },
        toolkit::Dropped{"resizing the main chart"});
}

} // namespace veldrun
