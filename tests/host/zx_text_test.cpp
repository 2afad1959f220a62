// Char arrays and text crossing in both directions.
#include "zx_counting.hpp"

#include <zx/zx_array.hpp>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace zx = velk_host::zx;
using namespace matrix;

namespace {

class ZxText : public ZxLeakCheck {};

struct FreeEx {
    void operator()(void* p) const { zxFreeEx(p); }
};
struct Free {
    void operator()(void* p) const { zxFree(p); }
};

std::string utf8Of(zxArray const* a) {
    std::unique_ptr<char, FreeEx> buffer(zxArrayToString_UTF8(a));
    return buffer ? std::string(buffer.get()) : std::string("<null>");
}
std::u16string utf16Of(zxArray const* a) {
    std::unique_ptr<char16_t, FreeEx> buffer(zxArrayToString_UTF16(a));
    return buffer ? std::u16string(buffer.get()) : std::u16string(u"<null>");
}
std::string narrowOf(zxArray const* a) {
    std::unique_ptr<char, Free> buffer(zxArray2String(a));
    return buffer ? std::string(buffer.get()) : std::string("<null>");
}

TEST_F(ZxText, CharArraysFromEachForm) {
    struct Case {
        char const* label;
        zxArray* array;
        std::u16string units;
    } const cases[] = {
        {"latin1 bytes", zxCreateString("caf\xE9"), u"caf\u00E9"},
        {"utf8", zxCreateString_UTF8("caf\xC3\xA9 \xF0\x9F\x98\x80"), u"caf\u00E9 \U0001F600"},
        {"utf8 invalid", zxCreateString_UTF8("a\xFF"), u"a\uFFFD"},
        {"utf16", zxCreateString_UTF16(u"\u03A9\U0001F600"), u"\u03A9\U0001F600"},
        {"empty latin1", zxCreateString(""), u""},
        {"empty utf8", zxCreateString_UTF8(""), u""},
        {"empty utf16", zxCreateString_UTF16(u""), u""},
        {"null", zxCreateString_UTF8(nullptr), u""},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.label);
        from_vopsal a(c.array);
        zxArray* h = a.get();
        EXPECT_EQ(h->classId, zxCHAR_CLASS);
        EXPECT_EQ(h->flags, zxFLAG_TEMPORARY | zxFLAG_TWO_DIMS);
        EXPECT_EQ(h->dims2[0], c.units.empty() ? 0u : 1u);
        EXPECT_EQ(h->dims2[1], c.units.size());
        EXPECT_EQ(zx::charText(h), c.units);
        EXPECT_TRUE(zxIsA(h, "char"));
    }
}

TEST_F(ZxText, TextOutOfCharArrays) {
    from_vopsal a(zxCreateString_UTF16(u"a\u00E9\u20AC\U0001F600"));
    EXPECT_EQ(utf8Of(a.get()), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(utf16Of(a.get()), u"a\u00E9\u20AC\U0001F600");
    // One byte per code unit: above 255 becomes '?' (a surrogate pair gives two).
    EXPECT_EQ(narrowOf(a.get()), "a\xE9??\?");
    EXPECT_EQ(zxArrayToStdString(a.get()), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");

    from_vopsal empty(zxCreateString(""));
    EXPECT_EQ(utf8Of(empty.get()), "");
    EXPECT_EQ(utf16Of(empty.get()), u"");
    EXPECT_EQ(narrowOf(empty.get()), "");
    EXPECT_EQ(zxArrayToStdString(empty.get()), "");

    // A lone surrogate leaves as U+FFFD in UTF-8, unchanged in UTF-16.
    char16_t const lone[] = {u'x', 0xD800, 0};
    from_vopsal broken(zxCreateString_UTF16(lone));
    EXPECT_EQ(utf8Of(broken.get()), "x\xEF\xBF\xBD");
    EXPECT_EQ(utf16Of(broken.get()), std::u16string(lone));
}

TEST_F(ZxText, StringScalarsAnswerTextButOtherValuesDoNot) {
    from_vopsal scalar(zx::createStringArray(1, 1, {u"h\u00E9"}));
    EXPECT_EQ(utf8Of(scalar.get()), "h\xC3\xA9");
    EXPECT_EQ(utf16Of(scalar.get()), u"h\u00E9");
    EXPECT_EQ(zxArrayToStdString(scalar.get()), "");  // char arrays only

    from_vopsal missing(zx::createStringArray(1, 1, {std::nullopt}));
    from_vopsal two(zx::createStringArray(1, 2, {u"a", u"b"}));
    from_vopsal number(zx::createDoubleScalar(65));
    from_vopsal cell(zxCreateCellMatrix(1, 1));
    for (zxArray* a : {missing.get(), two.get(), number.get(), cell.get(), static_cast<zxArray*>(nullptr)}) {
        EXPECT_EQ(zxArrayToString_UTF8(a), nullptr);
        EXPECT_EQ(zxArrayToString_UTF16(a), nullptr);
        EXPECT_EQ(zxArray2String(a), nullptr);
    }
    EXPECT_EQ(zxArrayToStdString(number.get()), "");
}

TEST_F(ZxText, BuffersAreCountedUntilFreed) {
    from_vopsal a(zxCreateString("abc"));
    std::size_t const before = zx::liveBuffers();
    char* b1 = zxArrayToString_UTF8(a.get());
    char16_t* b2 = zxArrayToString_UTF16(a.get());
    char* b3 = zxArray2String(a.get());
    EXPECT_EQ(zx::liveBuffers(), before + 3);
    zxFreeEx(b1);
    zxFreeEx(b2);
    zxFree(b3);
    EXPECT_EQ(zx::liveBuffers(), before);
    zxFree(nullptr);
    zxFreeEx(nullptr);
}

TEST_F(ZxText, ColumnMajorMatrixText) {
    // A 2-by-2 char array reads in column order.
    from_vopsal m(zx::createNumericMatrix(2, 2, zxCHAR_CLASS));
    char16_t const units[] = {u'a', u'b', u'c', u'd'};
    for (std::size_t i = 0; i < 4; ++i) zx::setNumericElement(m.get(), i, units[i]);
    EXPECT_EQ(zx::charText(m.get()), u"abcd");
    EXPECT_EQ(utf8Of(m.get()), "abcd");
}

}  // namespace
