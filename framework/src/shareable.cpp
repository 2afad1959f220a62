// The shared-pointer families: the shared bases, the shared registries and
// the reference-kind rules, compiled once per family.
#include <velk/factory/shareable.hpp>

#include <velk/factory/per_vvm.hpp>
#include <velk/factory/registry.hpp>

#include "shared_registry.hpp"

namespace velk::factory {

namespace full {

template <class Family>
BasicShareable<Family>::~BasicShareable() = default;

template <class Family>
int BasicShareable<Family>::referenceKind() {
    // SharedFamily below passes this value to the ReferenceKind rules, which decide whether the
    // registry holds or releases the object.
    return 0;
}

namespace {

// The record type is also its own storage key, so each family has a separate map in each VVM.
template <class Family>
using Record = detail::PerVvmRecord<SharedRegistry<Family>, SharedRegistry<Family>>;

// Inserts unless the object is held already (the held pointer stays).
template <class Family>
void hold(SharedRegistry<Family>& registry, typename Family::template Pointer<typename Family::Shareable> const& pointer) {
    registry.map.emplace(pointer.get(), pointer);
}

// Acquiring does not count: two acquires of one object leave one entry, and a single release drops
// it.
template <class Family>
void acquirePointer(typename Family::template Pointer<typename Family::Shareable> const& pointer) {
    if (!pointer) return;
    hold<Family>(Record<Family>::findOrCreate(), pointer);
}

template <class Family>
void acquireObject(typename Family::Shareable* object) {
    if (!object) return;
    SharedRegistry<Family>& registry = Record<Family>::findOrCreate();
    hold<Family>(registry, object->shared_from_this());  // bad_weak_ptr when no shared pointer owns it
}

template <class Family>
void releasePointer(typename Family::template Pointer<typename Family::Shareable> const& pointer) {
    if (!pointer) return;
    // Uses find rather than findOrCreate, so a release in a VVM without a record creates none.
    if (SharedRegistry<Family>* registry = Record<Family>::find()) registry->map.erase(pointer.get());
}

template <class Family>
void releaseObject(typename Family::Shareable* object) {
    if (!object) return;
    SharedRegistry<Family>* registry = Record<Family>::find();
    if (!registry) return;
    // Taken before the erase, so a throw leaves the map unchanged.
    auto self = object->shared_from_this();  // bad_weak_ptr when no shared pointer owns it
    registry->map.erase(object);
    // `self` goes last: the object dies here when the registry held its last
    // other owner, after the map is consistent again.
}

}  // namespace

// The family is named explicitly because it cannot be deduced from a parameter type nested in it.
void acquireReference(boost::shared_ptr<Shareable> const& pointer) { acquirePointer<BoostSharedFamily>(pointer); }
void acquireReference(Shareable* object) { acquireObject<BoostSharedFamily>(object); }
// The parameter type alone decides; the object is not examined, so null gives true too.
bool canAcquireReference(Shareable*) { return true; }
void releaseReference(boost::shared_ptr<Shareable> const& pointer) { releasePointer<BoostSharedFamily>(pointer); }
void releaseReference(Shareable* object) { releaseObject<BoostSharedFamily>(object); }

void acquireReference(std::shared_ptr<StdShareable> const& pointer) { acquirePointer<StdSharedFamily>(pointer); }
void acquireReference(StdShareable* object) { acquireObject<StdSharedFamily>(object); }
bool canAcquireReference(StdShareable*) { return true; }
void releaseReference(std::shared_ptr<StdShareable> const& pointer) { releasePointer<StdSharedFamily>(pointer); }
void releaseReference(StdShareable* object) { releaseObject<StdSharedFamily>(object); }

}  // namespace full

template <class Pointers>
void SharedFamily<Pointers>::holdRawResult(Shareable* object) {
    // Null is ruled out before referenceKind is called. A kind that asks for holding needs an
    // object already owned by a shared pointer, otherwise bad_weak_ptr reaches the caller.
    if (object && ReferenceKind::holdsRawResult(object->referenceKind())) full::acquireReference(object);
}

template <class Pointers>
void SharedFamily<Pointers>::holdSharedResult(Pointer<Shareable> const& pointer) {
    if (pointer && ReferenceKind::holdsSharedResult(pointer->referenceKind())) full::acquireReference(pointer);
}

template <class Pointers>
void SharedFamily<Pointers>::releaseHostObject(Shareable* object, void const* bound) noexcept {
    try {
        // A pinned binding keeps its entry, so the shared reference that keeps the object alive
        // stays as well. The kind is read before the release, since the object may die in it.
        if (object && !basic::BindingRegistry::isPinned(bound) &&
            ReferenceKind::holdsSharedResult(object->referenceKind())) {
            // Has its own try so that a failed release, such as bad_weak_ptr, does not skip the
            // removal below.
            try {
                full::releaseReference(object);
            } catch (...) {
            }
        }
        // Runs for a pinned entry too: the entry stays in the map, but its hostObject is cleared.
        // The object may be gone by now, so only the address is passed.
        basic::BindingRegistry::remove(bound);
    } catch (...) {
    }
}

// These must follow the definitions above: an explicit instantiation emits only members already
// defined at that point.
template class full::BasicShareable<BoostSharedFamily>;
template class full::BasicShareable<StdSharedFamily>;
template struct SharedFamily<BoostPointers>;
template struct SharedFamily<StdPointers>;

}  // namespace velk::factory
