// The class info of shared classes, one template for both families:
//
//   ShareableHandleClassInfo<T>      T derived from full::Shareable (boost::shared_ptr)
//   StdShareableHandleClassInfo<T>   T derived from full::StdShareable (std::shared_ptr)
//
// Both are SharedHandleClassInfo<T, Family>, a HandleClassInfo<T, 0> whose
// release drops the family registry's pointer for reference kinds 0 and 2,
// then unbinds (Family::releaseHostObject, shareable.hpp).
#pragma once

#include <velk/factory/class_info.hpp>
#include <velk/factory/shareable.hpp>

#include <string>
#include <type_traits>

namespace velk::factory {

template <class T, class Family = impl::SharedFamilyOf<T>>
class SharedHandleClassInfo : public HandleClassInfo<T, 0> {
    static_assert(std::is_same_v<impl::SharedFamilyOf<T>, Family>,
                  "a shared class info needs a class of its family (full::Shareable or full::StdShareable)");

public:
    SharedHandleClassInfo(std::string const& name, std::string const& description)
        : HandleClassInfo<T, 0>(name, description, VelkFactoryClassInfo::nativeTypeOf<T>(nullptr, true)) {}

    // The shareable part of the object bound at data, read as the type it is
    // bound as.
    void releaseInstanceData(void* /*unused*/, void* data) override {
        auto* const object = data ? impl::boundObject<T, typename Family::Shareable>(data) : nullptr;
        Family::releaseHostObject(object, data);
    }
};

template <class T>
using ShareableHandleClassInfo = SharedHandleClassInfo<T, BoostSharedFamily>;
template <class T>
using StdShareableHandleClassInfo = SharedHandleClassInfo<T, StdSharedFamily>;

}  // namespace velk::factory
