/*
 * Turns the size of one window into width and height factors for scaling design lengths. track()
 * takes the size once, and the event filter takes it again on each resize. Both go through
 * setWindowSize(), which emits changed() only when a factor differs.
 */
#include "toolkit/src/screen_scale.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

namespace toolkit {

ScreenScale::ScreenScale(QObject* parent) : QObject(parent) {}

ScreenScale& ScreenScale::instance()
{
    static ScreenScale scale;
    return scale;
}

void ScreenScale::track(QWidget* window)
{
    if (window_) {
        window_->removeEventFilter(this);
    }
    window_ = window;
    if (window != nullptr) {
        window->installEventFilter(this);
        setWindowSize(window->size());
    }
}

void ScreenScale::setWindowSize(const QSizeF& size)
{
    if (size.width() <= 0 || size.height() <= 0) {
        return; // not laid out yet: keep the last factors
    }
    const double width = size.width() / kDesignWidth;
    // A 393 × 600 window gets 700 / 852, about 0.82, as its height factor.
    const double height = std::max(size.height(), kMinDesignHeight) / kDesignHeight;
    // Stored before the early return: going from height 600 to 650 leaves both factors alone, yet
    // windowSize() must follow.
    size_ = size;
    if (width == width_ && height == height_) {
        return;
    }
    width_ = width;
    height_ = height;
    emit changed();
}

double ScreenScale::radiusFactor() const
{
    return std::min(width_, height_);
}

bool ScreenScale::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_ && event->type() == QEvent::Resize) {
        setWindowSize(window_->size());
    }
    return QObject::eventFilter(watched, event);
}

} // namespace toolkit
