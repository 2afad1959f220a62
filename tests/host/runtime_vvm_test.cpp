// VVMs: switching, isolation, refusals, teardown.
#include "velk_fixtures.hpp"

#include <velk/cos.hpp>
#include <velk/errors.hpp>
#include <velk_host/runtime.hpp>

#include <gtest/gtest.h>

namespace {

using hostfix::id;
using hostfix::Log;
using hostfix::TestClassInfo;
using hostfix::TestMethod;
using velk_host::Value;

velk_host::Runtime& host() { return velk_host::Runtime::instance(); }

TEST(Vvms, SwitchingAndRefusals) {
    int const start = host().currentVvm();
    int const other = host().createVvm();
    EXPECT_NE(other, start);
    // Creation and switching are separate steps, so the number returned by createVvm has to be
    // passed to switchVvm before the new VVM is used.
    EXPECT_EQ(host().currentVvm(), start) << "a new VVM is not made current";
    EXPECT_THROW(host().destroyVvm(start), velk::EHostError) << "the current VVM cannot go";
    EXPECT_THROW(host().switchVvm(-7), velk::EHostError);
    host().switchVvm(other);
    EXPECT_EQ(host().currentVvm(), other);
    // Switching back has to come first, because destroyVvm refuses the current VVM. Once
    // destroyed, the number is refused by both calls, just like -7, which was never handed out.
    host().switchVvm(start);
    host().destroyVvm(other);
    EXPECT_THROW(host().switchVvm(other), velk::EHostError);
    EXPECT_THROW(host().destroyVvm(other), velk::EHostError);
}

TEST(Vvms, EachVvmHasItsOwnClassesAndTypes) {
    auto log = std::make_shared<Log>();
    hostfix::ScopedVvm one;
    velk::COSClass::addClass(new TestClassInfo("OnlyInOne", log));
    {
        // Constructing the guard makes "two" current, and leaving the block makes "one" current
        // again, which the last lookup relies on.
        hostfix::ScopedVvm two;
        EXPECT_EQ(velk::COSClass::getClass(id("OnlyInOne")), nullptr);
        // Nothing here registers this conversion, so a new VVM must come with it while still
        // lacking the classes of other VVMs.
        EXPECT_NE(velk::COSTypeRepository::getConversion(id("any"), id("unicodeString")), nullptr);
    }
    EXPECT_NE(velk::COSClass::getClass(id("OnlyInOne")), nullptr);
}

// An instance of another VVM is released with its own VVM current, and a
// call in the wrong VVM is refused.
TEST(Vvms, InstancesBelongToTheirVvm) {
    auto log = std::make_shared<Log>();
    // Declared outside the VVM's block because the release hook writes to it by reference and may
    // run as late as the VVM's teardown.
    int releasedIn = 0;
    Value object;
    int home = 0;
    {
        hostfix::ScopedVvm vvm;
        home = vvm.number();
        auto* info = new TestClassInfo("Home", log, [](velk::COSClass* c) {
            c->addMethod(new TestMethod("Home", {}, {"Home"}, [](int*, velk::COSValue*, int, velk::COSValue*) {}));
            c->addMethod(new TestMethod("touch", {"Home"}, {}, [](int*, velk::COSValue*, int, velk::COSValue*) {}));
        });
        // Set on this class info alone, so releasing an instance of the other VVM's "Home" cannot
        // change releasedIn.
        info->onRelease = [&](void*) { releasedIn = host().currentVvm(); };
        velk::COSClass::addClass(info);
        object = host().construct("Home", {}).outputs.at(0);
        {
            hostfix::ScopedVvm elsewhere;
            // The same class and method names exist here too, so a lookup by name would succeed;
            // the refusal has to come from the VVM the object belongs to.
            velk::COSClass::addClass(new TestClassInfo("Home", log, [](velk::COSClass* c) {
                c->addMethod(new TestMethod("touch", {"Home"}, {}, [](int*, velk::COSValue*, int, velk::COSValue*) {}));
            }));
            // Caught by hand instead of with EXPECT_THROW, so that the message key can be compared
            // as well.
            try {
                host().callMethod(object, "touch", {});
                ADD_FAILURE() << "a call on another VVM's object must be refused";
            } catch (velk::EHostError const& e) {
                EXPECT_EQ(e.GetBaseMsgID().key(), "ForeignObject");
            }
            // Nor are objects of two VVMs joined into one array or one cell.
            Value local(omCreateVELKScalar(velk::COSClass::getClass(id("Home"))->createInstance()));
            using Join = Value (*)(std::size_t, std::size_t, std::vector<Value> const&);
            // Both functions share one signature, so the same checks run over each.
            for (Join join : {&Value::concatenateObjects, &Value::cell}) {
                // Both orders are tried, so a check that looked only at the first or only at the
                // last item would fail.
                for (auto const& items : {std::vector<Value>{local, object}, std::vector<Value>{object, local}}) {
                    try {
                        join(1, 2, items);
                        ADD_FAILURE() << "joining another VVM's object must be refused";
                    } catch (velk::EHostError const& e) {
                        EXPECT_EQ(e.GetBaseMsgID().key(), "ForeignObject");
                    }
                }
                // Two local objects do join, giving 1 x 2 = 2 elements, which shows that the
                // foreign object is what causes the refusal.
                EXPECT_EQ(join(1, 2, {local, local}).numberOfElements(), 2u);
            }
            // The move must leave no second handle behind in "object"; otherwise the assignment
            // below would release nothing and releasedIn would still be 0.
            Value moved = std::move(object);  // released here, while "elsewhere" is current
            moved = Value();
            EXPECT_EQ(releasedIn, home);
        }
    }
}

TEST(Vvms, TeardownReleasesLiveInstancesOnceAndFreesEveryDescriptor) {
    auto log = std::make_shared<Log>();
    // Taken before the VVM exists and compared as differences, so counts left over from elsewhere
    // in the process do not matter.
    auto const before = host().counters();
    // Declared outside the block so that this handle outlives the VVM.
    velk::COSInterfacePtr held;
    {
        hostfix::ScopedVvm vvm;
        velk::COSPackage::addNamespace(new hostfix::TestNamespace("pk", log, [log](velk::COSPackage* p) {
            p->addClass(new TestClassInfo("K", log, [](velk::COSClass* c) {
                c->addMethod(new TestMethod("K", {}, {"pk.K"}, [](int*, velk::COSValue*, int, velk::COSValue*) {}));
            }), nullptr, 2);
            p->addFunction(new TestMethod("f", {}, {}, [](int*, velk::COSValue*, int, velk::COSValue*) {}), nullptr, 2);
        }));
        // k is destroyed before vvm, in reverse order of declaration, so at teardown "held" is the
        // handle still keeping the instance.
        Value k = host().construct("pk.K", {}).outputs.at(0);
        held = k.object();
    }
    // Teardown releases the instance even though a handle remains. The handle can still be asked,
    // but it reports itself invalid and has no class.
    EXPECT_EQ(log->released.size(), 1u);
    EXPECT_FALSE(held->isValid());
    EXPECT_EQ(held->getClass(), nullptr);
    auto const after = host().counters();
    EXPECT_EQ(after.liveMethodInfos, before.liveMethodInfos);
    EXPECT_EQ(after.liveClassInfos, before.liveClassInfos);
    EXPECT_EQ(after.liveNamespaceInfos, before.liveNamespaceInfos);
    EXPECT_EQ(after.liveSignatures, before.liveSignatures);
    EXPECT_EQ(after.liveInstances, before.liveInstances + 1) << "the shell stays with its handle";
    // Dropping the last handle frees the shell and brings liveInstances back to its starting
    // value, without a second release: the log stays at 1.
    held.reset();
    EXPECT_EQ(log->released.size(), 1u);
    EXPECT_EQ(host().counters().liveInstances, before.liveInstances);
}

}  // namespace
