// Converters of shared pointers of shared classes, both families:
// boost::shared_ptr<C>, std::shared_ptr<C> (also const, &, const&) and
// vectors of them.  The object forms (C*, C&, ...) of a shared class are in
// convert_objects.hpp; both follow the family's reference-kind rules
// (shareable.hpp).
#pragma once

#include <velk/factory/convert_objects.hpp>
#include <velk/factory/detail/converter_helpers.hpp>
#include <velk/factory/detail/converter.hpp>
#include <velk/factory/shareable.hpp>

#include <velk/cos.hpp>
#include <zx/zx_array.hpp>

#include <type_traits>

namespace velk::factory::impl {

// The shared pointers of a family of a shared class C.
template <class Family, class C>
struct SharedConverter {
    using Pointer = typename Family::template Pointer<C>;
    static_assert(std::is_same_v<SharedFamilyOf<C>, Family>,
                  "a shared pointer of a bound class needs a class of its own family (full::Shareable for "
                  "boost::shared_ptr, full::StdShareable for std::shared_ptr)");

    using policy = Marshaler<typename BindingTraits<C>::policy>;
    static constexpr bool isArray = true;
    static char const* typeNameText() noexcept { return BindingTraits<C>::classIdText(); }

    static Pointer lock(C* object) { return Family::lock(object); }
    // A shared pointer must share the ownership of an object of C: an empty
    // array gives an empty pointer, but a host object without a C behind it
    // (no native object, or one of another class) raises null_self.
    static Pointer read(zxArray const* array) {
        if (detail::conv::elementCount(array) == 0) return Pointer();
        return lockPresent(fetch<C>(array, classIdOf<C>()));
    }
    static Pointer lockPresent(C* object) {
        if (!object) detail::conv::raiseNullSelf();
        return lock(object);
    }

    struct In : ValueIn<Pointer> {
        explicit In(velk::COSValue slot) : ValueIn<Pointer>(read(slot.array())) {}
    };
    static zxArray* announceShared(Pointer const& pointer) {
        C* const p = pointer.get();
        zxArray* const result = detail::conv::announce(toNative<C>(p), announceIdOf<C>(p));
        try {
            Family::holdSharedResult(pointer);
        } catch (...) {
            matrix::destroyArray(result);
            throw;
        }
        return result;
    }
    static void toSlot(velk::COSValue& slot, Pointer const& pointer) { slot.setArray(announceShared(pointer)); }
};

template <class P>
    requires(isSharedPointer<P> && isBoundAsIs<typename SharedPointerFamily<P>::element_type>)
struct ConverterImpl<P>
    : SharedConverter<typename SharedPointerFamily<P>::type, typename SharedPointerFamily<P>::element_type> {};

template <class P>
    requires(isSharedPointer<P> && isBoundAsIs<typename SharedPointerFamily<P>::element_type>)
struct ElementOf<P> {
    static constexpr bool ok = true;
    using Class = typename SharedPointerFamily<P>::element_type;
};

}  // namespace velk::factory::impl
