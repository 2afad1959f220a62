// The shared registries' records (private to the framework; tests read them).
#pragma once

#include <velk/factory/shareable.hpp>

#include <boost/unordered_map.hpp>

namespace velk::factory::full {

// The per-VVM record of a family, keyed in the per-VVM storage by its own
// type: one shared pointer per object that the host holds (maximum load
// factor 1.0, at most one entry per address).
template <class Family>
class VELK_FACTORY_API SharedRegistry {
public:
    using Shareable = typename Family::Shareable;
    using Pointer = typename Family::template Pointer<Shareable>;

    SharedRegistry() { map.max_load_factor(1.0f); }
    boost::unordered_map<Shareable*, Pointer> map;
};

}  // namespace velk::factory::full
