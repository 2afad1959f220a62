// Host-side access to the message catalogue: the English text the host gives
// each message ID (component and key).
#pragma once

#include <resource_core/base_msg_id.hpp>

#include <optional>
#include <string>
#include <vector>

namespace velk_host::catalogue {

// The catalogue entry of component and key, placeholders {0}, {1}, ... still
// in it; nullopt when the catalogue has none.
std::optional<std::u16string> lookup(std::string const& component, std::string const& key);

// Fills the placeholders {0}, {1}, ... of the pattern with the arguments
// (numbers in decimal, texts as they are).  A placeholder without an argument
// stays as written; arguments without a placeholder are ignored.
std::u16string format(std::u16string const& pattern, std::vector<resource_core::MsgArgument> const& arguments);

// The message text of the ID: its catalogue entry with the arguments filled
// in, or, for an ID the catalogue does not know, a generic text naming
// component and key.
std::u16string text(resource_core::BaseMsgID const& id);
std::string textUtf8(resource_core::BaseMsgID const& id);

}  // namespace velk_host::catalogue
