// Z, A, B, C and D from the host: a diamond with virtual inheritance, where
// every member reaches the one A part and the most derived override, and the
// hand-written "handwrapped", which returns new objects under their most
// derived class.
#include "sample_fixture.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace sample_tests {
namespace {

using velk_host::Value;

// The full ids are what the runtime looks classes up by and what className() is compared with. The
// short names, such as "D", turn up as constructor names and in the texts the members return.
constexpr char const* kZ = "velk_factory.Z";
constexpr char const* kA = "velk_factory.A";
constexpr char const* kB = "velk_factory.B";
constexpr char const* kC = "velk_factory.C";
constexpr char const* kD = "velk_factory.D";

class DiamondTest : public SampleTest {
protected:
    // Calls the static method on D and hands back its one output. The count is checked here, so
    // every caller, including those that ask for 0 or a negative number, also checks that the
    // method reports 1. The empty Value keeps a call that returned nothing from reaching at(0).
    static Value handwrapped(std::int32_t index, int nOut = 1) {
        auto const r = rt().callStatic(kD, "handwrapped", {Value::of<std::int32_t>(index)}, outputs(nOut));
        EXPECT_EQ(r.nOut, 1);
        return r.outputs.empty() ? Value() : r.outputs.at(0);
    }
};

TEST_F(DiamondTest, ClassesAndSignatures) {
    // The last field lists direct superclasses only: D names B and C, and reaches A and Z through
    // them.
    ClassRow const classes[] = {
        {kZ, "Z", "Whatever", true, {}},
        {kA, "A", "Whatever", false, {kZ}},
        {kB, "B", "Whatever", false, {kA}},
        {kC, "C", "Whatever", false, {kA}},
        {kD, "D", "Whatever", false, {kB, kC}},
    };
    for (auto const& row : classes) host_test::expectClass(row);

    // An object's own input comes first under the name "this"; the one explicit argument follows
    // as "p0".
    auto self = [](char const* cls) { return Arg{cls, "this"}; };
    auto other = [](char const* cls) { return Arg{cls, "p0"}; };
    std::vector<Arg> const text{{"char", "result"}};
    // Constructors take nothing and return their own class. Both pureVirtual rows declare Z as the
    // result, even the one in A, so the declared type says nothing about the class of the object
    // that comes back; PureVirtualAndTheObjectPropertiesGiveTheObjectItself checks that one.
    MethodRow const rows[] = {
        {kZ, "pureVirtual", false, {self(kZ)}, {{kZ, "result"}}},
        {kA, "A", false, {}, {{kA, "result"}}},
        {kA, "buzz", false, {self(kA), other(kA)}, text},
        {kA, "whoAmI", false, {self(kA)}, text},
        {kA, "pureVirtual", false, {self(kA)}, {{kZ, "result"}}},
        {kB, "B", false, {}, {{kB, "result"}}},
        {kB, "barA", false, {self(kB), other(kA)}, text},
        {kB, "barB", false, {self(kB), other(kB)}, text},
        {kB, "whoAmI", false, {self(kB)}, text},
        {kC, "C", false, {}, {{kC, "result"}}},
        {kC, "bazA", false, {self(kC), other(kA)}, text},
        {kC, "bazB", false, {self(kC), other(kB)}, text},
        {kC, "bazC", false, {self(kC), other(kC)}, text},
        {kD, "D", false, {}, {{kD, "result"}}},
        {kD, "fooA", false, {self(kD), other(kA)}, text},
        {kD, "fooB", false, {self(kD), other(kB)}, text},
        {kD, "fooC", false, {self(kD), other(kC)}, text},
        {kD, "fooD", false, {self(kD), other(kD)}, text},
        {kD, "whoAmI", false, {self(kD)}, text},
        {kD, "wasHidden", false, {self(kA)}, text},  // a member of A, bound in D only
    };
    for (auto const& row : rows) host_test::expectDeclaredMethod(row);
    // C has no whoAmI of its own, so a call on a C object is answered through the one it inherits
    // from A. In the other direction, wasHidden cannot be found from A although it takes an A.
    EXPECT_TRUE(host_test::declaredMethods(kC, "whoAmI").empty());
    EXPECT_TRUE(rt().findMethods(kA, "wasHidden").empty());
    EXPECT_TRUE(rt().findMethods(kZ, "Z").empty());

    // The hand-written method: static, with its own description and names.
    velk::COSMethodInfo* hand = declaredMethod(kD, "handwrapped");
    ASSERT_NE(hand, nullptr);
    EXPECT_TRUE(hand->isStatic());
    EXPECT_TRUE(hand->isVisible());
    EXPECT_EQ(hand->getMemberAccess(), velk::MemberAccessPublic);
    EXPECT_STREQ(hand->getDescription(), "make sure classes returned in hand wrapped code still give the most derived type");
    EXPECT_EQ(host_test::argsOf(*hand->getMethodSignature(), true), (std::vector<Arg>{{"int32 scalar", "index"}}));
    // The declared result is A for every index, while the object returned may be a B, C or D.
    EXPECT_EQ(host_test::argsOf(*hand->getMethodSignature(), false), (std::vector<Arg>{{kA, "result"}}));

    // The object properties report the host object they hold.
    constexpr int kNone = velk::MemberAccessNone;
    PropertyRow const properties[] = {
        {kZ, "propertyInAbstractClass", kZ, 0, kNone, true},
        {kZ, "adaptedPropertyInAbstractClass", "int32 scalar", 0, kNone, false},
        {kA, "abstractClassTypedProperty", kZ, 0, kNone, true},
    };
    for (auto const& row : properties) expectProperty(row);
}

TEST_F(DiamondTest, TheAbstractClassHasNoConstructor) {
    // No plain Z can be made, so the tests below reach Z's members through objects of A, B, C and
    // D.
    EXPECT_EQ(thrownKey([] { rt().construct(kZ, {}); }), "AbstractClass");
}

// The host answers the id of every class in an object's superclass chain with
// the one address the object is bound under: its A part.
TEST_F(DiamondTest, EveryAncestorIdGivesTheBoundAddress) {
    struct Row {
        char const* cls;
        std::vector<char const*> chain;
    };
    // Each chain holds all ancestors, not just the direct ones. D reaches A by way of both B and
    // C, yet A is listed once, as there is one A part.
    Row const cases[] = {{kA, {kZ}}, {kB, {kA, kZ}}, {kC, {kA, kZ}}, {kD, {kB, kC, kA, kZ}}};
    for (Row const& row : cases) {
        SCOPED_TRACE(row.cls);
        Value const object = make(row.cls);
        EXPECT_EQ(object.className(), row.cls);
        void* const bound = object.nativePointer(row.cls);
        // Has to stop the test: with a null address here, ancestors that also answered null would
        // pass the comparison below.
        ASSERT_NE(bound, nullptr);
        // The parts of a D need not share one address, so an id answered with the address of its
        // own part could differ from the bound one.
        for (char const* ancestor : row.chain) EXPECT_EQ(object.nativePointer(ancestor), bound) << ancestor;
    }
}

TEST_F(DiamondTest, WhoAmIAnswersTheMostDerivedClass) {
    struct Row {
        char const* cls;
        char const* who;
    };
    for (Row const row : {Row{kA, "A"}, Row{kB, "B"}, Row{kC, "C"}, Row{kD, "D"}}) {
        SCOPED_TRACE(row.cls);
        Value const object = make(row.cls);
        EXPECT_EQ(text(object, "whoAmI"), row.who);
        // For B and D this goes past their own whoAmI to the one declared in A, so the right
        // answer depends on the virtual call inside the member and not on which method the host
        // picks by name.
        EXPECT_EQ(declaredText(kA, "whoAmI", {object}), row.who);  // A's method object, also for C
        // The object is its own argument here. The name before "::" follows the dynamic class,
        // while "a" belongs to the A part: a D answers "buzz -> D::a".
        EXPECT_EQ(text(object, "buzz", {object}), std::string("buzz -> ") + row.who + "::a");
    }
}

TEST_F(DiamondTest, MembersReachTheirPartAndTheMostDerivedOverride) {
    Value const a = make(kA);
    Value const b = make(kB);
    Value const c = make(kC);
    Value const d = make(kD);
    Value const d2 = make(kD);
    // The rows refer to the objects above instead of holding them, so those must outlive the
    // table.
    struct Row {
        Value const& object;
        char const* method;
        Value const& other;
        char const* expected;
    };
    // The expected text depends on the receiver and the method, never on the argument: c.bazA(d)
    // gives "bazA -> C::a" although d is a D. The letter after "::" follows the method's last
    // letter, and is "a" for buzz. Rows such as c.bazC(d) pass an argument more derived than the
    // declared input, which has to be converted to the part the method takes.
    Row const cases[] = {
        {d, "buzz", d, "buzz -> D::a"},     {d, "barB", b, "barB -> D::b"},   {c, "bazA", d, "bazA -> C::a"},
        {d, "barA", a, "barA -> D::a"},     {b, "barB", d, "barB -> B::b"},   {c, "bazC", d, "bazC -> C::c"},
        {d, "fooD", d2, "fooD -> D::d"},    {d, "fooC", c, "fooC -> D::c"},   {d, "fooB", d, "fooB -> D::b"},
        {d, "bazA", a, "bazA -> D::a"},     {d, "fooA", a, "fooA -> D::a"},   {d, "bazB", b, "bazB -> D::b"},
        {b, "barA", c, "barA -> B::a"},     {c, "bazB", d, "bazB -> C::b"},   {a, "buzz", b, "buzz -> A::a"},
    };
    for (Row const& row : cases) {
        SCOPED_TRACE(std::string(row.method) + " -> " + row.expected);
        EXPECT_EQ(text(row.object, row.method, {row.other}), row.expected);
    }
    EXPECT_EQ(text(d, "wasHidden"), "I came from A");
}

TEST_F(DiamondTest, PureVirtualAndTheObjectPropertiesGiveTheObjectItself) {
    for (char const* cls : {kA, kB, kC, kD}) {
        SCOPED_TRACE(cls);
        Value const object = make(cls);
        // Both declarations are invoked directly on each object, so Z's method is also run where
        // A's would be found first.
        for (char const* declaring : {kZ, kA}) {
            RawCall const call = invokeWith(declaredMethod(declaring, "pureVirtual"), {object});
            // Guards the reads of arrays[0] below.
            ASSERT_EQ(call.arrays.size(), 1u);
            // Comparing host objects is stricter than comparing classes: a new host object of the
            // right class would fail here.
            EXPECT_EQ(hostObject(call.arrays[0]), hostObject(object)) << declaring;
            EXPECT_EQ(call.arrays[0].object()->getClass()->getClassID().str(), cls) << declaring;
        }
        for (char const* property : {"propertyInAbstractClass", "abstractClassTypedProperty"})
            EXPECT_EQ(hostObject(rt().getProperty(object, property)), hostObject(object)) << property;
        EXPECT_EQ(rt().getProperty(object, "adaptedPropertyInAbstractClass").toInt64(), 5);
        // The property info declared in Z is asked which objects it holds for this one. Its first
        // answer has to be the object itself, and nextElement() may only be read once there is an
        // element.
        velk::COSPropInfo* held = rt().findProperty(kZ, "propertyInAbstractClass");
        auto found = held->getInterfaces(nullptr, hostObject(object));
        ASSERT_TRUE(found.hasMoreElements());
        EXPECT_EQ(found.nextElement(), hostObject(object));
    }
}

TEST_F(DiamondTest, AMissingObjectOrArgumentRaisesNullSelf) {
    Value const d = make(kD);
    // C is left out because it declares no whoAmI; the next check covers it with bazC.
    for (char const* cls : {kA, kB, kD})
        expectNullSelf([&] { rt().callMethod(Value::emptyObjects(cls), "whoAmI", {}, unchecked()); });
    expectNullSelf([&] { rt().callMethod(Value::emptyObjects(kC), "bazC", {d}, unchecked()); });
    expectNullSelf([&] { invokeWith(declaredMethod(kZ, "pureVirtual"), {Value::emptyObjects(kZ)}); });

    // An argument without an object of its class behind it: empty, never
    // constructed, or of another class.
    Value const unbound = unconstructed(kB);
    Value const a = make(kA);
    struct Row {
        char const* method;
        Value other;
        bool checked;
    };
    // The receiver d is a complete object in every row, so the error can only come from the
    // argument. In the last two rows the argument is not empty: unbound is a B whose constructor
    // never ran, and a is a working A where fooD takes a D. That last row is the only one called
    // unchecked.
    Row const cases[] = {
        {"buzz", Value::emptyObjects(kA), true}, {"barB", Value::emptyObjects(kB), true},
        {"bazC", Value::emptyObjects(kC), true}, {"fooD", Value::emptyObjects(kD), true},
        {"barB", unbound, true},                 {"fooD", a, false},
    };
    for (Row const& row : cases) {
        SCOPED_TRACE(row.method);
        expectNullSelf([&] { rt().callMethod(d, row.method, {row.other}, row.checked ? outputs(1) : unchecked()); });
    }
}

TEST_F(DiamondTest, HandwrappedMakesObjectsOfTheMostDerivedClass) {
    struct Row {
        std::int32_t index;
        char const* cls;
    };
    // Indexes 1 to 4 select A, B, C and D. Everything else gives a D, tried with 0, -1 and both
    // ends of the int32 range.
    Row const cases[] = {{1, kA}, {2, kB}, {3, kC}, {4, kD}, {0, kD}, {-1, kD}, {INT32_MIN, kD}, {INT32_MAX, kD}};
    // Keeps every object alive until the end. If one were released, a later object could get its
    // address and look like a repeat in seen.
    std::vector<Value> kept;
    std::set<velk::COSInterface*> seen;
    for (Row const& row : cases) {
        SCOPED_TRACE(row.index);
        Value const object = kept.emplace_back(handwrapped(row.index));
        EXPECT_EQ(object.className(), row.cls);
        EXPECT_TRUE(seen.insert(hostObject(object)).second);  // a new object every call
    }
    // Objects made this way must also work as receivers and as arguments, not just carry the right
    // class name.
    Value const b = handwrapped(2);
    EXPECT_EQ(text(b, "whoAmI"), "B");
    EXPECT_EQ(text(b, "barA", {b}), "barA -> B::a");
    EXPECT_EQ(text(b, "buzz", {b}), "buzz -> B::a");
    Value const d = handwrapped(4);
    EXPECT_EQ(text(d, "whoAmI"), "D");
    EXPECT_EQ(text(d, "bazC", {d}), "bazC -> D::c");
    EXPECT_EQ(text(d, "fooD", {d}), "fooD -> D::d");
}

// Output 0 is always written and the count is at least 1; the host takes what
// the method reports, whatever count it asked for.
TEST_F(DiamondTest, HandwrappedAlwaysWritesItsOutput) {
    // Both counts are taken before the first call, as the baseline for the checks after the loop.
    std::size_t const arrays = rt().counters().liveArrays;
    std::size_t const instances = rt().counters().liveInstances;
    for (int nOut : {0, -1, -5, 1}) {
        SCOPED_TRACE(nOut);
        Value const object = handwrapped(3, nOut);
        EXPECT_EQ(object.className(), kC);
        // Stays at one more than the baseline in each round, because the object of the previous
        // round is released when its scope ends.
        EXPECT_EQ(rt().counters().liveInstances, instances + 1);
    }
    // A written output that nobody took over would show up here as an extra live array.
    EXPECT_EQ(rt().counters().liveArrays, arrays);
    EXPECT_EQ(rt().counters().liveInstances, instances);

    // Called raw with no output asked for: the one slot is written anyway.
    velk::COSValue in[1];
    // A number travels by value in its slot, not as an array. Index 2 selects B, which the last
    // check expects.
    in[0].set<std::int64_t>(2);
    velk::COSValue out[1];
    int nOut = -1;
    // The 1 is the number of inputs. The method replaces the -1 in nOut with the count it reports.
    velk_host::Runtime::invokeRaw(declaredMethod(kD, "handwrapped"), &nOut, out, 1, in);
    EXPECT_EQ(nOut, 1);
    // Takes over the array in the slot and frees it at the end of the test.
    Value const taken(out[0].array());
    EXPECT_EQ(taken.className(), kB);
}

TEST_F(DiamondTest, ReleasingAHostObjectOnlyUnbindsItsObject) {
    std::size_t const instances = rt().counters().liveInstances;
    {
        Value const d = make(kD);
        // A second handle to the same host object, so the count below is one more than before and
        // not two.
        Value const again = rt().callMethod(d, "pureVirtual", {}).outputs.at(0);
        EXPECT_EQ(hostObject(again), hostObject(d));
        EXPECT_EQ(rt().counters().liveInstances, instances + 1);
    }
    // Checked after the block, once both handles are gone; one left over would keep the instance
    // counted.
    EXPECT_EQ(rt().counters().liveInstances, instances);
}

}  // namespace
}  // namespace sample_tests
