#pragma once

// Drives every Qt animation from a test-controlled clock while it lives.
//
//   ManualAnimationDriver time;
//   glide->start();
//   time.advanceBy(300);   // the animation sees 300 ms pass

#include <QAnimationDriver>
#include <QCoreApplication>

namespace veldrun::testing {

class ManualAnimationDriver : public QAnimationDriver {
public:
    ManualAnimationDriver() { install(); }
    ~ManualAnimationDriver() override { uninstall(); }
    ManualAnimationDriver(const ManualAnimationDriver&) = delete;
    ManualAnimationDriver& operator=(const ManualAnimationDriver&) = delete;

    void advanceBy(qint64 ms)
    {
        // Lets newly started animations reach the timer (queued in steps).
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
        }
        elapsed_ += ms;
        advance();
    }
    [[nodiscard]] qint64 elapsed() const override { return elapsed_; }

private:
    qint64 elapsed_ = 0;
};

} // namespace veldrun::testing
