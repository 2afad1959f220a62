// String helpers: host values to native text and string collections, and
// native collections to new host cells.
//
// Native form                    host type name              host -> native            native -> host
// char*, char const*, std::string "char"                     extractStdString          zxCreateString_UTF8
// std::u16string                 "VelkFactoryString scalar"  extractString             zxCreateString_UTF16
// std::vector<std::string>       "VelkFactoryString vector"  extractStdStringVector    createStringCell (UTF-8)
// std::vector<std::u16string>    "VelkFactoryString vector"  extractU16StringVector    createStringCell (UTF-16)
// std::set<std::u16string>       "VelkFactoryString vector"  extractU16StringSet       createStringCell (set order)
//
// The collection readers accept null (empty), a host string array (missing
// elements skipped) or a cell of char arrays; anything else raises
// must_be_cell_array, a cell element that is not a char array must_be_string
// with its zero-based index, and a repeated text in a set no_duplicates.
#pragma once

#include <velk/factory/export.hpp>

#include <tavenholt/string_array.hpp>
#include <velk/cos.hpp>
#include <zx/zx_array.hpp>

#include <set>
#include <string>
#include <vector>

namespace velk::factory {

// The UTF-16 text of a host value, as the host's conversion from "any" to
// "unicodeString" makes it; that conversion's errors pass through.
VELK_FACTORY_API std::u16string extractString(zxArray const* value);

// Whether the value is a host string array (of any size).
VELK_FACTORY_API bool isStringVector(zxArray const* value);

// The texts of a host string array in element order, missing elements skipped.
VELK_FACTORY_API std::vector<std::u16string> extractFromStringVector(zxArray const* value);

// The text of a host char array as zxArrayToStdString gives it.
VELK_FACTORY_API std::string extractStdString(zxArray const* value);
VELK_FACTORY_API std::string extractStdString(velk::COSValue const& slot);

// String collections from a host value (see above).
VELK_FACTORY_API std::vector<std::string> extractStdStringVector(zxArray const* value);
VELK_FACTORY_API std::vector<std::string> extractStdStringVector(velk::COSValue const& slot);
VELK_FACTORY_API std::vector<std::u16string> extractU16StringVector(zxArray const* value);
VELK_FACTORY_API std::vector<std::u16string> extractU16StringVector(velk::COSValue const& slot);
VELK_FACTORY_API std::set<std::u16string> extractU16StringSet(zxArray const* value);
VELK_FACTORY_API std::set<std::u16string> extractU16StringSet(velk::COSValue const& slot);

// A new N-by-1 cell of char arrays, element i the i-th text in iteration
// order (0-by-1 for an empty collection).  The slot forms consume the
// collection and store the cell in the output slot.
VELK_FACTORY_API zxArray* createStringCell(std::vector<std::string> const& strings);
VELK_FACTORY_API zxArray* createStringCell(std::vector<std::u16string> const& strings);
VELK_FACTORY_API zxArray* createStringCell(std::set<std::u16string> const& strings);
VELK_FACTORY_API void createStringCell(std::vector<std::string>&& strings, velk::COSValue& out);
VELK_FACTORY_API void createStringCell(std::vector<std::u16string>&& strings, velk::COSValue& out);
VELK_FACTORY_API void createStringCell(std::set<std::u16string>&& strings, velk::COSValue& out);

}  // namespace velk::factory

// The members of the host string array type that the module carries and
// exports (instantiated in host_strings.cpp).
extern template class VELK_FACTORY_API coretypes::array::ArrayBase<
    coretypes::array::ArrayTypeList<Tavenholt::String::detail::StringArrayVariant>>;
extern template class VELK_FACTORY_API coretypes::array::Array<
    Tavenholt::String::detail::StringArrayVariant, Tavenholt::String::detail::StringArrayPolicy,
    coretypes::array::ArrayTypeList<Tavenholt::String::detail::StringArrayVariant>>;
