// Property descriptors: attribute arithmetic, every answer of the property
// object, ownership of its accessors, and the accessor templates against host
// objects of a small test class.
#include <velk/factory/definition.hpp>
#include <velk/factory/property.hpp>

#include <velk/factory/convert_numbers.hpp>
#include <velk/factory/convert_objects.hpp>
#include <velk/factory/convert_text.hpp>

#include "binding_fixture.hpp"

#include <velk/factory/data_types.hpp>
#include <velk/factory/errors.hpp>
#include <velk/factory/registry.hpp>

#include <ut/ut.hpp>

#include <velk_host/runtime.hpp>
#include <zx/host_arrays.hpp>

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

// ---------------------------------------------------------------------------
// Test-local native classes

namespace prop_test {

// Target of the accessor tests. The defaults carry the expected numbers: value 65 reads as an int,
// as 66 through getIndex and as the letter A through getChar. Of the setters, setInt and copyFrom
// bump setCalls, so a test can tell a setter refused before the call from one that ran; setLabel,
// setLink, adopt, setNames and refSet leave it alone.
struct Dial {
    int value = 65;
    std::u16string label = u"dial";
    Dial* link = nullptr;
    int setCalls = 0;

    int getInt() const { return value; }
    void setInt(int v) {
        value = v;
        ++setCalls;
    }
    char getChar() const { return static_cast<char>(value); }
    std::u16string getLabel() const { return label; }
    void setLabel(std::u16string const& l) { label = l; }
    Dial* getLink() { return link; }
    void setLink(Dial* d) { link = d; }
    // Takes over value but neither label nor link. Copying an object onto itself therefore changes
    // nothing except setCalls, which is how the reference setter test sees that the call went
    // through.
    void copyFrom(Dial const& other) {
        value = other.value;
        ++setCalls;
    }
    // Keeps just the number of names, so a list of three strings leaves value at 3 and the test
    // need not look at the strings themselves.
    void setNames(std::vector<std::string> names) { value = static_cast<int>(names.size()); }
    // The parameter is by value, so the caller's object has to be copied to build it. The added
    // exclamation mark proves that this body ran and not a plain label copy.
    void adopt(Dial other) { label = other.label + u"!"; }
    int refGet() const& { return value; }
    // Mutable because countedLabel is const and still has to count. It lets a test prove that a
    // getter did not touch the value.
    mutable int reads = 0;
    std::u16string countedLabel() const {
        ++reads;
        return label;
    }
    // The lvalue qualifier and noexcept are both part of the member's type, so passing its address
    // makes the accessor templates match a signature that differs from that of setInt.
    void refSet(int v) & noexcept { value = v; }
};

// The offset of one, undone in setIndex, separates this path from getInt: with value 65 it gives
// 66, and writing 10 through setIndex stores 9. An accessor that went straight to the member would
// give different numbers.
int getIndex(Dial* d) { return d->value + 1; }
void setIndex(Dial* d, int v) { d->value = v - 1; }
int five() { return 5; }
int doubled(Dial const* d) noexcept { return d->value * 2; }

// A class bound through its own polymorphic root.
struct Root {
    // The virtual destructor makes Root polymorphic, which a dynamic_cast down from Root requires.
    virtual ~Root() = default;
};
struct Leaf : Root {
    // Returns the object as its base, so a getter built on this member has the pointer type Root*
    // while its class is Leaf.
    Root* self() { return this; }
};

}  // namespace prop_test

VELK_FACTORY_BIND_CLASS(prop_test::Dial, "PropTestDial", velk::factory::StaticCastPolicy);
// Root and Leaf both name Root as the base of their cast policy, unlike Dial, which uses a static
// cast. The test on a pointer to a class with its own root depends on this difference.
VELK_FACTORY_BIND_CLASS(prop_test::Root, "PropTestRoot", velk::factory::TypedDynamicCastCppManagedPolicy<prop_test::Root>);
VELK_FACTORY_BIND_CLASS(prop_test::Leaf, "PropTestLeaf", velk::factory::TypedDynamicCastCppManagedPolicy<prop_test::Root>);

namespace {

namespace vf = velk::factory;
namespace fx = foundation::core::except;
namespace hz = velk_host::zx;
using prop_test::Dial;
using vf::PropertyAttributes;
using velk::COSValue;

using host_test::thrownKey;

// ---------------------------------------------------------------------------
// PropertyAttributes

struct Flag {
    // Pointer to a static function, so the tables can run through the factories without naming
    // each one in the test body.
    PropertyAttributes (*factory)();
    std::uint32_t bit;
};
// The bits are written out as numbers and not taken from the class's constants, so a constant that
// changes its value makes the test fail instead of changing the expectation with it. The sequence
// jumps from 0x10000 to 0x100000.
std::vector<Flag> const kFlags = {
    {&PropertyAttributes::Sealed, 0x1},
    {&PropertyAttributes::InitAllowed, 0x2},
    {&PropertyAttributes::DefaultAllowed, 0x4},
    {&PropertyAttributes::ResetAllowed, 0x8},
    {&PropertyAttributes::Abstract, 0x10},
    {&PropertyAttributes::Transient, 0x20},
    {&PropertyAttributes::CopyAllowed, 0x40},
    {&PropertyAttributes::ListenerGetAllowed, 0x80},
    {&PropertyAttributes::ListenerSetAllowed, 0x100},
    {&PropertyAttributes::InspectAllowed, 0x200},
    {&PropertyAttributes::AbortSet, 0x400},
    {&PropertyAttributes::Hidden, 0x800},
    {&PropertyAttributes::Static, 0x1000},
    {&PropertyAttributes::Dependent, 0x2000},
    {&PropertyAttributes::Grandfathered, 0x4000},
    {&PropertyAttributes::CanContainInterfaces, 0x8000},
    {&PropertyAttributes::Destructible, 0x10000},
    {&PropertyAttributes::NoAccessGetter, 0x100000},
    {&PropertyAttributes::ProtectedGetter, 0x200000},
    {&PropertyAttributes::PrivateGetter, 0x400000},
    {&PropertyAttributes::NoAccessSetter, 0x800000},
    {&PropertyAttributes::ProtectedSetter, 0x1000000},
    {&PropertyAttributes::PrivateSetter, 0x2000000},
    {&PropertyAttributes::ForceMembership, 0x4000000},
};

// The attribute accessors, each with the bit it reads (isVisible reads HIDDEN inverted).
struct Accessor {
    char const* name;
    // Since C++17 noexcept belongs to the pointer type. An accessor that loses its noexcept no
    // longer fits here, and the table stops compiling.
    bool (PropertyAttributes::*read)() const noexcept;
    std::uint32_t bit;
    bool inverted;
};
// There is no row for the getter and setter access bits, because those are answered by
// getMemberGetAccess and getMemberSetAccess, which have a test of their own. With such a bit set,
// every row here must read as it does for an empty set.
std::vector<Accessor> const kAccessors = {
    {"isSealed", &PropertyAttributes::isSealed, 0x1, false},
    {"isInitAllowed", &PropertyAttributes::isInitAllowed, 0x2, false},
    {"isDefaultAllowed", &PropertyAttributes::isDefaultAllowed, 0x4, false},
    {"isResetAllowed", &PropertyAttributes::isResetAllowed, 0x8, false},
    {"isAbstract", &PropertyAttributes::isAbstract, 0x10, false},
    {"isTransient", &PropertyAttributes::isTransient, 0x20, false},
    {"isCopyAllowed", &PropertyAttributes::isCopyAllowed, 0x40, false},
    {"isListenerGetAllowed", &PropertyAttributes::isListenerGetAllowed, 0x80, false},
    {"isListenerSetAllowed", &PropertyAttributes::isListenerSetAllowed, 0x100, false},
    {"isInspectAllowed", &PropertyAttributes::isInspectAllowed, 0x200, false},
    {"isAbortSet", &PropertyAttributes::isAbortSet, 0x400, false},
    {"isVisible", &PropertyAttributes::isVisible, 0x800, true},
    {"isStatic", &PropertyAttributes::isStatic, 0x1000, false},
    {"isDependent", &PropertyAttributes::isDependent, 0x2000, false},
    {"isGrandfathered", &PropertyAttributes::isGrandfathered, 0x4000, false},
    {"canContainInterfaces", &PropertyAttributes::canContainInterfaces, 0x8000, false},
    {"isDestructible", &PropertyAttributes::isDestructible, 0x10000, false},
    {"forceMemberProperty", &PropertyAttributes::forceMemberProperty, 0x4000000, false},
};

// Crosses every factory with every accessor, so an accessor that reads a neighbouring bit is
// caught as surely as a wrong factory.
TEST(PropertyAttributes, EachFactoryHoldsOnlyItsBitAndEachAccessorReadsOnlyItsOwn) {
    EXPECT_EQ(PropertyAttributes().flags(), 0u);
    for (Flag const& f : kFlags) {
        PropertyAttributes const a = f.factory();
        EXPECT_EQ(a.flags(), f.bit);
        // The comparison with inverted flips the expectation for isVisible. With Hidden, bit 0x800
        // matches and true != true gives false, so the property is not visible; with Sealed, false
        // != true gives true. For the other rows inverted is false and the match itself is the
        // answer.
        for (Accessor const& acc : kAccessors)
            EXPECT_EQ((a.*acc.read)(), (acc.bit == f.bit) != acc.inverted) << acc.name << " with bit " << f.bit;
    }
    EXPECT_EQ(PropertyAttributes::FORCE_MEMBERSHIP, 0x4000000u);
    EXPECT_EQ(PropertyAttributes::_PRIVATE_SET, 0x2000000u);
}

TEST(PropertyAttributes, UnionDifferenceAndCompoundAssignment) {
    using PA = PropertyAttributes;
    // Evaluated from left to right: the union is 0x801, and taking 0x800 away leaves 0x1.
    EXPECT_EQ((PA::Sealed() + PA::Hidden() - PA::Hidden()), PA::Sealed());
    EXPECT_EQ((PA::Sealed() | PA::Static()).flags(), 0x1001u);
    EXPECT_EQ((PA::Sealed() - PA::Static()), PA::Sealed()) << "removing a bit that is not there";
    PA a;
    a += PA::Transient();
    a |= PA::Abstract();
    EXPECT_EQ(a.flags(), 0x30u);
    // Removes a set of which one part is missing: 0x30 without 0x21 leaves 0x10. Difference must
    // clear bits and not subtract numbers, since 0x30 minus 0x21 would be 0xF.
    a -= PA::Transient() + PA::Sealed();
    EXPECT_EQ(a, PA::Abstract());
    PA b = a;
    // Assignment replaces the bits and does not add to them, so b ends at 0x2000 and not 0x2010.
    // The check on a then shows that b was an independent copy.
    b = PA::Dependent();
    EXPECT_EQ(b.flags(), 0x2000u);
    EXPECT_EQ(a.flags(), 0x10u);
}

// When several access bits are set for the same side, protected wins over private and private wins
// over no access. The last three rows set two bits at once to cover each pair.
TEST(PropertyAttributes, AccessPrecedenceIsProtectedPrivateNoAccess) {
    using PA = PropertyAttributes;
    struct Case {
        PA get, set;
        velk::MemberAccess expected;
    };
    std::vector<Case> const cases = {
        {PA(), PA(), velk::MemberAccessPublic},
        {PA::ProtectedGetter(), PA::ProtectedSetter(), velk::MemberAccessProtected},
        {PA::PrivateGetter(), PA::PrivateSetter(), velk::MemberAccessPrivate},
        {PA::NoAccessGetter(), PA::NoAccessSetter(), velk::MemberAccessNone},
        {PA::ProtectedGetter() + PA::PrivateGetter(), PA::ProtectedSetter() + PA::PrivateSetter(),
         velk::MemberAccessProtected},
        {PA::PrivateGetter() + PA::NoAccessGetter(), PA::PrivateSetter() + PA::NoAccessSetter(),
         velk::MemberAccessPrivate},
        {PA::ProtectedGetter() + PA::NoAccessGetter(), PA::ProtectedSetter() + PA::NoAccessSetter(),
         velk::MemberAccessProtected},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(cases[i].get.getMemberGetAccess(), cases[i].expected) << i;
        // The two sides use separate bits, so a set that restricts reading still answers public
        // for writing. The last check in the loop covers the reverse.
        EXPECT_EQ(cases[i].get.getMemberSetAccess(), velk::MemberAccessPublic) << "get bits leave set access " << i;
        EXPECT_EQ(cases[i].set.getMemberSetAccess(), cases[i].expected) << i;
        EXPECT_EQ(cases[i].set.getMemberGetAccess(), velk::MemberAccessPublic) << i;
    }
}

// ---------------------------------------------------------------------------
// The property object with test accessors

// Counts its own destruction and records calls.
struct Probe {
    // The probe accessors keep a reference to this object and write to it in their destructors, so
    // it has to outlive the properties built on it. The tests declare it first, which makes it the
    // last local to be destroyed.
    int getterDeleted = 0;
    int setterDeleted = 0;
    int gets = 0;
    int sets = 0;
    int releases = 0;
    std::uint64_t lastSet = 0;
};

// Getter that ignores the host object and answers a fixed 42, so the property object can be tested
// with null pointers and no host. The type name is handed in and may be null, which the fallback
// test uses. Its methods are const but can still count, because constness does not reach through
// the reference p_.
class ProbeGetter : public vf::impl::Getter {
public:
    ProbeGetter(Probe& p, char const* type = "int32 scalar", bool interfaces = false)
        : p_(p), type_(type), interfaces_(interfaces) {}
    ~ProbeGetter() override { ++p_.getterDeleted; }
    COSValue getValue(velk::COSInterface*) const override {
        ++p_.gets;
        return COSValue::from<std::int64_t>(42);
    }
    char const* getTypeName() const override { return type_; }
    // Counts and frees nothing, since the value handed out is a plain number.
    void releaseValue(velk::COSInterface*, COSValue) const override { ++p_.releases; }
    velk::Enumeration<velk::COSInterface*> getInterfaces(velk::COSInterface*) const override { return {}; }
    bool canContainInterfaces() const override { return interfaces_; }

private:
    Probe& p_;
    char const* type_;
    bool interfaces_;
};

// Counterpart of ProbeGetter. Its default type name differs from the getter's, so a test on a
// property with both can tell which accessor supplied the data type.
class ProbeSetter : public vf::impl::Setter {
public:
    ProbeSetter(Probe& p, char const* type = "double scalar") : p_(p), type_(type) {}
    ~ProbeSetter() override { ++p_.setterDeleted; }
    void setValue(velk::COSInterface*, COSValue v) const override {
        ++p_.sets;
        // Keeps the raw bits and not a converted number. The test writes 2.5 and compares bit
        // patterns, which shows that the property passed the value on unchanged.
        p_.lastSet = v.raw();
    }
    char const* getTypeName() const override { return type_; }

private:
    Probe& p_;
    char const* type_;
};

enum class Kind { ReadWrite, ReadOnly, WriteOnly };

// The accessors are created with plain new because PropertyImpl takes ownership and deletes them;
// the caller owns just the property. The property with one accessor is built by a different
// constructor for each side, chosen by whether the argument is a Getter or a Setter.
std::unique_ptr<vf::impl::PropertyImpl> makeProperty(Probe& p, Kind kind, PropertyAttributes a = {}) {
    switch (kind) {
        case Kind::ReadWrite:
            return std::make_unique<vf::impl::PropertyImpl>("Int", new ProbeGetter(p), new ProbeSetter(p), a);
        case Kind::ReadOnly:
            return std::make_unique<vf::impl::PropertyImpl>("Int", static_cast<vf::impl::Getter*>(new ProbeGetter(p)), a);
        case Kind::WriteOnly:
            return std::make_unique<vf::impl::PropertyImpl>("Int", static_cast<vf::impl::Setter*>(new ProbeSetter(p)), a);
    }
    // Reached only by a value outside the enumerators, since every case above returns.
    return nullptr;
}

// The bit rows of the property object, each with the attribute bit it answers.
struct Row {
    char const* name;
    bool (velk::COSPropInfo::*answer)() const;
    std::uint32_t bit;
};
// These bits come from the class's constants, while the flags they are compared with are literals,
// so the test also ties the two together. isVisible, canContainInterfaces and isDestructible are
// left out because their answers are not a plain copy of one bit.
std::vector<Row> const kRows = {
    {"isSealed", &velk::COSPropInfo::isSealed, PropertyAttributes::SEALED},
    {"isInitAllowed", &velk::COSPropInfo::isInitAllowed, PropertyAttributes::INIT_ALLOWED},
    {"isDefaultAllowed", &velk::COSPropInfo::isDefaultAllowed, PropertyAttributes::DEFAULT_ALLOWED},
    {"isResetAllowed", &velk::COSPropInfo::isResetAllowed, PropertyAttributes::RESET_ALLOWED},
    {"isAbstract", &velk::COSPropInfo::isAbstract, PropertyAttributes::ABSTRACT},
    {"isTransient", &velk::COSPropInfo::isTransient, PropertyAttributes::TRANSIENT},
    {"isCopyAllowed", &velk::COSPropInfo::isCopyAllowed, PropertyAttributes::COPY_ALLOWED},
    {"isListenerGetAllowed", &velk::COSPropInfo::isListenerGetAllowed, PropertyAttributes::LISTENER_GET_ALLOWED},
    {"isListenerSetAllowed", &velk::COSPropInfo::isListenerSetAllowed, PropertyAttributes::LISTENER_SET_ALLOWED},
    {"isInspectAllowed", &velk::COSPropInfo::isInspectAllowed, PropertyAttributes::INSPECT_ALLOWED},
    {"isAbortSet", &velk::COSPropInfo::isAbortSet, PropertyAttributes::ABORT_SET},
    {"isStatic", &velk::COSPropInfo::isStatic, PropertyAttributes::STATIC},
    {"isDependent", &velk::COSPropInfo::isDependent, PropertyAttributes::DEPENDENT},
    {"isGrandfathered", &velk::COSPropInfo::isGrandfathered, PropertyAttributes::GRANDFATHERED},
};

// Uses properties with both accessors on purpose: one that lacks an accessor reports itself
// transient whatever its attributes say, and the isTransient row would then fail for every other
// bit.
TEST(PropertyImpl, EveryBitRowAnswersOnlyItsBit) {
    Probe p;
    auto const plain = makeProperty(p, Kind::ReadWrite);
    for (Flag const& f : kFlags) {
        auto const prop = makeProperty(p, Kind::ReadWrite, PropertyAttributes(f.factory()));
        for (Row const& row : kRows) EXPECT_EQ(((*prop).*row.answer)(), row.bit == f.bit) << row.name << " " << f.bit;
        EXPECT_EQ(prop->isVisible(), f.bit != PropertyAttributes::HIDDEN);
        // Reaching only the attribute accessors: the getter decides, the host answers.
        EXPECT_FALSE(prop->canContainInterfaces()) << f.bit;
        // Compared with a property without attributes and not with a fixed answer, so what is
        // checked is that no bit, Destructible included, changes the result.
        EXPECT_EQ(prop->isDestructible(), plain->isDestructible()) << f.bit;
        EXPECT_EQ(prop->attributes().flags(), f.bit);
    }
}

TEST(PropertyImpl, BothAccessorsNoAttributes) {
    Probe p;
    auto const prop = makeProperty(p, Kind::ReadWrite);
    EXPECT_STREQ(prop->getName(), "Int");
    EXPECT_STREQ(prop->getDescription(), "");
    EXPECT_STREQ(prop->getDetailedDescription(), "");
    EXPECT_EQ(prop->getDefaultValue().raw(), 0u);
    EXPECT_STREQ(prop->getDataType().name().c_str(), "int32 scalar") << "the getter's type";
    EXPECT_EQ(prop->getMemberGetAccess(), velk::MemberAccessPublic);
    EXPECT_EQ(prop->getMemberSetAccess(), velk::MemberAccessPublic);
    EXPECT_FALSE(prop->isTransient());
    EXPECT_TRUE(prop->isVisible());
    for (Row const& row : kRows) EXPECT_FALSE(((*prop).*row.answer)()) << row.name;

    EXPECT_EQ(prop->getValue(nullptr).as<std::int64_t>(), 42);
    prop->setValue(nullptr, COSValue::from<double>(2.5));
    EXPECT_EQ(p.lastSet, COSValue::from<double>(2.5).raw());
    prop->releaseValue(nullptr, COSValue());
    EXPECT_EQ(p.gets, 1);
    EXPECT_EQ(p.sets, 1);
    EXPECT_EQ(p.releases, 1);
    EXPECT_FALSE(prop->getVPArrays(nullptr, nullptr).hasMoreElements());

    // Different restrictions on the two sides, protected for reading and private for writing, so
    // an answer taken from the wrong side would show.
    auto const protectedBoth =
        makeProperty(p, Kind::ReadWrite, PropertyAttributes::ProtectedGetter() + PropertyAttributes::PrivateSetter());
    EXPECT_EQ(protectedBoth->getMemberGetAccess(), velk::MemberAccessProtected);
    EXPECT_EQ(protectedBoth->getMemberSetAccess(), velk::MemberAccessPrivate);
}

// A missing accessor counts for more than the attributes: its side answers no access even if a
// protected bit is set for it, and the property becomes transient. Using the missing side raises
// null_fcn_ptr, also recorded as a legacy error, except for getInterfaces, which answers an empty
// enumeration.
TEST(PropertyImpl, ReadOnlyAndWriteOnly) {
    Probe p;
    // The error count is global to the host, so it is cleared here to let the counts below be
    // exact.
    hz::resetLegacyErrors();
    auto const readOnly = makeProperty(p, Kind::ReadOnly, PropertyAttributes::ProtectedSetter());
    EXPECT_TRUE(readOnly->isTransient());
    EXPECT_EQ(readOnly->getMemberSetAccess(), velk::MemberAccessNone);
    EXPECT_EQ(readOnly->getMemberGetAccess(), velk::MemberAccessPublic);
    EXPECT_EQ(thrownKey([&] { readOnly->setValue(nullptr, COSValue()); }), "null_fcn_ptr");
    EXPECT_EQ(hz::legacyErrorCount(), 1u);
    EXPECT_EQ(hz::lastLegacyErrorId(), "velk_factory:velk_factory:null_fcn_ptr");
    EXPECT_EQ(readOnly->getValue(nullptr).as<std::int64_t>(), 42);

    auto const writeOnly = makeProperty(p, Kind::WriteOnly, PropertyAttributes::ProtectedGetter());
    EXPECT_TRUE(writeOnly->isTransient());
    EXPECT_EQ(writeOnly->getMemberGetAccess(), velk::MemberAccessNone);
    EXPECT_EQ(writeOnly->getMemberSetAccess(), velk::MemberAccessPublic);
    EXPECT_STREQ(writeOnly->getDataType().name().c_str(), "double scalar") << "the setter's type";
    EXPECT_FALSE(writeOnly->canContainInterfaces());
    EXPECT_FALSE(writeOnly->getInterfaces(nullptr, nullptr).hasMoreElements()) << "empty, not an error";
    EXPECT_EQ(thrownKey([&] { writeOnly->getValue(nullptr); }), "null_fcn_ptr");
    EXPECT_EQ(thrownKey([&] { writeOnly->releaseValue(nullptr, COSValue()); }), "null_fcn_ptr");
    // One error from writing the read-only property and two from reading and releasing on the
    // write-only one. The getInterfaces call in between added none.
    EXPECT_EQ(hz::legacyErrorCount(), 3u);
    writeOnly->setValue(nullptr, COSValue::from<std::int64_t>(7));
    // Both properties share one probe, so the single get comes from the read-only property and the
    // single set from the write-only one.
    EXPECT_EQ(p.gets, 1);
    EXPECT_EQ(p.sets, 1);
    EXPECT_EQ(p.releases, 0) << "nothing called through a missing getter";
}

TEST(PropertyImpl, DataTypeFallsBackToTheSetterWhenTheGetterHasNoName) {
    Probe p;
    // The getter reports a null type name, so the setter's name has to be used. The two accessors
    // are otherwise complete, so the fallback depends on the name and not on a missing getter.
    vf::impl::PropertyImpl const prop("X", new ProbeGetter(p, nullptr), new ProbeSetter(p, "char"), {});
    EXPECT_STREQ(prop.getDataType().name().c_str(), "char");
    vf::impl::PropertyImpl const interfaces("Y", new ProbeGetter(p, "int32 scalar", true), {});
    EXPECT_TRUE(interfaces.canContainInterfaces()) << "asks the getter";
}

// Follows the deletion counts through destruction, move construction and move assignment. A count
// that is too low means an accessor leaked, and one that is too high means two properties owned
// the same one.
TEST(PropertyImpl, OwnsItsAccessorsAndMovesHandThemOver) {
    Probe p;
    makeProperty(p, Kind::ReadWrite).reset();
    EXPECT_EQ(p.getterDeleted, 1);
    EXPECT_EQ(p.setterDeleted, 1);

    {
        auto source = makeProperty(p, Kind::ReadWrite);
        vf::impl::PropertyImpl moved(std::move(*source));
        // The move has to clear the source. If both kept the pointers, resetting the source would
        // delete the accessors that moved still uses, and they would be deleted again at the end
        // of the block.
        EXPECT_EQ(source->getter(), nullptr);
        EXPECT_EQ(source->setter(), nullptr);
        EXPECT_EQ(thrownKey([&] { source->getValue(nullptr); }), "null_fcn_ptr");
        EXPECT_STREQ(moved.getName(), "Int");
        source.reset();  // deletes nothing
        EXPECT_EQ(p.getterDeleted, 1);
        EXPECT_EQ(moved.getValue(nullptr).as<std::int64_t>(), 42);
    }
    EXPECT_EQ(p.getterDeleted, 2);
    EXPECT_EQ(p.setterDeleted, 2);

    {
        auto a = makeProperty(p, Kind::ReadOnly);
        auto b = makeProperty(p, Kind::WriteOnly);
        *a = std::move(*b);  // a's old getter goes with b
        // The assignment takes over both slots, the empty one included: a had a getter and b had
        // none, so a ends up with b's setter alone. The old getter's deletion is checked after b
        // is gone, so the test holds whether it is deleted during the assignment or later with b.
        EXPECT_EQ(a->getter(), nullptr);
        EXPECT_NE(a->setter(), nullptr);
        b.reset();
        EXPECT_EQ(p.getterDeleted, 3);
        EXPECT_EQ(p.setterDeleted, 2);
    }
    // The setter moved into a, so it lives through b.reset() and is deleted when a leaves the
    // block.
    EXPECT_EQ(p.setterDeleted, 3);
    // A member-wise copy would leave two properties deleting the same accessors, so copying must
    // not compile.
    static_assert(!std::is_copy_constructible_v<vf::impl::PropertyImpl>);
    static_assert(!std::is_copy_assignable_v<vf::impl::PropertyImpl>);
}

// ---------------------------------------------------------------------------
// Accessor templates on host objects

using DialInfo = binding_test::EmptyClassInfo<vf::HandleClassInfo<Dial, 0>>;

// Gives each test one native Dial with a bound host object, host_, and one host object of the same
// class without a native object, empty_. SetUp creates the host class, announces dial_ and then
// records the number of live arrays, which TearDown compares so that any value a getter handed out
// and nobody released fails the test.
class Accessors : public binding_test::VvmTest {
protected:
    void SetUp() override {
        VvmTest::SetUp();
        cls_ = hostClass<DialInfo>("PropTestDial");
        ASSERT_NE(cls_, nullptr);
        bound_ = velk_host::Value(vf::basic::BindingRegistry::announce(&dial_, binding_test::id("PropTestDial")));
        host_ = cosiGetArrayElement(bound_.get(), 0);
        ASSERT_NE(host_, nullptr);
        // The host object must lead back to dial_ itself and not to a copy, because the tests
        // change dial_ directly and expect accessors on host_ to see it.
        ASSERT_EQ(host_->getNativePointer(binding_test::id("PropTestDial")), &dial_);
        empty_ = newInstance(cls_);
        // Taken after bound_ exists, so the array that holds it is part of the baseline.
        arrays_ = hz::liveArrays();
        hz::resetLegacyErrors();
    }
    void TearDown() override {
        // Runs before bound_ is dropped, to match the baseline. Locals of the test body are
        // already destroyed at this point, so their arrays do not count.
        EXPECT_EQ(hz::liveArrays(), arrays_) << "a value was left behind";
        empty_.reset();
        bound_ = velk_host::Value();
        VvmTest::TearDown();
    }

    Dial dial_;
    velk::COSClass* cls_ = nullptr;
    velk_host::Value bound_;
    velk::COSInterface* host_ = nullptr;
    velk::COSInterfacePtr empty_;
    std::size_t arrays_ = 0;
};

TEST_F(Accessors, NumberGetterAndSetter) {
    vf::impl::ClassGetter<int, Dial, int (Dial::*)() const> const get(&Dial::getInt);
    vf::impl::ClassSetter<int, Dial, void (Dial::*)(int)> const set(&Dial::setInt);
    EXPECT_STREQ(get.getTypeName(), "int32 scalar");
    EXPECT_STREQ(set.getTypeName(), "int32 scalar");
    EXPECT_EQ(get.getValue(host_).as<std::int64_t>(), 65);
    set.setValue(host_, COSValue::from<std::int64_t>(-9));
    EXPECT_EQ(dial_.value, -9);
    // A negative number tests the widening from 32 to 64 bits. Filled with zeros instead of the
    // sign, -9 would read back as 4294967287.
    COSValue const v = get.getValue(host_);
    EXPECT_EQ(v.as<std::int64_t>(), -9) << "sign-extended";
    get.releaseValue(host_, v);  // a number: nothing to free
    EXPECT_FALSE(get.canContainInterfaces());
    EXPECT_FALSE(get.getInterfaces(host_).hasMoreElements());
}

TEST_F(Accessors, TextGetterReleaseCallsTheReleaseFunctionThenDestroysTheArray) {
    // Static because the release function is a lambda without captures, which is what can turn
    // into a plain function pointer, and such a lambda may still use static locals. The clear
    // keeps a repeated run in the same process from seeing old entries.
    static std::vector<std::pair<velk::COSInterface*, zxArray*>> released;
    released.clear();
    vf::impl::ClassGetter<std::u16string, Dial, std::u16string (Dial::*)() const> const get(
        &Dial::getLabel, [](velk::COSInterface* o, COSValue v) {
            EXPECT_EQ(hz::charText(v.array()), u"dial") << "the value is still alive";
            released.emplace_back(o, v.array());
        });
    EXPECT_STREQ(get.getTypeName(), "VelkFactoryString scalar");
    COSValue const v = get.getValue(host_);
    EXPECT_EQ(hz::liveArrays(), arrays_ + 1);
    get.releaseValue(host_, v);
    ASSERT_EQ(released.size(), 1u);
    EXPECT_EQ(released[0].first, host_);
    // Compares addresses only. The array was destroyed by releaseValue, so v must not be read any
    // more.
    EXPECT_EQ(released[0].second, v.array());
    // TearDown checks that the array went.

    vf::impl::ClassGetter<char, Dial, char (Dial::*)() const> const letter(&Dial::getChar);
    COSValue const c = letter.getValue(host_);
    EXPECT_EQ(hz::charText(c.array()), u"A");
    // This getter was built without a release function, yet the array of its one letter still has
    // to be destroyed, or the check in TearDown fails.
    letter.releaseValue(host_, c);
}

TEST_F(Accessors, TextSetterConvertsTheValue) {
    vf::impl::ClassSetter<std::u16string const&, Dial, void (Dial::*)(std::u16string const&)> const set(&Dial::setLabel);
    EXPECT_STREQ(set.getTypeName(), "VelkFactoryString scalar");
    velk_host::Value const text = velk_host::Value::chars16(u"n\u00e9w");
    // The setter reads the array without taking it over; text stays the owner and frees it at the
    // end of the test.
    set.setValue(host_, COSValue::fromArray(text.get()));
    EXPECT_EQ(dial_.label, u"n\u00e9w");
}

TEST_F(Accessors, PointerGetterReportsTheBoundHostObject) {
    vf::impl::ClassGetter<Dial*, Dial, Dial* (Dial::*)()> const get(&Dial::getLink);
    EXPECT_STREQ(get.getTypeName(), "PropTestDial");
    EXPECT_TRUE(get.canContainInterfaces());

    // Linking the object to itself gives a pointer whose host object is already known. The getter
    // has to find that one through the registry, so the identity check would fail if it made a new
    // host object for the same pointer.
    dial_.link = &dial_;
    COSValue const v = get.getValue(host_);
    EXPECT_EQ(cosiGetArrayElement(v.array(), 0), host_) << "the object's own host object";
    get.releaseValue(host_, v);
    velk::Enumeration<velk::COSInterface*> found = get.getInterfaces(host_);
    ASSERT_TRUE(found.hasMoreElements());
    EXPECT_EQ(found.nextElement(), host_);
    EXPECT_FALSE(found.hasMoreElements());

    dial_.link = nullptr;
    // A null pointer becomes an array with no elements and not a missing array, so it still has to
    // be released.
    COSValue const none = get.getValue(host_);
    EXPECT_EQ(hz::numberOfElements(none.array()), 0u);
    get.releaseValue(host_, none);
    EXPECT_FALSE(get.getInterfaces(host_).hasMoreElements());

    // The property object hands the question to its getter (the client is not passed on).
    vf::impl::PropertyImpl const prop("link", new vf::impl::ClassGetter<Dial*, Dial, Dial* (Dial::*)()>(&Dial::getLink),
                                      PropertyAttributes());
    dial_.link = &dial_;
    EXPECT_TRUE(prop.canContainInterfaces());
    velk::Enumeration<velk::COSInterface*> viaProperty =
        const_cast<vf::impl::PropertyImpl&>(prop).getInterfaces(nullptr, host_);
    ASSERT_TRUE(viaProperty.hasMoreElements());
    EXPECT_EQ(viaProperty.nextElement(), host_);

    Dial unbound;
    dial_.link = &unbound;
    EXPECT_FALSE(get.getInterfaces(host_).hasMoreElements()) << "no binding, nothing to report";
    // The local object dies at the end of this body while dial_ belongs to the fixture, so the
    // link is cleared to leave no dangling pointer.
    dial_.link = nullptr;
}

TEST_F(Accessors, PointerOfAClassBoundThroughItsOwnRootReportsNothing) {
    // The extra parentheses are needed because the preprocessor would otherwise split the macro's
    // argument at the commas of the template arguments.
    EXPECT_FALSE((vf::impl::ClassGetter<prop_test::Root*, prop_test::Leaf, prop_test::Root* (prop_test::Leaf::*)()>(
                      &prop_test::Leaf::self)
                      .canContainInterfaces()));
}

TEST_F(Accessors, PointerAndReferenceSetters) {
    vf::impl::ClassSetter<Dial*, Dial, void (Dial::*)(Dial*)> const link(&Dial::setLink);
    link.setValue(host_, COSValue::fromArray(bound_.get()));
    EXPECT_EQ(dial_.link, &dial_);
    // An array of the right class with no elements stands for null. The pointer setter passes it
    // on as nullptr, while the reference setter below has to refuse it, as a reference must name
    // an object.
    velk_host::Value const nothing = velk_host::Value::emptyObjects("PropTestDial");
    link.setValue(host_, COSValue::fromArray(nothing.get()));
    EXPECT_EQ(dial_.link, nullptr) << "a pointer may be null";

    vf::impl::ClassSetter<Dial const&, Dial, void (Dial::*)(Dial const&)> const copy(&Dial::copyFrom);
    EXPECT_EQ(thrownKey([&] { copy.setValue(host_, COSValue::fromArray(nothing.get())); }), "null_self");
    EXPECT_EQ(dial_.setCalls, 0) << "a missing reference is refused before the call";
    copy.setValue(host_, COSValue::fromArray(bound_.get()));
    // The source here is dial_ itself, so its value does not change and setCalls is the sign that
    // the member ran.
    EXPECT_EQ(dial_.setCalls, 1);
}

TEST_F(Accessors, ByValueObjectSetterCopiesAndLeavesTheSourceAlone) {
    Dial source;
    source.label = u"source";
    velk_host::Value const sourceHost(vf::basic::BindingRegistry::announce(&source, binding_test::id("PropTestDial")));
    vf::impl::ClassSetter<Dial, Dial, void (Dial::*)(Dial)> const set(&Dial::adopt);
    // The member wants its own Dial, and the one behind the array belongs to the caller. Moving
    // from it would give the same result in dial_, which is why the source's label is checked as
    // well.
    set.setValue(host_, COSValue::fromArray(sourceHost.get()));
    EXPECT_EQ(dial_.label, u"source!");
    EXPECT_EQ(source.label, u"source") << "the bound source object was moved from";
}

// Every accessor that needs an object has to find one before calling the member. Four calls fail
// here, each recording one legacy error, and setCalls stays 0 because the setter stopped before
// setInt. getInterfaces fails as well, although an int can hold no host object.
TEST_F(Accessors, MissingNativeObjectRaisesNullSelfAfterTheLegacyPath) {
    vf::impl::ClassGetter<int, Dial, int (Dial::*)() const> const get(&Dial::getInt);
    vf::impl::ClassSetter<int, Dial, void (Dial::*)(int)> const set(&Dial::setInt);
    vf::impl::AdaptedClassGetter<int, Dial, int (*)(Dial*)> const index(&prop_test::getIndex);
    EXPECT_EQ(thrownKey([&] { get.getValue(empty_.get()); }), "null_self");
    EXPECT_EQ(thrownKey([&] { get.getInterfaces(empty_.get()); }), "null_self");
    EXPECT_EQ(thrownKey([&] { set.setValue(empty_.get(), COSValue::from<std::int64_t>(1)); }), "null_self");
    EXPECT_EQ(thrownKey([&] { index.getValue(empty_.get()); }), "null_self");
    EXPECT_EQ(hz::legacyErrorCount(), 4u);
    EXPECT_EQ(hz::lastLegacyErrorId(), "velk_factory:velk_factory:null_self");
    EXPECT_EQ(dial_.setCalls, 0);
}

// Asked for the host objects of a value that can hold none, a getter finds
// and checks the object as a read does, but does not read the value.
TEST_F(Accessors, InterfacesOfAValueThatHoldsNoHostObjectDoNotReadIt) {
    static int adaptedReads = 0;
    adaptedReads = 0;
    vf::impl::ClassGetter<std::u16string, Dial, std::u16string (Dial::*)() const> const member(&Dial::countedLabel);
    // The unary plus turns the lambda into a function pointer of the type named in the template
    // arguments. Such a lambda cannot capture, so its counter is a static local.
    vf::impl::AdaptedClassGetter<int, Dial, int (*)(Dial*)> const adapted(+[](Dial* d) {
        ++adaptedReads;
        return d->value;
    });
    vf::impl::Getter const* const getters[] = {&member, &adapted};
    for (vf::impl::Getter const* get : getters) {
        EXPECT_FALSE(get->getInterfaces(host_).hasMoreElements());
        EXPECT_EQ(thrownKey([&] { get->getInterfaces(empty_.get()); }), "null_self");
    }
    EXPECT_EQ(dial_.reads, 0);
    EXPECT_EQ(adaptedReads, 0);
    COSValue const label = member.getValue(host_);  // a read does read it
    member.releaseValue(host_, label);
    EXPECT_EQ(dial_.reads, 1);
}

// Both the value and the object are wrong in the first call, so the key shows which is checked
// first: must_be_cell_array means the conversion ran before the object lookup, which would have
// raised null_self.
TEST_F(Accessors, SetterConvertsTheValueBeforeLookingAtTheObject) {
    vf::impl::ClassSetter<std::vector<std::string>, Dial, void (Dial::*)(std::vector<std::string>)> const set(
        &Dial::setNames);
    EXPECT_STREQ(set.getTypeName(), "VelkFactoryString vector");
    velk_host::Value const number = velk_host::Value::number(1);
    EXPECT_EQ(thrownKey([&] { set.setValue(empty_.get(), COSValue::fromArray(number.get())); }),
              "must_be_cell_array");
    velk_host::Value const names(hz::createStringArray(1, 3, {u"a", u"b", u"c"}));
    set.setValue(host_, COSValue::fromArray(names.get()));
    EXPECT_EQ(dial_.value, 3);
}

TEST_F(Accessors, AdaptedAndClasslessAccessors) {
    vf::impl::AdaptedClassGetter<int, Dial, int (*)(Dial*)> const get(&prop_test::getIndex);
    vf::impl::AdaptedClassSetter<int, Dial, void (*)(Dial*, int)> const set(&prop_test::setIndex);
    EXPECT_EQ(get.getValue(host_).as<std::int64_t>(), 66);
    set.setValue(host_, COSValue::from<std::int64_t>(10));
    EXPECT_EQ(dial_.value, 9);
    EXPECT_STREQ(get.getTypeName(), "int32 scalar");
    EXPECT_STREQ(set.getTypeName(), "int32 scalar");
    EXPECT_FALSE(get.canContainInterfaces());

    vf::impl::ClasslessGetter<int> const constant(&prop_test::five);
    EXPECT_EQ(constant.getValue(nullptr).as<std::int64_t>(), 5) << "no object needed";
    // A classless getter must not even look at the object it is given, so one without a native
    // object works just like a null pointer.
    EXPECT_EQ(constant.getValue(empty_.get()).as<std::int64_t>(), 5);
    EXPECT_FALSE(constant.getInterfaces(nullptr).hasMoreElements());
    EXPECT_FALSE(constant.canContainInterfaces());
    EXPECT_STREQ(constant.getTypeName(), "int32 scalar");
}

TEST_F(Accessors, DefinePropertyReachesTheHost) {
    // Counts are compared with this starting value, so properties that already exist do not
    // matter.
    std::size_t const props = runtime().counters().livePropInfos;
    vf::defineProperty(cls_, "Int", &Dial::getInt, &Dial::setInt);
    vf::defineProperty(cls_, "Label", &Dial::getLabel, &Dial::setLabel, PropertyAttributes::Transient());
    EXPECT_EQ(runtime().counters().livePropInfos, props + 2);

    velk::COSPropInfo* prop = runtime().findProperty("PropTestDial", "Int");
    ASSERT_NE(prop, nullptr);
    EXPECT_STREQ(prop->getDataType().name().c_str(), "int32 scalar");
    EXPECT_FALSE(prop->isTransient());
    EXPECT_TRUE(runtime().findProperty("PropTestDial", "Label")->isTransient());

    runtime().setProperty(bound_, "Int", velk_host::Value::of<std::int32_t>(12));
    EXPECT_EQ(dial_.value, 12);
    EXPECT_EQ(runtime().getProperty(bound_, "Int").toInt64(), 12);
    vf::detail::initStringDataTypes();
    runtime().setProperty(bound_, "Label", velk_host::Value::chars("lbl"));
    EXPECT_EQ(runtime().getProperty(bound_, "Label").text(), "lbl");
}

TEST_F(Accessors, EveryDefinePropertyFormBuildsItsAccessorsOnAClassDefinition) {
    static int releases = 0;
    releases = 0;
    vf::ClassDefinition const def(cls_);
    // The release function follows the attributes as the last argument and belongs to the getter.
    // A single read through the host later has to call it exactly once.
    vf::defineProperty(def, "ro", &Dial::getLabel, PropertyAttributes::Hidden(),
                       [](velk::COSInterface*, COSValue) { ++releases; });
    vf::defineProperty(def, "wo", &Dial::setInt, PropertyAttributes::Sealed());
    vf::defineProperty(def, "adapted", &prop_test::getIndex, &prop_test::setIndex);
    vf::defineProperty(def, "adaptedConst", &prop_test::doubled);
    vf::defineProperty(def, "classless", &prop_test::five, PropertyAttributes::Static());

    struct Row {
        char const* name;
        // The expected accessor classes are compared by type, so a defineProperty form that picks
        // the wrong template fails even if it would read and write the same values.
        std::type_info const* getter;  // null: none
        std::type_info const* setter;
        PropertyAttributes attributes;
    };
    using U16 = std::u16string;
    // The template arguments record what each form deduces from its function: adaptedConst keeps
    // both the const on Dial and the noexcept of doubled, and classless names no class.
    Row const rows[] = {
        {"ro", &typeid(vf::impl::ClassGetter<U16, Dial, U16 (Dial::*)() const, U16>), nullptr, PropertyAttributes::Hidden()},
        {"wo", nullptr, &typeid(vf::impl::ClassSetter<int, Dial, void (Dial::*)(int)>), PropertyAttributes::Sealed()},
        {"adapted", &typeid(vf::impl::AdaptedClassGetter<int, Dial, int (*)(Dial*), int>),
         &typeid(vf::impl::AdaptedClassSetter<int, Dial, void (*)(Dial*, int)>), PropertyAttributes()},
        {"adaptedConst", &typeid(vf::impl::AdaptedClassGetter<int, Dial const, int (*)(Dial const*) noexcept, int>),
         nullptr, PropertyAttributes()},
        {"classless", &typeid(vf::impl::ClasslessGetter<int, int>), nullptr, PropertyAttributes::Static()},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // The host returns the general property interface. The accessors and the attribute set are
        // members of PropertyImpl, so the cast is needed and also shows that the host kept the
        // object it was given.
        auto const* prop = dynamic_cast<vf::impl::PropertyImpl const*>(runtime().findProperty("PropTestDial", row.name));
        ASSERT_NE(prop, nullptr);
        EXPECT_EQ(prop->attributes(), row.attributes);
        ASSERT_EQ(prop->getter() != nullptr, row.getter != nullptr);
        ASSERT_EQ(prop->setter() != nullptr, row.setter != nullptr);
        if (row.getter) {
            // With a dereferenced pointer to a polymorphic class, typeid yields the dynamic type.
            // On a null pointer it would throw, hence the test before it.
            EXPECT_EQ(typeid(*prop->getter()), *row.getter);
        }
        if (row.setter) {
            EXPECT_EQ(typeid(*prop->setter()), *row.setter);
        }
    }

    // Through the host; HIDDEN does not stop a read.
    EXPECT_EQ(runtime().getProperty(bound_, "ro").text(), "dial");
    EXPECT_EQ(releases, 1) << "the release function went to the getter";
    // From here each step builds on the value left by the one before: writing 20 reads as 21
    // through getIndex, writing 8 through setIndex stores 7, and doubled then gives 14.
    runtime().setProperty(bound_, "wo", velk_host::Value::of<std::int32_t>(20));
    EXPECT_EQ(dial_.value, 20);
    EXPECT_EQ(runtime().getProperty(bound_, "adapted").toInt64(), 21);
    runtime().setProperty(bound_, "adapted", velk_host::Value::of<std::int32_t>(8));
    EXPECT_EQ(dial_.value, 7);
    EXPECT_EQ(runtime().getProperty(bound_, "adaptedConst").toInt64(), 14);
    EXPECT_EQ(runtime().getProperty(bound_, "classless").toInt64(), 5);
}

// The accessors go through the method objects' callable traits: ref-qualified
// members and lambdas are accessors too.
TEST_F(Accessors, RefQualifiedMembersAndLambdasAreAccessors) {
    vf::ClassDefinition const def(cls_);
    vf::defineProperty(def, "refQualified", &Dial::refGet, &Dial::refSet);
    // The lambda pair scales by three in opposite directions: writing 30 stores 10 and reads back
    // 30. Integer division drops a remainder, so the written number has to be a multiple of three.
    vf::defineProperty(
        def, "lambda", [](Dial const* d) { return d->value * 3; }, [](Dial* d, int v) { d->value = v / 3; });
    vf::defineProperty(def, "classlessLambda", [] { return 9; }, PropertyAttributes::Static());
    // A lone callable that takes an object and a value is recognised as a setter, with no getter
    // beside it. Storing the negated value shows that the lambda ran and not a plain assignment.
    vf::defineProperty(def, "writeOnlyLambda", [](Dial* d, int v) noexcept { d->value = -v; });

    struct Row {
        char const* name;
        std::int32_t written;  // 0: read only
        std::int64_t read;     // what a read then gives (value: what dial_.value then holds)
        bool readable;
    };
    Row const rows[] = {
        {"refQualified", 12, 12, true},
        {"lambda", 30, 30, true},
        {"classlessLambda", 0, 9, true},
        {"writeOnlyLambda", 4, -4, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // Zero marks a row without a write, so a row that does write needs another number. The row
        // without a getter is checked through dial_.value, where writing 4 leaves -4.
        if (row.written != 0) runtime().setProperty(bound_, row.name, velk_host::Value::of<std::int32_t>(row.written));
        if (row.readable)
            EXPECT_EQ(runtime().getProperty(bound_, row.name).toInt64(), row.read);
        else
            EXPECT_EQ(dial_.value, row.read);
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// The host objects behind native objects: toCosi and H_ck

namespace binding_test {
namespace {

using HostObjectTest = PlainClassTest;

TEST_F(HostObjectTest, ToCosiYieldsTheBoundHostObjectOnce) {
    // The inner block ends before the count is compared, so the enumerations and whatever storage
    // they share must be gone by then.
    std::size_t const allocations = velk_host::ut::liveAllocations();
    PlainNative bound;
    PlainNative unbound;
    Array host(vf::basic::BindingRegistry::announce(&bound, id(kPlainNative)));
    {
        velk::Enumeration<velk::COSInterface*> none = vf::RawClassPointerMarshaler::toCosi(&unbound);
        EXPECT_FALSE(none.hasMoreElements());
        velk::Enumeration<velk::COSInterface*> one = vf::RawClassPointerMarshaler::toCosi(&bound);
        // Copies share their position: once one has handed out the element, the copy has no more
        // either, although it was made before the step. The host object is therefore reported once
        // however often the enumeration is copied.
        velk::Enumeration<velk::COSInterface*> copy = one;
        ASSERT_TRUE(one.hasMoreElements());
        EXPECT_EQ(one.nextElement(), host.object().get());
        EXPECT_FALSE(copy.hasMoreElements());
        EXPECT_FALSE(vf::RawClassPointerMarshaler::toCosi(nullptr).hasMoreElements());
    }
    EXPECT_EQ(velk_host::ut::liveAllocations(), allocations);
}

// The using declarations make the two counting functions callable from the test. They are called
// without a Link object, so they are static.
struct Link : vf::H_ck {
    using H_ck::decrementRefCount;
    using H_ck::incrementRefCount;
};

TEST_F(HostObjectTest, HckCountsAnInternalReference) {
    velk::COSInterfacePtr host = object();
    // Counts are compared with their starting values because the object already carries
    // references, such as the one held by host. The external count has to stay still, since the
    // functions change the internal one alone.
    std::int32_t const external = host->getExternalRefCount();
    std::int32_t const internal = host->getInternalRefCount();
    Link::incrementRefCount(host.get());
    EXPECT_EQ(host->getInternalRefCount(), internal + 1);
    EXPECT_EQ(host->getExternalRefCount(), external);
    Link::decrementRefCount(host.get());
    EXPECT_EQ(host->getInternalRefCount(), internal);
    // Both functions have to accept null and do nothing; there is nothing to compare, so returning
    // is the whole check.
    Link::incrementRefCount(nullptr);
    Link::decrementRefCount(nullptr);
}

}  // namespace
}  // namespace binding_test
