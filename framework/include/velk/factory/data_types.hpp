// The framework's host data types for UTF-16 text and string collections.
//
// "VelkFactoryString scalar" is the host type of every std::u16string input,
// output and property; "VelkFactoryString vector" that of every vector or set
// of strings.  Their host values are ordinary host arrays (a char array or
// host string for the scalar, a cell or host string array for the vector).
// Each type comes with a conversion from any host value.  The host owns the
// types and conversions once they are registered.
#pragma once

#include <velk/factory/export.hpp>

#include <velk/cos.hpp>

#include <cstddef>

namespace velk::factory {

namespace detail {
// What both string data types answer alike: kind 7, category "Fundamental",
// sub-kind 0; a value is copied deeply (scope 0) and destroyed as an array.
class VELK_FACTORY_API StringDataTypeCommon : public velk::COSDataType {
public:
    StringDataTypeCommon() noexcept : velk::COSDataType(velk::OverloadsKeyOperationsNo) {}
    int getKind() const override;
    char const* getCategory() const override;
    int getSubKind() const override;
    velk::COSValue copyValue(velk::COSValue value) const override;  // absent stays absent
    void destroyValue(velk::COSValue value) const override;
};
}  // namespace detail

class VELK_FACTORY_API VelkFactoryString : public detail::StringDataTypeCommon, public velk::RegexpComparison {
public:
    VelkFactoryString() noexcept;
    ~VelkFactoryString() override;

    char const* getNativeTypeName() const override;  // "fl::ustring"
    char const* getName() const override;            // "VelkFactoryString scalar"
    bool isEqual(velk::COSValue a, velk::COSValue b) const override;
    // -1, 0, 1 by UTF-16 code units; 2 when exactly one value is absent.
    int compare(velk::COSValue a, velk::COSValue b) const override;
    std::size_t getValueByteSize(velk::COSValue value) const override;

    // Whether the pattern (a regular expression) matches somewhere in the text.
    bool matches(velk::COSValue value, velk::COSValue pattern) const override;

    class VELK_FACTORY_API Conversion : public velk::COSTypeConversion {
    public:
        Conversion() noexcept;
        ~Conversion() override;
        velk::COSValue convertBack(velk::COSValue value) override;
        velk::COSValue convert(velk::COSValue value) override;
    };
};

class VELK_FACTORY_API VelkFactoryStringVector : public detail::StringDataTypeCommon {
public:
    VelkFactoryStringVector() noexcept;
    ~VelkFactoryStringVector() override;

    char const* getNativeTypeName() const override;  // "std::vector<fl::ustring>"
    char const* getName() const override;            // "VelkFactoryString vector"
    bool isEqual(velk::COSValue a, velk::COSValue b) const override;
    // 0 when equal, 2 otherwise (vectors have no order).
    int compare(velk::COSValue a, velk::COSValue b) const override;
    std::size_t getValueByteSize(velk::COSValue value) const override;

    class VELK_FACTORY_API Conversion : public velk::COSTypeConversion {
    public:
        Conversion() noexcept;
        ~Conversion() override;
        velk::COSValue convertBack(velk::COSValue value) override;
        velk::COSValue convert(velk::COSValue value) override;
    };
};

namespace detail {
// Registers the two types and their conversions in the current VVM, once
// (once per process when the host keeps no per-VVM storage).
VELK_FACTORY_API void initStringDataTypes();
}  // namespace detail

}  // namespace velk::factory
