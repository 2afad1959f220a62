// Wrappable, the shared bases and the shared registries.
#include <velk/factory/wrappable.hpp>

#include <velk/factory/per_vvm.hpp>

#include <velk/factory/full/bases.hpp>

namespace velk::factory::full {

Wrappable::~Wrappable() { full::retract(this); }

Shareable::~Shareable() = default;
int Shareable::referenceKind() { return 0; }

StdShareable::~StdShareable() = default;
int StdShareable::referenceKind() { return 0; }

ShareableRegistry::ShareableRegistry() { map.max_load_factor(1.0f); }

StdShareableRegistry::StdShareableRegistry() : map(8) { map.max_load_factor(1.0f); }

namespace {

template <class Registry>
using Record = detail::PerVvmRecord<Registry, Registry>;

// Inserts unless the object is held already (the held pointer stays).
template <class Registry, class Pointer>
void hold(Registry& registry, Pointer const& pointer) {
    registry.map.emplace(pointer.get(), pointer);
}

template <class Registry, class Pointer>
void acquirePointer(Pointer const& pointer) {
    if (!pointer) return;
    hold(Record<Registry>::findOrCreate(), pointer);
}

template <class Registry, class Object>
void acquireObject(Object* object) {
    if (!object) return;
    Registry& registry = Record<Registry>::findOrCreate();
    hold(registry, object->shared_from_this());  // bad_weak_ptr when no shared pointer owns it
}

template <class Registry, class Pointer>
void releasePointer(Pointer const& pointer) {
    if (!pointer) return;
    if (Registry* registry = Record<Registry>::find()) registry->map.erase(pointer.get());
}

template <class Registry, class Object>
void releaseObject(Object* object) {
    if (!object) return;
    Registry* registry = Record<Registry>::find();
    if (!registry) return;
    auto self = object->shared_from_this();  // bad_weak_ptr when no shared pointer owns it
    registry->map.erase(object);
    // `self` goes last: the object dies here when the registry held its last
    // other owner, after the map is consistent again.
}

}  // namespace

void acquireReference(boost::shared_ptr<Shareable> const& pointer) { acquirePointer<ShareableRegistry>(pointer); }
void acquireReference(Shareable* object) { acquireObject<ShareableRegistry>(object); }
bool canAcquireReference(Shareable*) { return true; }
void releaseReference(boost::shared_ptr<Shareable> const& pointer) { releasePointer<ShareableRegistry>(pointer); }
void releaseReference(Shareable* object) { releaseObject<ShareableRegistry>(object); }

void acquireReference(std::shared_ptr<StdShareable> const& pointer) { acquirePointer<StdShareableRegistry>(pointer); }
void acquireReference(StdShareable* object) { acquireObject<StdShareableRegistry>(object); }
bool canAcquireReference(StdShareable*) { return true; }
void releaseReference(std::shared_ptr<StdShareable> const& pointer) { releasePointer<StdShareableRegistry>(pointer); }
void releaseReference(StdShareable* object) { releaseObject<StdShareableRegistry>(object); }

}  // namespace velk::factory::full
