/*
 * Continues a released pan as an animation from 0 to a signed distance proportional to the release
 * velocity. start first checks that a glide applies, then replaces the old animation and wires the
 * callbacks. startOnRecord builds on it and turns each distance into a record position and a chart
 * move.
 */
#include "lumo_kline/src/view/inertial_glide.h"

#include "lumo_kline/src/kline_controller/lumo_kline_controller.h"
#include "lumo_kline/src/model/format_util.h"

#include <QVariantAnimation>

namespace lumo_kline {

InertialGlide::InertialGlide() = default;

InertialGlide::~InertialGlide()
{
    stop();
}

void InertialGlide::stop()
{
    if (m_animation) {
        // Disconnecting first means that neither tick nor done runs from here on, whatever
        // stopping emits. A record given to startOnRecord is therefore not ended or reset by stop.
        m_animation->disconnect();
        m_animation->stop();
    }
}

bool InertialGlide::start(LumoKlineController& controller, double velocityX, TickCallback tick, DoneCallback done)
{
    const GestureConfig& gesture = controller.gestureConfig();
    if (!gesture.isInertialPan() || controller.curKlineData().isEmpty()) {
        return false;
    }
    // A velocity of 0 fits neither direction, so it starts no glide.
    const bool canMove = (velocityX < 0 && controller.canPanRTL()) || (velocityX > 0 && controller.canPanLTR());
    if (!canMove) {
        return false;
    }
    const ToleranceConfig& tolerance = gesture.tolerance();
    const int duration = calcuInertialPanDuration(tolerance.maxDuration(), velocityX);
    const double distance = tolerance.distanceFactor() * velocityX;
    // Slow releases end here: with a maxDuration of 1000, 2 px/s gives ln 2 × 100, about 69 ms,
    // but 1 px/s gives 0.
    if (distance == 0 || duration <= 1) {
        return false;
    }
    controller.checkAndLoadMoreCandlesWhenPanEnd(distance, duration);

    stop();
    // Deleted later: a glide may be replaced from within the old one's callbacks.
    if (m_animation) {
        m_animation.release()->deleteLater();
    }
    m_animation = std::make_unique<QVariantAnimation>();
    m_animation->setDuration(duration);
    m_animation->setEasingCurve(tolerance.curve());
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(distance);
    // Exceptions must not travel through Qt's signal delivery, so both callbacks swallow them;
    // after a failed tick the animation simply goes on.
    QObject::connect(m_animation.get(), &QVariantAnimation::valueChanged, m_animation.get(),
        [tick = std::move(tick)](const QVariant& value) noexcept {
            try {
                tick(value.toDouble());
            } catch (...) {
            }
        });
    QObject::connect(m_animation.get(), &QAbstractAnimation::finished, m_animation.get(),
        [done = std::move(done)]() noexcept {
            try {
                done();
            } catch (...) {
            }
        });
    m_animation->start();
    return true;
}

bool InertialGlide::startOnRecord(LumoKlineController& controller, double velocityX, std::optional<GestureData>& record)
{
    if (!record) {
        return false;
    }
    // Ticks carry the total distance, not a step, so they are added to this fixed start: from 300,
    // distances 10 and 25 give 310 and 325. Adding to the current offset would count earlier ticks
    // again.
    const double x0 = record->offset().x();
    return start(
        controller, velocityX,
        [&controller, &record, x0](double distance) {
            // The owner may drop the record while the glide runs, so its presence is checked at
            // each tick. The controller is held by reference and must outlive the glide too.
            if (record) {
                record->update(QPointF(x0 + distance, record->offset().y()));
                controller.moveChart(*record);
            }
        },
        [&record] {
            if (record) {
                record->end();
                record.reset();
            }
        });
}

} // namespace lumo_kline
