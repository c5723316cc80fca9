/*
 * Forwards each reporter callback to the display chosen by the flags and, on the way, stores
 * per-iteration times that times() later reduces to medians.
 */
#include "bench/support/median_times_reporter.h"

#include <algorithm>

MedianTimesReporter::MedianTimesReporter() : m_display(benchmark::CreateDefaultDisplayReporter())
{
}

bool MedianTimesReporter::ReportContext(const Context& context)
{
    return m_display->ReportContext(context);
}

void MedianTimesReporter::ReportRuns(const std::vector<Run>& runs)
{
    m_display->ReportRuns(runs);
    for (const Run& run : runs) {
        // Aggregate rows (mean, median, stddev) also arrive here; counting them would skew the
        // median.
        if (run.run_type == Run::RT_Iteration) {
            // Dividing by the unit's multiplier gives seconds: 5 ms / 1000 = 0.005.
            m_samples[run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args)]
                .push_back(run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit));
        }
    }
}

void MedianTimesReporter::Finalize()
{
    m_display->Finalize();
}

std::map<std::string, double> MedianTimesReporter::times() const
{
    std::map<std::string, double> out;
    // Sorts a copy, so the stored samples keep their order.
    for (auto [name, values] : m_samples) {
        std::sort(values.begin(), values.end());
        const std::size_t n = values.size();
        out[name] = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    }
    return out;
}

std::FILE* MedianTimesReporter::notes() const
{
    return dynamic_cast<const benchmark::ConsoleReporter*>(m_display.get()) != nullptr ? stdout : stderr;
}
