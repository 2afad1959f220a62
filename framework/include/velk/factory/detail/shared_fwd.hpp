// The shared-pointer families as far as code that only asks "is this a shared
// class, and of which family?" needs them: no Boost header, no registry.
// The families themselves are in <velk/factory/shareable.hpp>.
#pragma once

#include <velk/factory/export.hpp>

#include <memory>
#include <type_traits>

namespace boost {
template <class T>
class shared_ptr;
}  // namespace boost

namespace velk::factory {

struct VELK_FACTORY_API BoostPointers;
struct VELK_FACTORY_API StdPointers;
template <class Pointers>
struct VELK_FACTORY_API SharedFamily;
using BoostSharedFamily = SharedFamily<BoostPointers>;
using StdSharedFamily = SharedFamily<StdPointers>;

namespace full {
template <class Family>
class VELK_FACTORY_API BasicShareable;
using Shareable = BasicShareable<BoostSharedFamily>;
using StdShareable = BasicShareable<StdSharedFamily>;
}  // namespace full

namespace impl {

template <class Family>
Family sharedFamilyOf(full::BasicShareable<Family> const volatile*);
void sharedFamilyOf(void const volatile*);

// The family of a shared class (one derived from full::Shareable or
// full::StdShareable); void for any other type.
template <class C>
using SharedFamilyOf = decltype(sharedFamilyOf(static_cast<std::remove_reference_t<C>*>(nullptr)));

template <class C>
inline constexpr bool isShared = !std::is_void_v<SharedFamilyOf<C>>;

// The family of a shared pointer type; void for any other type.
template <class P>
struct SharedPointerFamily {
    using type = void;
};
template <class C>
struct SharedPointerFamily<boost::shared_ptr<C>> {
    using type = BoostSharedFamily;
    using element_type = C;
};
template <class C>
struct SharedPointerFamily<std::shared_ptr<C>> {
    using type = StdSharedFamily;
    using element_type = C;
};
template <class P>
inline constexpr bool isSharedPointer = !std::is_void_v<typename SharedPointerFamily<P>::type>;

}  // namespace impl

}  // namespace velk::factory
