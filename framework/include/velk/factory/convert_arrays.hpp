// Raw host arrays in native code: their element count, the holders
// zxArrayProxy, zxConstArrayProxy (the array as it is, "any") and
// zxArrayReferenceCountedProxy (with its own reference), and their converters.
#pragma once

#include <velk/factory/detail/converter_helpers.hpp>
#include <velk/factory/detail/converter.hpp>
#include <velk/factory/export.hpp>

#include <velk/cos.hpp>
#include <zx/zx_array.hpp>

#include <cstdint>
#include <type_traits>

namespace velk::factory {

// The number of elements of a host array, read from its header: the product
// of its extents (1 for an array without extents), after completing opaque
// dimensions when the header asks for it; 0 for no array (null).
VELK_FACTORY_API std::uint64_t countArrayElements(zxArray const* array);

// A raw host array passed to or from native code; not owned.
class VELK_FACTORY_API zxArrayProxy {
public:
    zxArrayProxy(zxArray* array) noexcept : array_(array) {}  // NOLINT(google-explicit-constructor)
    // Null for a null object, else a new 1-by-1 array holding it.
    zxArrayProxy(velk::COSInterfacePtr const& object);  // NOLINT(google-explicit-constructor)
    zxArrayProxy(zxArrayProxy const&) noexcept = default;
    zxArrayProxy& operator=(zxArrayProxy const&) noexcept = default;

    zxArray* operator()() const noexcept { return array_; }
    // The single object of an object array with exactly one element, else null.
    operator velk::COSInterfacePtr() const;  // NOLINT(google-explicit-constructor)

private:
    zxArray* array_;
};

// The same on a const array.
class VELK_FACTORY_API zxConstArrayProxy {
public:
    zxConstArrayProxy(zxArray const* array) noexcept : array_(array) {}  // NOLINT(google-explicit-constructor)
    zxConstArrayProxy(velk::COSInterfacePtr const& object);              // NOLINT(google-explicit-constructor)
    zxConstArrayProxy(zxConstArrayProxy const&) noexcept = default;
    zxConstArrayProxy& operator=(zxConstArrayProxy const&) noexcept = default;

    zxArray const* operator()() const noexcept { return array_; }
    operator velk::COSInterfacePtr() const;  // NOLINT(google-explicit-constructor)

private:
    zxArray const* array_;
};

// A raw host array on which the holder keeps one host reference.
class VELK_FACTORY_API zxArrayReferenceCountedProxy {
public:
    zxArrayReferenceCountedProxy() noexcept = default;
    // Takes a reference on a non-null array.
    zxArrayReferenceCountedProxy(zxArray* array) noexcept;  // NOLINT(google-explicit-constructor)
    zxArrayReferenceCountedProxy(zxArrayReferenceCountedProxy const& other) noexcept;
    zxArrayReferenceCountedProxy& operator=(zxArrayReferenceCountedProxy const& other);
    // Releases its reference (destroyArray).
    ~zxArrayReferenceCountedProxy();

    bool operator==(zxArrayReferenceCountedProxy const& other) const noexcept { return array_ == other.array_; }
    zxArray* operator()() const noexcept { return array_; }

private:
    zxArray* array_ = nullptr;
};

namespace impl {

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

}  // namespace impl

}  // namespace velk::factory
