#pragma once

// Drives every Qt animation from a test-controlled clock while it lives.
//
//   ManualAnimationDriver time;
//   glide->start();
//   time.advanceBy(300);   // the animation sees 300 ms pass

#include <QAnimationDriver>
#include <QCoreApplication>

namespace lumo_kline::testing {

class ManualAnimationDriver : public QAnimationDriver {
public:
    ManualAnimationDriver() { install(); }
    ~ManualAnimationDriver() override { uninstall(); }

    void advanceBy(qint64 ms)
    {
        // Lets newly started animations reach the timer (queued in steps).
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
        }
        m_elapsed += ms;
        advance();
    }
    qint64 elapsed() const override { return m_elapsed; }

private:
    qint64 m_elapsed = 0;
};

} // namespace lumo_kline::testing
