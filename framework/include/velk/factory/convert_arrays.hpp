// Converters of raw host arrays: zxArrayProxy, zxConstArrayProxy (the array
// as it is, "any") and zxArrayReferenceCountedProxy (with its own reference).
#pragma once

#include <velk/factory/detail/converter_helpers.hpp>
#include <velk/factory/detail/converter.hpp>
#include <velk/factory/host_helpers.hpp>

#include <velk/cos.hpp>
#include <zx/zx_array.hpp>

#include <type_traits>

namespace velk::factory::impl {

// Raw host arrays.
template <class X>
    requires(std::is_same_v<X, zxArrayProxy> || std::is_same_v<X, zxConstArrayProxy>)
struct ConverterImpl<X> {
    using policy = Marshaler<ZxArrayPolicy>;
    static constexpr bool isArray = true;
    static char const* typeNameText() noexcept { return "any"; }
    struct In : ValueIn<X> {
        explicit In(velk::COSValue slot) : ValueIn<X>(X(slot.array())) {}
    };
    // The array goes to the host unchanged; the host owns it from then on.
    static void toSlot(velk::COSValue& slot, X const& proxy) { slot.setArray(const_cast<zxArray*>(proxy())); }
    // A result that is not written (no output asked for) is released instead.
    static void discard(X const& proxy) noexcept { matrix::destroyArray(const_cast<zxArray*>(proxy())); }
};

template <class X>
    requires std::is_same_v<X, zxArrayReferenceCountedProxy>
struct ConverterImpl<X> {
    using policy = Marshaler<ZxArrayReferenceCountedPolicy>;
    static constexpr bool isArray = true;
    static char const* typeNameText() noexcept { return "any"; }
    struct In : ValueIn<X> {
        explicit In(velk::COSValue slot) : ValueIn<X>(X(slot.array())) {}
    };
    // The host receives its own reference; the proxy keeps (and later drops) its one.
    static void toSlot(velk::COSValue& slot, X const& proxy) {
        zxArray* array = proxy();
        detail::conv::addArrayReference(array);
        slot.setArray(array);
    }
};

}  // namespace velk::factory::impl
