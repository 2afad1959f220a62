// How the host's errors quote what a caller gave them (a name, a text) and
// what they show of a value they refuse: bounded, so that an error stays one
// short line whatever the caller passed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velk_host {

// An error shows at most this many characters of a value, a name or a text,
// then "..." and the size and class of what it stands for.
inline constexpr std::size_t kErrorHead = 40;

// The text between two `quote`s, each quote in it doubled: how a char array
// ('...') or a string ("...") is shown.
std::string quotedText(std::string_view utf8, char quote);
// The first room + 1 units of a text (a surrogate pair kept whole): what
// follows the room is never shown, its first unit only tells that there is more.
std::u16string textHead(std::u16string text, std::size_t room);

// What an error shows of `shown`, the display of a value whose size and class
// are `sizeAndClass` ("1x100 char"): the whole of it when it is at most
// kErrorHead characters long, else its first kErrorHead ones (never half a
// UTF-8 sequence), "..." and the size and class ("[0, 0, ... (1x100 double)").
std::string boundedInError(std::string shown, std::string_view sizeAndClass);

// A name or a text that an error quotes, shown as a char array of it is
// shown: between single quotes, every character kept (a NUL too), bounded
// as above ("'abcd... (1x10000000 char)").
std::string textInError(std::string_view utf8);

}  // namespace velk_host
