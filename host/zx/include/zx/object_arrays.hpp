// Host-internal: object arrays as the array library stores them.  Implemented
// by host/zx, used by the class-object system (host/velk) for the om* functions.
//
// An object array is an opaque array (header class id zxOPAQUE_CLASS, resolved
// zxOBJECT_CLASS) whose data is m*n velk::COSInterface* slots, column-major,
// each null or holding one external reference; its class id is an interned
// text kept in the opaque part.
#pragma once

#include <zx/zx_array.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

namespace velk {
class COSInterface;
}

namespace velk_host::zx {
// A new m-by-n object array of the class (interned text), all slots null.
zxArray* createObjectArray(std::size_t m, std::size_t n, std::string const* classIdText);
bool isObjectArray(zxArray const* a);
velk::COSInterface** objectSlots(zxArray const* a);
// An object array's slots and their count in one step (every element access
// and every call asks); {} for no array or anything but an object array.
struct ObjectElements {
    velk::COSInterface** slots = nullptr;  // null for an empty array
    std::uint64_t count = 0;
    bool isObjectArray = false;
};
ObjectElements objectElements(zxArray const* a);
// The slot of element `index` of an object array; null for no array,
// anything but an object array or an index outside it.
velk::COSInterface** objectSlot(zxArray const* a, std::uint64_t index);
std::string const* objectArrayClass(zxArray const* a);
void setObjectArrayClass(zxArray* a, std::string const* classIdText);
}  // namespace velk_host::zx
