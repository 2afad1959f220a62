// Host-internal: string arrays as the array library stores them.  Implemented
// by host/zx, used by host/strarr.
//
// A string array is an opaque array (header class id zxOPAQUE_CLASS, resolved
// zxSTRING_CLASS) whose opaque part holds one counted Tavenholt::String::String;
// it has no element data of its own.
#pragma once

#include <tavenholt/string_array.hpp>
#include <zx/zx_array.hpp>

namespace velk_host::zx {
// The string array object of a host string value (null for other values).
Tavenholt::String::String const* stringArrayObject(zxArray const* a);
}  // namespace velk_host::zx
