#include <velk_host/error_text.hpp>

#include <fl/i18n.hpp>

namespace velk_host {

std::string quotedText(std::string_view utf8, char quote) {
    std::string s(1, quote);
    for (char c : utf8) {
        s += c;
        if (c == quote) s += quote;
    }
    return s + quote;
}

std::u16string textHead(std::u16string text, std::size_t room) {
    if (text.size() <= room) return text;
    std::size_t n = room + 1;
    if (n < text.size() && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) ++n;
    text.resize(n);
    return text;
}

std::string boundedInError(std::string shown, std::string_view sizeAndClass) {
    if (shown.size() <= kErrorHead) return shown;
    std::size_t n = kErrorHead;
    while (n > 0 && (static_cast<unsigned char>(shown[n]) & 0xC0) == 0x80) --n;  // not inside a UTF-8 sequence
    shown.resize(n);
    return shown.append("... (").append(sizeAndClass).append(")");
}

std::string textInError(std::string_view utf8) {
    std::u16string text = fl::i18n::to_ustring(utf8);
    std::size_t const length = text.size();
    std::string const shown = quotedText(fl::i18n::ustring_to_utf8(textHead(std::move(text), kErrorHead)), '\'');
    return boundedInError(shown, "1x" + std::to_string(length) + " char");
}

}  // namespace velk_host
