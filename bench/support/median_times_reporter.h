#pragma once
// The display that Google Benchmark's flags choose (--benchmark_format,
// --benchmark_color, --benchmark_counters_tabular; --benchmark_out works
// beside it as usual), which also keeps the real time of every run, so a
// program can print figures of its own from the medians.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

class MedianTimesReporter : public benchmark::BenchmarkReporter {
public:
    MedianTimesReporter();

    bool ReportContext(const Context& context) override;
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

    // The median real time in seconds of the repetitions of each benchmark
    // (its one run without repetitions), by name ("BM_Name/arg:1").
    std::map<std::string, double> times() const;

    // Where the program's own figures go: standard output under the console
    // table, standard error when the display is machine-read (json, csv), so
    // that standard output holds that format alone.
    std::FILE* notes() const;

private:
    std::unique_ptr<benchmark::BenchmarkReporter> m_display;
    std::map<std::string, std::vector<double>> m_samples;
};
