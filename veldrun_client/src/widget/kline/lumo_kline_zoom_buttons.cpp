/*
 * Zooms a chart in fixed factors from two buttons and paints the pill behind them. A click calls
 * zoom, which reads the level through level_, scales the chart around its middle and writes the
 * new level back. The level is a plain number kept outside the chart, so the limits are checked
 * against it and not against the chart.
 */
#include "veldrun_client/src/widget/kline/lumo_kline_zoom_buttons.h"

#include "lumo_kline/src/model/gesture_data.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/shrink_icon_button.h"

#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>

namespace veldrun {

ZoomLevelAccess ZoomLevelAccess::own()
{
    // Both functions share one number on the heap, so copies of this access also read and write
    // the same level.
    auto level = std::make_shared<double>(1.0);
    return {[level] { return *level; }, [level](double value) { *level = value; }};
}

// An access with either function missing is replaced by one of its own, since zoom calls both
// unchecked. The maximum is raised to the minimum if below it, because std::clamp needs ordered
// bounds.
LumoKlineZoomButtons::LumoKlineZoomButtons(const lumo_kline::KlineChart& chart, ZoomLevelAccess level,
                                           double minZoom, double maxZoom, QWidget* parent)
    : QWidget(parent),
      chart_(chart),
      listeners_(chart),
      level_(level.read && level.write ? std::move(level) : ZoomLevelAccess::own()),
      minZoom_(minZoom),
      maxZoom_(std::max(minZoom, maxZoom))
{
    setObjectName(QStringLiteral("lumoKlineZoomButtons"));
    const auto button = [this](char16_t glyph, const char* name, double factor) {
        auto* made = new ShrinkIconButton(
            glyph, [this, factor] { zoom(factor); }, this);
        made->setObjectName(QString::fromLatin1(name));
        // The pill's lengths are logical pixels: 20 icons with 12 beside
        // and 8 above and below them.
        made->setLengths(Lengths::logical);
        made->setIconSize(20);
        return made;
    };
    minus_ = button(material_icons::remove, "zoomOut", kZoomOutFactor);
    plus_ = button(material_icons::add, "zoomIn", kZoomInFactor);
    divider_ = new QWidget(this);
    divider_->setFixedSize(1, 20);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(8);
    row->addWidget(minus_);
    row->addWidget(divider_);
    row->addWidget(plus_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    themeWatch_ = followTheme(this, [this] { restyle(); });
    restyle();
}

void LumoKlineZoomButtons::zoom(double factor)
{
    if (!listeners_.chartAlive()) {
        return;
    }
    const double level = level_.read();
    const double newLevel = std::clamp(level * factor, minZoom_, maxZoom_);
    // At a level of 3.0 a step of 1.1 is clamped back to 3.0, the difference is 0 and the chart is
    // left alone.
    if (std::abs(newLevel - level) < 0.001) {
        return;
    }
    const QRectF main = chart_.mainRect();
    // An empty main rectangle has no middle to zoom around; the level stays unwritten too.
    if (main.left() >= main.right() || main.top() >= main.bottom()) {
        return;
    }
    const QPointF centre = main.center();
    // The gesture starts and is updated at the same point, so it carries a scale without a shift.
    lumo_kline::GestureData gesture(lumo_kline::GestureType::scale, centre, lumo_kline::ScalePosition::middle);
    gesture.update(centre, factor);
    chart_.scaleChart(gesture);
    level_.write(newLevel);
}

void LumoKlineZoomButtons::restyle()
{
    const QColor strong = currentLKTheme().isDark() ? QColor(Qt::white) : QColor(Qt::black);
    minus_->setColor(strong);
    plus_->setColor(strong);
    update();
}

void LumoKlineZoomButtons::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const LKTheme& theme = currentLKTheme();
    QColor fill = theme.pageBg2();
    fill.setAlphaF(0.8);
    QColor border = theme.dividerLine();
    border.setAlphaF(0.2);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    // Half a pixel inwards keeps the 1 wide outline inside the widget.
    const QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(pill, std::min(20.0, pill.height() / 2), std::min(20.0, pill.height() / 2));
    // divider_ only reserves the place in the row; its line is painted here.
    painter.fillRect(divider_->geometry(), theme.dividerLine());
}

} // namespace veldrun
