// The out-of-line helpers of the object conversions (framework/src/conversions.cpp):
// everything that calls the host's array, object and registry functions, so
// that the inline converter templates stay small.
#pragma once

#include <velk/factory/binding.hpp>

#include <zx/zx_array.hpp>

#include <cstddef>
#include <cstdint>

namespace velk::factory::detail::conv {

// The native pointer of element 0 of an object array for the class id; null
// when the array holds no element.
void* nativePointer(zxArray const* array, ClassId const& classId);
// The host object of element i (not counted) and its native pointer for classId.
void* elementNativePointer(zxArray const* array, std::size_t index, ClassId const& classId);
std::uint64_t elementCount(zxArray const* array);

zxArray* announce(void* native, ClassId const& classId);
// The binding owns the object: the registry deletes it with deleter (see
// basic::BindingRegistry::announceOwned).
zxArray* announceOwned(void* native, ClassId const& classId, void (*deleter)(void*) noexcept);
void announceForConstructor(void* native, ClassId const& classId, zxArray* out, bool store);
void announceWrappableForConstructor(full::Wrappable* object, ClassId const& classId, zxArray* out);
zxArray* announceWithoutStoring(void* object, ClassId const& classId, void (*copy)(void*, void*));
// Interns a class name that an object reported (null: the empty id).
ClassId internClassName(char const* name);

// A new m-by-n object array of the class; element i of result receives
// element 0 of the 1-by-1 array `single`, which is destroyed.
zxArray* createObjectArray(std::size_t m, std::size_t n, ClassId const& classId);
void placeElement(zxArray* result, std::size_t index, zxArray* single);
void settleHeterogeneousClass(zxArray* array);

// Takes one host reference on the array (for arrays handed out by a counted proxy).
void addArrayReference(zxArray* array) noexcept;

// Raises null_self (the legacy error path first).
[[noreturn]] void raiseNullSelf();

}  // namespace velk::factory::detail::conv
