// The out-of-line helpers of the object conversions (framework/src/converter_helpers.cpp):
// everything that calls the host's array, object and registry functions, so
// that the inline converter templates stay small.
#pragma once

#include <velk/factory/binding.hpp>
#include <velk/factory/export.hpp>

#include <zx/zx_array.hpp>

#include <cstddef>
#include <cstdint>

namespace velk::factory::detail::conv {

// The native pointer of element 0 of an object array for the class id; null
// when the array holds no element.
VELK_FACTORY_API void* nativePointer(zxArray const* array, ClassId const& classId);
// The host object of element i (not counted) and its native pointer for classId.
VELK_FACTORY_API void* elementNativePointer(zxArray const* array, std::size_t index, ClassId const& classId);
VELK_FACTORY_API std::uint64_t elementCount(zxArray const* array);

VELK_FACTORY_API zxArray* announce(void* native, ClassId const& classId);
// The binding owns the object: the registry deletes it with deleter (see
// basic::BindingRegistry::announceOwned).
VELK_FACTORY_API zxArray* announceOwned(void* native, ClassId const& classId, void (*deleter)(void*) noexcept);
// What a constructor builds its object in: the native pointer that the host
// object made for the call (element 0 of out) holds for the class id, the
// storage its class info allocated (null when none).  Read before anything is
// made, so that a refusal leaves nothing behind: the host refuses an output 0
// that is no object array or has no element, an empty element raises
// cannot_construct with the class id, and any host object but a valid one of
// the class itself that no constructor has bound yet (one of another class or
// of a subclass, a detached one, one constructed already) raises the
// framework's Exception.
VELK_FACTORY_API void* constructionStorage(zxArray* out, ClassId const& classId);
// A factory constructor (one whose callable makes the object) of a handle
// class whose instance has storage of its own (constructionStorage answered
// it): refused with the framework's Exception, before the factory runs.
[[noreturn]] VELK_FACTORY_API void refuseFactoryOverStorage(ClassId const& classId);
VELK_FACTORY_API void announceForConstructor(void* native, ClassId const& classId, zxArray* out, bool store);
VELK_FACTORY_API void announceWrappableForConstructor(full::Wrappable* object, ClassId const& classId, zxArray* out);
VELK_FACTORY_API zxArray* announceWithoutStoring(void* object, ClassId const& classId, void (*copy)(void*, void*));
// A pointer of a value class: the storage of a host instance of the class
// (one its constructor bound) is that instance; any other object goes out as
// announceWithoutStoring copies it, and null as the empty array of the class.
VELK_FACTORY_API zxArray* announceValuePointer(void* object, ClassId const& classId, void (*copy)(void*, void*));
// A pointer result whose announce failed: an object that no binding names is
// deleted when the class info of the class id owns the objects handed to the
// host (HandleClassInfo<T, 1>), as the release of its host object would have;
// the class it is bound as (boundId) stands for a class id that names no
// class (a self-reporting object's).  An object that a binding names belongs
// to its host object or to native code, and stays.
VELK_FACTORY_API void discardUnannounced(void* native, ClassId const& classId, ClassId const& boundId) noexcept;
// A pointer in a vector result that did not reach the host.
struct Unannounced {
    void* native;
    ClassId classId;
};
// The pointers of a vector result after the element whose announce failed
// (handled: its native pointer, discarded already or released with its
// array): each object among them is discarded once, as above.  The elements
// before it are still bound when this runs.
VELK_FACTORY_API void discardUnannounced(Unannounced const* rest, std::size_t n, void const* handled,
                                         ClassId const& boundId) noexcept;
// Interns a class name that an object reported (null: the empty id).
VELK_FACTORY_API ClassId internClassName(char const* name);

// A new m-by-n object array of the class; element i of result receives
// element 0 of the 1-by-1 array `single`, which is destroyed.
VELK_FACTORY_API zxArray* createObjectArray(std::size_t m, std::size_t n, ClassId const& classId);
VELK_FACTORY_API void placeElement(zxArray* result, std::size_t index, zxArray* single);
VELK_FACTORY_API void settleHeterogeneousClass(zxArray* array);

// Takes one host reference on the array (for arrays handed out by a counted proxy).
VELK_FACTORY_API void addArrayReference(zxArray* array) noexcept;

// Raises null_self (the legacy error path first).
[[noreturn]] VELK_FACTORY_API void raiseNullSelf();

}  // namespace velk::factory::detail::conv
