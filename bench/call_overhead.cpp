// Call overhead: the same native functions called (a) directly, (b) through
// the framework's method object, (c) through a hand-written method info, (d)
// through the host's full dispatch by name.  The summary after the run
// prints each as a ratio to (a) and the target ratio (b)/(c).
#include "bench_main.hpp"

#include <benchmark/benchmark.h>

#include <string>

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

int const registered = [] {
    registerFunction<Fn::IntMember>();
    registerFunction<Fn::Static3>();
    registerFunction<Fn::String>();
    registerFunction<Fn::ObjectPtr>();
    registerFunction<Fn::MatrixStatic0>();
    registerFunction<Fn::MatrixStatic1>();
    registerFunction<Fn::MatrixStatic10>();
    registerFunction<Fn::MatrixStatic20>();
    registerFunction<Fn::MatrixMember0>();
    registerFunction<Fn::MatrixMember1>();
    registerFunction<Fn::MatrixMember10>();
    registerFunction<Fn::MatrixMember20>();
    return 0;
}();

}  // namespace

}  // namespace bench
