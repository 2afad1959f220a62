// String helpers: host values to text and string collections, collections to
// new host cells, and the members of the host string array type.
#include <velk/factory/errors.hpp>
#include <velk/factory/host_strings.hpp>

#include <fl/i18n.hpp>
#include <velk_host/runtime.hpp>
#include <zx/host_arrays.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fx = foundation::core::except;
namespace hz = velk_host::zx;
using resource_core::MsgArgument;
using velk_host::Value;
using namespace matrix;

// Leak check around each test: SetUp stores the live array and buffer counts and TearDown expects
// the same numbers. A test's local Values are gone by then, so an array still counted is one that
// nobody freed. StringCollections inherits the check for every table case.
class Strings : public ::testing::Test {
protected:
    void SetUp() override {
        // Called for its effect alone; the runtime exists before the first counts are read.
        velk_host::Runtime::instance();
        arrays_ = hz::liveArrays();
        buffers_ = hz::liveBuffers();
    }
    // Nothing the helpers made is left behind.
    void TearDown() override {
        EXPECT_EQ(hz::liveArrays(), arrays_);
        EXPECT_EQ(hz::liveBuffers(), buffers_);
    }
    std::size_t arrays_ = 0;
    std::size_t buffers_ = 0;
};

// Builds a 1-by-n cell by calling one maker per element. The arrays are made during this call and
// not when a maker is created, so table cases can hold makers without holding host arrays. A maker
// that returns null leaves its element empty.
Value cellOf(std::vector<std::function<zxArray*()>> const& elements) {
    Value cell(zxCreateCellMatrix(1, elements.size()));
    for (std::size_t i = 0; i < elements.size(); ++i)
        if (zxArray* e = elements[i]()) zxSetCell(cell.get(), i, e);
    return cell;
}
// The text is captured by copy, so the maker can outlive the argument it was built from.
std::function<zxArray*()> chars(std::u16string const& t) {
    return [t] { return hz::createCharArray(t); };
}
std::function<zxArray*()> number(double v) {
    return [v] { return hz::createDoubleScalar(v); };
}
std::function<zxArray*()> nothing() {
    return [] { return static_cast<zxArray*>(nullptr); };
}

// What a collection reader gives: the texts, or an error (key and arguments).
struct Outcome {
    // Compared only when the reader returns; after an exception the texts are not looked at.
    std::vector<std::u16string> texts;
    std::string errorKey;  // empty: no error
    // must_be_string carries the zero-based index of the offending element as a 64-bit unsigned
    // number, and no_duplicates carries the repeated text.
    std::vector<MsgArgument> errorArguments;
};
Outcome texts(std::vector<std::u16string> t) { return {std::move(t), {}, {}}; }
Outcome error(std::string key, std::vector<MsgArgument> args = {}) { return {{}, std::move(key), std::move(args)}; }

// input is a function because every test that takes the case builds its own host value, inside the
// fixture's leak check.
struct CollectionCase {
    // Becomes the last part of the test name, so it must be unique and hold only letters, digits
    // and underscores.
    char const* name;
    std::function<Value()> input;
    Outcome vector;  // both vector readers (UTF-8 as the UTF-8 of these texts)
    Outcome set;     // texts in set order
};

// The rules these rows fix: a missing element of a string array is skipped, but an empty element
// of a cell is an error. Vectors keep repeated texts and sets refuse them. Sets order by code
// unit, so "Zeta" (Z is 0x5A) comes before "alpha" (a is 0x61), which comes before "zeta". A bare
// char array is not a collection, while a string scalar counts as one text.
std::vector<CollectionCase> const kCollectionCases = {
    {"Null", [] { return Value(); }, texts({}), texts({})},
    {"StringArrayWithMissingMiddle",
     [] { return Value(hz::createStringArray(1, 3, {u"one", std::nullopt, u"three"})); }, texts({u"one", u"three"}),
     texts({u"one", u"three"})},
    {"StringArrayAllMissing", [] { return Value(hz::createStringArray(2, 1, {std::nullopt, std::nullopt})); },
     texts({}), texts({})},
    {"StringArrayScalar", [] { return Value::string(u"abc"); }, texts({u"abc"}), texts({u"abc"})},
    {"StringArrayRepeated", [] { return Value(hz::createStringArray(1, 2, {u"b", u"b"})); }, texts({u"b", u"b"}),
     error("no_duplicates", {std::u16string(u"b")})},
    {"OneCharArrayCell", [] { return cellOf({chars(u"solo")}); }, texts({u"solo"}), texts({u"solo"})},
    {"CellOutOfOrder", [] { return cellOf({chars(u"zeta"), chars(u"Zeta"), chars(u"alpha")}); },
     texts({u"zeta", u"Zeta", u"alpha"}), texts({u"Zeta", u"alpha", u"zeta"})},
    {"CellRepeated", [] { return cellOf({chars(u"x"), chars(u"y"), chars(u"x")}); }, texts({u"x", u"y", u"x"}),
     error("no_duplicates", {std::u16string(u"x")})},
    {"CellNonAscii", [] { return cellOf({chars(u"d\u00e9j\u00e0"), chars(u"\u20ac")}); },
     texts({u"d\u00e9j\u00e0", u"\u20ac"}), texts({u"d\u00e9j\u00e0", u"\u20ac"})},
    {"CellNumberSecond", [] { return cellOf({chars(u"a"), number(3)}); },
     error("must_be_string", {std::uint64_t{1}}), error("must_be_string", {std::uint64_t{1}})},
    {"CellOnlyElementEmpty", [] { return cellOf({nothing()}); }, error("must_be_string", {std::uint64_t{0}}),
     error("must_be_string", {std::uint64_t{0}})},
    {"CellNestedCell", [] { return cellOf({chars(u"a"), chars(u"b"), [] { return zxCreateCellMatrix(0, 0); }}); },
     error("must_be_string", {std::uint64_t{2}}), error("must_be_string", {std::uint64_t{2}})},
    {"EmptyCell", [] { return Value(zxCreateCellMatrix(0, 0)); }, texts({}), texts({})},
    {"CellEmptyText", [] { return cellOf({chars(u"")}); }, texts({u""}), texts({u""})},
    {"CharArray", [] { return Value::chars("abc"); }, error("must_be_cell_array"), error("must_be_cell_array")},
    {"Number", [] { return Value::number(1); }, error("must_be_cell_array"), error("must_be_cell_array")},
    {"Logical", [] { return Value::logical(true); }, error("must_be_cell_array"), error("must_be_cell_array")},
};

// Runs read() and checks the outcome against expected (texts compared as UTF-16).
template <class Read>
void expectOutcome(Read read, Outcome const& expected) {
    // The counter is global and Utf16Vector calls this function twice, so without the reset the
    // second error would be counted as 2.
    hz::resetLegacyErrors();
    try {
        std::vector<std::u16string> got = read();
        // Reached only when read() returned, so a case that expects an error fails here for want
        // of an exception.
        EXPECT_TRUE(expected.errorKey.empty()) << "expected " << expected.errorKey;
        EXPECT_EQ(got, expected.texts);
    } catch (fx::IMsgIDException const& e) {
        EXPECT_EQ(e.GetBaseMsgID().component(), "velk_factory:velk_factory");
        // A case that expects texts has an empty key, so an unexpected error fails on this
        // comparison. Exceptions of other types pass through to the test framework, which reports
        // them as failures.
        EXPECT_EQ(e.GetBaseMsgID().key(), expected.errorKey);
        EXPECT_EQ(e.GetBaseMsgID().arguments(), expected.errorArguments);
        EXPECT_EQ(hz::legacyErrorCount(), 1u) << "the legacy path sees every collection error";
    }
}

// Found by the test framework through the namespace of CollectionCase; it prints the case name
// where the default would dump the bytes of the struct.
void PrintTo(CollectionCase const& c, std::ostream* os) { *os << c.name; }

// Strings already derives from ::testing::Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class StringCollections : public Strings, public ::testing::WithParamInterface<CollectionCase> {};

// Both reads borrow the array that `in` owns, so the first must leave it unchanged for the second
// to give the same outcome.
TEST_P(StringCollections, Utf16Vector) {
    Value const in = GetParam().input();
    expectOutcome([&] { return velk::factory::extractU16StringVector(in.get()); }, GetParam().vector);
    // The slot form reads the same value.
    expectOutcome([&] { return velk::factory::extractU16StringVector(velk::COSValue::fromArray(in.get())); },
                  GetParam().vector);
}

TEST_P(StringCollections, Utf8Vector) {
    Value const in = GetParam().input();
    expectOutcome(
        [&] {
            // The UTF-8 texts are converted back to UTF-16 so that one expected column serves both
            // vector readers. The reader is called inside the lambda, where expectOutcome can
            // catch what it throws.
            std::vector<std::u16string> asUtf16;
            for (std::string const& s : velk::factory::extractStdStringVector(in.get()))
                asUtf16.push_back(fl::i18n::to_ustring(s));
            return asUtf16;
        },
        GetParam().vector);
}

TEST_P(StringCollections, Utf16Set) {
    Value const in = GetParam().input();
    expectOutcome(
        [&] {
            std::set<std::u16string> const set = velk::factory::extractU16StringSet(in.get());
            // Copied in iteration order, so the comparison checks the order of the set as well as
            // its content.
            return std::vector<std::u16string>(set.begin(), set.end());
        },
        GetParam().set);
}

// Gives names such as All/StringCollections.Utf16Vector/Null.
INSTANTIATE_TEST_SUITE_P(All, StringCollections, ::testing::ValuesIn(kCollectionCases),
                         [](auto const& info) { return std::string(info.param.name); });

// Compares literal UTF-8 bytes, without the conversion back that the table test makes. U+00E9 is
// one UTF-16 unit and two bytes; U+1F600 is a surrogate pair and must come out as one four-byte
// sequence, not as two encoded halves.
TEST_F(Strings, Utf8VectorConvertsEachStringArrayText) {
    Value const in(hz::createStringArray(1, 2, {u"\u00e9", u"\U0001F600"}));
    EXPECT_EQ(velk::factory::extractStdStringVector(in.get()),
              (std::vector<std::string>{"\xc3\xa9", "\xf0\x9f\x98\x80"}));
}

// ---------------------------------------------------------------------------
// Single texts and string arrays

TEST_F(Strings, ExtractStringReadsCharArraysAndStringScalars) {
    EXPECT_EQ(velk::factory::extractString(Value::chars16(u"h\u00e9llo").get()), u"h\u00e9llo");
    EXPECT_EQ(velk::factory::extractString(Value::string(u"str").get()), u"str");
    // An empty char array is a valid empty text, not an error.
    EXPECT_EQ(velk::factory::extractString(Value::chars("").get()), u"");
}

TEST_F(Strings, ExtractStdStringGivesUtf8) {
    Value const v = Value::chars16(u"\u20ac5");
    // The literal is split because a hex escape takes every hex digit that follows: written
    // together, "\xac5" would be a single escape.
    EXPECT_EQ(velk::factory::extractStdString(v.get()), "\xe2\x82\xac" "5");
    EXPECT_EQ(velk::factory::extractStdString(velk::COSValue::fromArray(v.get())), "\xe2\x82\xac" "5");
}

TEST_F(Strings, IsStringVectorAnswersForStringArraysOnly) {
    EXPECT_TRUE(velk::factory::isStringVector(Value::string(u"a").get()));
    // The class decides and not the element count: a 0-by-0 string array still answers true.
    EXPECT_TRUE(velk::factory::isStringVector(Value(hz::createStringArray(0, 0, {})).get()));
    // False although extractString reads a char array, so this predicate does not tell whether a
    // value can be read as text.
    EXPECT_FALSE(velk::factory::isStringVector(Value::chars("a").get()));
    EXPECT_FALSE(velk::factory::isStringVector(Value(zxCreateCellMatrix(0, 0)).get()));
    EXPECT_FALSE(velk::factory::isStringVector(Value::number(1).get()));
}

TEST_F(Strings, ExtractFromStringVectorSkipsMissingElements) {
    // Only the missing element goes. The empty text is a value of its own and stays, so four
    // elements give three texts.
    Value const in(hz::createStringArray(2, 2, {u"a", std::nullopt, u"", u"d"}));
    EXPECT_EQ(velk::factory::extractFromStringVector(in.get()), (std::vector<std::u16string>{u"a", u"", u"d"}));
}

// ---------------------------------------------------------------------------
// createStringCell

template <class Collection>
void expectCell(zxArray* cell, Collection const& strings) {
    // Takes ownership before the first check, because a failing ASSERT returns early and the cell
    // must be freed on that path too.
    Value const owned(cell);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(hz::className(cell), "cell");
    // Always a column: n texts give n-by-1, and an empty collection gives 0-by-1 rather than
    // 0-by-0.
    EXPECT_EQ(hz::dimensions(cell), (std::vector<std::uint64_t>{strings.size(), 1}));
    std::size_t i = 0;
    for (auto const& s : strings) {
        zxArray* e = hz::cellElement(cell, i++);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(hz::className(e), "char");
        // Chosen at compile time by the collection's element type: UTF-8 texts are converted
        // before comparing, since the char arrays hold UTF-16.
        if constexpr (std::is_same_v<std::decay_t<decltype(s)>, std::string>)
            EXPECT_EQ(hz::charText(e), fl::i18n::to_ustring(s));
        else
            EXPECT_EQ(hz::charText(e), s);
    }
}

TEST_F(Strings, CreateStringCellShapes) {
    expectCell(velk::factory::createStringCell(std::vector<std::string>{}), std::vector<std::string>{});
    // Repeated texts are written as they are; duplicates matter only when a set is read.
    expectCell(velk::factory::createStringCell(std::vector<std::string>{"b", "\xc3\xa9", "b"}),
               std::vector<std::string>{"b", "\xc3\xa9", "b"});
    expectCell(velk::factory::createStringCell(std::vector<std::u16string>{}), std::vector<std::u16string>{});
    expectCell(velk::factory::createStringCell(std::vector<std::u16string>{u"z", u"\u20ac"}),
               std::vector<std::u16string>{u"z", u"\u20ac"});
    std::set<std::u16string> const set{u"zeta", u"alpha"};
    expectCell(velk::factory::createStringCell(set), std::vector<std::u16string>{u"alpha", u"zeta"});
    expectCell(velk::factory::createStringCell(std::set<std::u16string>{}), std::set<std::u16string>{});
}

TEST_F(Strings, CreateStringCellSlotFormsConsumeAndStore) {
    // One slot serves all three calls. expectCell frees the array it takes from the slot, so the
    // next call must store over the old pointer without releasing it again.
    velk::COSValue out;
    std::vector<std::string> v{"x", "y"};
    velk::factory::createStringCell(std::move(v), out);
    expectCell(out.array(), std::vector<std::string>{"x", "y"});

    velk::factory::createStringCell(std::vector<std::u16string>{}, out);
    expectCell(out.array(), std::vector<std::u16string>{});

    velk::factory::createStringCell(std::set<std::u16string>{u"b", u"a"}, out);
    expectCell(out.array(), std::vector<std::u16string>{u"a", u"b"});
}

// The 1-by-2 input comes back as 2-by-1: the set carries texts only, so the shape and order of the
// original cell are lost.
TEST_F(Strings, SetWrittenBackIsSortedTwoByOne) {
    Value const in = cellOf({chars(u"b"), chars(u"a")});
    std::set<std::u16string> const set = velk::factory::extractU16StringSet(in.get());
    expectCell(velk::factory::createStringCell(set), std::vector<std::u16string>{u"a", u"b"});
}

// ---------------------------------------------------------------------------
// The host string array's exported members

using StringArray = Tavenholt::String::String;
using Tavenholt::String::StringElement;
using Tavenholt::String::StringElementPtr;

TEST(StringArrayMembers, PushBackGrowsTheFirstDimensionAndTakesThePointer) {
    // On the heap because the last release() deletes the object. The count starts at zero, so
    // addRef() makes the test the first holder.
    auto* array = new StringArray();
    array->addRef();
    EXPECT_TRUE(array->isEmptyArray());
    // A new array has no dimensions at all, not 0-by-0; the first push_back gives it two.
    EXPECT_EQ(array->getDimensionsSpan().size(), 0u);
    StringElementPtr element(new StringElement(u"a"));
    array->push_back(element);
    // A null pointer stands for a missing element and still counts towards the size.
    array->push_back(StringElementPtr());
    // One reference is held by the local pointer and one by the array.
    EXPECT_EQ(element->refCount.load(), 2u);
    EXPECT_EQ(array->getNumberOfElements(), 2u);
    auto dims = array->getDimensionsSpan();
    EXPECT_EQ(std::vector<std::uint64_t>(dims.begin(), dims.end()), (std::vector<std::uint64_t>{2, 1}));
    EXPECT_EQ((*array)[0], u"a");
    array->release();  // frees the array, which releases its element pointers
    EXPECT_EQ(element->refCount.load(), 1u);
}

TEST(StringArrayMembers, ResizeSetsCountAndTrimsThenPadsDimensions) {
    struct Case {
        std::vector<std::uint64_t> sizes;
        std::uint64_t count;
        std::vector<std::uint64_t> dims;
    };
    // The count is the product of the sizes, so an empty list gives 1 and {2, 0} gives 0. Trailing
    // ones are dropped until two dimensions remain, as in {4, 1, 1} to {4, 1}, and shorter lists
    // are padded with ones. A leading one stays.
    for (Case const& c : std::vector<Case>{{{2, 3}, 6, {2, 3}},
                                           {{4, 1, 1}, 4, {4, 1}},
                                           {{}, 1, {1, 1}},
                                           {{1, 1, 1}, 1, {1, 1}},
                                           {{2, 0}, 0, {2, 0}},
                                           {{1, 2, 3}, 6, {1, 2, 3}}}) {
        // On the stack, so no reference is taken or released here: a release() down to zero would
        // delete it.
        StringArray array;
        // One element is there before the resize, so index 1 is the first that the resize itself
        // must have added.
        array.push_back(StringElementPtr(new StringElement(u"kept")));
        array.resize(c.sizes);
        EXPECT_EQ(array.getNumberOfElements(), c.count);
        auto dims = array.getDimensionsSpan();
        EXPECT_EQ(std::vector<std::uint64_t>(dims.begin(), dims.end()), c.dims);
        if (c.count > 1) {
            EXPECT_FALSE(array.elementPtr(1)) << "new elements are missing";
        }
    }
}

// Each variant holds one reference: the count goes from 1 to 2 with the first and to 3 with the
// one from the const overload. Both are gone at the closing brace, which brings it back to 1, and
// the last release() frees the array.
TEST(StringArrayMembers, GetVariantCountsOneReference) {
    auto* array = new StringArray();
    array->addRef();
    {
        auto variant = array->getVariant();
        EXPECT_EQ(array->refCount(), 2u);
        auto const& constArray = *array;
        auto constVariant = constArray.getVariant();
        EXPECT_EQ(array->refCount(), 3u);
        // The variant points at the array itself, not at a copy.
        EXPECT_EQ(std::get<0>(constVariant).get(), array);
    }
    EXPECT_EQ(array->refCount(), 1u);
    array->release();
}

TEST(StringArrayMembers, MissingElementRaisesWithoutTheLegacyPath) {
    StringArray array;
    array.push_back(StringElementPtr());
    hz::resetLegacyErrors();
    try {
        (void)array[0];
        FAIL() << "a missing element was read";
    } catch (fx::IMsgIDException const& e) {
        EXPECT_EQ(e.GetBaseMsgID().component(), "VOPSAL:string");
        EXPECT_EQ(e.GetBaseMsgID().key(), "MissingNotSupported");
    }
    // Unlike the collection readers, which report each error to the legacy path once, element
    // access only throws.
    EXPECT_EQ(hz::legacyErrorCount(), 0u);
}

}  // namespace
