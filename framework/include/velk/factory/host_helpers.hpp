// Small pieces between native code and host objects: reference counting of
// host objects held by plain pointer (H_ck), holders of raw host arrays, the
// one-element enumeration of host objects, and the element count of a host
// array read from its header.
#pragma once

#include <velk/factory/export.hpp>

#include <velk/cos.hpp>
#include <zx/zx_array.hpp>

#include <cstdint>

namespace velk::factory {

// The number of elements of a host array, read from its header: the product
// of its extents (1 for an array without extents), after completing opaque
// dimensions when the header asks for it; 0 for no array (null).
VELK_FACTORY_API std::uint64_t countArrayElements(zxArray const* array);

// For native objects that keep host objects by plain pointer: they count
// their references with these (both ignore null).
class VELK_FACTORY_API H_ck {
public:
    H_ck& operator=(H_ck const&) noexcept { return *this; }

protected:
    static void incrementRefCount(velk::COSInterface* object);
    static void decrementRefCount(velk::COSInterface* object);
};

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

// A one-element enumeration of host objects: yields its element once.
// Allocated zero-filled from the C heap, freed with utFree.
class VELK_FACTORY_API InterfaceEnumeration : public velk::EnumerationUtil<velk::COSInterface*> {
public:
    explicit InterfaceEnumeration(velk::COSInterface* element) noexcept : element_(element) {}
    ~InterfaceEnumeration() override;
    bool hasMoreElements() override;
    velk::COSInterface* nextElement() override;

private:
    velk::COSInterface* element_;
};

class VELK_FACTORY_API RawClassPointerMarshaler {
public:
    RawClassPointerMarshaler& operator=(RawClassPointerMarshaler const&) noexcept { return *this; }

    // An enumeration of the host object bound to the object (empty when none).
    // The host's bad_alloc when the enumeration cannot be allocated.
    static velk::Enumeration<velk::COSInterface*> toCosi(void const* const object);
};

// Exported stub: writes "Internal Error!".
VELK_FACTORY_API void dummy(int, zxArray*, int, zxArray*);

}  // namespace velk::factory
