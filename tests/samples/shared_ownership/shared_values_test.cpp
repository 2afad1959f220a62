// What the shared-ownership classes answer: ids from each family's own
// counter, clone, the child and children properties, and the holders read
// and written in every form, with objects reaching the host under their most
// derived class and coming back as the same host object.
#include "shared_fixture.hpp"

#include <limits>

namespace shared_tests {
namespace {

template <class Form>
class SharedValues : public SharedTest<Form> {};
TYPED_TEST_SUITE(SharedValues, Forms, FormNames);

TYPED_TEST(SharedValues, IdsComeFromTheFamilysOwnCounter) {
    using F = TypeParam;
    Value const a = this->base();
    // Objects of the other family draw from their own counter.
    Value const other = this->make(F::otherBase);
    Value const otherDerived = this->make(F::otherDerived);
    Value const b = this->derived();
    Value const c = this->base();
    std::int64_t const first = this->id(a);
    EXPECT_EQ(this->id(b), first + 1);  // both classes share the sequence
    EXPECT_EQ(this->id(c), first + 2);
    EXPECT_EQ(this->id(otherDerived), this->id(other) + 1);
}

TYPED_TEST(SharedValues, IdsAreWhateverIsSet) {
    Value const a = this->base();
    Value const b = this->derived();
    using Limits = std::numeric_limits<std::int32_t>;
    for (std::int32_t v : {-1, 0, 5, Limits::min(), Limits::max()}) {
        rt().setProperty(a, "id", Value::of<std::int32_t>(v));
        rt().setProperty(b, "id", Value::of<std::int32_t>(v));  // ids need not be unique
        EXPECT_EQ(this->id(a), v);
        EXPECT_EQ(this->id(b), v);
    }
}

TYPED_TEST(SharedValues, CloneCopiesTheIdIntoANewBaseObject) {
    using F = TypeParam;
    for (char const* classId : {F::base, F::derived}) {
        SCOPED_TRACE(classId);
        Value const a = this->make(classId);
        rt().setProperty(a, "id", Value::of<std::int32_t>(5));
        rt().setProperty(a, "child", this->base());
        Value const copy = this->call(a, "clone");
        EXPECT_NE(hostObject(copy), hostObject(a));
        EXPECT_EQ(copy.className(), F::base);  // a base object, also for a derived one
        EXPECT_EQ(this->id(copy), 5);
        this->expectEmpty(rt().getProperty(copy, "child"), F::base);  // child and children stay behind
        EXPECT_EQ(rt().getProperty(copy, "children").numberOfElements(), 0u);

        // The clone drew an id of its own: the next object skips one.
        Value const probe = this->base();
        Value const next = this->base();
        this->call(probe, "clone");
        Value const after = this->base();
        EXPECT_EQ(this->id(after), this->id(next) + 2);
    }
}

// An object input of several objects: element 0 is the object clone copies,
// the others are not looked at, even when element 0 holds no object.
TYPED_TEST(SharedValues, AMethodOnSeveralObjectsTakesElementZero) {
    using F = TypeParam;
    Value const a = this->base(), b = this->base();
    rt().setProperty(a, "id", Value::of<std::int32_t>(5));
    rt().setProperty(b, "id", Value::of<std::int32_t>(7));
    struct Case {
        char const* what;
        std::vector<Value> elements;
        std::int64_t id;  // 0: null_self
    };
    Case const cases[] = {
        {"the first of two", {a, b}, 5},
        {"the first of three, in another order", {b, a, a}, 7},
        {"a host object without an object first", {unconstructed(F::base), a}, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Value const objects = Value::concatenateObjects(1, c.elements.size(), c.elements);
        ASSERT_EQ(objects.numberOfElements(), c.elements.size());
        if (c.id == 0) {
            expectNullSelf([&] { sample_tests::invokeByName(F::base, "clone", 1, {sample_tests::slotOf(objects)}); });
            continue;
        }
        Value const copy(sample_tests::invokeByName(F::base, "clone", 1, {sample_tests::slotOf(objects)}).out[0].array());
        EXPECT_EQ(this->id(copy), c.id);
    }
}

TYPED_TEST(SharedValues, ChildIsSharedAndNeverTheObjectItself) {
    using F = TypeParam;
    Value const a = this->base();
    Value const b = this->derived();
    this->expectEmpty(rt().getProperty(a, "child"), F::base);

    rt().setProperty(a, "child", b);
    Value const read = rt().getProperty(a, "child");
    EXPECT_EQ(hostObject(read), hostObject(b));  // the same host object, under its own class
    EXPECT_EQ(read.className(), F::derived);

    rt().setProperty(a, "child", a);  // refused quietly: the child stays
    EXPECT_EQ(hostObject(rt().getProperty(a, "child")), hostObject(b));

    rt().setProperty(a, "child", Value::emptyObjects(F::base));
    this->expectEmpty(rt().getProperty(a, "child"), F::base);
}

TYPED_TEST(SharedValues, ChildrenReadBackAsTheSameObjectsInOrder) {
    using F = TypeParam;
    Value const a = this->base();
    Value const b = this->base();
    Value const d = this->derived();
    rt().setProperty(a, "children", Value::concatenateObjects(1, 3, {b, d, a}));
    Value const read = rt().getProperty(a, "children");
    ASSERT_EQ(read.numberOfElements(), 3u);
    EXPECT_EQ(read.className(), F::base);  // settled to the common class
    EXPECT_EQ(read.object(0).get(), hostObject(b));
    EXPECT_EQ(read.object(1).get(), hostObject(d));
    EXPECT_EQ(read.object(1)->getClass()->getClassID().str(), F::derived);  // keeps its class
    EXPECT_EQ(read.object(2).get(), hostObject(a));  // an object may be among its own children

    // Every element of an m-by-n array counts.
    rt().setProperty(a, "children", Value::objects(2, 2, F::base, {b.object(), d.object(), b.object(), a.object()}));
    EXPECT_EQ(rt().getProperty(a, "children").numberOfElements(), 4u);

    rt().setProperty(a, "children", Value::emptyObjects(F::base));
    Value const none = rt().getProperty(a, "children");
    EXPECT_EQ(velk_host::zx::dimensions(none.get()), (std::vector<std::uint64_t>{1, 0}));
    EXPECT_EQ(none.className(), F::base);
}

// The six getters of a holder give what any of its six setters stored: the
// very host object passed in.
TYPED_TEST(SharedValues, EveryGetFormGivesWhatEverySetFormStored) {
    using F = TypeParam;
    struct Holder {
        char const* classId;
        HolderMethods const& methods;
    };
    for (Holder const h : {Holder{F::base, baseHolder()}, Holder{F::derived, derivedHolder()}}) {
        Value const self = this->make(h.classId);
        for (std::string const& g : h.methods.getters) this->expectEmpty(this->call(self, g), h.classId);
        for (std::string const& s : h.methods.setters) {
            Value const x = this->make(h.classId);
            this->call(self, s, {x});
            for (std::string const& g : h.methods.getters) {
                SCOPED_TRACE(s + " then " + g);
                EXPECT_EQ(hostObject(this->call(self, g)), hostObject(x));
            }
        }
    }
}

TYPED_TEST(SharedValues, EmptyArraysEmptyTheHolderExceptThroughAReference) {
    using F = TypeParam;
    Value const self = this->base();
    Value const none = Value::emptyObjects(F::base);
    HolderMethods const& m = baseHolder();
    for (std::size_t s : {0u, 3u, 4u, 5u}) {  // pointer, shared pointer by value, by reference, by const reference
        SCOPED_TRACE(m.setters[s]);
        this->call(self, "setSharedBasePtr", {this->base()});
        this->call(self, m.setters[s], {none});
        for (std::string const& g : m.getters) this->expectEmpty(this->call(self, g), F::base);
    }
    Value const x = this->base();
    this->call(self, "setSharedBase", {x});
    for (std::size_t s : {1u, 2u}) {  // references need an object
        SCOPED_TRACE(m.setters[s]);
        expectNullSelf([&] { this->call(self, m.setters[s], {none}); });
        EXPECT_EQ(hostObject(this->call(self, "getSharedBase")), hostObject(x));
    }
}

TYPED_TEST(SharedValues, TheTwoHoldersOfAFamilyAreApart) {
    using F = TypeParam;
    Value const d = this->derived();
    Value const e = this->derived();
    this->call(d, "setSharedBase", {e});  // a derived object through the base holder
    Value const viaBase = this->call(d, "getSharedBase");
    EXPECT_EQ(hostObject(viaBase), hostObject(e));
    EXPECT_EQ(viaBase.className(), F::derived);  // under its most derived class
    this->expectEmpty(this->call(d, "getSharedDerived"), F::derived);

    this->call(e, "setSharedBase", {Value::emptyObjects(F::base)});
    this->call(d, "setSharedDerivedPtr", {d});
    this->expectEmpty(this->call(d, "getSharedBasePtr"), F::base);
    EXPECT_EQ(hostObject(this->call(e, "getSharedDerivedRef")), hostObject(d));
}

TYPED_TEST(SharedValues, TheFamiliesHoldersAreApart) {
    using F = TypeParam;
    Value const mine = this->base();
    Value const theirs = this->make(F::otherBase);
    this->call(mine, "setSharedBasePtr", {mine});
    this->expectEmpty(this->call(theirs, "getSharedBase"), F::otherBase);
    this->call(theirs, "setSharedBase", {theirs});
    EXPECT_EQ(hostObject(this->call(mine, "getSharedBase")), hostObject(mine));

    Value const myDerived = this->derived();
    this->call(myDerived, "setSharedDerived", {myDerived});
    this->expectEmpty(this->call(this->make(F::otherDerived), "getSharedDerived"), F::otherDerived);
}

TYPED_TEST(SharedValues, ASubclassObjectAnswersTheSuperclassMembers) {
    using F = TypeParam;
    Value const d = this->derived();
    rt().setProperty(d, "id", Value::of<std::int32_t>(42));
    EXPECT_EQ(this->id(d), 42);
    rt().setProperty(d, "child", d);  // itself: refused
    this->expectEmpty(rt().getProperty(d, "child"), F::base);
    this->call(d, "setSharedBaseRef", {d});
    Value const back = this->call(d, "getSharedBaseConstRef");
    EXPECT_EQ(hostObject(back), hostObject(d));
    EXPECT_EQ(back.className(), F::derived);
}

TYPED_TEST(SharedValues, AResultNotAskedForMakesNoHostObject) {
    Value const self = this->base();
    this->call(self, "setSharedBasePtr", {this->base()});  // its host object goes at once
    std::size_t const live = this->liveInstances();
    for (char const* method : {"getSharedBase", "getSharedBaseRef", "getSharedBasePtr", "getSharedBasePtrConstRef"}) {
        SCOPED_TRACE(method);
        auto result = rt().callMethod(self, method, {}, outputs(-1));
        EXPECT_TRUE(result.outputs.empty() || !result.outputs.at(0));
        EXPECT_EQ(this->liveInstances(), live);
    }
}

}  // namespace
}  // namespace shared_tests
