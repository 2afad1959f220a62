// The errors of the shared-ownership classes: null_self for a missing or
// foreign object, in every member and in every shared conversion, with
// nothing changed; and getNewInstance, whose object no shared pointer owns,
// failing with the family's bad_weak_ptr while leaving everything sound.
#include "shared_fixture.hpp"

namespace shared_tests {
namespace {

template <class Form>
class SharedErrors : public SharedTest<Form> {
protected:
    // Invokes the class's method on prepared slots, as the host would after
    // its own checks: input 0 is object, input 1 (setters) arg.
    static void invoke(char const* classId, std::string const& name, Value const& object, Value const& arg) {
        ASSERT_EQ(rt().findMethods(classId, name).size(), 1u);
        std::vector<velk::COSValue> in{sample_tests::slotOf(object)};
        if (arg) in.push_back(sample_tests::slotOf(arg));
        sample_tests::RawCall call{1, {}};
        sample_tests::invokeInto(call, classId, name, std::move(in));
        Value const written(call.nOut > 0 ? call.out[0].array() : nullptr);  // a result that was written goes back
    }
};
TYPED_TEST_SUITE(SharedErrors, Forms, FormNames);

// Every member refuses an object that is not there or not of its class, also
// those whose bodies never use it; nothing has changed afterwards.
TYPED_TEST(SharedErrors, AMemberWithoutItsObjectRaisesNullSelf) {
    using F = TypeParam;
    Value const self = this->base();
    Value const held = this->derived();
    this->call(self, "setSharedBasePtr", {held});
    this->call(held, "setSharedDerivedPtr", {held});
    struct Object {
        char const* what;
        Value value;
    };
    for (char const* classId : {F::base, F::derived}) {
        Object const objects[] = {
            {"an empty array", Value::emptyObjects(classId)},
            {"an instance without native object", unconstructed(classId)},
            {"an object of the other family", this->make(F::otherDerived)},
        };
        bool const isBase = std::string(classId) == F::base;
        HolderMethods const& holder = isBase ? baseHolder() : derivedHolder();
        std::vector<std::pair<std::string, bool>> methods;  // name, takes an argument
        for (std::string const& g : holder.getters) methods.emplace_back(g, false);
        for (std::string const& s : holder.setters) methods.emplace_back(s, true);
        if (isBase)
            for (char const* m : {"clone", "getNewInstance"}) methods.emplace_back(m, false);
        for (Object const& o : objects) {
            for (auto const& [name, takesArgument] : methods) {
                SCOPED_TRACE(std::string(classId) + " " + name + " on " + o.what);
                Value const arg = takesArgument ? this->make(classId) : Value();
                expectNullSelf([&] { this->invoke(classId, name, o.value, arg); });
            }
        }
    }
    EXPECT_EQ(hostObject(this->call(self, "getSharedBase")), hostObject(held));
    EXPECT_EQ(hostObject(this->call(held, "getSharedDerived")), hostObject(held));

    for (char const* property : {"id", "child", "children"}) {
        SCOPED_TRACE(property);
        expectNullSelf([&] { rt().getProperty(unconstructed(F::base), property); });
        expectNullSelf([&] { rt().setProperty(unconstructed(F::base), property, rt().getProperty(self, property)); });
    }
}

// A shared pointer must share the ownership of an object of the class: a
// host object without one raises null_self, also inside an array, and the
// holder and the properties keep their values.  An empty array is no object.
TYPED_TEST(SharedErrors, ASharedConversionWithoutAnObjectRaisesNullSelf) {
    using F = TypeParam;
    Value const self = this->base();
    Value const x = this->base();
    Value const bare = unconstructed(F::base);
    Value const foreign = this->make(F::otherBase);
    this->call(self, "setSharedBasePtr", {x});
    rt().setProperty(self, "child", x);
    rt().setProperty(self, "children", Value::concatenateObjects(1, 2, {x, self}));

    struct Case {
        char const* what;
        std::function<void()> call;
    };
    Case const cases[] = {
        {"setSharedBasePtr without native object", [&] { this->call(self, "setSharedBasePtr", {bare}); }},
        {"setSharedBasePtrRef with the other family's object",
         [&] { rt().callMethod(self, "setSharedBasePtrRef", {foreign}, unchecked()); }},
        {"setSharedBasePtrConstRef with the bad object first",
         [&] {
             this->call(self, "setSharedBasePtrConstRef", {Value::objects(1, 2, F::base, {bare.object(), x.object()})});
         }},
        {"setSharedBaseRef without native object", [&] { this->call(self, "setSharedBaseRef", {bare}); }},
        {"child without native object", [&] { rt().setProperty(self, "child", bare); }},
        {"children with an element without native object",
         [&] { rt().setProperty(self, "children", Value::objects(1, 2, F::base, {x.object(), bare.object()})); }},
        {"children with an empty element",
         [&] { rt().setProperty(self, "children", Value::objects(1, 2, F::base, {x.object(), nullptr})); }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        expectNullSelf(c.call);
        EXPECT_EQ(hostObject(this->call(self, "getSharedBasePtr")), hostObject(x));
        EXPECT_EQ(hostObject(rt().getProperty(self, "child")), hostObject(x));
        EXPECT_EQ(rt().getProperty(self, "children").numberOfElements(), 2u);
    }

    // Element 0 decides; the rest of a longer array is not read.
    this->call(self, "setSharedBasePtr", {Value::objects(1, 2, F::base, {self.object(), bare.object()})});
    EXPECT_EQ(hostObject(this->call(self, "getSharedBase")), hostObject(self));
    // self holds itself among its children: the cycle is broken, so that both
    // objects go with the VVM.
    rt().setProperty(self, "children", Value::emptyObjects(F::base));
}

// getNewInstance hands out an object that no shared pointer owns: taking it
// over for the host fails with the family's bad_weak_ptr.  The failed call
// leaves no host object, binding, array or release error behind; the object
// itself is kept (docs/samples.md).
TYPED_TEST(SharedErrors, GetNewInstanceFailsWithBadWeakPtrAndLeavesNothingBehind) {
    using F = TypeParam;
    Value const self = this->derived();
    auto const counters = rt().counters();
    std::string const registry = sample_tests::dumpedRegistry();
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(F::raisesBadWeakPtr([&] { this->call(self, "getNewInstance"); }));
    this->kept(2);
    EXPECT_EQ(sample_tests::dumpedRegistry(), registry);  // no binding was left behind
    auto const after = rt().counters();
    EXPECT_EQ(after.liveInstances, counters.liveInstances);
    EXPECT_EQ(after.liveArrays, counters.liveArrays);
    EXPECT_EQ(after.releaseErrors, counters.releaseErrors);
    EXPECT_EQ(this->destroyed(), 0u);  // kept, never freed under a binding

    // Everything else still works, and the VVM goes cleanly.
    Value const next = this->base();
    EXPECT_EQ(this->id(next), this->id(self) + 3);  // the two kept objects drew ids
    this->call(self, "setSharedBase", {next});
    EXPECT_EQ(hostObject(this->call(self, "getSharedBaseRef")), hostObject(next));
}

TYPED_TEST(SharedErrors, TheVvmGoesCleanlyAfterAFailedGetNewInstance) {
    using F = TypeParam;
    {
        Value const self = this->base();
        EXPECT_TRUE(F::raisesBadWeakPtr([&] { this->call(self, "getNewInstance"); }));
    }
    this->kept(1);
    this->discardVvm();
    host_test::expectLiveCountsAsIn(this->before_);
    EXPECT_EQ(rt().counters().releaseErrors, this->before_.releaseErrors);
}

}  // namespace
}  // namespace shared_tests
