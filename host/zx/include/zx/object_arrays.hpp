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
#include <string>

namespace velk {
class COSInterface;
}

namespace velk_host::zx {
// A new m-by-n object array of the class (interned text), all slots null.
zxArray* createObjectArray(std::size_t m, std::size_t n, std::string const* classIdText);
bool isObjectArray(zxArray const* a);
velk::COSInterface** objectSlots(zxArray const* a);
std::string const* objectArrayClass(zxArray const* a);
void setObjectArrayClass(zxArray* a, std::string const* classIdText);
}  // namespace velk_host::zx
