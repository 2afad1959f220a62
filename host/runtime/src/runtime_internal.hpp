// The host runtime's own helpers (not installed).
#pragma once

#include <velk/cos.hpp>
#include <velk/errors.hpp>
#include <velk_host/cos_impl.hpp>

#include <string>

namespace velk_host::rt {

inline velk::EHostError hostError(char const* key, std::string text) {
    return velk::EHostError(velk::HostMsgID(key, std::move(text)));
}

// The current VVM's objects with every pending namespace filled.
inline VvmObjects& filledObjects() {
    VvmObjects& objects = vvm::objects();
    fillPendingNamespaces(objects);
    return objects;
}

// The numeric class a type name stands for ("double scalar" ...), or
// zxUNKNOWN_CLASS.
zxClassID numericType(velk::COSInternedId type);
std::string accessName(int access);
// "a 1x3 char" and the like.
std::string describeValue(zxArray const* a);

}  // namespace velk_host::rt
