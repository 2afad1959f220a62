// The string data types: their answers, compare, equality, byte sizes, copies,
// conversions both ways, pattern matching and the once-per-VVM registration.
#include <velk/factory/data_types.hpp>
#include <velk/factory/errors.hpp>

#include "host_test_support.hpp"

#include <velk/interned.hpp>
#include <velk_host/runtime.hpp>
#include <zx/host_arrays.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace {

namespace fx = foundation::core::except;
namespace hz = velk_host::zx;
using velk::COSValue;
using velk::internal::makeInterned;
using velk_host::Runtime;
using velk_host::Value;
using namespace matrix;

// Registration ids of the two types. Each is the key that getType looks up and the target id that
// getConversion pairs with "any", and each must equal what the type's getName answers.
char const* const kScalar = "VelkFactoryString scalar";
char const* const kVector = "VelkFactoryString vector";

// The Value goes on owning the array: no test destroys a slot. A temporary Value passed in here
// lives to the end of the full expression, which covers the call that reads the slot.
COSValue slot(Value const& v) { return COSValue::fromArray(v.get()); }

// Makes an N-by-1 cell with one char array per text. The elements are handed to the cell and not
// destroyed here.
Value cellOf(std::vector<std::u16string> const& texts) {
    Value cell(zxCreateCellMatrix(texts.size(), 1));
    for (std::size_t i = 0; i < texts.size(); ++i) zxSetCell(cell.get(), i, hz::createCharArray(texts[i]));
    return cell;
}

using host_test::thrownKey;

// Runs the tests in a VVM of their own, with the types registered.
class StringDataTypes : public host_test::FreshVvmTest {
protected:
    // The base runs first so that the types are registered in the test's own VVM. Each lookup is
    // asserted, because a fatal failure in SetUp keeps the test body from running with a null
    // pointer.
    void SetUp() override {
        FreshVvmTest::SetUp();
        velk::factory::detail::initStringDataTypes();
        scalar_ = velk::COSTypeRepository::getType(makeInterned(kScalar));
        vector_ = velk::COSTypeRepository::getType(makeInterned(kVector));
        ASSERT_NE(scalar_, nullptr);
        ASSERT_NE(vector_, nullptr);
        // One conversion object serves both directions: convert takes a host value to the type,
        // and convertBack returns it.
        toScalar_ = velk::COSTypeRepository::getConversion(makeInterned("any"), makeInterned(kScalar));
        toVector_ = velk::COSTypeRepository::getConversion(makeInterned("any"), makeInterned(kVector));
        ASSERT_NE(toScalar_, nullptr);
        ASSERT_NE(toVector_, nullptr);
        // Counted last, so that arrays which registration or the lookups leave alive belong to the
        // baseline and are not reported as leaks.
        arrays_ = hz::liveArrays();
    }
    // The test body's locals are gone by now, so a higher count means that a result of copyValue,
    // convert or convertBack was not destroyed. The count is read before the base tears down the
    // VVM, which could change it.
    void TearDown() override {
        EXPECT_EQ(hz::liveArrays(), arrays_) << "a value was left behind";
        FreshVvmTest::TearDown();
    }

    std::size_t arrays_ = 0;
    // These pointers are borrowed: the types and conversions go with their VVM, so no test deletes
    // them.
    velk::COSDataType* scalar_ = nullptr;
    velk::COSDataType* vector_ = nullptr;
    velk::COSTypeConversion* toScalar_ = nullptr;
    velk::COSTypeConversion* toVector_ = nullptr;
};

TEST_F(StringDataTypes, AnswerTheirNamesAndKinds) {
    EXPECT_STREQ(scalar_->getName(), kScalar);
    EXPECT_STREQ(scalar_->getNativeTypeName(), "fl::ustring");
    EXPECT_STREQ(vector_->getName(), kVector);
    EXPECT_STREQ(vector_->getNativeTypeName(), "std::vector<fl::ustring>");
    for (velk::COSDataType* t : {scalar_, vector_}) {
        EXPECT_EQ(t->getKind(), 7);
        EXPECT_STREQ(t->getCategory(), "Fundamental");
        EXPECT_EQ(t->getSubKind(), 0);
        EXPECT_EQ(t->keyOperations(), velk::OverloadsKeyOperationsNo);
    }
    // Pattern matching is a further interface of the scalar type, reached by a cast from the
    // COSDataType pointer.
    EXPECT_NE(dynamic_cast<velk::factory::VelkFactoryString*>(scalar_), nullptr);
    EXPECT_NE(dynamic_cast<velk::RegexpComparison*>(scalar_), nullptr);
    EXPECT_NE(dynamic_cast<velk::factory::VelkFactoryStringVector*>(vector_), nullptr);
}

// compare answers -1, 0 or 1 for two texts, and 2 when exactly one side has no value: unequal, but
// without an order. No value also differs from empty text, which is a value.
TEST_F(StringDataTypes, ScalarCompareAndIsEqual) {
    struct Case {
        // Makers instead of values: both sides are built afresh for each case, so two equal texts
        // sit in separate arrays and equality has to come from their content.
        std::function<Value()> a, b;
        int compare;
        bool equal;
    };
    // The inner lambda copies t, because the outer call's parameter is gone by the time a case
    // runs.
    auto text = [](std::u16string t) { return [t] { return Value::chars16(t); }; };
    auto none = [] { return Value(); };
    // When one text is a prefix of the other, the longer is greater: "abc" against "ab" gives 1.
    // U+FFFF is 65535 as an unsigned unit and sorts after "a" (97); as a signed 16-bit number it
    // would be -1 and sort before it. The last case mixes a string scalar with a char array: the
    // class does not count, only the text.
    std::vector<Case> const cases = {
        {none, none, 0, true},
        {none, text(u"a"), 2, false},
        {text(u"a"), none, 2, false},
        {none, text(u""), 2, false},
        {text(u"abc"), text(u"abc"), 0, true},
        {text(u"abc"), text(u"ab"), 1, false},
        {text(u"ab"), text(u"abc"), -1, false},
        {text(u"a"), text(u"b"), -1, false},
        {text(u"b"), text(u"a"), 1, false},
        {text(u"\uFFFF"), text(u"a"), 1, false},  // code units compare unsigned
        {text(u""), text(u""), 0, true},
        {[] { return Value::string(u"same"); }, text(u"same"), 0, true},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        Value const a = cases[i].a(), b = cases[i].b();
        EXPECT_EQ(scalar_->compare(slot(a), slot(b)), cases[i].compare) << "case " << i;
        EXPECT_EQ(scalar_->isEqual(slot(a), slot(b)), cases[i].equal) << "case " << i;
    }
}

// Vectors have equality but no order: compare answers 0 or 2. {a, b} against {b, a} gives 2,
// although the first elements alone would order as -1, and a different length gives 2 as well.
TEST_F(StringDataTypes, VectorCompareAndIsEqual) {
    Value const ab = cellOf({u"a", u"b"});
    Value const ba = cellOf({u"b", u"a"});
    // A 1-by-2 string array against the 2-by-1 cell above: they are equal because the texts match
    // in sequence, whatever the container's class or shape.
    Value const abStrings(hz::createStringArray(1, 2, {u"a", u"b"}));
    Value const abc = cellOf({u"a", u"b", u"c"});
    Value const none;
    EXPECT_TRUE(vector_->isEqual(slot(ab), slot(abStrings)));
    EXPECT_EQ(vector_->compare(slot(ab), slot(abStrings)), 0);
    EXPECT_FALSE(vector_->isEqual(slot(ab), slot(ba)));
    EXPECT_EQ(vector_->compare(slot(ab), slot(ba)), 2);
    EXPECT_EQ(vector_->compare(slot(ab), slot(abc)), 2);
    EXPECT_TRUE(vector_->isEqual(slot(none), slot(none)));
    EXPECT_EQ(vector_->compare(slot(none), slot(none)), 0);
    EXPECT_FALSE(vector_->isEqual(slot(none), slot(ab)));
    EXPECT_EQ(vector_->compare(slot(ab), slot(none)), 2);

    // A char array is a valid scalar but not a vector, so it is refused even though it holds text.
    Value const chars = Value::chars("ab");
    EXPECT_EQ(thrownKey([&] { vector_->isEqual(slot(chars), slot(ab)); }), "must_be_cell_array");
    // Element 0 is valid and the bad cell is the second operand, so the error can only come from
    // checking the later elements of both sides.
    Value const badCell = [] {
        Value c(zxCreateCellMatrix(2, 1));
        zxSetCell(c.get(), 0, hz::createCharArray(u"a"));
        zxSetCell(c.get(), 1, hz::createDoubleScalar(2));
        return c;
    }();
    EXPECT_EQ(thrownKey([&] { vector_->compare(slot(ab), slot(badCell)); }), "must_be_string");
}

// A text takes two bytes per code unit plus one unit more: "abc" is (3 + 1) * 2 = 8 and "" is 2,
// while no value is 0. A vector is the sum of its elements: "a" and "bb" give 4 + 6 = 10.
TEST_F(StringDataTypes, ValueByteSizes) {
    EXPECT_EQ(scalar_->getValueByteSize(slot(Value())), 0u);
    EXPECT_EQ(scalar_->getValueByteSize(slot(Value::chars("abc"))), 8u);
    EXPECT_EQ(scalar_->getValueByteSize(slot(Value::chars(""))), 2u);
    EXPECT_EQ(vector_->getValueByteSize(slot(Value())), 0u);
    EXPECT_EQ(vector_->getValueByteSize(slot(cellOf({u"a", u"bb"}))), 10u);
    // The missing string in the middle adds nothing, not even the 2 bytes of an empty text: 4 + 0
    // + 6 = 10.
    EXPECT_EQ(vector_->getValueByteSize(slot(Value(hz::createStringArray(1, 3, {u"a", std::nullopt, u"bb"})))),
              10u);
    EXPECT_EQ(vector_->getValueByteSize(slot(Value(zxCreateCellMatrix(0, 1)))), 0u);
    EXPECT_EQ(thrownKey([&] { vector_->getValueByteSize(slot(Value::number(1))); }), "must_be_cell_array");
}

// The caller owns what copyValue returns and gives it back through destroyValue. Both accept no
// value, and copying it yields no value.
TEST_F(StringDataTypes, CopyAndDestroyValues) {
    for (velk::COSDataType* t : {scalar_, vector_}) {
        EXPECT_EQ(t->copyValue(COSValue()).array(), nullptr);
        Value const original = t == scalar_ ? Value::chars("copy me") : cellOf({u"x", u"y"});
        COSValue const copy = t->copyValue(slot(original));
        ASSERT_NE(copy.array(), nullptr);
        EXPECT_NE(copy.array(), original.get());
        EXPECT_TRUE(t->isEqual(copy, slot(original)));
        // A cell refers to element arrays of its own, so a new outer array is not enough: the
        // elements must be new too, or the copy would still depend on the original.
        if (t == vector_) {
            EXPECT_NE(hz::cellElement(copy.array(), 0), hz::cellElement(original.get(), 0)) << "deep";
        }
        t->destroyValue(copy);  // TearDown checks that it went
        t->destroyValue(COSValue());
    }
}

// The first argument is the text and the second the pattern. A match may start anywhere: "w.r"
// finds "wor" inside "world", but "^world" fails because "world" starts at offset 6.
TEST_F(StringDataTypes, MatchesARegularExpressionSomewhereInTheText) {
    auto* regexp = dynamic_cast<velk::RegexpComparison*>(scalar_);
    ASSERT_NE(regexp, nullptr);
    Value const text = Value::chars("hello world");
    EXPECT_TRUE(regexp->matches(slot(text), slot(Value::chars("o w"))));
    EXPECT_TRUE(regexp->matches(slot(text), slot(Value::chars("w.r"))));
    EXPECT_FALSE(regexp->matches(slot(text), slot(Value::chars("^world"))));
    EXPECT_FALSE(regexp->matches(slot(text), slot(Value::chars("World"))));  // case-sensitive
    EXPECT_TRUE(regexp->matches(slot(Value::string(u"abc")), slot(Value::string(u"b"))));
}

// No value converts to no value. Accepted text comes back as an array that the caller must
// destroy, or the count in TearDown is off.
TEST_F(StringDataTypes, ConvertToScalar) {
    EXPECT_EQ(toScalar_->convert(COSValue()).array(), nullptr);
    for (Value const& ok : {Value::chars("txt"), Value::string(u"txt")}) {
        COSValue const converted = toScalar_->convert(slot(ok));
        ASSERT_NE(converted.array(), nullptr);
        EXPECT_TRUE(scalar_->isEqual(converted, slot(Value::chars("txt"))));
        destroyArray(converted.array());
    }
    // A cell is refused even when it holds a single text: the conversion does not unwrap it.
    for (Value const& bad : {Value::number(1), Value::logical(false), cellOf({u"a"})}) {
        // Reset for each input, so that the count of 1 below belongs to this refusal alone.
        hz::resetLegacyErrors();
        try {
            toScalar_->convert(slot(bad));
            // ADD_FAILURE, unlike FAIL, does not leave the test, so the remaining inputs are still
            // tried.
            ADD_FAILURE() << "converted " << bad.className();
        } catch (fx::IMsgIDException const& e) {
            EXPECT_EQ(e.GetBaseMsgID().component(), "VOPSAL:class");
            EXPECT_EQ(e.GetBaseMsgID().key(), "RequireString");
            EXPECT_EQ(hz::legacyErrorCount(), 1u);
            EXPECT_EQ(hz::lastLegacyErrorId(), "VOPSAL:class:RequireString");
        }
    }
}

TEST_F(StringDataTypes, ConvertToVector) {
    EXPECT_EQ(toVector_->convert(COSValue()).array(), nullptr);
    // A 0-by-0 cell is a vector without elements, not a missing value: it must convert to a real
    // array, whereas the null slot above stays null.
    for (Value const& ok : {cellOf({u"a"}), Value(hz::createStringArray(1, 1, {u"a"})), Value(zxCreateCellMatrix(0, 0))}) {
        COSValue const converted = toVector_->convert(slot(ok));
        ASSERT_NE(converted.array(), nullptr);
        EXPECT_TRUE(vector_->isEqual(converted, slot(ok)));
        destroyArray(converted.array());
    }
    // A single text is not taken as a vector of one.
    for (Value const& bad : {Value::chars("a"), Value::number(1)}) {
        hz::resetLegacyErrors();
        EXPECT_EQ(thrownKey([&] { toVector_->convert(slot(bad)); }), "must_be_cell_array") << bad.className();
        EXPECT_EQ(hz::legacyErrorCount(), 1u);
    }
}

// Going back, no value does not stay null: the scalar gives an empty char array and the vector a
// 0-by-0 cell. A null slot therefore does not survive convertBack as null.
TEST_F(StringDataTypes, ConvertBack) {
    COSValue const emptyText = toScalar_->convertBack(COSValue());
    EXPECT_EQ(hz::className(emptyText.array()), "char");
    EXPECT_TRUE(hz::isEmpty(emptyText.array()));
    destroyArray(emptyText.array());

    COSValue const emptyCell = toVector_->convertBack(COSValue());
    EXPECT_EQ(hz::className(emptyCell.array()), "cell");
    // The parentheses are needed: the preprocessor does not treat braces as grouping, so the comma
    // in {0, 0} would split the macro's arguments.
    EXPECT_EQ(hz::dimensions(emptyCell.array()), (std::vector<std::uint64_t>{0, 0}));
    destroyArray(emptyCell.array());

    Value const text = Value::chars("back");
    COSValue const back = toScalar_->convertBack(slot(text));
    EXPECT_EQ(hz::charText(back.array()), u"back");
    destroyArray(back.array());
    Value const cell = cellOf({u"p", u"q"});
    COSValue const cellBack = toVector_->convertBack(slot(cell));
    EXPECT_TRUE(vector_->isEqual(cellBack, slot(cell)));
    destroyArray(cellBack.array());
}

// ---------------------------------------------------------------------------
// Registration

TEST(StringDataTypeRegistration, OncePerVvm) {
    Runtime& rt = Runtime::instance();
    int const previous = rt.currentVvm();
    int const first = rt.createVvm();
    int const second = rt.createVvm();

    rt.switchVvm(first);
    // auto makes a copy, so this stays a snapshot while the counters move on.
    auto const before = rt.counters();
    EXPECT_EQ(velk::COSTypeRepository::getType(makeInterned(kScalar)), nullptr);
    velk::factory::detail::initStringDataTypes();
    auto const after = rt.counters();
    EXPECT_EQ(after.liveDataTypes, before.liveDataTypes + 2);
    EXPECT_EQ(after.liveConversions, before.liveConversions + 2);
    velk::factory::detail::initStringDataTypes();  // a second call registers nothing
    EXPECT_EQ(rt.counters().liveDataTypes, after.liveDataTypes);
    EXPECT_EQ(rt.counters().liveConversions, after.liveConversions);

    rt.switchVvm(second);  // another VVM gets its own
    EXPECT_EQ(velk::COSTypeRepository::getType(makeInterned(kVector)), nullptr);
    velk::factory::detail::initStringDataTypes();
    EXPECT_NE(velk::COSTypeRepository::getType(makeInterned(kVector)), nullptr);
    // The counters span all VVMs: the first one's types are still alive, so the second's add to
    // them, four above the start.
    EXPECT_EQ(rt.counters().liveDataTypes, after.liveDataTypes + 2);

    // Leave the new VVMs before destroying them, so that the current one is never the one going
    // away.
    rt.switchVvm(previous);
    rt.destroyVvm(first);
    rt.destroyVvm(second);
    EXPECT_EQ(rt.counters().liveDataTypes, before.liveDataTypes) << "the host frees the types with the VVM";
    EXPECT_EQ(rt.counters().liveConversions, before.liveConversions);
}

TEST(StringDataTypeRegistration, OncePerProcessWithoutPerVvmStorage) {
    Runtime& rt = Runtime::instance();
    int const previous = rt.currentVvm();
    // Without the per-VVM storage, the record that the types are registered belongs to the
    // process, so this test's outcome depends on what ran before it.
    rt.setUsingUSM(false);
    int const first = rt.createVvm();
    int const second = rt.createVvm();

    rt.switchVvm(first);
    std::size_t const before = rt.counters().liveDataTypes;
    velk::factory::detail::initStringDataTypes();
    std::size_t const registered = rt.counters().liveDataTypes - before;
    // 2 when this is the process's first registration without the storage
    // (always so when the test runs alone); 0 when it was done before.
    EXPECT_TRUE(registered == 2 || registered == 0) << registered;
    // With 0 registered, the types went to a VVM that was current earlier, so this one cannot be
    // expected to know them.
    if (registered == 2) {
        EXPECT_NE(velk::COSTypeRepository::getType(makeInterned(kScalar)), nullptr);
    }
    velk::factory::detail::initStringDataTypes();

    // The contrast with OncePerVvm: a new VVM gains no types here, because the record is already
    // made.
    rt.switchVvm(second);
    std::size_t const beforeSecond = rt.counters().liveDataTypes;
    velk::factory::detail::initStringDataTypes();
    EXPECT_EQ(rt.counters().liveDataTypes, beforeSecond) << "the process-wide record is made once";

    rt.switchVvm(previous);
    // The Runtime is a single instance shared with the other tests, so the setting must be put
    // back.
    rt.setUsingUSM(true);
    rt.destroyVvm(first);
    rt.destroyVvm(second);
}

}  // namespace
