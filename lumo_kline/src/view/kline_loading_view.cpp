/*
 * Draws a ring with a quarter arc running round it, driven by an endless animation from 0 to 360
 * whose value changes ask for repaints; showing the widget starts the animation and hiding it
 * stops it.
 */
#include "lumo_kline/src/view/kline_loading_view.h"

#include <QPainter>

namespace lumo_kline {

namespace {
// One turn of the arc.
constexpr int kLoadingTurnMs = 1333;
} // namespace

KlineLoadingView::KlineLoadingView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("loadingView"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_turn.setStartValue(0.0);
    m_turn.setEndValue(360.0);
    m_turn.setDuration(kLoadingTurnMs);
    m_turn.setLoopCount(-1);
    connect(&m_turn, &QVariantAnimation::valueChanged, this, [this] { update(); });
    // An explicit hide keeps the spinner from appearing together with its parent.
    hide();
}

void KlineLoadingView::setConfig(const LoadingConfig& config)
{
    m_config = config;
    update();
}

void KlineLoadingView::showEvent(QShowEvent*)
{
    m_turn.start();
}

void KlineLoadingView::hideEvent(QHideEvent*)
{
    m_turn.stop();
}

void KlineLoadingView::paintEvent(QPaintEvent*)
{
    const double side = m_config.size();
    const double stroke = m_config.strokeWidth();
    if (side <= 0) {
        return;
    }
    QRectF box(0, 0, side, side);
    box.moveCenter(QRectF(rect()).center());
    // A pen straddles its path, so the box shrinks by half a stroke: side 40 with stroke 4 gives a
    // path 36 wide whose outer edge is 40 again.
    box.adjust(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(m_config.background(), stroke));
    painter.drawEllipse(box);
    QPen arc(m_config.valueColor(), stroke);
    arc.setCapStyle(Qt::SquareCap);
    painter.setPen(arc);
    const double angle = m_turn.currentValue().toDouble();
    // Qt counts sixteenths of a degree counter-clockwise from three o'clock, so the minus turns
    // the arc clockwise: 90 becomes -1440, which is six o'clock.
    painter.drawArc(box, static_cast<int>(-angle * 16), 90 * 16);
}

} // namespace lumo_kline
