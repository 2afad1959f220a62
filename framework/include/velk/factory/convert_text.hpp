// Converters of text: single characters, C strings, std::string,
// std::u16string, the string collections and enumerations (the text of the
// value's name, see EnumNames in binding.hpp).
#pragma once

#include <velk/factory/binding.hpp>
#include <velk/factory/detail/converter.hpp>
#include <velk/factory/export.hpp>

#include <velk/cos.hpp>
#include <zx/zx_array.hpp>

#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace velk::factory {

template <>
class VELK_FACTORY_API Marshaler<CharPtrPolicy> {
public:
    Marshaler() noexcept = default;
    Marshaler(Marshaler const&) noexcept = default;
    Marshaler& operator=(Marshaler const&) noexcept { return *this; }
    Marshaler& operator=(Marshaler&&) noexcept { return *this; }

    template <class T>
    class FromV;
};

// The holder of a C-string argument: a UTF-8 copy of the host char array
// (zxArrayToString_UTF8), released with zxFreeEx when the holder goes.  A value
// that holds no text (the host gives no buffer) passes as the empty text, so
// native code never receives a null C string.
template <>
class VELK_FACTORY_API Marshaler<CharPtrPolicy>::FromV<char*> {
public:
    explicit FromV(velk::COSValue slot);
    FromV(FromV const&) = delete;
    FromV& operator=(FromV const&) = delete;
    virtual ~FromV();

    char* get() const noexcept { return buffer_ ? buffer_ : &empty_; }
    void const* address() const noexcept { return &buffer_; }
    static constexpr bool mayBeNull = false;

private:
    char* buffer_;
    mutable char empty_ = '\0';
};

namespace detail {
struct MarshalerAccess;
}

template <>
class VELK_FACTORY_API Marshaler<EnumClassArrayPolicy> {
public:
    Marshaler() noexcept = default;
    Marshaler(Marshaler const&) noexcept = default;
    Marshaler& operator=(Marshaler const&) noexcept { return *this; }
    Marshaler& operator=(Marshaler&&) noexcept { return *this; }

private:
    friend struct detail::MarshalerAccess;
    // The class id of one element of an enumeration array: an id ending in
    // " vector" loses that suffix, any other id stays as it is.
    static ClassId getScalarClassID(ClassId const& arrayClassId);
};

// Out-of-line helpers of the text conversions (framework/src/converter_helpers.cpp).
namespace detail::conv {

VELK_FACTORY_API char charFrom(zxArray const* array);
VELK_FACTORY_API zxArray* charTo(char c);
VELK_FACTORY_API zxArray* textTo(char const* utf8);  // null: ""
VELK_FACTORY_API std::string stdStringFrom(zxArray const* array);
VELK_FACTORY_API std::u16string u16StringFrom(zxArray const* array);
VELK_FACTORY_API zxArray* u16StringTo(std::u16string const& text);
VELK_FACTORY_API std::vector<std::string> stdStringVectorFrom(zxArray const* array);
VELK_FACTORY_API std::vector<std::u16string> u16StringVectorFrom(zxArray const* array);
VELK_FACTORY_API std::set<std::u16string> u16StringSetFrom(zxArray const* array);
VELK_FACTORY_API zxArray* stringCell(std::vector<std::string> const& strings);
VELK_FACTORY_API zxArray* stringCell(std::vector<std::u16string> const& strings);
VELK_FACTORY_API zxArray* stringCell(std::set<std::u16string> const& strings);

}  // namespace detail::conv

namespace impl {

// A single character: a one-character host char array.
template <class X>
    requires IsCharType<X>::value
struct ConverterImpl<X> {
    using policy = Marshaler<CharPolicy>;
    static constexpr bool isArray = true;
    static char const* typeNameText() noexcept { return "char"; }
    struct In : ValueIn<X> {
        explicit In(velk::COSValue slot) : ValueIn<X>(static_cast<X>(detail::conv::charFrom(slot.array()))) {}
    };
    static void toSlot(velk::COSValue& slot, X value) { slot.setArray(detail::conv::charTo(static_cast<char>(value))); }
};

// C strings.
template <>
struct ConverterImpl<char*> {
    using policy = Marshaler<CharPtrPolicy>;
    static constexpr bool isArray = true;
    static char const* typeNameText() noexcept { return "char"; }
    using In = Marshaler<CharPtrPolicy>::FromV<char*>;
    static void toSlot(velk::COSValue& slot, char const* text) { slot.setArray(detail::conv::textTo(text)); }
};

template <>
struct ConverterImpl<std::string> {
    using policy = Marshaler<StringPolicy>;
    static constexpr bool isArray = true;
    static char const* typeNameText() noexcept { return "char"; }
    struct In : ValueIn<std::string> {
        explicit In(velk::COSValue slot) : ValueIn<std::string>(detail::conv::stdStringFrom(slot.array())) {}
    };
    static void toSlot(velk::COSValue& slot, std::string const& text) { slot.setArray(detail::conv::textTo(text.c_str())); }
};

template <>
struct ConverterImpl<std::u16string> {
    using policy = Marshaler<UnicodeStringPolicy>;
    static constexpr bool isArray = true;
    static char const* typeNameText() noexcept { return "VelkFactoryString scalar"; }
    struct In : ValueIn<std::u16string> {
        explicit In(velk::COSValue slot) : ValueIn<std::u16string>(detail::conv::u16StringFrom(slot.array())) {}
    };
    static void toSlot(velk::COSValue& slot, std::u16string const& text) { slot.setArray(detail::conv::u16StringTo(text)); }
};

template <class X>
struct StringCollectionConverter {
    using policy = Marshaler<DataTypePolicy>;
    static constexpr bool isArray = true;
    static char const* typeNameText() noexcept { return "VelkFactoryString vector"; }
    static X read(zxArray const* array) {
        if constexpr (std::is_same_v<X, std::vector<std::string>>)
            return detail::conv::stdStringVectorFrom(array);
        else if constexpr (std::is_same_v<X, std::vector<std::u16string>>)
            return detail::conv::u16StringVectorFrom(array);
        else
            return detail::conv::u16StringSetFrom(array);
    }
    struct In : ValueIn<X> {
        explicit In(velk::COSValue slot) : ValueIn<X>(read(slot.array())) {}
    };
    static void toSlot(velk::COSValue& slot, X const& strings) { slot.setArray(detail::conv::stringCell(strings)); }
};
template <>
struct ConverterImpl<std::vector<std::string>> : StringCollectionConverter<std::vector<std::string>> {};
template <>
struct ConverterImpl<std::vector<std::u16string>> : StringCollectionConverter<std::vector<std::u16string>> {};
template <>
struct ConverterImpl<std::set<std::u16string>> : StringCollectionConverter<std::set<std::u16string>> {};

// Enumerations: the text of the name.
template <class X>
    requires std::is_enum_v<X>
struct ConverterImpl<X> {
    using policy = Marshaler<EnumClassPolicy>;
    static constexpr bool isArray = true;
    static char const* typeNameText() noexcept { return "char vector"; }
    struct In : ValueIn<X> {
        explicit In(velk::COSValue slot) : ValueIn<X>(EnumNames<X>::fromName(detail::conv::stdStringFrom(slot.array()))) {}
    };
    static void toSlot(velk::COSValue& slot, X value) {
        std::string const name(EnumNames<X>::toName(value));
        slot.setArray(detail::conv::textTo(name.c_str()));
    }
};

}  // namespace impl

}  // namespace velk::factory
