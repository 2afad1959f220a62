// UTF-8 <-> UTF-16 conversion, including every kind of ill-formed input.
#include <fl/i18n.hpp>

#include <gtest/gtest.h>

namespace {

using fl::i18n::to_ustring;
using fl::i18n::ustring_to_utf8;

TEST(I18n, Utf8ToUtf16) {
    struct Case {
        char const* label;
        std::string in;
        std::u16string out;
    } const cases[] = {
        {"empty", "", u""},
        {"ascii", "abc", u"abc"},
        {"embedded zero", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"two bytes", "\xC3\xA9", u"\u00E9"},
        {"three bytes", "\xE2\x82\xAC", u"\u20AC"},
        {"four bytes: surrogate pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"largest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        {"stray continuation", "a\x80z", u"a\uFFFDz"},
        {"impossible bytes", "\xFE\xFF", u"\uFFFD\uFFFD"},
        {"overlong two bytes", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"overlong three bytes", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"overlong four bytes", "\xF0\x80\x80\xAF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"truncated at end", "ab\xE2\x82", u"ab\uFFFD"},
        {"truncated four at end", "\xF0\x9F\x98", u"\uFFFD"},
        {"truncated before ascii", "\xE2\x82z", u"\uFFFDz"},
        {"truncated before a lead", "\xC3\xC3\xA9", u"\uFFFD\u00E9"},
    };
    for (auto const& c : cases) EXPECT_EQ(to_ustring(c.in), c.out) << c.label;
}

TEST(I18n, Utf16ToUtf8) {
    struct Case {
        char const* label;
        std::u16string in;
        std::string out;
    } const cases[] = {
        {"empty", u"", ""},
        {"ascii", u"abc", "abc"},
        {"two bytes", u"\u00E9", "\xC3\xA9"},
        {"three bytes", u"\uFFFF", "\xEF\xBF\xBF"},
        {"surrogate pair", u"\U0001F600", "\xF0\x9F\x98\x80"},
        {"lone high", std::u16string{u'a', char16_t(0xD83D), u'b'}, "a\xEF\xBF\xBD" "b"},
        {"lone low", std::u16string{char16_t(0xDE00)}, "\xEF\xBF\xBD"},
        {"high at end", std::u16string{u'a', char16_t(0xD83D)}, "a\xEF\xBF\xBD"},
        {"reversed pair", std::u16string{char16_t(0xDE00), char16_t(0xD83D)}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"two highs then low", std::u16string{char16_t(0xD83D), char16_t(0xD83D), char16_t(0xDE00)},
         "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
    };
    for (auto const& c : cases) EXPECT_EQ(ustring_to_utf8(c.in), c.out) << c.label;
}

TEST(I18n, RoundTripOfEveryScalarValueClass) {
    std::u16string all;
    for (char32_t cp : {U'\u0001', U'\u007F', U'\u0080', U'\u07FF', U'\u0800', U'\uD7FF', U'\uE000', U'\uFFFD',
                        U'\U00010000', U'\U0010FFFF'}) {
        if (cp < 0x10000) {
            all.push_back(static_cast<char16_t>(cp));
        } else {
            all.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            all.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        }
    }
    EXPECT_EQ(to_ustring(ustring_to_utf8(all)), all);
}

}  // namespace
