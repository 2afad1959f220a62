// Converters of numbers: bool, the integer widths, float and double.
#pragma once

#include <velk/factory/detail/converter.hpp>

#include <velk/cos.hpp>

#include <cstdint>
#include <type_traits>

namespace velk::factory::impl {

template <class T>
inline constexpr bool isNumber =
    (std::is_integral_v<T> && !std::is_same_v<T, bool> && !IsCharType<T>::value && !std::is_same_v<T, wchar_t> &&
     !std::is_same_v<T, char8_t> && !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t>) ||
    std::is_same_v<T, float> || std::is_same_v<T, double>;

template <class T>
constexpr char const* numberTypeName() {
    if constexpr (std::is_same_v<T, float>) return "single scalar";
    else if constexpr (std::is_same_v<T, double>) return "double scalar";
    else if constexpr (std::is_signed_v<T>) {
        if constexpr (sizeof(T) == 2) return "int16 scalar";
        else if constexpr (sizeof(T) == 4) return "int32 scalar";
        else return "int64 scalar";
    } else {
        if constexpr (sizeof(T) == 1) return "uint8 scalar";
        else if constexpr (sizeof(T) == 2) return "uint16 scalar";
        else if constexpr (sizeof(T) == 4) return "uint32 scalar";
        else return "uint64 scalar";
    }
}

// Numbers.
template <class X>
    requires isNumber<X>
struct ConverterImpl<X> {
    using policy = Marshaler<PrimitivePolicy>;
    static constexpr bool isArray = false;
    static char const* typeNameText() noexcept { return numberTypeName<X>(); }

    // The read of a slot cannot fail (see impl::SlotReader).
    static constexpr bool readInPlace = true;
    static X read(velk::COSValue slot) noexcept {
        if constexpr (std::is_same_v<X, float>)
            return static_cast<float>(slot.as<double>());
        else
            return slot.as<X>();
    }
    struct In : ValueIn<X> {
        explicit In(velk::COSValue slot) noexcept : ValueIn<X>(read(slot)) {}
    };
    static void toSlot(velk::COSValue& slot, X value) noexcept {
        if constexpr (std::is_same_v<X, float>)
            slot.set<double>(static_cast<double>(value));
        else if constexpr (std::is_same_v<X, double>)
            slot.set<double>(value);
        else if constexpr (std::is_signed_v<X>)
            slot.set<std::int64_t>(static_cast<std::int64_t>(value));
        else
            slot.set<std::uint64_t>(static_cast<std::uint64_t>(value));
    }
};

template <>
struct ConverterImpl<bool> {
    using policy = Marshaler<PrimitivePolicy>;
    static constexpr bool isArray = false;
    static char const* typeNameText() noexcept { return "logical scalar"; }
    struct In : ValueIn<bool> {
        explicit In(velk::COSValue slot) noexcept : ValueIn<bool>(slot.raw() != 0) {}
    };
    static void toSlot(velk::COSValue& slot, bool value) noexcept { slot.setRaw(value ? 1 : 0); }
};

}  // namespace velk::factory::impl
