/*
 * Collects times while the benchmarks run and prints the ratios after the last one. ReportRuns
 * files each time under its case name, and Finalize, which the library calls at the end, joins the
 * two sides. A ratio below 1 means that "Ours" took less time.
 */
#pragma once
// Google Benchmark's console table, followed by one ratio per case and
// baseline: the benchmark named "Ours/<case>" over the one named
// "<baseline>/<case>", for each baseline that has the case.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::string baseline) : baselines_{std::move(baseline)} {}
    explicit RatioReporter(std::vector<std::string> baselines) : baselines_(std::move(baselines)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Splits at the first slash, so "Ours/8bit_on_24bit" becomes side "Ours" and item
            // "8bit_on_24bit". Names without a slash get no ratio.
            const std::string name = run.benchmark_name();
            const size_t slash = name.find('/');
            if (slash == std::string::npos) continue;
            const std::string side = name.substr(0, slash), item = name.substr(slash + 1);
            // A later run of the same name overwrites the earlier time. The time is in the run's
            // own unit, so both sides of a case must be registered with the same one.
            if (side == "Ours") ours_[item] = run.GetAdjustedRealTime();
            for (const std::string& baseline : baselines_)
                if (side == baseline) baseline_times_[baseline + "/" + item] = run.GetAdjustedRealTime();
            // The insert succeeds just once per item, which keeps items_ free of duplicates and in
            // order of first appearance.
            if (side == "Ours" && order_.insert({item, int(order_.size())}).second) items_.push_back(item);
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const std::string& item : items_) {
            for (const std::string& baseline : baselines_) {
                const auto ours = ours_.find(item), other = baseline_times_.find(baseline + "/" + item);
                // A case without a partner is skipped, and so is a zero baseline time, which would
                // otherwise be divided by.
                if (ours == ours_.end() || other == baseline_times_.end() || other->second <= 0) continue;
                std::printf("%-40s ours / %s: %.2f\n", item.c_str(), baseline.c_str(), ours->second / other->second);
            }
        }
    }

private:
    std::vector<std::string> baselines_;
    std::map<std::string, double> ours_, baseline_times_;
    std::map<std::string, int> order_;
    std::vector<std::string> items_;
};

// Runs every registered benchmark with the ratio reporter.
inline int runWithRatios(int argc, char** argv, std::vector<std::string> baselines) {
    // Takes the library's own flags out of argv before the run.
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(std::move(baselines));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

inline int runWithRatios(int argc, char** argv, const char* baseline) {
    return runWithRatios(argc, argv, std::vector<std::string>{baseline});
}
