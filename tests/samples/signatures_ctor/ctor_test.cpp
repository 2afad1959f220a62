// Ctor from the host: its 13 constructors (two hidden), the read-only
// property "value", the free functions bound as instance methods, the static
// and the instance "disp", the console text, the output counts and the
// missing object.
#include "declaration_order.hpp"
#include "sample_fixture.hpp"

#include <velk/cos.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace sample_tests {
namespace {

using velk_host::Value;

constexpr char const* kCtor = "velk_factory.Ctor";

// The helpers take the host's path: construct hands the new object back as output 0, and valueOf
// reads it through the property "value", not through getValue. A test that uses valueOf therefore
// rests on the property as well as on the constructor.
class CtorTest : public SampleTest {
protected:
    // at(0) throws when construct gave no output, so a failed construction ends the test instead
    // of reading past the end.
    static Value make(std::vector<Value> const& args) { return rt().construct(kCtor, args).outputs.at(0); }
    static Value make(double v) { return make({Value::number(v)}); }
    static double valueOf(Value const& c) { return rt().getProperty(c, "value").toDouble(); }
};

// An empty list gives no arguments, which calls the constructor without inputs.
std::vector<Value> numbers(std::vector<double> const& values) {
    std::vector<Value> args;
    for (double v : values) args.push_back(Value::number(v));
    return args;
}

// ---------------------------------------------------------------------------
// Registration

TEST_F(CtorTest, DeclaresThirteenConstructorsTwoOfThemHidden) {
    struct Constructor {
        std::vector<Arg> inputs;
        bool hidden;
    };
    // The order matters, since entry i is compared with the i-th constructor found. Index 0 is the
    // hidden one without inputs, 1 to 10 take that many doubles, 11 and 12 start with a char.
    std::vector<Constructor> expected{{{}, true}};
    for (int k = 1; k <= 10; ++k) {
        Constructor c{{}, false};
        // Unnamed parameters are numbered from 0, so k = 3 gives p0, p1 and p2.
        for (int i = 0; i < k; ++i) c.inputs.push_back({"double scalar", "p" + std::to_string(i)});
        expected.push_back(c);
    }
    expected.push_back({{{"char", "factor"}, {"double scalar", "amount"}}, false});
    expected.push_back({{{"char", "factor"}, {"double scalar", "amount"}, {"double scalar", "p2"}}, true});

    std::vector<velk::COSMethodInfo*> const constructors = rt().findMethods(kCtor, "Ctor");
    // An ASSERT, because the loop below indexes constructors by the size of expected and would run
    // past a shorter list.
    ASSERT_EQ(constructors.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("constructor " + std::to_string(i));
        velk::COSMethodInfo const* m = constructors[i];
        EXPECT_EQ(m->isVisible(), !expected[i].hidden);
        EXPECT_FALSE(m->isStatic());
        EXPECT_EQ(host_test::argsOf(*m->getMethodSignature(), true), expected[i].inputs);
        EXPECT_EQ(host_test::argsOf(*m->getMethodSignature(), false), (std::vector<Arg>{{kCtor, "result"}}));
        // The factory constructors carry their parameter names as description too.
        EXPECT_STREQ(m->getDescription(), i >= 11 ? "factor,amount" : "");
    }
}

TEST_F(CtorTest, DeclaresTheMethodsAndTheReadOnlyValue) {
    Arg const self{kCtor, "this"};
    expectMethod({kCtor, "getValue", false, {self}, {{"double scalar", "result"}}});
    expectMethod({kCtor, "getAdaptedValue", false, {self}, {{"int32 scalar", "result"}}});
    expectMethod({kCtor, "isa", false, {self, {"char", "p0"}}, {{"logical scalar", "result"}}});
    // Two methods "disp": the instance one, then the static one.
    std::vector<velk::COSMethodInfo*> const disp = rt().findMethods(kCtor, "disp");
    // Must stop the test on a mismatch, as disp[0] and disp[1] are dereferenced next.
    ASSERT_EQ(disp.size(), 2u);
    EXPECT_FALSE(disp[0]->isStatic());
    EXPECT_EQ(host_test::argsOf(*disp[0]->getMethodSignature(), true), (std::vector<Arg>{self}));
    EXPECT_TRUE(host_test::argsOf(*disp[0]->getMethodSignature(), false).empty());
    // A static method has no "this" among its inputs, so its input list is empty where that of the
    // instance method holds self.
    EXPECT_TRUE(disp[1]->isStatic());
    EXPECT_TRUE(host_test::argsOf(*disp[1]->getMethodSignature(), true).empty());
    EXPECT_EQ(host_test::argsOf(*disp[1]->getMethodSignature(), false), (std::vector<Arg>{{"char", "result"}}));

    // Reading is public and writing has no access at all. What a write attempt raises is checked
    // in TheValueIsReadOnlyAndNeedsACtor.
    expectProperty({kCtor, "value", "double scalar", velk::MemberAccessPublic, velk::MemberAccessNone});
    expectClass({kCtor, "Ctor", "a class for testing constructors", false, {}});
}

// Eleven number constructors, the property, then methods and the factory
// constructors as they come.
TEST_F(CtorTest, DeclarationsComeInTheirOrder) {
    // The eleven include the constructor without inputs: 0 to 10 numbers. With the eight entries
    // added below, 19 declarations are expected. The entries carry no signatures, so this test
    // can't tell one "ctor" or "disp" from another.
    std::vector<std::string> expected(11, "ctor");
    for (char const* d : {"property value", "getValue", "ctor", "ctor", "getAdaptedValue", "disp", "isa", "disp"})
        expected.push_back(d);
    EXPECT_EQ(host_test::declarationOrder(kCtor), expected);
}

// ---------------------------------------------------------------------------
// Constructors

TEST_F(CtorTest, TheNumberConstructorsAddFromLeftToRight) {
    struct Case {
        std::vector<double> args;
        double value;
    };
    // The last row tells the direction: (0.1 + 0.2) + 0.3 is 0.6000000000000001 in doubles, while
    // 0.1 + (0.2 + 0.3) is 0.6. The 1e16 row gives 0 from either end, but would give 1 if the two
    // large terms were added first.
    Case const cases[] = {
        {{}, 0.0},
        {{2.5}, 2.5},
        {{1, 2, 3}, 6.0},
        {{1e16, 1, -1e16}, 0.0},  // (1e16 + 1) rounds to 1e16
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 55.0},
        {{0.1, 0.2, 0.3}, (0.1 + 0.2) + 0.3},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.args.size());
        Value const ctor = make(numbers(c.args));
        // Compared without a tolerance, because the rounding of each step is part of what is
        // tested.
        EXPECT_EQ(valueOf(ctor), c.value);
        EXPECT_EQ(rt().callMethod(ctor, "getValue", {}).outputs.at(0).toDouble(), c.value);
    }
}

// The factor is read from the text as an int, each amount is divided by it, and the quotients are
// added. For "2" with 1 and 3 that is 0.5 + 1.5 = 2.
TEST_F(CtorTest, TheFactoryConstructorsDivideByTheFactor) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        char const* factor;
        std::vector<double> amounts;
        double value;  // NaN: NaN
    };
    // The saturation rows use the limit itself as the amount: "2147483648" becomes 2147483647, and
    // 2147483647 / 2147483647 is exactly 1, whereas an unclamped factor would give slightly less.
    // The long row of zeros shows that it is the number, not the count of digits, that saturates:
    // -24 / -12 = 2.
    Case const cases[] = {
        {"4", {10}, 2.5},
        {" \t\n3abc", {9}, 3.0},   // leading blanks, then digits; the rest is ignored
        {"abc", {5}, inf},         // no digits: 0
        {"", {-5}, -inf},
        {"0", {0}, std::nan("")},
        {"+7", {14}, 2.0},
        {"-2", {5}, -2.5},
        {"+-5", {5}, inf},         // one sign only
        {"2", {1, 3}, 2.0},        // the hidden form: 1 / 2 + 3 / 2
        {"2147483647", {2147483647.0}, 1.0},
        {"-2147483648", {-2147483648.0}, 1.0},
        // Beyond the int range the factor saturates.
        {"99999999999999999999", {2147483647.0}, 1.0},
        {"2147483648", {2147483647.0}, 1.0},
        {"-2147483649", {-2147483648.0}, 1.0},
        {"  -000000000000000000000000000012", {-24}, 2.0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string("'") + c.factor + "'");
        std::vector<Value> args{Value::chars(c.factor)};
        for (double a : c.amounts) args.push_back(Value::number(a));
        // Counted after the arguments are built, so their own buffers belong to the baseline and
        // only what the constructor leaves behind would show.
        std::size_t const buffers = rt().counters().liveBuffers;
        Value const ctor = make(args);
        EXPECT_EQ(rt().counters().liveBuffers, buffers);  // the factor's text is freed again
        // NaN is unequal to itself, so EXPECT_EQ would fail even on the right answer.
        if (std::isnan(c.value))
            EXPECT_TRUE(std::isnan(valueOf(ctor)));
        else
            EXPECT_EQ(valueOf(ctor), c.value);
    }
}

TEST_F(CtorTest, AConstructorSetsAZeroCountToOneAndWritesNoOutput) {
    struct Case {
        char const* what;
        std::vector<Value> args;
    };
    Case const cases[] = {{"number", numbers({1, 2})}, {"factory", {Value::chars("2"), Value::number(3)}}};
    for (Case const& c : cases) {
        // 0 is raised to 1, while 1 and -1 come back as they were.
        for (int const nOut : {0, 1, -1}) {
            SCOPED_TRACE(std::string(c.what) + " nOut " + std::to_string(nOut));
            velk_host::CallResult const r = rt().construct(kCtor, c.args, outputs(nOut));
            EXPECT_EQ(r.nOut, nOut == 0 ? 1 : nOut);
            ASSERT_FALSE(r.outputs.empty());
            // The object is bound whatever the count was, even with -1.
            EXPECT_NE(r.outputs[0].nativePointer(kCtor), nullptr);
        }
    }
}

// ---------------------------------------------------------------------------
// Methods

TEST_F(CtorTest, GetAdaptedValueTruncatesAndGivesTheSmallestIntOutsideTheRange) {
    constexpr std::int64_t smallest = std::numeric_limits<std::int32_t>::min();
    struct Case {
        double value;
        std::int64_t adapted;
    };
    // The range check applies to the truncated value: 2147483647.9 becomes 2147483647 and still
    // fits, and 2147483648.0 is the first that does not. -2147483648.9 truncates to the smallest
    // int itself, so there the regular result and the out-of-range answer are the same number.
    Case const cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {-0.5, 0},
        {2147483647.9, 2147483647},
        {-2147483648.9, smallest},
        {2147483648.0, smallest},
        {-2147483649.0, smallest},
        {3e9, smallest},
        {-3e9, smallest},
        {std::numeric_limits<double>::infinity(), smallest},
        {std::nan(""), smallest},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.value);
        Value const result = rt().callMethod(make(c.value), "getAdaptedValue", {}).outputs.at(0);
        EXPECT_EQ(result.className(), "int32");
        EXPECT_EQ(result.toInt64(), c.adapted);
    }
    // Sign-extended into the slot.
    RawCall const call = invokeByName(kCtor, "getAdaptedValue", 0, {slotOf(make(-2.9))});
    EXPECT_EQ(call.nOut, 1);
    // All 64 bits are compared: -2 must read 0xFFFFFFFFFFFFFFFE. An int32 widened with zeros would
    // read 0x00000000FFFFFFFE.
    EXPECT_EQ(call.out[0].raw(), static_cast<std::uint64_t>(std::int64_t{-2}));
}

TEST_F(CtorTest, IsaAsksForAnUpperCaseC) {
    Value const ctor = make(1);
    struct Case {
        char const* name;
        bool result;
    };
    // Only the first character decides: "Cat" passes although it names another class, "xC" fails
    // although it contains a C, and an empty name has no first character to match.
    Case const cases[] = {{"Ctor", true}, {"Cat", true}, {"C", true}, {"ctor", false}, {"", false}, {"xC", false}};
    for (Case const& c : cases) {
        RawCall const call = invokeByName(kCtor, "isa", 0, {slotOf(ctor), slotOf(Value::chars(c.name))});
        EXPECT_EQ(call.nOut, 1) << c.name;
        EXPECT_EQ(call.out[0].raw(), c.result ? 1u : 0u) << c.name;
    }
}

TEST_F(CtorTest, TheInstanceDispWritesTheDisplayTextAndNothingElse) {
    host_test::ConsoleCapture console;
    Value const ctor = make(1.5);
    // The outputs are marked beforehand, so even a written zero would be noticed.
    for (int const nOut : {0, -1, 1}) {
        // Without this the text of the previous round would still be there and the comparison
        // would fail from the second round on.
        console.clear();
        RawCall const call = invokeMarked(kCtor, "disp", nOut, {slotOf(ctor)});
        EXPECT_EQ(console.text(), "Custom display of Ctor: (Value => 1.500000)");
        EXPECT_EQ(call.nOut, nOut);  // no result: the count stays
        for (velk::COSValue const& out : call.out) EXPECT_EQ(out.raw(), kUntouched) << nOut;
    }
    console.clear();
    // Six decimals are shown, so -1e-7 rounds to zero but keeps its minus sign.
    rt().callMethod(make(-1e-7), "disp", {}, outputs(0));
    EXPECT_EQ(console.text(), "Custom display of Ctor: (Value => -0.000000)");
}

TEST_F(CtorTest, TheStaticDispNeedsNoObject) {
    velk_host::CallResult const r = rt().callStatic(kCtor, "disp", {}, outputs(0));
    EXPECT_EQ(r.nOut, 1);
    EXPECT_EQ(r.outputs.at(0).text(), "Ctor");
    // The 1 at the end picks the second "disp", the static one. No inputs are passed, not even an
    // object.
    RawCall const call = invokeByName(kCtor, "disp", -1, {}, 1);
    EXPECT_EQ(call.nOut, -1);
    // With a count of -1 no char array is handed over, so there is none to free here.
    EXPECT_EQ(call.out[0].array(), nullptr);
}

TEST_F(CtorTest, GetValueFollowsTheOutputCount) {
    Value const ctor = make(numbers({1, 2, 3}));
    struct Case {
        int nOut;
        int nOutAfter;
        bool written;
    };
    // The method has one result, so a count of 2 is kept but slot 1 stays zero. The slots start at
    // zero, and as the value is 6, a slot that was not written can be told from a written one.
    for (Case const c : {Case{0, 1, true}, Case{1, 1, true}, Case{-1, -1, false}, Case{2, 2, true}}) {
        RawCall const call = invokeByName(kCtor, "getValue", c.nOut, {slotOf(ctor)});
        EXPECT_EQ(call.nOut, c.nOutAfter) << c.nOut;
        EXPECT_EQ(call.out[0].as<double>(), c.written ? 6.0 : 0.0) << c.nOut;
        EXPECT_EQ(call.out[1].raw(), 0u) << c.nOut;
    }
}

// An object input of several objects: element 0 is the object, the others
// are not looked at, even when element 0 holds no Ctor.
TEST_F(CtorTest, AMethodOnSeveralObjectsTakesElementZero) {
    Value const one = make(1), two = make(2), three = make(3);
    struct Case {
        char const* what;
        std::vector<Value> elements;
        double value;  // NaN: null_self
    };
    Case const cases[] = {
        {"the first of three", {one, two, three}, 1},
        {"the first of two, in the other order", {three, one}, 3},
        {"the same object twice", {two, two}, 2},
        {"a host object without a Ctor first", {unconstructed(kCtor), one}, std::nan("")},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Value const objects = Value::concatenateObjects(1, c.elements.size(), c.elements);
        ASSERT_EQ(objects.numberOfElements(), c.elements.size());
        // The NaN in the table is a marker for the expected error, not a value to compare. In that
        // row the second element is a proper Ctor, which must not be used in place of the first.
        if (std::isnan(c.value)) {
            expectNullSelf([&] { invokeByName(kCtor, "getValue", 1, {slotOf(objects)}); });
            continue;
        }
        EXPECT_EQ(invokeByName(kCtor, "getValue", 1, {slotOf(objects)}).out[0].as<double>(), c.value);
        EXPECT_EQ(invokeByName(kCtor, "getAdaptedValue", 1, {slotOf(objects)}).out[0].as<std::int32_t>(),
                  static_cast<std::int32_t>(c.value));
    }
}

// ---------------------------------------------------------------------------
// Errors

TEST_F(CtorTest, MethodsRefuseAMissingObjectBeforeTheyRun) {
    host_test::ConsoleCapture console;
    Value const empty = Value::emptyObjects(kCtor);
    Value const text = Value::chars("Ctor");
    // The same call record serves both refused calls, so that its count and slots can be looked at
    // after the exceptions. A completed call would have raised the count from 0 to 1.
    RawCall call{0, {}};
    expectNullSelf([&] { invokeInto(call, kCtor, "getValue", {slotOf(empty)}); });
    expectNullSelf([&] { invokeInto(call, kCtor, "getAdaptedValue", {slotOf(empty)}); });
    EXPECT_EQ(call.nOut, 0);  // neither the count nor an output was written
    EXPECT_EQ(call.out[0].raw(), 0u);
    expectNullSelf([&] { invokeByName(kCtor, "disp", 0, {slotOf(empty)}); });
    expectNullSelf([&] { invokeByName(kCtor, "isa", 1, {slotOf(empty), slotOf(text)}); });
    EXPECT_EQ(console.text(), "");  // the display never ran
    // The same through the host, which hands an empty array on as it is.
    expectNullSelf([&] { rt().callMethod(empty, "getAdaptedValue", {}); });
}

TEST_F(CtorTest, TheValueIsReadOnlyAndNeedsACtor) {
    Value const ctor = make(2.5);
    velk::COSPropInfo* value = rt().findProperty(kCtor, "value");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->getValue(ctor.object().get()).as<double>(), 2.5);
    EXPECT_FALSE(value->getInterfaces(nullptr, ctor.object().get()).hasMoreElements());
    value->releaseValue(ctor.object().get(), velk::COSValue::from<double>(2.5));  // nothing to free

    EXPECT_EQ(thrownKey([&] { value->setValue(ctor.object().get(), velk::COSValue::from<double>(1)); }),
              "null_fcn_ptr");
    EXPECT_EQ(valueOf(ctor), 2.5);

    // The qualification is needed, since the two make functions of CtorTest hide the one of the
    // base class. The tester is a constructed object of another class, so it exists but holds no
    // Ctor.
    Value const tester = SampleTest::make("VelkFactoryBuiltInTester");
    expectNullSelf([&] { value->getValue(tester.object().get()); });
    EXPECT_EQ(thrownKey([&] { value->getInterfaces(nullptr, tester.object().get()); }), "null_self");
}

}  // namespace
}  // namespace sample_tests
