// Registry scaling: announce, find and release of N objects (10^3 ... 10^6)
// through basic::BindingRegistry.  Each iteration runs the whole cycle; only
// the phase named by the benchmark is timed, so its time over N is the cost
// per operation at that size (flat when the map scales).
#include "bench_main.hpp"

#include <velk/factory/registry.hpp>

#include "registry_map.hpp"

#include <velk_host/runtime.hpp>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace bench {

namespace {

namespace basic = velk::factory::basic;

enum class Phase { Announce, Find, Release };

void registryCycle(benchmark::State& state, Phase phase) {
    setup();  // the class and the VVM
    velk::COSInternedId const id = velk::internal::makeInterned("BenchCounter");
    std::size_t const n = static_cast<std::size_t>(state.range(0));
    // Distinct addresses; the class info (native code owns) never touches them.
    std::vector<std::uint64_t> storage(n);
    std::vector<zxArray*> arrays(n);
    std::size_t found = 0;
    for (auto _ : state) {
        if (phase != Phase::Announce) state.PauseTiming();
        for (std::size_t i = 0; i < n; ++i) arrays[i] = basic::BindingRegistry::announce(static_cast<void*>(&storage[i]), id);
        if (phase != Phase::Announce) state.ResumeTiming();

        if (phase != Phase::Find) state.PauseTiming();
        for (std::size_t i = 0; i < n; ++i) found += basic::BindingRegistry::find(&storage[i]) != nullptr;
        if (phase != Phase::Find) state.ResumeTiming();

        if (phase != Phase::Release) state.PauseTiming();
        for (std::size_t i = 0; i < n; ++i) basic::BindingRegistry::release(&storage[i]);
        if (phase != Phase::Release) state.ResumeTiming();

        state.PauseTiming();
        for (zxArray* a : arrays) matrix::destroyArray(a);
        state.ResumeTiming();
    }
    if (found != n * state.iterations()) throw std::runtime_error("registry benchmark: an object was not found");
    state.counters["n"] = static_cast<double>(n);
}

// The floor the registry's find stands on: a plain map of the same kind
// (node-based, pointer keys, entries allocated on their own), N lookups.
void plainFind(benchmark::State& state) {
    std::size_t const n = static_cast<std::size_t>(state.range(0));
    std::vector<std::uint64_t> storage(n);
    std::vector<std::unique_ptr<basic::RegistryEntry>> entries;
    basic::RegistryMap map;
    for (std::size_t i = 0; i < n; ++i) {
        entries.push_back(std::make_unique<basic::RegistryEntry>(basic::RegistryEntry{false, &storage[i], nullptr}));
        map.emplace(&storage[i], entries.back().get());
    }
    std::size_t found = 0;
    for (auto _ : state)
        for (std::size_t i = 0; i < n; ++i) {
            auto it = map.find(&storage[i]);
            found += it != map.end() && it->second->object == &storage[i];
        }
    benchmark::DoNotOptimize(found);
    state.counters["n"] = static_cast<double>(n);
}

void announce(benchmark::State& state) { registryCycle(state, Phase::Announce); }
void find(benchmark::State& state) { registryCycle(state, Phase::Find); }
void release(benchmark::State& state) { registryCycle(state, Phase::Release); }

BENCHMARK(announce)->Name("registry/announce")->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(find)->Name("registry/find")->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(plainFind)->Name("registry/plain_map_find")->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(release)->Name("registry/release")->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace bench
