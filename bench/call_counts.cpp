// One call-overhead case, N times: bench/instructions.sh runs it under
// callgrind twice (two values of N) and divides the difference of the
// instruction counts by the difference of the calls.
//
//   velk_bench_calls FUNCTION PATH N
//     FUNCTION  0 int(int) member, 1 double(double,double,double) static,
//               2 std::string() static, 3 int(Counter const*) member,
//               4 to 7 the tester's getters: int(), int const&(), std::string(),
//               std::string const&()
//               8-11 the matrix's staticMethod0, 1, 10, 20, 12-15 its method0, 1, 10, 20
//     PATH      0 (a) direct, 1 (b) framework, 2 (c) hand-written, 3 (d) dispatch
#include "call_cases.hpp"

#include <cstdio>
#include <cstdlib>
#include <iterator>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: velk_bench_calls FUNCTION(0-15) PATH(0-3) N\n");
        return 2;
    }
    int const f = std::atoi(argv[1]);
    int const p = std::atoi(argv[2]);
    long const n = std::atol(argv[3]);
    if (f < 0 || f >= static_cast<int>(std::size(bench::allFunctions)) || p < 0 || p > 3 || n < 0) {
        std::fprintf(stderr, "velk_bench_calls: bad arguments\n");
        return 2;
    }
    {
        bench::CallSetup s;
        for (long i = 0; i < n; ++i) s.call(static_cast<bench::Fn>(f), static_cast<bench::Path>(p));
    }
    std::printf("%s %s %ld\n", bench::fnName(static_cast<bench::Fn>(f)), bench::pathName(static_cast<bench::Path>(p)), n);
    return 0;
}
