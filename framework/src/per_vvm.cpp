// The unconstructed set of CopyableSupport.
#include <velk/factory/per_vvm.hpp>

#include <boost/container/flat_set.hpp>

namespace velk::factory::CopyableSupport {

namespace {

// The key of the set in the per-VVM storage.
struct UnconstructedSet {};

using AddressSet = boost::container::flat_set<void const*>;

AddressSet& unconstructedSet() { return detail::PerVvmRecord<UnconstructedSet, AddressSet>::findOrCreate(); }

}  // namespace

void addToUnconstructedSet(void const* object) { unconstructedSet().insert(object); }

bool isInUnconstructedSet(void const* object) {
    AddressSet const& set = unconstructedSet();
    return set.find(object) != set.end();
}

void removeFromUnconstructedSet(void const* object) { unconstructedSet().erase(object); }

}  // namespace velk::factory::CopyableSupport
