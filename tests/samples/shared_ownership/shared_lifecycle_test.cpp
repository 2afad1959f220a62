// The life of a shared object as the host sees it: alive while the host, a
// holder or a parent owns it, destroyed when its last owner goes, the same
// host object while the host holds it and a new one after; holders per VVM.
#include "shared_fixture.hpp"

namespace shared_tests {
namespace {

template <class Form>
class SharedLifecycle : public SharedTest<Form> {};
TYPED_TEST_SUITE(SharedLifecycle, Forms, FormNames);

TYPED_TEST(SharedLifecycle, AConstructedObjectLivesAsLongAsItsHostObject) {
    for (char const* classId : {TypeParam::base, TypeParam::derived}) {
        SCOPED_TRACE(classId);
        std::size_t const gone = this->destroyed();
        Value x = this->make(classId);
        Value again = x;  // one more host reference, the same host object
        EXPECT_EQ(this->liveInstances(), 1u);
        x = Value();
        EXPECT_EQ(this->destroyed(), gone);
        again = Value();
        EXPECT_EQ(this->destroyed(), gone + 1);  // the shared registry held the only owner
        EXPECT_EQ(this->liveInstances(), 0u);
    }
}

TYPED_TEST(SharedLifecycle, AHolderKeepsItsObjectAndHandsItBackUnderANewHostObject) {
    using F = TypeParam;
    Value const self = this->base();
    std::int64_t idX;
    {
        Value const x = this->derived();
        idX = this->id(x);
        this->call(self, "setSharedBase", {x});
        // While the host holds x, every read gives the same host object.
        EXPECT_EQ(hostObject(this->call(self, "getSharedBasePtr")), hostObject(x));
        EXPECT_EQ(hostObject(this->call(self, "getSharedBaseRef")), hostObject(x));
    }
    EXPECT_EQ(this->destroyed(), 0u);  // the holder owns it
    EXPECT_EQ(this->liveInstances(), 1u);
    {
        Value const back = this->call(self, "getSharedBase");
        EXPECT_EQ(back.className(), F::derived);
        EXPECT_EQ(this->id(back), idX);
        EXPECT_EQ(this->liveInstances(), 2u);  // a new host object for the same native object
    }
    this->call(self, "setSharedBase", {Value::emptyObjects(F::base)});
    EXPECT_EQ(this->destroyed(), 1u);  // the holder was the last owner
}

TYPED_TEST(SharedLifecycle, AParentKeepsItsChildAndChildren) {
    using F = TypeParam;
    Value parent = this->base();
    std::int64_t idChild;
    {
        Value const child = this->derived();
        Value const c1 = this->base();
        Value const c2 = this->base();
        idChild = this->id(child);
        rt().setProperty(parent, "child", child);
        rt().setProperty(parent, "children", Value::concatenateObjects(1, 3, {c1, c2, c1}));
    }
    EXPECT_EQ(this->destroyed(), 0u);
    EXPECT_EQ(this->id(rt().getProperty(parent, "child")), idChild);

    // Replacing the children releases the old ones; releasing the parent the rest.
    rt().setProperty(parent, "children", Value::emptyObjects(F::base));
    EXPECT_EQ(this->destroyed(), 2u);
    parent = Value();
    EXPECT_EQ(this->destroyed(), 4u);
    EXPECT_EQ(this->liveInstances(), 0u);
}

TYPED_TEST(SharedLifecycle, ACloneOrResultNobodyKeepsGoesAtOnce) {
    Value const self = this->base();
    this->call(self, "clone");
    EXPECT_EQ(this->destroyed(), 1u);
    rt().callMethod(self, "clone", {}, outputs(-1));  // not asked for: never held by the host
    EXPECT_EQ(this->destroyed(), 2u);
    EXPECT_EQ(this->liveInstances(), 1u);
}

// Released while the registry cannot change, a host object leaves no entry
// that names it: the holder's object, met again, gets a new host object, and
// the dump reads only live host objects.
TYPED_TEST(SharedLifecycle, AReleaseOutsideTheRequiredContextLeavesNoEntryNamingTheFreedHostObject) {
    std::int64_t idX;
    {
        Value const x = this->base();
        idX = this->id(x);
        this->call(x, "setSharedBasePtr", {x});
        rt().setRequiredContextActive(false);
    }  // x's host object is freed; its entry stays, naming none
    rt().setRequiredContextActive(true);
    EXPECT_EQ(this->liveInstances(), 0u);
    EXPECT_EQ(this->destroyed(), 0u);  // nothing is deleted
    Value const reader = this->base();
    Value const back = this->call(reader, "getSharedBase");
    EXPECT_EQ(this->id(back), idX);
    EXPECT_EQ(this->liveInstances(), 2u);  // a new host object for it
    EXPECT_TRUE(sample_tests::dumpLists(hostObject(back)));
}

TYPED_TEST(SharedLifecycle, HoldersArePerVvm) {
    using F = TypeParam;
    Value const x = this->base();
    this->call(x, "setSharedBasePtr", {x});
    this->call(this->derived(), "setSharedDerived", {this->derived()});
    std::size_t const gone = this->destroyed();

    int const mine = rt().currentVvm();
    int const other = rt().createVvm();
    rt().switchVvm(other);
    rt().initializeModule();
    {
        Value const y = this->base();
        this->expectEmpty(this->call(y, "getSharedBase"), F::base);  // each VVM starts empty
        this->expectEmpty(this->call(this->derived(), "getSharedDerivedPtr"), F::derived);
        this->call(y, "setSharedBase", {y});
        EXPECT_EQ(hostObject(this->call(y, "getSharedBaseRef")), hostObject(y));
    }
    rt().switchVvm(mine);
    EXPECT_EQ(hostObject(this->call(x, "getSharedBase")), hostObject(x));
    std::size_t const goneThere = this->destroyed();
    rt().destroyVvm(other);  // its holder's object goes with it
    EXPECT_EQ(this->destroyed(), goneThere + 1);
    EXPECT_GT(goneThere, gone);
    EXPECT_EQ(hostObject(this->call(x, "getSharedBase")), hostObject(x));
}

TYPED_TEST(SharedLifecycle, TheVvmTakesItsHoldersObjectsAlong) {
    {
        Value const x = this->base();
        Value const d = this->derived();
        this->call(x, "setSharedBase", {d});
        this->call(d, "setSharedDerivedRef", {d});
        rt().setProperty(x, "child", this->base());
    }
    EXPECT_EQ(this->destroyed(), 2u);  // x went, and with it its child; d lives in the holders
    this->call(this->base(), "setSharedBasePtr", {this->base()});  // d leaves the base holder
    EXPECT_EQ(this->destroyed(), 3u);
    this->discardVvm();
    EXPECT_EQ(this->destroyed(), 5u);  // d and the held object went with the holders
    host_test::expectLiveCountsAsIn(this->before_);
    EXPECT_EQ(rt().counters().releaseErrors, this->before_.releaseErrors);
}

// Letting a chain P -> C -> G -> H go takes apart only what P owned alone:
// where another owner keeps G (the host, or another object's children), P
// and C go, and G keeps its link to the very H, whichever the links are.
TYPED_TEST(SharedLifecycle, LettingAChainGoStopsAtALinkAnotherOwnerKeeps) {
    struct Keeper {
        char const* what;
        bool host;  // else another object's children
    };
    Keeper const keepers[] = {
        {"the host keeps G", true},
        {"another object's children keep G", false},
    };
    for (char const* link : {"child", "children"}) {
        auto const setLink = [link](Value const& from, Value const& to) {
            rt().setProperty(from, link, std::string(link) == "child" ? to : Value::concatenateObjects(1, 1, {to}));
        };
        for (Keeper const& keeper : keepers) {
            SCOPED_TRACE(std::string(link) + ": " + keeper.what);
            std::size_t const gone = this->destroyed();
            Value p = this->base();
            Value g = this->base();
            Value other;
            std::int64_t idH;
            {
                Value const c = this->base();
                Value const h = this->base();
                idH = this->id(h);
                setLink(p, c);
                setLink(c, g);
                setLink(g, h);
            }
            if (!keeper.host) {
                other = this->base();
                rt().setProperty(other, "children", Value::concatenateObjects(1, 1, {g}));
                g = Value();
            }
            p = Value();
            EXPECT_EQ(this->destroyed(), gone + 2);  // P and C
            if (!keeper.host) g = rt().getProperty(other, "children");
            Value h = rt().getProperty(g, link);
            EXPECT_EQ(h.numberOfElements(), 1u);
            if (h.numberOfElements() == 1u) {
                EXPECT_EQ(this->id(h), idH);
            }

            g = Value();
            h = Value();
            other = Value();
            EXPECT_EQ(this->destroyed(), gone + (keeper.host ? 4u : 5u));
        }
    }
    EXPECT_EQ(this->liveInstances(), 0u);
}

// A chain, each object owning the one made before it as its "child" or as
// its one "children" element, goes in constant stack depth whoever lets its
// head go: the host's last handle, the VVM's end while the host still holds
// the head, or the VVM's end while a holder keeps it.  Each chain is longer
// than a recursive destruction survives, in its own VVM.
enum class ChainEnd { LastHandle, HostAtTheVvmsEnd, HolderAtTheVvmsEnd };

template <class Form>
class LongSharedChain : public SharedTest<Form> {
protected:
    void expectEveryObjectGoes(ChainEnd end) {
        std::size_t const length = host_test::kSanitized ? 100000 : 200000;
        int const mine = rt().currentVvm();
        for (char const* link : {"child", "children"}) {
            SCOPED_TRACE(link);
            int const vvm = rt().createVvm();
            rt().switchVvm(vvm);
            rt().initializeModule();
            std::size_t const gone = this->destroyed();
            Value head = this->base();
            for (std::size_t i = 1; i < length; ++i) {
                Value next = this->base();
                rt().setProperty(next, link, std::string(link) == "child" ? head : Value::concatenateObjects(1, 1, {head}));
                head = std::move(next);
            }
            EXPECT_EQ(this->destroyed(), gone);  // each object is owned by the next one
            if (end == ChainEnd::HolderAtTheVvmsEnd) this->call(head, "setSharedBasePtr", {head});
            if (end != ChainEnd::HostAtTheVvmsEnd) head = Value();
            EXPECT_EQ(this->destroyed(), end == ChainEnd::LastHandle ? gone + length : gone);
            rt().switchVvm(mine);
            rt().destroyVvm(vvm);
            EXPECT_EQ(this->destroyed(), gone + length);
            head = Value();  // the shell the host kept for this handle
        }
        EXPECT_EQ(this->liveInstances(), 0u);
    }
};
TYPED_TEST_SUITE(LongSharedChain, Forms, FormNames);

TYPED_TEST(LongSharedChain, GoesWithTheLastHandle) { this->expectEveryObjectGoes(ChainEnd::LastHandle); }
TYPED_TEST(LongSharedChain, GoesWithTheVvmWhileTheHostHoldsItsHead) { this->expectEveryObjectGoes(ChainEnd::HostAtTheVvmsEnd); }
TYPED_TEST(LongSharedChain, GoesWithTheVvmWhileAHolderKeepsItsHead) {
    this->expectEveryObjectGoes(ChainEnd::HolderAtTheVvmsEnd);
}

}  // namespace
}  // namespace shared_tests
