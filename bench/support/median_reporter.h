// Google Benchmark's console report that also keeps each benchmark's median
// time, for the ratios a benchmark prints at its end.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench_support {

class MedianReporter : public benchmark::ConsoleReporter {
public:
    // Plain text: the suite's report goes to logs as often as to a terminal.
    MedianReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                medians_[nameOf(r.run_name)] = r.GetAdjustedRealTime();
    }
    // The median time of a benchmark run with repetitions, by its name and
    // for one with arguments the arguments after a "/" ("BM_Read/1000"); 0
    // when it did not run.
    double median(const std::string &name) const {
        auto it = medians_.find(name);
        return it == medians_.end() ? 0 : it->second;
    }

private:
    static std::string nameOf(const benchmark::BenchmarkName &n) {
        return n.args.empty() ? n.function_name : n.function_name + "/" + n.args;
    }

    std::map<std::string, double> medians_;
};

}  // namespace bench_support
