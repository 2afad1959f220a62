// Reading the host's string arrays.
#include <tavenholt/string_array.hpp>

#include <zx/string_arrays.hpp>

namespace Tavenholt::String {

bool isString(zxArray const* array) { return velk_host::zx::stringArrayObject(array) != nullptr; }

String const* getString(zxArray const* array) { return velk_host::zx::stringArrayObject(array); }

}  // namespace Tavenholt::String
