// Exceptions that the host raises: the class-object system, the arrays and
// the VVMs (here, below all three, with the exceptions they build on).
#pragma once

#include <foundation/core/except/exception.hpp>

namespace velk {

struct NoElementsMsgID : resource_core::BaseMsgID {
    NoElementsMsgID() : BaseMsgID("VELK:enumeration", "NoElements") {}
};
// Raised by an enumeration without further elements.
using ENoElements = foundation::core::except::Exception<NoElementsMsgID, std::exception, void>;

// A call the host refused (unknown name, signature mismatch, invalid object,
// ...): component "VELK:host", the key names the reason, one text argument.
struct HostMsgID : resource_core::BaseMsgID {
    HostMsgID(std::string key, std::string detail) : BaseMsgID("VELK:host", std::move(key), {std::move(detail)}) {}
};
using EHostError = foundation::core::except::Exception<HostMsgID, std::exception, void>;

}  // namespace velk
