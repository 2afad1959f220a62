// Call overhead: the same native functions called (a) directly, (b) through
// the framework's method object, (c) through a hand-written method info, (d)
// through the host's full dispatch by name.  The summary after the run
// prints each as a ratio to (a) and the target ratio (b)/(c).
#include "bench_main.hpp"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <iterator>
#include <string>
#include <utility>

namespace bench {

namespace {

template <Fn F, Path P>
void callCase(benchmark::State& state) {
    CallSetup& s = setup();
    for (auto _ : state) s.call(F, P);
}

std::string caseName(Fn f, Path p) { return std::string("call/") + fnName(f) + "/" + pathName(p); }

template <Fn F>
void registerFunction() {
    benchmark::RegisterBenchmark(caseName(F, Path::Direct).c_str(), &callCase<F, Path::Direct>);
    benchmark::RegisterBenchmark(caseName(F, Path::Framework).c_str(), &callCase<F, Path::Framework>);
    benchmark::RegisterBenchmark(caseName(F, Path::HandWritten).c_str(), &callCase<F, Path::HandWritten>);
    benchmark::RegisterBenchmark(caseName(F, Path::Dispatch).c_str(), &callCase<F, Path::Dispatch>);
}

template <std::size_t... I>
int registerAll(std::index_sequence<I...>) {
    (registerFunction<allFunctions[I]>(), ...);
    return 0;
}
int const registered = registerAll(std::make_index_sequence<std::size(allFunctions)>());

}  // namespace

}  // namespace bench
