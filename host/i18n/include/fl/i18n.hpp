// Text conversion between UTF-8 and UTF-16.  Invalid input is replaced by
// U+FFFD, never rejected.
#pragma once

#include <string>
#include <string_view>

namespace fl::i18n {
std::u16string to_ustring(std::string_view utf8);
std::string ustring_to_utf8(std::u16string_view utf16);
}  // namespace fl::i18n
