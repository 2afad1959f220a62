// The binding registry: one host object per native object and VVM.
//
// A per-VVM map from a native object's address to the entry that names the
// host object bound to it.  A native object handed to the host twice comes
// back as the same host object; a host object whose native object dies is
// told (retract).  basic::BindingRegistry works on untyped addresses,
// full::BindingRegistry on full::Wrappable addresses; both use the same map.
//
// One address is one host object: a bound address goes out again only under
// its host object's class or an ancestor of it, and announcing it under any
// other class is refused.  An instance whose class info gave it storage of
// its own (a value class, a class info that builds its objects in place)
// takes no object made elsewhere: it would lose the storage, and its release
// would free the object as storage; announcing one is refused too.  Values
// of value classes go out as copies in the new instance's own storage
// instead (announceWithoutStoring).
//
// Only operations that store (announce, announceOwned, announceForConstructor
// with store, hijack) and the dump create the map; contains, canRemove,
// isPinned, find, remove and retract just look and treat a missing map as
// empty.  remove frees entries only while the host's required context is
// active: an entry that cannot be removed now is pinned, and a release path
// that frees the native object (or its storage) itself keeps it then
// (removeEntry's result, mayFree, isPinned).  A pinned entry forgets the
// host object being released, so that no entry ever names a host object the
// host has freed: meeting the object again (announce) makes a new host object
// for it, and a constructor's binding takes the entry over.  A native object
// that dies while its entry is pinned is retracted all the same: its host
// object is told at once and the entry leaves the map, so that an object made
// later at that address is not given it; the entry itself is freed at the
// next removal once the context is active again, or with the VVM.  The
// entries hold the host objects as plain pointers, without a host reference.
// The map itself is private to the framework's sources.
//
// Ownership: the native objects belong to others (native code, a class info,
// shared pointers), except the copies that the framework makes for reference
// and value results of handle classes (announceOwned).  Their entries record
// a deleter; the registry deletes such a copy once, when its entry is removed
// or when the VVM's map goes.
#pragma once

#include <velk/factory/export.hpp>

#include <velk/cos.hpp>
#include <velk/interned.hpp>
#include <zx/zx_array.hpp>

namespace velk::factory {

namespace full {
class Wrappable;
}  // namespace full

namespace basic {

using ClassId = velk::COSInternedBase<velk::internal::IdEmptyPolicy>;

// Frees a native object that the binding owns (given its bound address).
using OwnedObjectDeleter = void (*)(void* object) noexcept;

// Prints the map to the host console; the row of `marked` (when not null) is
// starred.
VELK_FACTORY_API void dumpRegistry(velk::COSInterface* marked);

class VELK_FACTORY_API BindingRegistry {
public:
    BindingRegistry& operator=(BindingRegistry const&) noexcept { return *this; }

    // A new 1-by-1 array of the class holding the host object bound to the
    // object: the one already bound, else a new instance of the class that is
    // bound now.  A null object gives an empty 0-by-0 array of the class.
    // The caller owns the array.  Refused (velk::factory::Exception): an
    // object whose host object is of neither the id's class nor a subclass
    // of it, and a new binding of a class whose instances hold storage of
    // their own.
    static zxArray* announce(void* object, ClassId const& classId);
    static zxArray* announce(void const* object, ClassId const& classId);
    // The same; created tells whether a new host object was made.
    static zxArray* announce(void* object, ClassId const& classId, bool& created);
    static zxArray* announce(void const* object, ClassId const& classId, bool& created);
    // The same, answering the host object itself (null for a null object).
    static velk::COSInterfacePtr announceInternal(void* object, ClassId const& classId, bool& created);

    // Binds the object a constructor built to the host object the host made
    // for the call (element 0 of out) and takes it out of the unconstructed
    // set; stores an entry when object is not null and store is true.  When
    // this throws, the host object holds no new native pointer and the
    // caller still owns the object.
    static void announceForConstructor(void* const object, ClassId const& classId, zxArray* out, bool store);

    // The same for an object that the framework made itself and that nothing
    // else owns (the copy behind a reference or value result of a handle
    // class): the entry records that the binding owns it.  Once the entry is
    // removed (the host released the instance) or the VVM goes, the registry
    // deletes the object with deleter, exactly once.  A retract only unbinds:
    // it comes from the object's own destructor (full::Wrappable).  When this
    // throws, the caller still owns the object.
    static zxArray* announceOwned(void* object, ClassId const& classId, OwnedObjectDeleter deleter);

    // A new 1-by-1 array holding a new instance of a value class whose own
    // native storage receives copy(storage, object); nothing is stored.
    static zxArray* announceWithoutStoring(void* object, ClassId const& classId,
                                           void (*copy)(void* destination, void* source));

    static bool contains(void const* const object);
    // Whether remove would erase the object's entry now: it has one and the
    // required context is active.
    static bool canRemove(void const* const object);
    // Whether the object is pinned: it has an entry that cannot be removed
    // now (the required context is not active).  A release path that frees
    // the object itself keeps it while this is true.
    static bool isPinned(void const* const object);
    // The bound host object, or null.
    static velk::COSInterface* find(void const* const object);

    // What removeEntry did.
    enum class Removal {
        none,              // the object has no entry (never bound, retracted, no map): nothing changed
        pinned,            // it has one that cannot be removed now: the entry stays, naming no host
                           // object any more, and the object must stay
        removed,           // the entry went; the object belongs to others
        removedAndDeleted  // the entry went and the registry deleted the object it owned
    };
    // Erases and frees the entry without telling the host object, and
    // deletes the object when the binding owns it.  A pinned entry only
    // forgets its host object; when the binding does not own the object yet,
    // adopt (if given) makes it the owner: the object, which the caller must
    // now keep, is deleted with adopt once the entry goes.
    static Removal removeEntry(void const* const object, OwnedObjectDeleter adopt = nullptr);
    // Whether a release path may free the object (or its storage) itself
    // after removeEntry answered `removal`: no entry names it any more and
    // the registry did not delete it.
    static constexpr bool mayFree(Removal removal) noexcept {
        return removal == Removal::none || removal == Removal::removed;
    }
    // removeEntry, true when an entry went.
    static bool remove(void const* const object);
    // The same as remove.
    static bool release(void const* const object);
    // Erases and frees the entry and tells the host object (setValid(false))
    // that its native object is gone.  An object the binding owns is not
    // deleted: a retract means it is dying already.  A pinned entry is told
    // and erased the same way, and freed later (see above).
    static bool retract(void const* const object);
    // Rebinds hostObject to newObject.  An object the binding owned under the
    // moved entry is deleted, unless it is newObject itself.
    static void hijack(void const* const oldObject, void* newObject, velk::COSInterface* hostObject,
                       ClassId const& classId);
};

}  // namespace basic

namespace full {

// The registry operations on full::Wrappable addresses (the same map).
class VELK_FACTORY_API BindingRegistry {
public:
    BindingRegistry& operator=(BindingRegistry const&) noexcept { return *this; }

    static zxArray* announce(Wrappable* object, basic::ClassId const& classId);
    static void announceForConstructor(Wrappable* object, basic::ClassId const& classId, zxArray* out);
    static bool contains(Wrappable const* object);
    static velk::COSInterface* find(Wrappable* object);
    static bool release(Wrappable* object);
    // Installed in the framework's base library at load: ~Wrappable ends here.
    static bool retract(Wrappable* object);
};

}  // namespace full

}  // namespace velk::factory
