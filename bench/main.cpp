// The benchmark program: runs every benchmark, then prints the summary
// tables (call overhead as ratios, registry ns per operation, text ns per
// element and per byte against the copy loops).
#include "bench_main.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace bench {

namespace {
// An owning raw pointer has no destructor to run at exit, so the object lives until destroySetup()
// is called.
CallSetup* theSetup = nullptr;
}

CallSetup& setup() {
    // The null test takes no lock, so the first call has to come from a single thread.
    if (!theSetup) theSetup = new CallSetup;
    return *theSetup;
}

void destroySetup() {
    // Deleting null does nothing, so this also works when no benchmark that ran had called
    // setup().
    delete theSetup;
    theSetup = nullptr;
}

namespace {

struct Result {
    double ns = 0;  // real time per iteration
    std::map<std::string, double> counters;
};

// The console output, and every result kept by name for the summary.
class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(std::vector<Run> const& runs) override {
        // With --benchmark_repetitions the median stands for the case.
        for (Run const& r : runs) {
            if (r.error_occurred) continue;
            bool const median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            // Other aggregates, such as the mean, share the run name and would overwrite the
            // wanted value.
            if (r.run_type != Run::RT_Iteration && !median) continue;
            Result res;
            // The adjusted time is in the case's own unit: 2.5 from a millisecond benchmark
            // becomes 2.5 * 1e6 = 2,500,000 ns.
            res.ns = r.GetAdjustedRealTime() * nsPer(r.time_unit);
            for (auto const& [k, c] : r.counters) res.counters[k] = c.value;
            // The run name carries no "_median" suffix, so a median that arrives after its
            // repetitions replaces them under the same key.
            results[r.run_name.str()] = res;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, Result> results;

private:
    static double nsPer(benchmark::TimeUnit u) {
        switch (u) {
            case benchmark::kNanosecond: return 1;
            case benchmark::kMicrosecond: return 1e3;
            case benchmark::kMillisecond: return 1e6;
            case benchmark::kSecond: return 1e9;
        }
        return 1;
    }
};

// Null means that the case left no result, for example because a filter excluded it; the pointer
// leads into r.results.
Result const* find(Reporter const& r, std::string const& name) {
    auto it = r.results.find(name);
    return it == r.results.end() ? nullptr : &it->second;
}

void printCalls(Reporter const& r) {
    std::printf("\n== call overhead (ns per call; ratio to (a) direct; target (b)/(c) <= 1.05)\n");
    std::printf("%-38s %9s %9s %9s %9s  %7s %7s %7s  %7s\n", "function", "(a)", "(b)", "(c)", "(d)", "(b)/(a)",
                "(c)/(a)", "(d)/(a)", "(b)/(c)");
    for (Fn f : allFunctions) {
        // Indexed by the numeric value of Path, so the four paths must be 0 to 3 in the order of
        // columns (a) to (d).
        double t[4] = {0, 0, 0, 0};
        bool all = true;
        for (Path p : {Path::Direct, Path::Framework, Path::HandWritten, Path::Dispatch}) {
            Result const* res = find(r, std::string("call/") + fnName(f) + "/" + pathName(p));
            if (!res) all = false;
            else t[static_cast<int>(p)] = res->ns;
        }
        if (!all) continue;
        // The mark depends on the unrounded ratio: 2.20 ns against 2.00 ns gives 1.100 and is
        // marked, and so is 1.0504, although it prints as 1.050.
        std::printf("%-38s %9.2f %9.2f %9.2f %9.2f  %7.2f %7.2f %7.2f  %7.3f%s\n", fnName(f), t[0], t[1], t[2], t[3],
                    t[1] / t[0], t[2] / t[0], t[3] / t[0], t[1] / t[2], t[1] / t[2] <= 1.05 ? "" : "  (over target)");
    }
}

void printRegistry(Reporter const& r) {
    std::printf("\n== registry (ns per operation)\n");
    std::printf("%-10s %12s %12s %12s %16s\n", "objects", "announce", "find", "release", "plain map find");
    // The size is part of the name looked up, so these steps must match the sizes registered for
    // the registry benchmarks.
    for (long n = 1000; n <= 1000000; n *= 10) {
        std::printf("%-10ld", n);
        for (char const* phase : {"announce", "find", "release", "plain_map_find"}) {
            Result const* res = find(r, std::string("registry/") + phase + "/" + std::to_string(n));
            int const width = std::string(phase) == "plain_map_find" ? 16 : 12;
            // One iteration handles n objects: 50 ms at n = 1,000,000 is 50.0 ns each. A missing
            // case prints a dash and keeps the columns aligned.
            if (res)
                std::printf(" %*.1f", width, res->ns / static_cast<double>(n));
            else
                std::printf(" %*s", width, "-");
        }
        std::printf("\n");
    }
}

void printText(Reporter const& r) {
    std::printf("\n== text (ns per element / ns per byte; ratio to the plain copy loop)\n");
    std::printf("%-38s %9s %12s %10s %9s\n", "operation", "n", "ns/element", "ns/byte", "ratio");
    for (char const* op : {"extractStdStringVector", "createStringCell", "VelkFactoryStringVector_convert",
                           "VelkFactoryString_convert"}) {
        for (long n = 1; n <= 1000000; n *= 10) {
            std::string const base = std::string("text/") + op;
            Result const* res = find(r, base + "/" + std::to_string(n));
            Result const* copy = find(r, base + "_baseline/" + std::to_string(n));
            if (!res) continue;
            // "n" and "bytes" count what one iteration handled (several
            // collections of n strings for the small sizes).
            auto perElement = [n](Result const* x) {
                // For n = 10 the text benchmarks repeat 409 times and count 4090 elements, so
                // 40,900 ns per iteration is 10 ns per element.
                return x->ns / (x->counters.count("n") ? x->counters.at("n") : static_cast<double>(n));
            };
            double const bytes = res->counters.count("bytes") ? res->counters.at("bytes") : 0;
            std::printf("%-38s %9ld %12.2f %10.3f", op, n, perElement(res), bytes > 0 ? res->ns / bytes : 0.0);
            if (copy)
                std::printf(" %9.2f\n", perElement(res) / perElement(copy));
            else
                std::printf(" %9s\n", "-");
        }
    }
}

}  // namespace

}  // namespace bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows, so whatever is left is an error and stops the
    // program before a benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n== machine: %u hardware threads\n", std::thread::hardware_concurrency());
    bench::printCalls(reporter);
    bench::printRegistry(reporter);
    bench::printText(reporter);
    benchmark::Shutdown();
    bench::destroySetup();
    return 0;
}
