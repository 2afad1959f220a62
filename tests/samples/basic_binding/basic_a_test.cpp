// BasicA from the host: every value kind through its methods and properties,
// object pointers by the untyped registry under the declared class, the
// process-wide construction count, and the errors.
#include "declaration_order.hpp"
#include "sample_fixture.hpp"

#include <zx/host_arrays.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace sample_tests {
namespace {

using velk_host::Value;

// Drives BasicA through the host runtime and checks its declarations, initial values, round trips,
// object identity, counting and errors. Most tests make an object with the fixture's make, write
// with set, which passes one argument to a method, and read with get, which takes a method's first
// output; properties go through rt() directly. Object results are compared as host objects,
// because a native object that still has a host object must come back as that same one. The
// construction count belongs to the whole process, so tests compare it with a value read earlier
// and not with a fixed number.
constexpr char const* kA = "velk_factory.BasicA";
constexpr char const* kB = "velk_factory.BasicB";
using Texts = std::vector<std::u16string>;

class BasicATest : public SampleTest {
protected:
    static Value make(char const* cls = kA) { return SampleTest::make(cls); }
    static Value get(Value const& a, char const* method) { return firstOutput(a, method); }
    static void set(Value const& a, char const* method, Value const& v) { rt().callMethod(a, method, {v}); }
    // The method is static, so reading the count needs no object and does not change the number it
    // reads.
    static std::int64_t count() { return rt().callStatic(kA, "count", {}).outputs.at(0).toInt64(); }
    // The raw output slot of a getter.
    static velk::COSValue rawResult(Value const& a, char const* method) {
        // Invokes the method on the slot of a and returns the output slot as it was written,
        // before it becomes an array, so a test can see how a narrow type was widened.
        return invokeByName(kA, method, 1, {slotOf(a)}).out[0];
    }
};

TEST_F(BasicATest, ClassesAndSignatures) {
    ClassRow const classes[] = {
        {kA, "BasicA", "The data type testing class of the basic implementation", false, {}},
        {kB, "BasicB", "The collection testing class of the basic implementation", false, {}},
        {"velk_factory.BasicTree", "BasicTree", "A simple tree implementation used to test NULL things", false, {}},
    };
    for (auto const& row : classes) host_test::expectClass(row);

    // The receiver is declared as the first input: a getter has the inputs {this} and a setter
    // {this, p0}, while the constructor and the static "count" have none.
    Arg const self{kA, "this"};
    auto in = [](char const* type) { return Arg{type, "p0"}; };
    auto out = [](char const* type) { return std::vector<Arg>{{type, "result"}}; };
    MethodRow const rows[] = {
        {kA, "getBool", false, {self}, out("logical scalar")},
        {kA, "setBool", false, {self, in("logical scalar")}, {}},
        {kA, "getChar", false, {self}, out("char")},
        {kA, "setChar", false, {self, in("char")}, {}},
        {kA, "getInt", false, {self}, out("int32 scalar")},
        {kA, "setInt", false, {self, in("int32 scalar")}, {}},
        {kA, "getFloat", false, {self}, out("single scalar")},
        {kA, "setFloat", false, {self, in("single scalar")}, {}},
        {kA, "getDouble", false, {self}, out("double scalar")},
        {kA, "setDouble", false, {self, in("double scalar")}, {}},
        {kA, "getA", false, {self}, out(kA)},
        {kA, "setA", false, {self, in(kA)}, {}},
        {kA, "getB", false, {self}, out(kB)},
        {kA, "setB", false, {self, in(kB)}, {}},
        {kA, "setStringConstRef", false, {self, in("char")}, {}},
        {kA, "setCharPtr", false, {self, in("char")}, {}},
        {kA, "getCharPtr", false, {self}, out("char")},
        {kA, "getStringCollection", false, {self}, out("VelkFactoryString vector")},
        {kA, "setStringCollection", false, {self, in("VelkFactoryString vector")}, {}},
        {kA, "getString", false, {self}, out("char")},
        {kA, "getUString", false, {self}, out("VelkFactoryString scalar")},
        {kA, "BasicA", false, {}, out(kA)},
        {kA, "count", true, {}, out("int32 scalar")},
    };
    for (auto const& row : rows) expectMethod(row);
    // Two method objects under one name, the text form first.
    auto const overloads = declaredMethods(kA, "setUStringConstRef");
    // The two overloads differ only in the type of p0, so the argument's class selects between
    // them: a text reaches the first and an int32 the second. The assertion guards both indexes
    // below.
    ASSERT_EQ(overloads.size(), 2u);
    host_test::expectMethodIs(overloads[0], {kA, "setUStringConstRef", false, {self, in("VelkFactoryString scalar")}, {}});
    host_test::expectMethodIs(overloads[1], {kA, "setUStringConstRef", false, {self, in("int32 scalar")}, {}});

    // The object properties report the host object they hold.
    PropertyRow const properties[] = {
        {kA, "boolProp", "logical scalar"},  {kA, "charProp", "char"},
        {kA, "intProp", "int32 scalar"},     {kA, "floatProp", "single scalar"},
        {kA, "doubleProp", "double scalar"}, {kA, "aProp", kA, 0, 0, true},
        {kA, "bProp", kB, 0, 0, true},       {kA, "stringProp", "char"},
        {kA, "ustringProp", "VelkFactoryString scalar"},
    };
    for (auto const& row : properties) expectProperty(row);
}

// The 23 methods, the nine properties, then the constructor and "count".
TEST_F(BasicATest, DeclarationsComeInTheirOrder) {
    // The overloaded setUStringConstRef stands twice, so the 23 methods have 22 different names.
    // The comparison is exact, which makes a declaration that is added, dropped or moved in the
    // binding fail here.
    std::vector<std::string> const expected{
        "getBool", "setBool", "getChar", "setChar", "getInt", "setInt", "getFloat", "setFloat", "getDouble",
        "setDouble", "getA", "setA", "getB", "setB", "setStringConstRef", "setCharPtr", "getCharPtr",
        "getStringCollection", "setStringCollection", "getString", "setUStringConstRef", "setUStringConstRef",
        "getUString", "property boolProp", "property charProp", "property intProp", "property floatProp",
        "property doubleProp", "property aProp", "property bProp", "property stringProp", "property ustringProp",
        "ctor", "count"};
    EXPECT_EQ(host_test::declarationOrder(kA), expected);
}

TEST_F(BasicATest, ANewObjectHoldsItsInitialValues) {
    Value const a = make();
    EXPECT_EQ(get(a, "getBool").toDouble(), 0);
    // The NUL character goes out as an empty char array and not as an array of one element.
    EXPECT_EQ(get(a, "getChar").numberOfElements(), 0u);  // the character 0
    EXPECT_EQ(get(a, "getInt").toInt64(), 0);
    EXPECT_EQ(get(a, "getFloat").toDouble(), 0);
    EXPECT_EQ(get(a, "getDouble").toDouble(), 0);
    // A null object pointer goes out as an empty array that still carries the declared class.
    EXPECT_TRUE(isEmptyOf(get(a, "getA"), kA));
    EXPECT_TRUE(isEmptyOf(get(a, "getB"), kB));
    for (char const* text : {"getString", "getUString", "getCharPtr"}) EXPECT_EQ(get(a, text).text(), "") << text;
    Value const strings = get(a, "getStringCollection");
    // An empty list keeps its column shape, 0 by 1 and not 0 by 0.
    EXPECT_EQ(velk_host::zx::dimensions(strings.get()), (std::vector<std::uint64_t>{0, 1}));

    EXPECT_EQ(rt().getProperty(a, "boolProp").toDouble(), 0);
    EXPECT_EQ(rt().getProperty(a, "charProp").numberOfElements(), 0u);
    for (char const* number : {"intProp", "floatProp", "doubleProp"}) EXPECT_EQ(rt().getProperty(a, number).toDouble(), 0);
    EXPECT_TRUE(isEmptyOf(rt().getProperty(a, "aProp"), kA));
    EXPECT_TRUE(isEmptyOf(rt().getProperty(a, "bProp"), kB));
    EXPECT_EQ(rt().getProperty(a, "stringProp").text(), "");
    EXPECT_EQ(rt().getProperty(a, "ustringProp").text(), "");
}

// Each value written through a setter (or its property) reads back through
// the getter and the property alike.
TEST_F(BasicATest, ValuesRoundTrip) {
    struct Row {
        char const* what;
        char const* setter;
        char const* getter;
        char const* property;  // null: none
        Value in;
        // Decides which comparison a row uses. The text can't decide it, since an empty text is
        // itself an expected value in some rows.
        std::optional<double> number;  // a number, or else
        std::string text;              // a text
    };
    // Some rows change the value on its way in: 2 becomes a logical 1, 0.1 through a float reads
    // back as 0.10000000149011612, "xyz" leaves its first character, and the five characters of
    // "ab", NUL, "cd" end at "ab". The last two rows pass an int32 to setUStringConstRef and so
    // reach its other overload, where 3 gives "!!!" and 0 gives an empty text.
    std::vector<Row> const rows = {
        {"true from 2", "setBool", "getBool", "boolProp", Value::number(2), 1, {}},
        {"false", "setBool", "getBool", "boolProp", Value::logical(false), 0, {}},
        {"a negative int", "setInt", "getInt", "intProp", Value::of<std::int32_t>(-5), -5, {}},
        {"0.1 as a float", "setFloat", "getFloat", "floatProp", Value::number(0.1), 0.10000000149011612, {}},
        {"0.1 as a double", "setDouble", "getDouble", "doubleProp", Value::number(0.1), 0.1, {}},
        {"the first of three characters", "setChar", "getChar", "charProp", Value::chars("xyz"), std::nullopt, "x"},
        {"no character", "setChar", "getChar", "charProp", Value::chars(""), std::nullopt, ""},
        {"a text", "setStringConstRef", "getString", "stringProp", Value::chars("h\xc3\xa9llo"), std::nullopt, "h\xc3\xa9llo"},
        {"a text up to its NUL", "setStringConstRef", "getString", "stringProp", Value::chars16(std::u16string(u"ab\0cd", 5)), std::nullopt, "ab"},
        {"a C text", "setCharPtr", "getCharPtr", nullptr, Value::chars("abc"), std::nullopt, "abc"},
        {"a C text up to its NUL", "setCharPtr", "getCharPtr", nullptr, Value::chars16(std::u16string(u"ab\0cd", 5)), std::nullopt, "ab"},
        {"a Unicode text", "setUStringConstRef", "getUString", "ustringProp", Value::chars16(u"\u00fcn\u00ef"), std::nullopt,
         "\xc3\xbcn\xc3\xaf"},
        {"a Unicode text up to its NUL", "setUStringConstRef", "getUString", "ustringProp",
         Value::chars16(std::u16string(u"ab\0cd", 5)), std::nullopt, "ab"},
        {"three marks", "setUStringConstRef", "getUString", nullptr, Value::of<std::int32_t>(3), std::nullopt, "!!!"},
        {"no marks", "setUStringConstRef", "getUString", nullptr, Value::of<std::int32_t>(0), std::nullopt, ""},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        auto check = [&](Value const& v) {
            if (row.number)
                EXPECT_EQ(v.toDouble(), *row.number);
            else
                EXPECT_EQ(v.text(), row.text);
        };
        Value const a = make();
        set(a, row.setter, row.in);
        check(get(a, row.getter));
        // The C text has no property, and the mark rows pass a number where ustringProp is
        // declared as a text, so these rows end with the getter.
        if (!row.property) continue;
        check(rt().getProperty(a, row.property));
        // A second object, because a already holds the value: what the getter returns from b can
        // only have come through the property.
        Value const b = make();
        rt().setProperty(b, row.property, row.in);
        check(get(b, row.getter));
    }
}

TEST_F(BasicATest, ResultsTravelAsTheirSlotTypes) {
    Value const a = make();
    set(a, "setInt", Value::of<std::int32_t>(-7));
    // The slot of an int32 result is read as 64 bits. Filled with zeros above the low half it
    // would give 4294967289 instead of -7.
    EXPECT_EQ(rawResult(a, "getInt").as<std::int64_t>(), -7);  // sign-extended
    set(a, "setFloat", Value::number(0.1));
    // The method returns a float, yet its slot holds a double. The expected number is 0.1f
    // widened, which differs from the double 0.1.
    EXPECT_EQ(rawResult(a, "getFloat").as<double>(), static_cast<double>(0.1f));  // widened
    set(a, "setBool", Value::number(-3));
    // Any nonzero input is true, and the raw slot must be exactly 1, with no trace of the -3 or of
    // stray upper bits.
    EXPECT_EQ(rawResult(a, "getBool").raw(), 1u);
}

TEST_F(BasicATest, TheTextFieldsAreSeparate) {
    Value const a = make();
    set(a, "setStringConstRef", Value::chars("string"));
    set(a, "setCharPtr", Value::chars("pointer"));
    // Both reads come after both writes. With one shared field the later "pointer" would show up
    // here as well.
    EXPECT_EQ(get(a, "getString").text(), "string");
    EXPECT_EQ(get(a, "getCharPtr").text(), "pointer");
    EXPECT_EQ(rt().getProperty(a, "stringProp").text(), "string");
}

TEST_F(BasicATest, StringCollectionsKeepOrderAndRepeats) {
    Value const a = make();
    set(a, "setStringCollection", textCell({u"A", u"B", u"A"}));
    Value const strings = get(a, "getStringCollection");
    // Three texts in, three out: the repeated "A" is not merged, as it would be in a set.
    EXPECT_EQ(velk_host::zx::dimensions(strings.get()), (std::vector<std::uint64_t>{3, 1}));
    EXPECT_EQ(cellTexts(strings), (Texts{u"A", u"B", u"A"}));
    set(a, "setStringCollection", Value(velk_host::zx::createStringArray(1, 2, {u"x", u"y"})));
    // The setter replaces the list and does not append: nothing of "A", "B", "A" is left. It takes
    // a string array as well as a cell, and a row as well as a column.
    EXPECT_EQ(cellTexts(get(a, "getStringCollection")), (Texts{u"x", u"y"}));
    set(a, "setStringCollection", cellOf(0, 1, {}));
    EXPECT_EQ(velk_host::zx::dimensions(get(a, "getStringCollection").get()), (std::vector<std::uint64_t>{0, 1}));
}

TEST_F(BasicATest, ANegativeMarkCountIsALengthError) {
    Value const a = make();
    set(a, "setUStringConstRef", Value::chars("kept"));
    // Stays empty when nothing is thrown, so the one comparison below covers a missing exception
    // as well as a wrong message. An exception of another type is not caught here and fails the
    // test by itself.
    std::string what;
    try {
        set(a, "setUStringConstRef", Value::of<std::int32_t>(-1));
    } catch (std::length_error const& e) {
        what = e.what();
    }
    EXPECT_EQ(what, "string too long");
    // The failed call must not have touched the text stored before it.
    EXPECT_EQ(get(a, "getUString").text(), "kept");
}

TEST_F(BasicATest, ObjectPointersComeBackAsTheSameHostObjects) {
    Value const a = make();
    Value const other = make();
    Value const b = make(kB);
    struct Row {
        char const* setter;
        char const* getter;
        char const* property;
        char const* cls;
        // A reference, not a copy: the trace below compares its address with that of a to mark the
        // row in which a is set into itself. The Values referred to outlive the loop.
        Value const& value;
    };
    for (Row const& row : {Row{"setA", "getA", "aProp", kA, other}, Row{"setA", "getA", "aProp", kA, a},
                           Row{"setB", "getB", "bProp", kB, b}}) {
        SCOPED_TRACE(std::string(row.setter) + (&row.value == &a ? " itself" : ""));
        set(a, row.setter, row.value);
        // Comparing host objects is stricter than comparing native pointers: a second host object
        // made for the same native one would fail.
        EXPECT_EQ(hostObject(get(a, row.getter)), hostObject(row.value));
        EXPECT_EQ(hostObject(rt().getProperty(a, row.property)), hostObject(row.value));
        set(a, row.setter, Value::emptyObjects(row.cls));
        EXPECT_TRUE(isEmptyOf(get(a, row.getter), row.cls));
        // The pointer was cleared just before, so the object that the getter returns next can only
        // have come from this property write.
        rt().setProperty(a, row.property, row.value);
        EXPECT_EQ(hostObject(get(a, row.getter)), hostObject(row.value));
        rt().setProperty(a, row.property, Value::emptyObjects(row.cls));
        EXPECT_TRUE(isEmptyOf(rt().getProperty(a, row.property), row.cls));
    }
}

// The host's release only unbinds: the object stays with its values, and the
// next announcement binds it to a new host object.  Released while the
// required context is not active, the entry stays but names no host object,
// so the same holds.
TEST_F(BasicATest, AReleasedObjectComesBackInANewHostObject) {
    for (bool const contextActive : {true, false}) {
        SCOPED_TRACE(contextActive ? "context active" : "context inactive");
        Value const a = make();
        Value other = make();
        set(other, "setInt", Value::of<std::int32_t>(42));
        set(a, "setA", other);
        void* const native = other.nativePointer(kA);
        // Read while other is still bound, as the base for the drop by one that the release must
        // cause.
        std::size_t const instances = rt().counters().liveInstances;
        rt().setRequiredContextActive(contextActive);
        // Drops the test's only handle on the host object. The BasicA inside stays reachable
        // through the pointer that a holds.
        other = Value();
        // Switched back on before getA, so that only the release runs without the context.
        rt().setRequiredContextActive(true);
        // Without this check a host object that was never released could simply be handed out
        // again, and the test would prove nothing.
        EXPECT_EQ(rt().counters().liveInstances, instances - 1);
        Value const again = get(a, "getA");
        EXPECT_EQ(again.className(), kA);
        // The same native address and the stored 42 show that the object itself came back. A newly
        // constructed BasicA would hold 0.
        EXPECT_EQ(again.nativePointer(kA), native);
        EXPECT_EQ(get(again, "getInt").toInt64(), 42);
        // A second read must find the binding that the first one made and not create a third host
        // object.
        EXPECT_EQ(hostObject(get(a, "getA")), hostObject(again));
        EXPECT_TRUE(dumpLists(hostObject(again)));
    }
}

TEST_F(BasicATest, CountGrowsWithEveryConstructionInEveryVvm) {
    std::int64_t const before = count();
    Value a = make();
    // The result is dropped at once, yet its construction counts.
    make();
    EXPECT_EQ(count(), before + 2);
    a = Value();
    EXPECT_EQ(count(), before + 2);  // never falls
    // BasicB reports the same counter, and constructing the BasicB for this call does not raise
    // it.
    EXPECT_EQ(get(make(kB), "instances").toInt64(), before + 2);

    int const mine = rt().currentVvm();
    int const other = rt().createVvm();
    rt().switchVvm(other);
    // The module is initialized for each VVM, so the new one needs its own call before make can
    // construct the class.
    rt().initializeModule();
    make();
    // The count goes on from the two objects of the first VVM. A counter kept for each VVM would
    // have started again.
    EXPECT_EQ(count(), before + 3);
    // Back to the first VVM before the other is destroyed, so the current VVM is not the one that
    // goes.
    rt().switchVvm(mine);
    rt().destroyVvm(other);
    EXPECT_EQ(count(), before + 3);
}

TEST_F(BasicATest, ArgumentErrorsComeBeforeTheMissingObject) {
    Value const a = make();
    set(a, "setStringCollection", textCell({u"kept"}));
    struct Row {
        char const* what;
        Value value;
        char const* key;
        std::vector<resource_core::MsgArgument> arguments;
    };
    // The argument of the second row is the zero-based index of the bad element: in the cell {"a",
    // 2} the number sits at 1.
    std::vector<Row> const rows = {
        {"a double", Value::number(1), "must_be_cell_array", {}},
        {"a number at 1", cellOf(2, 1, {velk_host::zx::createCharArray(u"a"), velk_host::zx::createDoubleScalar(2)}),
         "must_be_string", {std::uint64_t{1}}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        // The same list error is expected from a live object and from an empty array. This pins
        // the order: the argument is converted first, and only then is the receiver looked at.
        for (Value const& object : {a, Value::emptyObjects(kA)}) {
            host_test::expectFrameworkError(
                [&] { rt().callMethod(object, "setStringCollection", {row.value}, unchecked()); }, row.key,
                row.arguments);
        }
        // In the second row element 0 is a good text, so this also shows that a list failing
        // halfway is not stored in part.
        EXPECT_EQ(cellTexts(get(a, "getStringCollection")), Texts{u"kept"});
    }
    // With no bad argument in the way, the missing receiver is what gets reported.
    for (char const* getter : {"getInt", "getString", "getA"})
        expectNullSelf([&] { rt().callMethod(Value::emptyObjects(kA), getter, {}, unchecked()); });
    expectNullSelf([&] { rt().callMethod(Value::emptyObjects(kA), "setInt", {Value::of<std::int32_t>(1)}, unchecked()); });
    // An object that was never constructed raises the same error as an empty array.
    expectNullSelf([&] { rt().callMethod(unconstructed(kA), "getInt", {}); });
}

TEST_F(BasicATest, OutputCounts) {
    Value const a = make();
    set(a, "setInt", Value::of<std::int32_t>(9));
    // A request for 0 outputs still delivers the value and reports a count of 1, whereas the count
    // of -1 below comes back unchanged.
    auto const none = rt().callMethod(a, "getInt", {}, outputs(0));
    EXPECT_EQ(none.nOut, 1);
    EXPECT_EQ(none.outputs.at(0).toInt64(), 9);
    // Taken while none still holds its output, so that array is in both counts.
    std::size_t const arrays = rt().counters().liveArrays;
    auto const negative = rt().callMethod(a, "getString", {}, outputs(-1));
    EXPECT_EQ(negative.nOut, -1);
    // The getter produces a text, but nothing may stay allocated for a caller that takes no
    // output.
    EXPECT_EQ(rt().counters().liveArrays, arrays);
}

}  // namespace
}  // namespace sample_tests
