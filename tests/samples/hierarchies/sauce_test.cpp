// Sauce, Pasta, Alfredo and Marinara from the host: an abstract class with
// concrete subclasses, objects that reach the host under their most derived
// class, and heterogeneous arrays in both directions.
#include "sample_fixture.hpp"

#include <zx/host_arrays.hpp>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace sample_tests {
namespace {

using velk_host::Value;

constexpr char const* kSauce = "velk_factory.Sauce";
constexpr char const* kPasta = "velk_factory.Pasta";
constexpr char const* kAlfredo = "velk_factory.Alfredo";
constexpr char const* kMarinara = "velk_factory.Marinara";
// The text getArrayTypes starts with. Each element then adds ": " and its class name, so a single
// Pasta gives "Array Types are : Pasta" and an empty array gives the prefix alone, with its
// trailing space.
constexpr char const* kTypesPrefix = "Array Types are ";

class SauceTest : public SampleTest {
protected:
    static std::string who(Value const& v) { return text(v, "whoAmI"); }
    // The alfredo is only the receiver; the text describes the elements of sauces and does not
    // include it.
    static std::string types(Value const& alfredo, Value const& sauces) { return text(alfredo, "getArrayTypes", {sauces}); }
    // An m-by-n array of the objects (null: an empty element), of class cls.
    static Value arrayOf(std::size_t m, std::size_t n, char const* cls, std::vector<Value> const& items) {
        // The items are taken in the host's element order, column by column, and the callers pass
        // m times n of them. An empty Value becomes a null element, whereas an object whose
        // constructor never ran is still passed as a host object; the two reach the member as
        // different cases.
        std::vector<velk::COSInterfacePtr> elements;
        for (Value const& v : items) elements.push_back(v ? v.object() : velk::COSInterfacePtr());
        return Value::objects(m, n, cls, elements);
    }
};

TEST_F(SauceTest, ClassesAndSignatures) {
    // Sauce is the root, Pasta sits below it, and Alfredo and Marinara are siblings below Pasta.
    // That makes Pasta the closest class the three concrete ones share, which the array tests rely
    // on.
    ClassRow const classes[] = {
        {kSauce, "Sauce", "Sauce Wrapper", true, {"vopsal.mixin.Heterogeneous"}},
        {kPasta, "Pasta", "Pasta Wrapper", false, {kSauce}},
        {kAlfredo, "Alfredo", "Alfredo Wrapper", false, {kPasta}},
        {kMarinara, "Marinara", "Marinara Wrapper", false, {kPasta}},
    };
    for (auto const& row : classes) host_test::expectClass(row);

    auto self = [](char const* cls) { return Arg{cls, "this"}; };
    // The vectors and both pureVirtual results are declared as Sauce, so the signatures promise
    // only the abstract class. The tests below check which class each object really has.
    MethodRow const rows[] = {
        {kSauce, "pureVirtual", false, {self(kSauce)}, {{kSauce, "result"}}},
        {kPasta, "Pasta", false, {}, {{kPasta, "result"}}},
        {kPasta, "whoAmI", false, {self(kPasta)}, {{"char", "result"}}},
        {kPasta, "pureVirtual", false, {self(kPasta)}, {{kSauce, "result"}}},
        {kAlfredo, "Alfredo", false, {}, {{kAlfredo, "result"}}},
        {kAlfredo, "whoAmI", false, {self(kAlfredo)}, {{"char", "result"}}},
        {kAlfredo, "createSauceArray", false, {self(kAlfredo)}, {{"velk_factory.Sauce vector", "result"}}},
        {kAlfredo, "getArrayTypes", false, {self(kAlfredo), {"velk_factory.Sauce vector", "p0"}}, {{"char", "result"}}},
        {kMarinara, "Marinara", false, {}, {{kMarinara, "result"}}},
        {kMarinara, "whoAmI", false, {self(kMarinara)}, {{"char", "result"}}},
    };
    for (auto const& row : rows) host_test::expectDeclaredMethod(row);
    // Only what the table lists: no constructor and no "whoAmI" of Sauce's
    // own, no "pureVirtual" below Pasta.
    EXPECT_TRUE(rt().findMethods(kSauce, "Sauce").empty());
    EXPECT_TRUE(rt().findMethods(kSauce, "whoAmI").empty());
    EXPECT_TRUE(host_test::declaredMethods(kAlfredo, "pureVirtual").empty());
    EXPECT_TRUE(host_test::declaredMethods(kMarinara, "pureVirtual").empty());

    // The property is declared with the abstract class as its type, although the objects it gives
    // are of the concrete classes.
    expectProperty({kSauce, "propertyInAbstractClass", kSauce, 0, velk::MemberAccessNone, false});
}

TEST_F(SauceTest, TheAbstractClassHasNoConstructor) {
    // The same call fails with a different key depending on the options: with the default ones the
    // abstract class is refused as such, with unchecked() the error is about the constructor that
    // Sauce does not have.
    EXPECT_EQ(thrownKey([] { rt().construct(kSauce, {}); }), "AbstractClass");
    EXPECT_EQ(thrownKey([] { rt().construct(kSauce, {}, unchecked()); }), "NoConstructor");
}

// Every member reached through any declaration answers after the object's
// dynamic class and gives the host object it was called on back.
TEST_F(SauceTest, ObjectsAnswerAsTheirMostDerivedClass) {
    struct Row {
        char const* cls;
        char const* who;
    };
    for (Row const row : {Row{kPasta, "Pasta"}, Row{kAlfredo, "Alfredo"}, Row{kMarinara, "Marinara"}}) {
        SCOPED_TRACE(row.cls);
        Value const object = make(row.cls);
        EXPECT_EQ(object.className(), row.cls);
        EXPECT_EQ(who(object), row.who);
        // For Alfredo and Marinara this goes past their own whoAmI, so the answer has to come from
        // the virtual call: a Marinara still answers "Marinara".
        EXPECT_EQ(declaredText(kPasta, "whoAmI", {object}), row.who);  // Pasta's method object
        for (char const* declaring : {kSauce, kPasta}) {
            RawCall const call = invokeWith(declaredMethod(declaring, "pureVirtual"), {object});
            ASSERT_EQ(call.arrays.size(), 1u) << declaring;
            EXPECT_EQ(call.arrays[0].className(), row.cls) << declaring;
            // The class alone would also match a fresh copy; this requires the very host object
            // the method was called on.
            EXPECT_EQ(hostObject(call.arrays[0]), hostObject(object)) << declaring;
        }
        Value const property = rt().getProperty(object, "propertyInAbstractClass");
        EXPECT_EQ(property.className(), row.cls);
        EXPECT_EQ(hostObject(property), hostObject(object));
    }
}

TEST_F(SauceTest, CreateSauceArrayGivesThreeNewObjectsOfTheirOwnClasses) {
    Value const alfredo = make(kAlfredo);
    // Starts with the receiver, so the Alfredo in the array has to be a new object and not the one
    // createSauceArray was called on.
    std::set<velk::COSInterface*> seen{hostObject(alfredo)};
    std::vector<Value> kept;  // the host objects of both rounds stay alive
    // The second round shows that the objects are made on each call. With both rounds done, seen
    // holds seven different objects: the receiver and two times three elements.
    for (int round = 0; round < 2; ++round) {
        Value const sauces = kept.emplace_back(rt().callMethod(alfredo, "createSauceArray", {}).outputs.at(0));
        // Stops the test on a wrong size, since the loop below reads exactly three elements.
        ASSERT_EQ(sauces.numberOfElements(), 3u);
        EXPECT_EQ(velk_host::zx::dimensions(sauces.get()), (std::vector<std::uint64_t>{1, 3}));
        EXPECT_EQ(sauces.className(), kPasta);  // the host settles the common class
        char const* const classes[] = {kPasta, kAlfredo, kMarinara};
        for (std::size_t i = 0; i < 3; ++i) {
            // The array as a whole answers Pasta, so each element is asked for its own class.
            EXPECT_EQ(sauces.object(i)->getClass()->getClassID().str(), classes[i]) << i;
            EXPECT_TRUE(seen.insert(sauces.object(i).get()).second) << "round " << round << " element " << i;
        }
        // The new array goes straight back in as an input, which covers both directions with the
        // same objects.
        EXPECT_EQ(types(alfredo, sauces), std::string(kTypesPrefix) + ": Pasta: Alfredo: Marinara");
    }
}

// Every element is read, in the host's element order, whatever the shape.
TEST_F(SauceTest, GetArrayTypesReadsEveryElementInOrder) {
    Value const alfredo = make(kAlfredo);
    Value const p = make(kPasta);
    Value const a = make(kAlfredo);
    Value const m = make(kMarinara);
    struct Row {
        char const* name;
        std::size_t rows, columns;
        std::vector<Value> items;
        std::string expected;
    };
    std::string const prefix = kTypesPrefix;
    // In the 2-by-2 row the items a, m, p, a fill the first column with a and m and the second
    // with p and a. Reading by rows would give Alfredo, Pasta, Marinara, Alfredo instead of the
    // expected text. The last row shows that a repeated object is reported once per element.
    Row const cases[] = {
        {"0-by-0", 0, 0, {}, prefix},
        {"1-by-0", 1, 0, {}, prefix},
        {"1-by-3", 1, 3, {p, a, m}, prefix + ": Pasta: Alfredo: Marinara"},
        {"3-by-1", 3, 1, {m, p, a}, prefix + ": Marinara: Pasta: Alfredo"},
        {"2-by-2 in column order", 2, 2, {a, m, p, a}, prefix + ": Alfredo: Marinara: Pasta: Alfredo"},
        {"the same object twice", 1, 2, {m, m}, prefix + ": Marinara: Marinara"},
    };
    for (Row const& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(types(alfredo, arrayOf(row.rows, row.columns, kPasta, row.items)), row.expected);
    }
}

TEST_F(SauceTest, AnElementWithoutASauceRaisesNullSelf) {
    Value const alfredo = make(kAlfredo);
    Value const p = make(kPasta);
    Value const unbound = unconstructed(kMarinara);  // no native object
    // The first element is a good Pasta in both arrays, so the error has to come from the second:
    // a null element in one, a host object with nothing behind it in the other.
    for (Value const& sauces : {arrayOf(1, 2, kPasta, {p, Value()}), arrayOf(1, 2, kPasta, {p, unbound})})
        expectNullSelf([&] { rt().callMethod(alfredo, "getArrayTypes", {sauces}); });
}

TEST_F(SauceTest, AMissingObjectRaisesNullSelf) {
    for (char const* cls : {kPasta, kAlfredo, kMarinara})
        expectNullSelf([&] { rt().callMethod(Value::emptyObjects(cls), "whoAmI", {}, unchecked()); });
    // Sauce has no whoAmI, so its only method is used, invoked directly on an empty array.
    expectNullSelf([] { invokeWith(declaredMethod(kSauce, "pureVirtual"), {Value::emptyObjects(kSauce)}); });
}

TEST_F(SauceTest, ThePropertyHasNoSetter) {
    Value const p = make(kPasta);
    velk::COSPropInfo* property = rt().findProperty(kSauce, "propertyInAbstractClass");
    ASSERT_NE(property, nullptr);
    // Goes to the property info directly. The value is an object of a fitting class, the same p
    // the property belongs to, so the error is about the setter and not about the value.
    EXPECT_EQ(thrownKey([&] { property->setValue(hostObject(p), velk::COSValue::fromArray(p.get())); }),
              "null_fcn_ptr");
}

TEST_F(SauceTest, OutputCountsFollowTheFrameworkRule) {
    Value const m = make(kMarinara);
    auto const none = rt().callMethod(m, "whoAmI", {}, outputs(0));
    // Asked for 0 outputs, the member still writes its text and reports 1.
    EXPECT_EQ(none.nOut, 1);
    EXPECT_EQ(none.outputs.at(0).text(), "Marinara");
    // Counted while the result of the first call is still held, so the check at the end concerns
    // the second call alone: it must leave no array behind.
    std::size_t const arrays = rt().counters().liveArrays;
    auto const negative = rt().callMethod(m, "whoAmI", {}, outputs(-1));
    EXPECT_EQ(negative.nOut, -1);
    // Either form counts as nothing written: no outputs at all, or a first one that is empty.
    EXPECT_TRUE(negative.outputs.empty() || !negative.outputs.at(0));
    EXPECT_EQ(rt().counters().liveArrays, arrays);
}

// Releasing a host object unbinds its sauce, which stays alive: the host
// objects go, the instance count returns to where it was.
TEST_F(SauceTest, ReleasingAHostObjectOnlyUnbindsItsSauce) {
    std::size_t const instances = rt().counters().liveInstances;
    {
        Value const alfredo = make(kAlfredo);
        Value const sauces = rt().callMethod(alfredo, "createSauceArray", {}).outputs.at(0);
        // Four more than before: the alfredo and the three elements of the array, which keeps them
        // alive.
        EXPECT_EQ(rt().counters().liveInstances, instances + 4);
    }
    // Checked after the block, when the receiver and the array have both been released.
    EXPECT_EQ(rt().counters().liveInstances, instances);
}

}  // namespace
}  // namespace sample_tests
