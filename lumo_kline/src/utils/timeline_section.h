#pragma once

#include <QElapsedTimer>
#include <QLoggingCategory>

namespace lumo_kline {

// "lumo.timeline": debug lines with the duration of marked sections.
Q_DECLARE_LOGGING_CATEGORY(lumoTimeline)

// Marks a section for performance tracing: while the "lumo.timeline" debug
// category is on, its duration is logged when it ends; otherwise it costs
// one flag check.
//   { TimelineSection section("Lumo-PaintChart"); ... }
class TimelineSection {
public:
    explicit TimelineSection(const char* name);
    ~TimelineSection();

    TimelineSection(const TimelineSection&) = delete;
    TimelineSection& operator=(const TimelineSection&) = delete;

private:
    const char* m_name;
    bool m_on;
    QElapsedTimer m_elapsed;
};

} // namespace lumo_kline
