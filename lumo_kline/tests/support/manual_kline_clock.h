/*
 * Drives periodic callbacks from a simulated time, so timer code runs without waiting.
 * startPeriodic hands the caller a ticker that owns the entry, while the clock keeps only a weak
 * reference; destroying the ticker is what stops the ticks. advance steps the time from one due
 * entry to the next and runs each callback synchronously.
 */
#pragma once

// A clock that moves only when a test says so; its periodic ticks fire
// from advance:
//
//   auto clock = std::make_shared<ManualKlineClock>(QDateTime(...));
//   chart.setClock(clock);
//   clock->advance(3000);   // three 1-second ticks

#include "lumo_kline/src/utils/kline_clock.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace lumo_kline::testing {

class ManualKlineClock : public KlineClock {
public:
    explicit ManualKlineClock(QDateTime start = QDateTime::fromMSecsSinceEpoch(0)) : m_now(std::move(start)) {}

    QDateTime now() const override { return m_now; }
    // Jumps without firing anything; due times stay as they were.
    void setNow(QDateTime now) { m_now = std::move(now); }

    std::unique_ptr<KlineTicker> startPeriodic(int intervalMs, std::function<void()> tick) override
    {
        auto entry = std::make_shared<Entry>(Entry{ intervalMs, m_now.addMSecs(intervalMs), std::move(tick) });
        m_entries.push_back(entry);
        return std::make_unique<Ticker>(entry);
    }

    // Moves time on, firing every running tick that falls due, in order.
    void advance(int ms)
    {
        const QDateTime target = m_now.addMSecs(ms);
        for (;;) {
            // Pruned on each pass, since the previous callback may have destroyed a ticker.
            std::erase_if(m_entries, [](const std::weak_ptr<Entry>& e) { return e.expired(); });
            std::shared_ptr<Entry> next;
            for (const auto& weak : m_entries) {
                auto e = weak.lock();
                // The strict comparison lets the entry started first win when two fall due
                // together.
                if (e && e->due <= target && (!next || e->due < next->due)) {
                    next = e;
                }
            }
            if (!next) {
                break;
            }
            // The callback sees its own due time as now: advance(2500) with a 1000 ms ticker fires
            // at 1000 and 2000, then ends at 2500.
            m_now = next->due;
            // At least 1 ms, because a zero interval would never pass the target and the loop
            // would not end.
            next->due = next->due.addMSecs(std::max(1, next->intervalMs));
            next->tick();
        }
        m_now = target;
    }

    // Ticks not yet stopped.
    int runningTickers() const
    {
        return static_cast<int>(std::count_if(
            m_entries.begin(), m_entries.end(), [](const std::weak_ptr<Entry>& e) { return !e.expired(); }));
    }

private:
    struct Entry {
        int intervalMs;
        QDateTime due;
        std::function<void()> tick;
    };
    struct Ticker : KlineTicker {
        explicit Ticker(std::shared_ptr<Entry> e) : entry(std::move(e)) {}
        std::shared_ptr<Entry> entry;
    };

    QDateTime m_now;
    std::vector<std::weak_ptr<Entry>> m_entries;
};

} // namespace lumo_kline::testing
