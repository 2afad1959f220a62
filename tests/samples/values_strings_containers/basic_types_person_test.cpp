// BasicTypes and Person from the host: built-in values by value and by
// const reference, raw host arrays, and Persons by reference, const
// reference and pointer.
#include "sample_fixture.hpp"

#include "../../../samples/values_strings_containers/basic_types_person.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace sample_tests {
namespace {

using velk_host::Value;

constexpr char const* kBasic = "velk_factory.BasicTypes";
constexpr char const* kPerson = "velk_factory.Person";

// The tests call through the host and then look at the native objects directly. person() and
// basic() dereference the native pointer without a check, so they may only be given values that
// hold a constructed object, never the empty or unbound ones.
class BasicTypesPersonTest : public SampleTest {
protected:
    // The argument is passed as an int32 array, matching the declared "int32 scalar", and the
    // result is widened for the comparison.
    static std::int64_t callInt(Value const& basic, char const* name, std::int32_t x) {
        return firstOutput(basic, name, {Value::of<std::int32_t>(x)}).toInt64();
    }
    static Person& person(Value const& v) { return *static_cast<Person*>(v.nativePointer(kPerson)); }
    static BasicTypes& basic(Value const& v) { return *static_cast<BasicTypes*>(v.nativePointer(kBasic)); }
    // p is the object the method runs on, q its argument.
    static Value usePerson(Value const& p, char const* name, Value const& q) {
        return firstOutput(p, name, {q});
    }
};

TEST_F(BasicTypesPersonTest, Signatures) {
    Arg const basicSelf{kBasic, "this"};
    Arg const personSelf{kPerson, "this"};
    // Reference, const reference and pointer parameters all appear as the plain class in the
    // signature, so these rows can't tell them apart. The difference shows only in the behaviour
    // tested below.
    MethodRow const rows[] = {
        {kBasic, "BasicTypes", false, {}, {{kBasic, "result"}}},
        {kBasic, "UseInt", false, {basicSelf, {"int32 scalar", "Usesanautomaticvariable"}}, {{"int32 scalar", "result"}}},
        {kBasic, "UseIntConstRef", false, {basicSelf, {"int32 scalar", "Usesanconstvariablereference"}},
         {{"int32 scalar", "result"}}},
        {kBasic, "hasMultipleElements", false, {basicSelf, {"any", "p0"}}, {{"logical scalar", "result"}}},
        {kBasic, "IReturnAny", false, {basicSelf}, {{"any", "result"}}},
        {kPerson, "Person", false, {}, {{kPerson, "result"}}},
        {kPerson, "UsePersonRef", false, {personSelf, {kPerson, "Usesareferencevariable"}}, {{kPerson, "result"}}},
        {kPerson, "UsePersonPtr", false, {personSelf, {kPerson, "Usesanpointervariable"}}, {{kPerson, "result"}}},
        {kPerson, "UsePersonConstRef", false, {personSelf, {kPerson, "Usesanconstvariablereference"}},
         {{kPerson, "result"}}},
    };
    for (auto const& row : rows) expectMethod(row);
    char const* const description = "Tests the C++ built-in types, with all their flavors";
    ClassRow const classes[] = {
        {kBasic, "BasicTypes", description, false, {}},
        {kPerson, "Person", description, false, {}},
    };
    for (auto const& row : classes) expectClass(row);
    // The native field is not visible to the host, which is why the tests read it through basic().
    EXPECT_EQ(rt().findProperty(kBasic, "value"), nullptr);
}

TEST_F(BasicTypesPersonTest, UseIntAddsAndUseIntConstRefSets) {
    Value const b = make(kBasic);
    // A new object starts at 500, so adding 7 twice gives 507 and 514. UseIntConstRef then
    // replaces the value by its argument plus one, 10 + 1 = 11, and the next UseInt continues from
    // there: 11 + 1 = 12.
    EXPECT_EQ(callInt(b, "UseInt", 7), 507);
    EXPECT_EQ(callInt(b, "UseInt", 7), 514);
    EXPECT_EQ(callInt(b, "UseIntConstRef", 10), 11);
    EXPECT_EQ(callInt(b, "UseInt", 1), 12);

    constexpr std::int32_t max = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t min = std::numeric_limits<std::int32_t>::min();
    // These four calls build on each other through the stored value: max, then max + 1 wraps to
    // min, then max + 1 is stored as min again, and min - 1 wraps back to max. Changing one call
    // shifts the expectations after it.
    EXPECT_EQ(callInt(b, "UseIntConstRef", max - 1), max);
    EXPECT_EQ(callInt(b, "UseInt", 1), min);  // wraps at 32 bits
    EXPECT_EQ(callInt(b, "UseIntConstRef", max), min);
    EXPECT_EQ(callInt(b, "UseInt", -1), max);
}

TEST_F(BasicTypesPersonTest, HasMultipleElementsCountsEveryDimension) {
    namespace zx = velk_host::zx;
    Value const b = make(kBasic);
    Value const somePerson = make(kPerson);
    struct Row {
        char const* what;
        Value value;
        bool multiple;
    };
    // What counts is the product of all dimensions: 3 * 0 = 0 is not multiple, 2 * 1 * 2 = 4 is.
    // The class of the value plays no part, so numbers, text, cells and an object are mixed.
    Row const rows[] = {
        {"0-by-0", Value::emptyDouble(), false},
        {"3-by-0", Value(zx::createNumericArrayND({3, 0}, zxDOUBLE_CLASS)), false},
        {"double scalar", Value::number(4), false},
        {"one char", Value::chars("x"), false},
        {"one object", somePerson, false},
        {"1-by-2", Value(zx::createNumericMatrix(1, 2, zxDOUBLE_CLASS)), true},
        {"2-by-3 logical", Value(zx::createNumericMatrix(2, 3, zxLOGICAL_CLASS)), true},
        {"2-by-3 cell", cellOf(2, 3, {}), true},
        {"2-by-1-by-2", Value(zx::createNumericArrayND({2, 1, 2}, zxINT8_CLASS)), true},
        {"text", Value::chars("ab"), true},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.what);
        auto const result = rt().callMethod(b, "hasMultipleElements", {row.value});
        EXPECT_EQ(result.outputs.at(0).toDouble() != 0, row.multiple);
        EXPECT_EQ(result.outputs.at(0).className(), "logical");
    }
    EXPECT_EQ(basic(b).value, 500);  // the object is not read or changed
}

TEST_F(BasicTypesPersonTest, IReturnAnyHandsOverANewCharArray) {
    Value const b = make(kBasic);
    // Taken after b exists, so the count may differ only by what the two calls create.
    std::size_t const arrays = rt().counters().liveArrays;
    {
        // Both results live in the inner block and are released at its end, before the arrays are
        // counted again.
        Value const first = rt().callMethod(b, "IReturnAny", {}).outputs.at(0);
        Value const second = rt().callMethod(b, "IReturnAny", {}).outputs.at(0);
        EXPECT_EQ(first.className(), "char");
        EXPECT_EQ(first.text(), "I have returned a char");
        EXPECT_EQ(second.text(), "I have returned a char");
        // Each call makes its own array, so releasing one result can't affect the other.
        EXPECT_NE(first.get(), second.get());
    }
    EXPECT_EQ(rt().counters().liveArrays, arrays);  // the host owned them
}

TEST_F(BasicTypesPersonTest, UsePersonPtrAnswersTheArgumentsOwnHostObject) {
    Value const p = make(kPerson);
    Value const q = make(kPerson);
    EXPECT_EQ(person(p).value, 0);
    // Counted once p and q exist, so a wrapper made for the result would raise the number.
    std::size_t const instances = rt().counters().liveInstances;
    Value const result = usePerson(p, "UsePersonPtr", q);
    EXPECT_EQ(result.object().get(), q.object().get());
    EXPECT_EQ(rt().counters().liveInstances, instances);  // no new host object
    // p is set from the argument, not added to: q's 0 + 10000, after which q drops to -1. The
    // second call therefore gives -1 + 10000 = 9999, not 19999.
    EXPECT_EQ(person(p).value, 10000);
    EXPECT_EQ(person(q).value, -1);
    EXPECT_EQ(usePerson(p, "UsePersonPtr", q).object().get(), q.object().get());  // and again
    EXPECT_EQ(person(p).value, 9999);
    EXPECT_EQ(person(q).value, -2);
}

TEST_F(BasicTypesPersonTest, ReferenceResultsAreNewCopies) {
    Value const p = make(kPerson);
    Value const q = make(kPerson);
    person(q).value = 40;

    Value const ref = usePerson(p, "UsePersonRef", q);
    // p becomes q's old value plus one, 40 + 1 = 41, and q is then lowered by 5 to 35. The copy is
    // made after that, hence 35 + 100 = 135 below.
    EXPECT_EQ(person(p).value, 41);
    EXPECT_EQ(person(q).value, 35);
    EXPECT_NE(ref.object().get(), q.object().get());
    EXPECT_NE(ref.object().get(), p.object().get());
    EXPECT_EQ(ref.className(), kPerson);
    EXPECT_EQ(person(ref).value, 135);  // a copy of q: its value plus 100
    EXPECT_NE(&person(ref), &person(q));

    Value const constRef = usePerson(p, "UsePersonConstRef", q);
    EXPECT_EQ(person(p).value, 12345);
    EXPECT_EQ(person(q).value, 35);  // not read, not changed
    EXPECT_NE(constRef.object().get(), p.object().get());
    // This result is a copy of p, not of the argument: 12345 + 100 = 12445.
    EXPECT_EQ(person(constRef).value, 12445);

    // Each reference result is a copy of its own.
    Value const again = usePerson(p, "UsePersonConstRef", q);
    EXPECT_NE(again.object().get(), constRef.object().get());
}

TEST_F(BasicTypesPersonTest, SamePersonAsObjectAndArgument) {
    Value const p = make(kPerson);
    person(p).value = 100;
    // With one Person in both roles the order of the steps becomes visible, as the second step
    // works on what the first has stored.
    usePerson(p, "UsePersonRef", p);
    EXPECT_EQ(person(p).value, 96);  // set to 101, then lowered by 5
    EXPECT_EQ(usePerson(p, "UsePersonPtr", p).object().get(), p.object().get());
    // Set to 96 + 10000, then lowered by 1 as the argument, which leaves 10095.
    EXPECT_EQ(person(p).value, 96 + 9999);
}

TEST_F(BasicTypesPersonTest, MissingObjectsRaiseNullSelfAndChangeNothing) {
    Value const b = make(kBasic);
    Value const p = make(kPerson);
    // A value that none of the methods would leave behind, so a body that ran on p in spite of the
    // error would show.
    person(p).value = 7;
    Value const emptyBasic = Value::emptyObjects(kBasic);
    Value const emptyPerson = Value::emptyObjects(kPerson);
    // An unbound object is a host object that exists but has no native one behind it, whereas an
    // empty array has no element at all. Both must end in the same error.
    Value const unboundPerson = unconstructed(kPerson);
    Value const unboundBasic = unconstructed(kBasic);

    struct Row {
        char const* what;
        Value object;
        char const* method;
        Value argument;
    };
    Row const rows[] = {
        {"UseInt on an empty array", emptyBasic, "UseInt", Value::of<std::int32_t>(1)},
        {"UseIntConstRef on an empty array", emptyBasic, "UseIntConstRef", Value::of<std::int32_t>(1)},
        {"UseInt on an unbound object", unboundBasic, "UseInt", Value::of<std::int32_t>(1)},
        {"hasMultipleElements on an empty array", emptyBasic, "hasMultipleElements", Value::emptyDouble()},
        {"UsePersonRef on an empty array", emptyPerson, "UsePersonRef", p},
        {"UsePersonPtr on an empty array", emptyPerson, "UsePersonPtr", p},
        {"UsePersonConstRef on an unbound object", unboundPerson, "UsePersonConstRef", p},
        {"UsePersonRef with an empty argument", p, "UsePersonRef", emptyPerson},
        {"UsePersonConstRef with an empty argument", p, "UsePersonConstRef", emptyPerson},
        {"UsePersonRef with an unbound argument", p, "UsePersonRef", unboundPerson},
        // A null pointer argument is refused too, before the body reads it.
        {"UsePersonPtr with an empty argument", p, "UsePersonPtr", emptyPerson},
        {"UsePersonPtr with an unbound argument", p, "UsePersonPtr", unboundPerson},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.what);
        // unchecked() leaves out the host's own check, so that the refusal comes from the module.
        expectNullSelf([&] { rt().callMethod(row.object, row.method, {row.argument}, unchecked()); });
        EXPECT_EQ(person(p).value, 7);
        EXPECT_EQ(basic(b).value, 500);
    }
    // Kept out of the table because IReturnAny takes no argument and the loop always passes one.
    expectNullSelf([&] { rt().callMethod(emptyBasic, "IReturnAny", {}, unchecked()); });
    // The empty arrays pass the host's own check: the module refuses them.
    expectNullSelf([&] { rt().callMethod(p, "UsePersonPtr", {emptyPerson}); });
    EXPECT_EQ(person(p).value, 7);
}

TEST_F(BasicTypesPersonTest, ConstructorsReportOneOutputAndBind) {
    for (char const* classId : {kBasic, kPerson}) {
        SCOPED_TRACE(classId);
        auto const made = rt().construct(classId, {}, outputs(0));
        EXPECT_EQ(made.nOut, 1);
        ASSERT_EQ(made.outputs.size(), 1u);
        EXPECT_NE(made.outputs[0].nativePointer(classId), nullptr);
        // A bound object appears in the lists. ReleaseUnbindsAndKeepsTheNativeObject checks the
        // opposite once it is released.
        EXPECT_TRUE(dumpLists(made.outputs[0].object().get()));
    }
    // The starting values that the arithmetic in the other tests relies on.
    EXPECT_EQ(basic(make(kBasic)).value, 500);
    EXPECT_EQ(person(make(kPerson)).value, 0);
}

TEST_F(BasicTypesPersonTest, ReleaseUnbindsAndKeepsTheNativeObject) {
    Value q = make(kPerson);
    // Both pointers and the serial number are taken while q is still alive, since q can't be asked
    // for them after the release.
    Person* const native = &person(q);
    velk::COSInterface* const host = q.object().get();
    std::uint64_t const serial = host->getSerialNumber();
    {
        // p has to be gone before the instances are counted below, so it lives in a block of its
        // own. The result of the call is a temporary that ends with its statement and keeps no
        // hold on q.
        Value const p = make(kPerson);
        EXPECT_EQ(usePerson(p, "UsePersonPtr", q).object()->getSerialNumber(), serial);
    }
    EXPECT_TRUE(dumpLists(host));
    // Drops the last hold on the host object, which unbinds it. From here on host serves only as
    // an address to look up and must not be dereferenced.
    q = Value();
    EXPECT_EQ(rt().counters().liveInstances, start_.liveInstances);
    EXPECT_FALSE(dumpLists(host));
    // The -1 was left by UsePersonPtr, which lowered the new Person's 0 by one. That it can still
    // be read shows that releasing the host object did not delete the native one.
    EXPECT_EQ(native->value, -1);  // kept alive: native code owns it
}

}  // namespace
}  // namespace sample_tests
