// VelkFactoryBuiltInTester from the host: its registration, every row
// through its property, its getter and its setter (by value and by const
// reference) at the limits of its width, the conversions of characters and
// texts, the output-count rules and the missing object.
#include "declaration_order.hpp"
#include "recording_class.hpp"
#include "sample_fixture.hpp"

#include "builtin_types/builtin_tester.hpp"

#include <velk_host/interning_log.hpp>

#include <velk/cos.hpp>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace sample_tests {
namespace {

using velk_host::Value;

// Serves as class ID, constructor name, type name of "this" and key of the native pointer, so the
// checks below hold only while all of these are the same text.
constexpr char const* kTester = "VelkFactoryBuiltInTester";

// The rows in registration order, with the host type of each.
struct RowType {
    // Used bare as the property's name and behind "get" or "set" as the method's name.
    char const* name;
    // Host type name expected in the signatures. Several tests also compare it with "char" to
    // decide whether a row takes a text or a number.
    char const* type;
};
// The order is part of what is tested: the registration tests build their expected lists by
// walking this table, so a row added, moved or dropped in the tester needs the same change here.
constexpr RowType kRows[] = {
    {"CString", "char"},          {"Char", "char"},
    {"CharCref", "char"},         {"Short", "int16 scalar"},
    {"ShortCref", "int16 scalar"}, {"Int", "int32 scalar"},
    {"IntCref", "int32 scalar"},  {"Long", "int32 scalar"},
    {"LongCref", "int32 scalar"}, {"Huge", "int64 scalar"},
    {"HugeCref", "int64 scalar"}, {"Uchar", "uint8 scalar"},
    {"UcharCref", "uint8 scalar"}, {"Ushort", "uint16 scalar"},
    {"UshortCref", "uint16 scalar"}, {"Uint", "uint32 scalar"},
    {"UintCref", "uint32 scalar"}, {"Ulong", "uint32 scalar"},
    {"UlongCref", "uint32 scalar"}, {"Uhuge", "uint64 scalar"},
    {"UhugeCref", "uint64 scalar"}, {"Double", "double scalar"},
    {"DoubleCref", "double scalar"}, {"Single", "single scalar"},
    {"SingleCref", "single scalar"}, {"String", "char"},
    {"StringCref", "char"},       {"CString1", "char"},
    {"CString2", "char"},         {"CString3", "char"},
};

// Reaches the rows by name, so one loop can cover a row's methods and its property. The helpers
// are static and hold nothing between calls, and the tester under test is passed in each time.
class TesterTest : public SampleTest {
protected:
    static Value make() { return SampleTest::make(kTester); }

    static Value get(Value const& t, std::string const& p) { return rt().callMethod(t, "get" + p, {}).outputs.at(0); }
    static void set(Value const& t, std::string const& p, Value const& v) { rt().callMethod(t, "set" + p, {v}); }
    static velk::COSPropInfo* property(std::string const& p) {
        // A null result becomes an exception that names the row, so callers can use the returned
        // pointer without a check of their own.
        velk::COSPropInfo* found = rt().findProperty(kTester, p);
        if (!found) throw std::runtime_error("no property " + p);
        return found;
    }

    // Every way to read the rows given: their getters and their properties.
    static std::vector<Value> readAll(Value const& t, std::vector<std::string> const& rows) {
        // Gives two values per row, the getter's first and then the property's: {"Int", "IntCref"}
        // yields four. Callers compare them all with one expected value, so rows passed together
        // must share one stored value.
        std::vector<Value> values;
        for (std::string const& p : rows) {
            values.push_back(get(t, p));
            values.push_back(rt().getProperty(t, p));
        }
        return values;
    }
    // Every way to write the rows given: their setters and their properties.
    struct Writer {
        // Label for the failure trace, such as "setInt" or "property Int".
        std::string what;
        // Takes the tester first, then the value to write.
        std::function<void(Value const&, Value const&)> write;
    };
    static std::vector<Writer> writers(std::vector<std::string> const& rows) {
        std::vector<Writer> result;
        for (std::string const& p : rows) {
            // The row's name is captured by copy: the writers are called after this loop, when the
            // vector passed in may be a temporary that is already gone.
            result.push_back({"set" + p, [p](Value const& t, Value const& v) { set(t, p, v); }});
            result.push_back({"property " + p, [p](Value const& t, Value const& v) { rt().setProperty(t, p, v); }});
        }
        return result;
    }
};

// The method and property names as the host lists them, in order.
std::vector<std::string> listed(char const* kind) {
    // Picks the names out of the host's text description. With kind "method", a line starting "
    // method getInt" gives "getInt": the prefix is cut off and the name ends at the first blank or
    // colon, or at the end of the line if there is neither.
    std::vector<std::string> names;
    std::istringstream lines(rt().describe(kTester));
    std::string line;
    std::string const prefix = std::string("  ") + kind + " ";
    while (std::getline(lines, line)) {
        // Searching backwards from position 0 can match only at the start of the line, so the
        // kind's word further along in another line is not taken for a declaration.
        if (line.rfind(prefix, 0) != 0) continue;
        std::string name = line.substr(prefix.size());
        names.push_back(name.substr(0, name.find_first_of(" :")));
    }
    return names;
}

// ---------------------------------------------------------------------------
// Registration

TEST_F(TesterTest, IsATopLevelHandleClassOutsideThePackage) {
    // Found by its bare name. The same name behind the package prefix must find nothing, which
    // shows that the class is registered outside the package and not under both names.
    velk::COSClass* cls = rt().findClass(kTester);
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->getClassID().str(), kTester);
    EXPECT_EQ(rt().findClass("velk_factory.VelkFactoryBuiltInTester"), nullptr);
    host_test::expectClass({kTester, "VelkFactoryBuiltInTester", "Tests all sorts of built-in types", false, {}});
}

TEST_F(TesterTest, DeclaresTheConstructorThenAPropertyAGetterAndASetterPerRow) {
    // Starts with the constructor, which the host lists under the class's own name. With the 30
    // rows the list grows to 61 methods, beside 30 properties.
    std::vector<std::string> methods{kTester};
    std::vector<std::string> properties;
    Arg const self{kTester, "this"};
    expectMethod({kTester, kTester, false, {}, {{kTester, "result"}}});
    for (RowType const& row : kRows) {
        methods.push_back(std::string("get") + row.name);
        methods.push_back(std::string("set") + row.name);
        properties.push_back(row.name);
        // A getter takes the object alone and gives one output, while a setter takes the object
        // and the value "p0" and declares no output at all.
        expectMethod({kTester, std::string("get") + row.name, false, {self}, {{row.type, "result"}}});
        expectMethod({kTester, std::string("set") + row.name, false, {self, {row.type, "p0"}}, {}});
        expectProperty({kTester, row.name, row.type});
        velk::COSPropInfo* p = property(row.name);
        EXPECT_FALSE(p->canContainInterfaces()) << row.name;
    }
    // Comparing whole lists also catches a wrong order and a declaration that belongs to no row,
    // which the checks by name in the loop would pass over.
    EXPECT_EQ(listed("method"), methods);
    EXPECT_EQ(listed("property"), properties);
}

// A setter's type names are interned output first ("void"), then the object's
// and the value's; the signature's parameter names come after.
TEST_F(TesterTest, ASetterInternsItsOutputTypeThenItsInputTypesInOrder) {
    velk_host::interning::Recording interning;
    // Stands in as the class being initialized, so that the declarations land in its lists
    // together with the names interned for each method.
    host_test::RecordingClass cls(kTester, kTester, &interning);
    rt().findClass(kTester)->getClassInfo()->initializeClass(&cls, nullptr);
    std::size_t i = 0;
    while (i < cls.methods.size() && std::strcmp(cls.methods[i]->getName(), "setInt") != 0) ++i;
    // The search stops at the size of the list when there is no "setInt". Ending the test here
    // keeps the index below within range.
    ASSERT_LT(i, cls.methods.size());
    EXPECT_EQ(cls.internedBy[i], (std::vector<std::string>{"void", kTester, "int32 scalar", "this", "p0"}));
}

// The constructor, then per row the property, its getter and its setter.
TEST_F(TesterTest, DeclarationsInterleaveTheRowsPropertyGetterAndSetter) {
    // The lists of the test before are split by kind and cannot show how properties and methods
    // alternate. This one mixes them: "ctor", "property CString", "getCString", "setCString" and
    // so on, 91 entries in all.
    std::vector<std::string> expected{"ctor"};
    for (RowType const& row : kRows) {
        expected.push_back(std::string("property ") + row.name);
        expected.push_back(std::string("get") + row.name);
        expected.push_back(std::string("set") + row.name);
    }
    EXPECT_EQ(host_test::declarationOrder(kTester), expected);
}

// ---------------------------------------------------------------------------
// Start values

TEST_F(TesterTest, ANewTesterReadsItsStartValues) {
    // Nothing is written to this tester, so each read shows what construction alone left behind.
    // Every row is read through its getter and its property.
    Value const t = make();
    for (Value const& v : readAll(t, {"Char", "CharCref"})) EXPECT_EQ(v.text(), "?");
    for (Value const& v : readAll(t, {"Short", "ShortCref", "Int", "IntCref", "Long", "LongCref", "Huge", "HugeCref",
                                       "Uchar", "UcharCref", "Ushort", "UshortCref", "Uint", "UintCref", "Ulong",
                                       "UlongCref", "Uhuge", "UhugeCref"}))
        EXPECT_EQ(v.toInt64(), 0) << v.className();
    // The double holds the float 68.4321 widened, exactly.
    for (Value const& v : readAll(t, {"Double", "DoubleCref", "Single", "SingleCref"}))
        EXPECT_EQ(std::bit_cast<std::uint64_t>(v.toDouble()), 0x40511BA780000000u) << v.className();
    // The bit comparison reads each value as a double and so cannot tell a single from a double.
    // The class name shows that the getter hands out a single.
    EXPECT_EQ(get(t, "Single").className(), "single");
    for (Value const& v : readAll(t, {"String", "StringCref"})) EXPECT_EQ(v.text(), "uninitialized std::string");
    for (Value const& v : readAll(t, {"CString", "CString1", "CString2", "CString3"}))
        EXPECT_EQ(v.text(), "uninitialized char *");
}

// ---------------------------------------------------------------------------
// Numbers: each row and its Cref twin at the limits of the width

template <class V>
struct Number {
    using T = V;
};
// Each of these structs pairs a row's name with the C++ type of its width. The name must match a
// row above that also has a "Cref" twin, since both names are used for lookups.
struct Short : Number<std::int16_t> { static constexpr char const* name = "Short"; };
struct Int : Number<std::int32_t> { static constexpr char const* name = "Int"; };
// A type of fixed width, because the width of a C++ long differs between platforms while this
// row's host type is a 32-bit integer.
struct Long : Number<std::int32_t> { static constexpr char const* name = "Long"; };
struct Huge : Number<std::int64_t> { static constexpr char const* name = "Huge"; };
struct Uchar : Number<std::uint8_t> { static constexpr char const* name = "Uchar"; };
struct Ushort : Number<std::uint16_t> { static constexpr char const* name = "Ushort"; };
struct Uint : Number<std::uint32_t> { static constexpr char const* name = "Uint"; };
struct Ulong : Number<std::uint32_t> { static constexpr char const* name = "Ulong"; };
struct Uhuge : Number<std::uint64_t> { static constexpr char const* name = "Uhuge"; };
struct Double : Number<double> { static constexpr char const* name = "Double"; };
struct Single : Number<float> { static constexpr char const* name = "Single"; };

// Runs its tests once per row type. The helpers turn that type into the row names, the values to
// try and the slot bits expected, so the test bodies need no case for a single type.
template <class Row>
class NumberRowTest : public TesterTest {
protected:
    using T = typename Row::T;
    // For Short this is {"Short", "ShortCref"}, the two rows that read and write the same number.
    static std::vector<std::string> rows() { return {Row::name, std::string(Row::name) + "Cref"}; }
    // Reads through the widest accessor of the type's kind, so the largest unsigned 64-bit value
    // does not pass through a signed one. The cast back to T drops higher bits, which is why the
    // slot's full content has a test of its own.
    static T valueOf(Value const& v) {
        if constexpr (std::is_floating_point_v<T>)
            return static_cast<T>(v.toDouble());
        else if constexpr (std::is_signed_v<T>)
            return static_cast<T>(v.toInt64());
        else
            return static_cast<T>(v.toUInt64());
    }
    // The slot a getter writes: integers widened with their sign, floats as doubles.
    static std::uint64_t slotBits(T v) {
        // Worked values: Short -1 fills the slot with 0xFFFFFFFFFFFFFFFF, Uchar 255 gives 0xFF
        // with zeros above it, and Single 1 gives 0x3FF0000000000000, the bits of the double 1.0.
        if constexpr (std::is_floating_point_v<T>)
            return std::bit_cast<std::uint64_t>(static_cast<double>(v));
        else if constexpr (std::is_signed_v<T>)
            return static_cast<std::uint64_t>(static_cast<std::int64_t>(v));
        else
            return static_cast<std::uint64_t>(v);
    }
    static std::vector<T> limits() {
        using L = std::numeric_limits<T>;
        // For floating types lowest() is the most negative value, where min() would be the
        // smallest positive normal one. For unsigned types it is 0, which then appears twice.
        std::vector<T> values{L::lowest(), L::max(), T(0), T(1)};
        // The trait holds for the floating types too, so -1 is tried for them as well as for the
        // signed integers.
        if constexpr (std::is_signed_v<T>) values.push_back(T(-1));
        if constexpr (std::is_floating_point_v<T>) {
            // The smallest subnormal and the infinities must survive the way through a double and
            // back. NaN is left out because the tests compare with equality, which NaN fails even
            // against itself.
            values.push_back(L::denorm_min());
            values.push_back(L::infinity());
            values.push_back(-L::infinity());
        }
        return values;
    }
};
using NumberRows = ::testing::Types<Short, Int, Long, Huge, Uchar, Ushort, Uint, Ulong, Uhuge, Double, Single>;
// Instantiates every typed test of the fixture for the 11 types listed. A type left out of that
// list is not tested, and nothing reports it.
TYPED_TEST_SUITE(NumberRowTest, NumberRows);

TYPED_TEST(NumberRowTest, EveryFormWritesWhatEveryFormReads) {
    using T = typename TestFixture::T;
    Value const t = TestFixture::make();
    // Crosses every writer with every reader: two rows give four writers and four reads after each
    // write, so a signed integer row with its five limits makes 80 comparisons.
    for (auto const& w : TestFixture::writers(TestFixture::rows())) {
        for (T const v : TestFixture::limits()) {
            SCOPED_TRACE(w.what + " " + std::to_string(v));
            w.write(t, Value::of<T>(v));
            for (Value const& read : TestFixture::readAll(t, TestFixture::rows()))
                EXPECT_EQ(TestFixture::valueOf(read), v);
        }
    }
}

TYPED_TEST(NumberRowTest, GettersWidenTheValueToTheWholeSlot) {
    using T = typename TestFixture::T;
    Value const t = TestFixture::make();
    for (T const v : TestFixture::limits()) {
        // Writes through the plain row only and reads both rows, so the twin must show the same
        // bits.
        TestFixture::set(t, TypeParam::name, Value::of<T>(v));
        for (std::string const& p : TestFixture::rows()) {
            // Calls the method object with raw slots, so that all 64 bits of the output can be
            // checked and not just the value converted from them.
            RawCall const call = invokeByName(kTester, "get" + p, 1, {slotOf(t)});
            EXPECT_EQ(call.nOut, 1);
            EXPECT_EQ(call.out[0].raw(), TestFixture::slotBits(v)) << p << " " << std::to_string(v);
            // The property must fill the slot exactly as the getter does.
            EXPECT_EQ(TestFixture::property(p)->getValue(t.object().get()).raw(), TestFixture::slotBits(v)) << p;
        }
    }
}

TYPED_TEST(NumberRowTest, SettersTakeOnlyTheLowBitsOfTheirWidth) {
    using T = typename TestFixture::T;
    // The body is compiled only for integers narrower than the slot. For the 64-bit and floating
    // rows the test is empty and passes. The condition also keeps the shift below under 64 bits,
    // beyond which it would be undefined.
    if constexpr (sizeof(T) < 8 && std::is_integral_v<T>) {
        Value const t = TestFixture::make();
        // Marks the slot's bits above the type's width: 0xFFFFFFFFFFFF0000 for Short.
        constexpr std::uint64_t high = ~std::uint64_t{0} << (8 * sizeof(T));
        for (T const v : TestFixture::limits()) {
            // Keeps the value in the low bits and sets every bit above them. Short 1 becomes
            // 0xFFFFFFFFFFFF0001, which must still be stored as 1.
            std::uint64_t const bits = (static_cast<std::uint64_t>(v) & ~high) | high | (std::uint64_t{1} << 32);
            for (std::string const& p : TestFixture::rows()) {
                SCOPED_TRACE(p + " " + std::to_string(v));
                invokeByName(kTester, "set" + p, 0, {slotOf(t), velk::COSValue::from<std::uint64_t>(bits)});
                EXPECT_EQ(TestFixture::valueOf(TestFixture::get(t, TypeParam::name)), v);
                // The complement clears the high bits and flips the low ones: for Short 1 the slot
                // holds 0xFFFE, which must read back as -2. A setter that looked at the whole slot
                // would see 65534.
                TestFixture::property(p)->setValue(t.object().get(), velk::COSValue::from<std::uint64_t>(~bits));
                // The cast matters because ~ works on a promoted int: for Uchar 255 it gives -256,
                // and only the cast back to 8 bits makes that 0.
                EXPECT_EQ(TestFixture::valueOf(TestFixture::get(t, TypeParam::name)), static_cast<T>(~v));
            }
        }
    }
}

TEST_F(TesterTest, SinglesRoundAsFloatsAndCrossAsDoubles) {
    Value const t = make();
    // A bare pointer, valid here because t lives to the end of the test.
    velk::COSInterface* const object = t.object().get();
    struct Case {
        // What goes into the slot, in double precision, and below it the float that must be left
        // after storing.
        double written;
        float stored;
    };
    Case const cases[] = {
        {0.1, 0.1f},                                                    // the float nearest to 0.1
        {68.432098388671875, 68.4321f},                                 // the start value comes back exactly
        {1e300, std::numeric_limits<float>::infinity()},                // beyond the range
        {-1e300, -std::numeric_limits<float>::infinity()},
        {1e-50, 0.0f},                                                  // below the smallest float
    };
    for (Case const& c : cases) {
        for (std::string const p : {"Single", "SingleCref"}) {
            SCOPED_TRACE(p + " " + std::to_string(c.written));
            // The slot carries a double even for a single row, so the rounding to float happens on
            // the module's side of the call.
            property(p)->setValue(object, velk::COSValue::from<double>(c.written));
            for (std::string const q : {"Single", "SingleCref"}) {
                // The float nearest to 0.1 is about 0.10000000149 as a double. Comparing in double
                // precision therefore tells a rounded value from one that was kept as 0.1.
                EXPECT_EQ(property(q)->getValue(object).as<double>(), static_cast<double>(c.stored));
                EXPECT_EQ(get(t, q).toDouble(), static_cast<double>(c.stored));
            }
        }
    }
    // NaN stays NaN.
    set(t, "Single", Value::of<float>(std::numeric_limits<float>::quiet_NaN()));
    // Written through one row and read through its twin. It asks isnan because NaN compares
    // unequal to itself.
    EXPECT_TRUE(std::isnan(get(t, "SingleCref").toDouble()));
}

// ---------------------------------------------------------------------------
// Characters and texts

TEST_F(TesterTest, CharactersAreTheFirstByteOfAText) {
    Value const t = make();
    struct Case {
        char const* written;
        char const* read;
    };
    // The character NUL goes to the host as the empty text.
    Case const cases[] = {{"xyz", "x"}, {"a", "a"}, {"", ""}, {"?", "?"}};
    for (auto const& w : writers({"Char", "CharCref"})) {
        // Each case reads differently from the one before it, and the first differs from the start
        // value "?", so a write that did nothing would be noticed.
        for (Case const& c : cases) {
            SCOPED_TRACE(w.what + " '" + c.written + "'");
            w.write(t, Value::chars(c.written));
            for (Value const& v : readAll(t, {"Char", "CharCref"})) EXPECT_EQ(v.text(), c.read);
        }
    }
}

TEST_F(TesterTest, StringsKeepEveryCharacterAndGoOutUpToTheirFirstNul) {
    Value const t = make();
    // Longer than the inline buffer of the common std::string implementations, so a text held on
    // the heap is covered as well.
    std::string const forty(40, 'q');
    for (auto const& w : writers({"String", "StringCref"})) {
        SCOPED_TRACE(w.what);
        w.write(t, Value::chars(forty + "é"));
        for (Value const& v : readAll(t, {"String", "StringCref"})) EXPECT_EQ(v.text(), forty + "é");
        // The length is given because a string built from the bare literal would already end at
        // the NUL and hold only "ab".
        w.write(t, Value::chars(std::string("ab\0cd", 5)));
        for (Value const& v : readAll(t, {"String", "StringCref"})) EXPECT_EQ(v.text(), "ab");
        // Follows a text that was not empty, so characters left over from it would show.
        w.write(t, Value::chars(""));
        for (Value const& v : readAll(t, {"String", "StringCref"})) EXPECT_EQ(v.text(), "");
    }
}

TEST_F(TesterTest, TheFourCStringFormsShareOneCopiedText) {
    Value const t = make();
    std::vector<std::string> const rows{"CString", "CString1", "CString2", "CString3"};
    for (auto const& w : writers(rows)) {
        SCOPED_TRACE(w.what);
        // Counted before the write, so that the check after it covers this one call and not what
        // earlier calls may hold.
        std::size_t const buffers = rt().counters().liveBuffers;
        // The text names its writer, so what is read back cannot be the text of another one.
        w.write(t, Value::chars(w.what + " text"));
        EXPECT_EQ(rt().counters().liveBuffers, buffers);  // the call's buffer is gone: the tester kept a copy
        for (Value const& v : readAll(t, rows)) EXPECT_EQ(v.text(), w.what + " text");
        w.write(t, Value::chars(std::string("ab\0cd", 5)));  // a C string ends at its NUL
        for (Value const& v : readAll(t, rows)) EXPECT_EQ(v.text(), "ab");
    }
}

// A value that gives no text (no array, or an array that is no text) reaches
// no character or C-string form as a missing text: it reads as the empty one.
TEST_F(TesterTest, AMissingTextIsTheEmptyTextForEveryForm) {
    Value const t = make();
    // A number array, not a text. 65 is the character code of "A", so a form that took the number
    // for a character would read "A" and not the empty text.
    Value const number = Value::number(65);
    for (velk::COSValue const missing : {velk::COSValue::fromArray(nullptr), slotOf(number)}) {
        for (std::string const p : {"Char", "CharCref", "CString", "CString1", "CString2", "CString3"}) {
            SCOPED_TRACE(p);
            set(t, p, Value::chars("full"));
            // Hands over the slot raw and so reaches the setter with an array that is null or no
            // text. The row is set to "full" before this and again before the property's turn, so
            // each must do the emptying itself.
            invokeByName(kTester, "set" + p, 0, {slotOf(t), missing});
            EXPECT_EQ(get(t, p).text(), "");
            set(t, p, Value::chars("full"));
            property(p)->setValue(t.object().get(), missing);
            EXPECT_EQ(get(t, p).text(), "");
        }
    }
}

// ---------------------------------------------------------------------------
// Output counts

TEST_F(TesterTest, AGetterWritesOutputZeroOnlyAndAZeroCountBecomesOne) {
    Value const t = make();
    set(t, "Int", Value::of<std::int32_t>(-7));
    struct Case {
        int nOut;
        int nOutAfter;
        bool written;
    };
    // A count of 0 is raised to 1 and the output written, -1 stays and nothing is written, and 2
    // or 3 stay while only output 0 is filled.
    Case const cases[] = {{0, 1, true}, {1, 1, true}, {-1, -1, false}, {2, 2, true}, {3, 3, true}};
    for (Case const& c : cases) {
        for (std::string const p : {"Int", "IntCref"}) {
            SCOPED_TRACE(p + " nOut " + std::to_string(c.nOut));
            RawCall const call = invokeByName(kTester, "get" + p, c.nOut, {slotOf(t)});
            EXPECT_EQ(call.nOut, c.nOutAfter);
            // A slot that is not written reads as 0 here. The stored -7 therefore cannot be
            // mistaken for it.
            EXPECT_EQ(call.out[0].as<std::int64_t>(), c.written ? -7 : 0);
            EXPECT_EQ(call.out[1].raw(), 0u);
            EXPECT_EQ(call.out[2].raw(), 0u);
        }
    }
}

TEST_F(TesterTest, ATextGetterWithANegativeCountMakesNoText) {
    Value const t = make();
    for (std::string const p : {"String", "StringCref", "Char", "CString", "CString3"}) {
        // A getter that made its text first and then found no output to put it in would leave an
        // array alive. The count before and after shows that none is made and left.
        std::size_t const arrays = rt().counters().liveArrays;
        RawCall const call = invokeByName(kTester, "get" + p, -1, {slotOf(t)});
        EXPECT_EQ(call.nOut, -1) << p;
        EXPECT_EQ(call.out[0].array(), nullptr) << p;
        EXPECT_EQ(rt().counters().liveArrays, arrays) << p;
    }
}

TEST_F(TesterTest, SettersLeaveTheCountAndTheOutputsAlone) {
    Value const t = make();
    // Shared by all text rows and kept in a variable that outlives the raw calls using its slot.
    Value const text = Value::chars("x");
    for (int const nOut : {-1, 0, 1, 2}) {
        for (RowType const& row : kRows) {
            bool const isText = std::string(row.type) == "char";
            // The numeric rows get the slot bits of the integer 1, which a Double row reads as a
            // tiny fraction. That does no harm, since only the count and the outputs are checked.
            velk::COSValue const value = isText ? slotOf(text) : velk::COSValue::from<std::int64_t>(1);
            // The outputs are filled with a marker beforehand, so even a setter that wrote a plain
            // zero would be caught.
            RawCall const call = invokeMarked(kTester, std::string("set") + row.name, nOut, {slotOf(t), value});
            EXPECT_EQ(call.nOut, nOut) << row.name;
            for (velk::COSValue const& out : call.out) EXPECT_EQ(out.raw(), kUntouched) << row.name;
        }
    }
}

TEST_F(TesterTest, TheConstructorBindsANewTesterWhateverTheCount) {
    for (int const nOut : {0, -1, 1}) {
        velk::COSClass* cls = rt().findClass(kTester);
        // Follows the host's steps for a constructor call: create the instance, initialize it,
        // wrap it in an array and put that array in output 0. The constructor then binds its new
        // tester to that instance.
        velk::COSInterfacePtr instance = cls->createInstance();
        cls->initializeInstance(instance);
        Value const target(omCreateVELKScalar(instance));
        std::array<velk::COSValue, 1> out{velk::COSValue::fromArray(target.get())};
        int count = nOut;
        velk_host::Runtime::invokeRaw(rt().findMethods(kTester, kTester).at(0), &count, out.data(), 0, nullptr);
        // The same rule as for the getters: only a count of 0 is changed, to 1. Unlike a getter,
        // the constructor does its work for -1 too.
        EXPECT_EQ(count, nOut == 0 ? 1 : nOut);
        EXPECT_EQ(out[0].array(), target.get());  // output 0 is not rewritten
        EXPECT_NE(target.nativePointer(kTester), nullptr);
        EXPECT_EQ(get(target, "Char").text(), "?");  // a later getter finds it
    }
}

// ---------------------------------------------------------------------------
// Ownership: the tester belongs to the native side

TEST_F(TesterTest, ReleasingItsHostObjectKeepsTheTester) {
    // Taken before the tester exists, so the comparison after the block covers its whole bound
    // life.
    std::size_t const retracts = rt().counters().retractCalls;
    VelkFactoryBuiltInTester* tester = nullptr;
    {
        Value const t = make();
        set(t, "Int", Value::of<std::int32_t>(42));
        // The native pointer has to be fetched while the host object lives. Once the block ends,
        // this variable is the test's only way to the tester.
        tester = static_cast<VelkFactoryBuiltInTester*>(t.nativePointer(kTester));
        ASSERT_NE(tester, nullptr);
    }
    // No destructor ran (a destroyed tester detaches itself), and the tester
    // keeps its values (the sanitizer build reports a freed one).
    ASSERT_EQ(rt().counters().retractCalls, retracts);
    // Reads the tester directly, as it no longer has a host object to go through.
    EXPECT_EQ(tester->intValue, 42);
    // Nothing in the module deletes it: native code does, and no host object
    // is told, since none is bound any more.
    std::size_t const told = rt().counters().setValidCalls;
    // The test has to do this itself, or the tester would outlive it. The destructor must retract
    // exactly once, even with no host object bound.
    delete tester;
    EXPECT_EQ(rt().counters().retractCalls, retracts + 1);
    EXPECT_EQ(rt().counters().setValidCalls, told);
}

TEST_F(TesterTest, DeletingTheTesterNativelyDetachesItsHostObject) {
    Value const t = make();
    // Belongs to t, which stays alive after the tester is deleted, so the pointer can still be
    // asked whether the object is valid.
    velk::COSInterface* const object = hostObject(t);
    // Makes sure that the registry names the object while it is bound, since its absence after the
    // deletion would otherwise prove nothing.
    EXPECT_TRUE(dumpLists(object));
    std::size_t const told = rt().counters().setValidCalls;
    delete static_cast<VelkFactoryBuiltInTester*>(t.nativePointer(kTester));
    EXPECT_EQ(rt().counters().setValidCalls, told + 1);  // told once
    EXPECT_FALSE(object->isValid());
    ASSERT_EQ(t.nativePointer(kTester), nullptr);  // (else the calls below would reach a freed tester)
    EXPECT_FALSE(dumpLists(object));
    // The host refuses the detached object; a method object given it finds
    // no tester.
    EXPECT_EQ(thrownKey([&] { get(t, "Int"); }), "InvalidObject");
    // The raw call goes past the host's own check, which gave "InvalidObject" above, and reaches
    // the method object, which reports the null self.
    expectNullSelf([&] { invokeByName(kTester, "getInt", 1, {slotOf(t)}); });
}

// ---------------------------------------------------------------------------
// The missing object

// A setter converts its value before it looks at the object: refused for a
// missing object, it has released the text it took.  (That every method
// refuses a missing object is the sweeps' of registered_members_test.cpp.)
TEST_F(TesterTest, ASetterRefusedForAMissingObjectReleasesItsValue) {
    // An object array of the class with no tester behind it, so the setter fails on the object and
    // not on the type of its argument.
    Value const empty = Value::emptyObjects(kTester);
    Value const text = Value::chars("x");
    for (RowType const& row : kRows) {
        // Only text rows are looked at, since they are the ones that take a text buffer to convert
        // their value.
        if (std::string(row.type) != "char") continue;
        SCOPED_TRACE(row.name);
        std::size_t const buffers = rt().counters().liveBuffers;
        // Declared outside the lambda so that its count can still be read after the exception: it
        // must be 0, not raised to 1.
        RawCall call{0, {}};
        std::string const setter = std::string("set") + row.name;
        expectNullSelf([&] { invokeInto(call, kTester, setter, {slotOf(empty), slotOf(text)}); });
        EXPECT_EQ(rt().counters().liveBuffers, buffers);
        EXPECT_EQ(call.nOut, 0);
    }
}

TEST_F(TesterTest, PropertiesRefuseAHostObjectWithoutATester) {
    Value const t = make();
    // A living host object of another class: it is not null, yet it holds no tester that the
    // property could find.
    Value const other = rt().construct("velk_factory.Ctor", {Value::number(1)}).outputs.at(0);
    Value const text = Value::chars("changed");
    for (RowType const& row : kRows) {
        SCOPED_TRACE(row.name);
        velk::COSPropInfo* p = property(row.name);
        bool const isText = std::string(row.type) == "char";
        // Differs from the start value 0, so a write that reached the tester after all would show
        // in the checks after the loop.
        velk::COSValue const value = isText ? slotOf(text) : velk::COSValue::from<std::int64_t>(9);
        // The cast gives both list elements one type, without which the element type of the braced
        // list could not be deduced from a pointer and a bare nullptr.
        for (velk::COSInterface* object : {other.object().get(), static_cast<velk::COSInterface*>(nullptr)}) {
            expectNullSelf([&] { p->getValue(object); });
            expectNullSelf([&] { p->setValue(object, value); });
            EXPECT_EQ(thrownKey([&] { p->getInterfaces(nullptr, object); }), "null_self");
        }
    }
    // The tester was not touched.
    EXPECT_EQ(get(t, "Int").toInt64(), 0);
    EXPECT_EQ(get(t, "String").text(), "uninitialized std::string");
}

// ---------------------------------------------------------------------------
// Values the host hands back

TEST_F(TesterTest, ReleasingAValueFreesItsTextAndNothingElse) {
    Value const t = make();
    velk::COSInterface* const object = t.object().get();
    for (RowType const& row : kRows) {
        SCOPED_TRACE(row.name);
        velk::COSPropInfo* p = property(row.name);
        // Counted again for each row, so that an array left over from one row is reported there
        // and does not shift the counts of the next.
        std::size_t const arrays = rt().counters().liveArrays;
        // Reading a text row makes one new array, which lives until the value is released. A
        // numeric row holds its value in the slot itself and makes none.
        velk::COSValue const value = p->getValue(object);
        bool const isText = std::string(row.type) == "char";
        EXPECT_EQ(rt().counters().liveArrays, arrays + (isText ? 1 : 0));
        // Must bring the count back exactly: a text left alive would show as one too many, and
        // releasing a number must change nothing.
        p->releaseValue(object, value);
        EXPECT_EQ(rt().counters().liveArrays, arrays);
        // None of the rows holds objects, so the list of interfaces is empty, but it must be a
        // list that can be asked.
        auto interfaces = p->getInterfaces(nullptr, object);
        EXPECT_FALSE(interfaces.hasMoreElements());
    }
}

}  // namespace
}  // namespace sample_tests
