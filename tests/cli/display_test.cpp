// One-line displays of host values and of errors.
#include "display.hpp"

#include <foundation/core/except/exception.hpp>
#include <velk/errors.hpp>
#include <velk_host/runtime.hpp>
#include <zx/host_arrays.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>

namespace velk_host::cli {
namespace {

namespace zxh = velk_host::zx;

TEST(ScriptDisplay, NumbersAreTheShortestTextThatReadsBack) {
    double const inf = std::numeric_limits<double>::infinity();
    // 0.1 + 0.2 needs 17 digits because it is not the double nearest 0.3, while 5e-324, the
    // smallest positive double, needs only one. 123456789 stays in plain digits, 1e16 takes an
    // exponent, and negative zero keeps its sign.
    std::pair<double, char const*> const doubles[] = {
        {3, "3"},       {0.1, "0.1"},   {-2.5, "-2.5"},     {1e16, "1e+16"},        {inf, "Inf"},
        {-inf, "-Inf"}, {std::nan(""), "NaN"}, {1.0 / 3, "0.3333333333333333"}, {5e-324, "5e-324"},
        {123456789, "123456789"}, {0.1 + 0.2, "0.30000000000000004"}, {-0.0, "-0"},
    };
    for (auto const& [v, text] : doubles) EXPECT_EQ(formatDouble(v), text);
    // Singles need a formatter of their own: 0.1f widened to double would read
    // 0.10000000149011612, though 0.1 is enough to get the same float back.
    std::pair<float, char const*> const singles[] = {
        {0.1f, "0.1"}, {1.0f / 3, "0.33333334"}, {16777216.0f, "16777216"}, {-std::numeric_limits<float>::infinity(), "-Inf"}};
    for (auto const& [v, text] : singles) EXPECT_EQ(formatSingle(v), text);
}

// Values are given down the columns, so {1, 3, 2, 4} as 2x2 is shown as [1, 2; 3, 4]. columnMajor
// must hold at most m * n values. The caller gets a raw array and has to give it an owner.
zxArray* matrixOf(std::size_t m, std::size_t n, zxClassID cls, std::vector<double> const& columnMajor) {
    zxArray* a = zxh::createNumericMatrix(m, n, cls);
    for (std::size_t i = 0; i < columnMajor.size(); ++i) zxh::setNumericElement(a, i, columnMajor[i]);
    return a;
}

// Takes elements in column order. They arrive as raw pointers that nothing here frees afterwards.
// A null element is passed on as it is, and the table below expects it to be shown as [] (0x0
// double).
zxArray* cellOf(std::size_t m, std::size_t n, std::vector<zxArray*> const& elements) {
    zxArray* c = matrix::zxCreateCellMatrix(m, n);
    for (std::size_t i = 0; i < elements.size(); ++i) matrix::zxSetCell(c, i, elements[i]);
    return c;
}

TEST(ScriptDisplay, EveryKindOfValueOnOneLine) {
    struct Case {
        char const* expected;
        std::function<zxArray*()> make;
    };
    // Elements of a matrix carry no label, since the class stands once at the end, but elements of
    // a cell keep their own. UINT64_MAX has to be formatted as an integer: the nearest double is
    // 18446744073709551616.
    Case const cases[] = {
        {"3", [] { return zxh::createDoubleScalar(3); }},
        {"5 (int32)", [] { return zxh::createScalarOf<std::int32_t>(5); }},
        {"-9223372036854775808 (int64)", [] { return zxh::createScalarOf<std::int64_t>(INT64_MIN); }},
        {"18446744073709551615 (uint64)", [] { return zxh::createScalarOf<std::uint64_t>(UINT64_MAX); }},
        {"0.1 (single)", [] { return zxh::createScalar(zxSINGLE_CLASS, 0.1); }},
        {"true", [] { return zxh::createLogicalScalar(true); }},
        {"false", [] { return zxh::createLogicalScalar(false); }},
        {"'abc'", [] { return zxh::createCharArray(u"abc"); }},
        {"''", [] { return zxh::createCharArray(u""); }},
        {"'it''s'", [] { return zxh::createCharArray(u"it's"); }},
        {"\"abc\"", [] { return zxh::createStringArray(1, 1, {u"abc"}); }},
        {"<missing>", [] { return zxh::createStringArray(1, 1, {std::nullopt}); }},
        {"[\"a\", <missing>] (1x2 string)", [] { return zxh::createStringArray(1, 2, {u"a", std::nullopt}); }},
        {"[1, 2; 3, 4] (2x2 double)", [] { return matrixOf(2, 2, zxDOUBLE_CLASS, {1, 3, 2, 4}); }},
        {"[1, -2] (1x2 int8)", [] { return matrixOf(1, 2, zxINT8_CLASS, {1, -2}); }},
        {"[true; false] (2x1 logical)", [] { return matrixOf(2, 1, zxLOGICAL_CLASS, {1, 0}); }},
        {"[] (0x0 double)", [] { return zxh::createNumericMatrix(0, 0, zxDOUBLE_CLASS); }},
        {"[] (1x0 int32)", [] { return zxh::createNumericMatrix(1, 0, zxINT32_CLASS); }},
        {"[] (2x0x3 double)", [] { return zxh::createNumericArrayND({2, 0, 3}, zxDOUBLE_CLASS); }},
        {"{'a'; 'b'} (2x1 cell)", [] { return cellOf(2, 1, {zxh::createCharArray(u"a"), zxh::createCharArray(u"b")}); }},
        {"{} (0x0 cell)", [] { return matrix::zxCreateCellMatrix(0, 0); }},
        {"{[] (0x0 double), 5 (int32)} (1x2 cell)", [] { return cellOf(1, 2, {nullptr, zxh::createScalarOf<std::int32_t>(5)}); }},
        {"{{1} (1x1 cell)} (1x1 cell)", [] { return cellOf(1, 1, {cellOf(1, 1, {zxh::createDoubleScalar(1)})}); }},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.expected);
        // The Value owns the array from here on, so it stays alive while display() reads the bare
        // pointer.
        Value const v(c.make());
        EXPECT_EQ(display(v.get()), c.expected);
    }
}

// {{...{1}...}}: cells nested up to 200 deep are shown; deeper ones are
// refused with a script error, not by a recursion as deep as the cells.
TEST(ScriptDisplay, CellsNestedTooDeeplyAreRefused) {
    auto nested = [](std::size_t cells) {
        Value v(zxh::createDoubleScalar(1));
        // release() takes the inner array away from v before v is assigned the new cell; otherwise
        // v would still own what now lies inside that cell. nested(0) is the plain number 1.
        for (std::size_t i = 0; i < cells; ++i) v = Value(cellOf(1, 1, {v.release()}));
        return v;
    };
    auto const shown = [](std::size_t cells) {
        std::string text = "1";
        for (std::size_t i = 0; i < cells; ++i) text = "{" + text + "} (1x1 cell)";
        return text;
    };
    // 200 is the last depth shown and 201 the first refused, so the two together pin the limit
    // itself.
    EXPECT_EQ(display(nested(200).get()), shown(200));
    for (std::size_t cells : {201, 100000}) {
        SCOPED_TRACE(cells);
        Value const v = nested(cells);
        try {
            display(v.get());
            ADD_FAILURE() << "displayed";
        } catch (...) {
            EXPECT_EQ(errorLine(std::current_exception()),
                      "error: velk-host:display: cells nested more than 200 deep are not displayed");
        }
    }
}

// An error shows a value whole while it is short, else its head, its size
// and its class: built from the head alone, however large or deep the value.
TEST(ScriptDisplay, ErrorsShowTheHeadOfALargeValue) {
    auto nested = [](std::size_t cells) {
        Value v(zxh::createDoubleScalar(1));
        for (std::size_t i = 0; i < cells; ++i) v = Value(cellOf(1, 1, {v.release()}));
        return v;
    };
    // Each of the 30 emoji is a surrogate pair in UTF-16 and four bytes in UTF-8: the error
    // reports 60 char elements, while the head is measured in bytes of the shown text.
    std::u16string const smiles = [] {
        std::u16string s;
        for (int i = 0; i < 30; ++i) s += u"\U0001F600";
        return s;
    }();
    struct Case {
        char const* name;
        std::string expected;
        std::function<Value()> make;
    };
    // The head is 40 bytes of the displayed text, opening quote or bracket included. 38 letters
    // and two quotes make exactly 40 and are shown whole; a longer text keeps the quote and 39
    // letters. The cut takes no notice of elements, so the row of cells stops after a comma,
    // before its space.
    Case const cases[] = {
        {"a short value, whole", "[1, 2; 3, 4] (2x2 double)", [] { return Value(matrixOf(2, 2, zxDOUBLE_CLASS, {1, 3, 2, 4})); }},
        {"a text of exactly the head's length, whole", "'" + std::string(38, 'a') + "'",
         [] { return Value(zxh::createCharArray(std::u16string(38, u'a'))); }},
        {"a large matrix", "[0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, ... (1000x1000 double)",
         [] { return Value(zxh::createNumericMatrix(1000, 1000, zxDOUBLE_CLASS)); }},
        {"a text of ten million characters", "'" + std::string(39, 'a') + "... (1x10000000 char)",
         [] { return Value(zxh::createCharArray(std::u16string(10000000, u'a'))); }},
        {"a string of a million characters", "\"" + std::string(39, 'b') + "... (1x1 string)",
         [] { return Value(zxh::createStringArray(1, 1, {std::u16string(1000000, u'b')})); }},
        {"a text cut between characters, not inside one", "'" + [] {
             std::string s;
             // The quote and nine emoji take 1 + 9 * 4 = 37 bytes; a tenth would end at 41, past
             // the head, so the cut falls before it.
             for (int i = 0; i < 9; ++i) s += "\xF0\x9F\x98\x80";
             return s;
         }() + "... (1x60 char)",
         [&] { return Value(zxh::createCharArray(smiles)); }},
        {"cells nested a hundred thousand deep", std::string(40, '{') + "... (1x1 cell)", [&] { return nested(100000); }},
        {"a row of many cells", "{'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x',... (1x100000 cell)", [] {
             std::vector<zxArray*> texts;
             for (int i = 0; i < 100000; ++i) texts.push_back(zxh::createCharArray(u"x"));
             return Value(cellOf(1, 100000, texts));
         }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Value const v = c.make();
        // Unlike display(), which throws for the nest 100000 deep, displayInError must return a
        // text for it, so that an error about such a value can still be built.
        EXPECT_EQ(displayInError(v.get()), c.expected);
    }
}

TEST(ScriptDisplay, ErrorsShowIdentifierAndText) {
    // The parameter's type is deduced, so the copy is thrown as exactly the type given, even one
    // that is no exception class, such as the int 42.
    auto lineOf = [](auto const& thrown) {
        try {
            throw thrown;
        } catch (...) {
            return errorLine(std::current_exception());
        }
    };
    // A standard exception shows its type name where the others show an identifier; a
    // ScriptError's short identifier gets the prefix velk-host: instead.
    EXPECT_EQ(lineOf(std::out_of_range("index 9")), "error: std::out_of_range: index 9");
    EXPECT_EQ(lineOf(ScriptError("undefined", "'nope' is not known")), "error: velk-host:undefined: 'nope' is not known");
    velk::EHostError const host(velk::HostMsgID("noSuchClass", "velk_factory.Nope"));
    EXPECT_EQ(lineOf(host), "error: VELK:host:noSuchClass: " + std::string(host.what()));
    // A refusal that quotes a name holding a NUL is shown whole, past the NUL.
    std::string const nul(1, '\0');
    // nul is a std::string of length one because a NUL inside a literal would end the text when it
    // converts from a char pointer.
    EXPECT_EQ(lineOf(velk::EHostError(velk::HostMsgID("UnknownClass", "There is no class 't" + nul + "x'."))),
              "error: VELK:host:UnknownClass: There is no class 't" + nul + "x'.");
    EXPECT_EQ(lineOf(foundation::core::except::bad_alloc()), "error: VOPSAL:nomem: Out of memory.");
    EXPECT_EQ(lineOf(42), "error: unknown: an exception of unknown type");
}

}  // namespace
}  // namespace velk_host::cli
