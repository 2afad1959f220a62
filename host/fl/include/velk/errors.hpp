// Exceptions that the class-object system raises.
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
