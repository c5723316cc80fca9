/*
 * Draws a turning arc that grows and shrinks as it goes. The timer only asks for repaints;
 * paintEvent works out the whole picture from the elapsed time, so a late frame skips ahead
 * instead of slowing the motion. The size is either set directly or follows the page scale until
 * keepSize fixes it.
 */
#include "veldrun_client/src/widget/loading_widget.h"

#include "veldrun_client/src/widget/page_scale.h"

#include <QPainter>
#include <QString>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace veldrun {

namespace {

constexpr int kFrameMs = 16;
constexpr double kTurnMs = 1400.0;   // one turn of the whole spinner
// The two periods share no common factor, so turn and breath line up again only after 1400 * 1333
// ms, about 31 minutes.
constexpr double kBreathMs = 1333.0; // the arc grows and shrinks once
constexpr double kMinSweep = 12.0;   // degrees
constexpr double kMaxSweep = 270.0;

std::optional<qint64>& heldAt()
{
    static std::optional<qint64> held;
    return held;
}

} // namespace

void LoadingWidget::holdAt(std::optional<qint64> elapsedMs)
{
    // One value serves every spinner in the process, and none returns each to its own clock. No
    // repaint is asked for here: shown spinners pick it up at their next timer tick.
    heldAt() = elapsedMs;
}

LoadingWidget::LoadingWidget(int size, QWidget* parent) : QWidget(parent), size_(std::max(1, size))
{
    setObjectName(QStringLiteral("loadingWidget"));
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    timer_.setInterval(kFrameMs);
    connect(&timer_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    clock_.start();
}

QWidget* LoadingWidget::centredPane(QWidget* parent, const QString& name, int size)
{
    auto* pane = new QWidget(parent);
    auto* layout = new QVBoxLayout(pane);
    auto* spinner = new LoadingWidget(size, pane);
    spinner->setObjectName(name);
    layout->addWidget(spinner, 0, Qt::AlignCenter);
    return pane;
}

LoadingWidget* LoadingWidget::designSized(double designSize, QWidget* parent)
{
    auto* spinner = new LoadingWidget(1, parent);
    followScale(spinner, [spinner, designSize](const PageMetrics& metrics) {
        // Checked at each scale change, so keepSize works whenever it is called and later changes
        // leave its size alone.
        if (!spinner->kept_) {
            spinner->setSpinnerSize(metrics.ri(designSize));
        }
    });
    return spinner;
}

void LoadingWidget::keepSize(int size)
{
    kept_ = true;
    setSpinnerSize(size);
}

void LoadingWidget::setSpinnerSize(int size)
{
    size = std::max(1, size);
    if (size != size_) {
        size_ = size;
        updateGeometry();
        update();
    }
}

void LoadingWidget::setColor(std::optional<QColor> color)
{
    color_ = std::move(color);
    update();
}

QColor LoadingWidget::color() const
{
    return color_.value_or(palette().color(QPalette::Link));
}

void LoadingWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Frames are requested only while the widget is shown. clock_ runs on while hidden, so the arc
    // reappears further along rather than where it stopped.
    timer_.start();
}

void LoadingWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    timer_.stop();
}

void LoadingWidget::paintEvent(QPaintEvent* /*event*/)
{
    const double t = static_cast<double>(heldAt().value_or(clock_.elapsed()));
    const double turn = std::fmod(t, kTurnMs) / kTurnMs * 360.0;
    // Starts half grown.
    const double breath =
        0.5 - 0.5 * std::cos((std::fmod(t, kBreathMs) / kBreathMs + 0.25) * 2.0 * std::numbers::pi);
    // At t = 0 the cosine is that of a quarter turn, 0, so breath is 0.5 and the sweep 12 + 258 *
    // 0.5 = 141 degrees.
    const double sweep = kMinSweep + (kMaxSweep - kMinSweep) * breath;

    const double stroke = std::clamp(size_ * 0.1, 2.0, 4.0);
    // The pen straddles the arc's path by half its width, so a full stroke comes off the side to
    // keep it inside. Size 40 gives a stroke of 4 and a side of 36; size 1 gives 1 - 2 = -1 and
    // draws nothing.
    const double side = std::min<double>(size_, std::min(width(), height())) - stroke;
    if (side <= 0) {
        return;
    }
    QRectF box(0, 0, side, side);
    box.moveCenter(QRectF(rect()).center());

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color(), stroke);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // Qt angles run counter-clockwise in 1/16 degrees; the arc turns clockwise.
    painter.drawArc(box, static_cast<int>(std::lround((90.0 - turn) * 16.0)),
                    static_cast<int>(std::lround(-sweep * 16.0)));
}

} // namespace veldrun
