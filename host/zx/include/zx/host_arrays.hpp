// Host-side construction and inspection of arrays: what the host's own
// language does with values.  Modules use zx_array.hpp only.
#pragma once

#include <zx/zx_array.hpp>

#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace velk_host::zx {

// Arrays ----------------------------------------------------------------------

// An m-by-n numeric or logical array of the class (zxDOUBLE_CLASS ...
// zxUINT64_CLASS, zxLOGICAL_CLASS), elements zero.
zxArray* createNumericMatrix(std::size_t m, std::size_t n, zxClassID classId);
// A 1-by-1 array of the class holding value converted to the class's type
// (integers round to nearest and saturate, as the host language converts).
zxArray* createScalar(zxClassID classId, double value);
zxArray* createDoubleScalar(double value);
zxArray* createLogicalScalar(bool value);
template <class T>
zxArray* createScalarOf(T value);  // exact for every integer width
// A 1-by-N char array of UTF-16 code units (0-by-0 for empty text).
zxArray* createCharArray(std::u16string const& text);
// An m-by-n host string array; nullopt elements are missing.
zxArray* createStringArray(std::size_t m, std::size_t n, std::vector<std::optional<std::u16string>> const& elements);
// An array with explicit dimensions (any count, zeros allowed) and no
// inline two-dimension flag: exercises the extent-array header form.
zxArray* createNumericArrayND(std::vector<std::uint64_t> const& dims, zxClassID classId);

// Inspection ------------------------------------------------------------------

std::uint32_t classId(zxArray const* a);            // resolved
std::string className(zxArray const* a);            // "double", "char", "cell", "string", "int32", ..., or the object class id
std::vector<std::uint64_t> dimensions(zxArray const* a);
std::uint64_t numberOfElements(zxArray const* a);
bool isEmpty(zxArray const* a);
// Element i of a numeric or logical array as a double; integer classes also
// exactly as int64/uint64.
double numericElement(zxArray const* a, std::size_t i);
std::int64_t int64Element(zxArray const* a, std::size_t i);
std::uint64_t uint64Element(zxArray const* a, std::size_t i);
void setNumericElement(zxArray* a, std::size_t i, double value);
// The UTF-16 text of a char array.
std::u16string charText(zxArray const* a);
// Element i of a cell (null = empty element), not counted.
zxArray* cellElement(zxArray const* a, std::size_t i);
// Element i of a string array (nullopt = missing).
std::optional<std::u16string> stringElement(zxArray const* a, std::size_t i);
// Takes one reference (clears zxFLAG_TEMPORARY), as the module's counted proxy does.
void addReference(zxArray* a);

// Conversion ------------------------------------------------------------------

// A number as the integer class I, as the host language converts it: rounded
// to nearest (halves away from zero), outside the range of I the nearer
// limit, NaN 0.
template <std::integral I>
I roundToInteger(double v) noexcept {
    if (std::isnan(v)) return 0;
    double const r = std::round(v);
    if (r <= static_cast<double>(std::numeric_limits<I>::min())) return std::numeric_limits<I>::min();
    if (r >= static_cast<double>(std::numeric_limits<I>::max())) return std::numeric_limits<I>::max();
    return static_cast<I>(r);
}

// Counters ----------------------------------------------------------------------

std::size_t liveArrays();
std::size_t liveBuffers();       // text buffers not yet freed with zxFree/zxFreeEx
std::size_t legacyErrorCount();  // do_legacy_zx_error calls
// Identifier of the last user error reported through do_legacy_zx_error.
std::string lastLegacyErrorId();
void resetLegacyErrors();

}  // namespace velk_host::zx
