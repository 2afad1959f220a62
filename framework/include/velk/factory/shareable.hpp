// Shared ownership: the shared-pointer families and the bases of shared objects.
//
// A family is one trait, SharedFamily<Pointers>, instantiated twice:
//
//   BoostSharedFamily = SharedFamily<BoostPointers>    boost::shared_ptr
//   StdSharedFamily   = SharedFamily<StdPointers>      std::shared_ptr
//
// Each gives, for code written once for both:
//
//   Pointer<T>           the shared pointer type of the family
//   Shareable            the base of the family's objects (full::Shareable, full::StdShareable)
//   Registry             its per-VVM shared registry (full::ShareableRegistry,
//                        full::StdShareableRegistry): one shared pointer per object the host holds
//   BadWeakPtr           what a failed lock raises (boost::bad_weak_ptr, std::bad_weak_ptr)
//   lock(p)              the shared pointer of an object from its weak self-reference
//   the reference-kind rules below, applied (compiled once per family)
//
// Reference kinds.  An object's referenceKind decides whether the family's
// registry holds it while the host holds its host object:
//
//   kind    raw pointer or reference result    shared pointer result    host releases its host object
//   0       held                               held                     the hold is dropped, then unbind
//   2       -                                  held                     the hold is dropped, then unbind
//   other   -                                  -                        unbind only
//
// A constructor's shared result counts as a shared pointer result.  The
// registry holds at most one pointer per object: holding an object held
// already keeps the pointer in place.  While the registry holds it, an object
// lives at least as long as its host object.
#pragma once

#include <velk/factory/detail/shared_fwd.hpp>
#include <velk/factory/export.hpp>
#include <velk/factory/wrappable.hpp>

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>

#include <memory>

namespace velk::factory {

// The pointer types of the two families.
struct VELK_FACTORY_API BoostPointers {
    template <class T>
    using Pointer = boost::shared_ptr<T>;
    template <class T>
    using EnableSharedFromThis = boost::enable_shared_from_this<T>;
    using BadWeakPtr = boost::bad_weak_ptr;
};
struct VELK_FACTORY_API StdPointers {
    template <class T>
    using Pointer = std::shared_ptr<T>;
    template <class T>
    using EnableSharedFromThis = std::enable_shared_from_this<T>;
    using BadWeakPtr = std::bad_weak_ptr;
};

// The reference-kind rules (see the top of this file).
struct ReferenceKind {
    // A raw pointer or reference result is held.
    static constexpr bool holdsRawResult(int kind) noexcept { return kind == 0; }
    // A shared pointer result is held, and the host's release drops the hold.
    static constexpr bool holdsSharedResult(int kind) noexcept { return kind == 0 || kind == 2; }
};

namespace full {

// The base of the objects of a family: the Wrappable part first, so that a
// pointer to the base and a pointer to the derived class have the same
// address; the weak self-reference stays empty until a shared pointer of the
// family takes ownership.
template <class Family>
class VELK_FACTORY_API BasicShareable : public Wrappable,
                       public Family::template EnableSharedFromThis<BasicShareable<Family>> {
    using SelfReference = typename Family::template EnableSharedFromThis<BasicShareable<Family>>;

public:
    BasicShareable() noexcept = default;
    BasicShareable(BasicShareable const& other) noexcept : Wrappable(other), SelfReference() {}
    BasicShareable& operator=(BasicShareable const&) noexcept { return *this; }
    ~BasicShareable() override;
    // 0 or 2: the host's holding is counted in the shared registry (see the
    // top of this file); any other value: the host holds the object without
    // a shared pointer.
    virtual int referenceKind();
    // The host class name of the object's dynamic type.
    virtual char const* getClassName() = 0;
};

// The per-VVM shared registry of a family (a record of its own per family;
// defined in the framework's sources).
template <class Family>
class VELK_FACTORY_API SharedRegistry;
using ShareableRegistry = SharedRegistry<BoostSharedFamily>;
using StdShareableRegistry = SharedRegistry<StdSharedFamily>;

// acquire: keeps one shared pointer in the family's registry (an object held
// already keeps its pointer); release: drops it.  The forms on a raw pointer
// take the pointer from the object's weak self-reference and raise the
// family's bad_weak_ptr when no shared pointer owns the object.  Null
// pointers and a VVM without registry (release) do nothing.
VELK_FACTORY_API void acquireReference(boost::shared_ptr<Shareable> const& pointer);
VELK_FACTORY_API void acquireReference(Shareable* object);
VELK_FACTORY_API bool canAcquireReference(Shareable* object);
VELK_FACTORY_API void releaseReference(boost::shared_ptr<Shareable> const& pointer);
VELK_FACTORY_API void releaseReference(Shareable* object);

VELK_FACTORY_API void acquireReference(std::shared_ptr<StdShareable> const& pointer);
VELK_FACTORY_API void acquireReference(StdShareable* object);
VELK_FACTORY_API bool canAcquireReference(StdShareable* object);
VELK_FACTORY_API void releaseReference(std::shared_ptr<StdShareable> const& pointer);
VELK_FACTORY_API void releaseReference(StdShareable* object);

}  // namespace full

template <class Pointers>
struct VELK_FACTORY_API SharedFamily : Pointers {
    template <class T>
    using Pointer = typename Pointers::template Pointer<T>;
    using BadWeakPtr = typename Pointers::BadWeakPtr;
    using Shareable = full::BasicShareable<SharedFamily>;
    using Registry = full::SharedRegistry<SharedFamily>;

    // The shared pointer of an object from its weak self-reference: empty
    // for null, BadWeakPtr when no shared pointer owns the object.
    template <class C>
    static Pointer<C> lock(C* object) {
        if (!object) return Pointer<C>();
        return Pointer<C>(object->shared_from_this(), object);
    }

    // The rules of the reference kinds, applied (null does nothing):
    // a raw pointer or reference result goes to the host (BadWeakPtr for a
    // held kind that no shared pointer owns) ...
    static void holdRawResult(Shareable* object);
    // ... a shared pointer result (a constructor's included) ...
    static void holdSharedResult(Pointer<Shareable> const& pointer);
    // ... the host releases the host object bound at `bound` (the object's
    // native pointer): the hold is dropped unless the binding cannot be
    // removed now, then the binding goes.  A failing drop (BadWeakPtr)
    // leaves the object as its shared pointers say and still unbinds.
    static void releaseHostObject(Shareable* object, void const* bound) noexcept;
};

extern template class VELK_FACTORY_API full::BasicShareable<BoostSharedFamily>;
extern template class VELK_FACTORY_API full::BasicShareable<StdSharedFamily>;
// The lines above complete the families, so a mark here would be ignored:
// they are exported by the template's own mark.
extern template struct SharedFamily<BoostPointers>;
extern template struct SharedFamily<StdPointers>;

}  // namespace velk::factory
