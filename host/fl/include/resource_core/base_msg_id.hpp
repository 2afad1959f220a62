// Message identifiers of the host's exception family.
//
// A message ID names one entry of the host's message catalogue (component and
// key) together with the arguments its placeholders take.  Modules carry only
// IDs and arguments; the host turns them into text.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace resource_core {

// One placeholder value: 0 an unsigned integer, 1 UTF-8 text, 2 UTF-16 text.
using MsgArgument = std::variant<std::uint64_t, std::string, std::u16string>;

class BaseMsgID {
public:
    BaseMsgID() = default;
    BaseMsgID(std::string component, std::string key, std::vector<MsgArgument> arguments = {})
        : arguments_(std::move(arguments)), component_(std::move(component)), key_(std::move(key)) {}

    std::vector<MsgArgument> const& arguments() const noexcept { return arguments_; }
    std::string const& component() const noexcept { return component_; }
    std::string const& key() const noexcept { return key_; }

    void addArgument(MsgArgument argument) { arguments_.push_back(std::move(argument)); }

    friend bool operator==(BaseMsgID const&, BaseMsgID const&) = default;

private:
    std::vector<MsgArgument> arguments_;
    std::string component_;
    std::string key_;
};

}  // namespace resource_core
