// Packages and namespaces: ids, fill order, removal, lazy class definition.
#include "velk_fixtures.hpp"

#include <velk/cos.hpp>
#include <velk_host/cos_impl.hpp>
#include <velk_host/runtime.hpp>
#include <velk_host/vvm.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using hostfix::id;
using hostfix::Log;
using hostfix::TestClassInfo;
using hostfix::TestNamespace;
using velk::COSClass;
using velk::COSPackage;

velk_host::Runtime& host() { return velk_host::Runtime::instance(); }

class Packages : public ::testing::Test {
protected:
    hostfix::ScopedVvm vvm;
    std::shared_ptr<Log> log = std::make_shared<Log>();
};

// The shape of the module's registration: a root that adds a top-level
// "root.P1" (which adds "root.P1.P2" when filled) and an inner "In" (which
// adds its own inner "Deep").
TEST_F(Packages, FillOrderAndWhenNamespacesExist) {
    auto log2 = log;
    COSPackage::addNamespace(new TestNamespace("root", log, [log2](COSPackage* root) {
        root->addClass(new TestClassInfo("K", log2), nullptr, 2);
        COSPackage::addNamespace(new TestNamespace("root.P1", log2, [log2](COSPackage*) {
            EXPECT_EQ(COSPackage::getNamespace(id("root.P1.P2")), nullptr);
            COSPackage::addNamespace(new TestNamespace("root.P1.P2", log2));
            EXPECT_NE(COSPackage::getNamespace(id("root.P1.P2")), nullptr) << "findable at once";
        }));
        root->addInnerNamespace(new TestNamespace("In", log2, [log2](COSPackage* in) {
            in->addInnerNamespace(new TestNamespace("Deep", log2));
        }));
        COSPackage* in = COSPackage::getNamespace(id("root.In"));
        ASSERT_NE(in, nullptr) << "an inner namespace is findable at once";
        EXPECT_STREQ(in->getName(), "root.In");
    }));
    EXPECT_EQ(log->fills, 0) << "nothing is filled while the namespace is added";
    // Filling happens on the runtime's first use (initializeModule does the same).
    ASSERT_NE(host().findPackage("root.P1.P2"), nullptr);
    EXPECT_EQ(log->events, (std::vector<std::string>{"fill root", "fill root.P1", "fill root.In", "fill root.P1.P2",
                                                     "fill root.In.Deep"}));
    ASSERT_NE(host().findClass("root.K"), nullptr);
    EXPECT_STREQ(host().findClass("root.K")->getName(), "K");
    host().findPackage("root");
    EXPECT_EQ(log->fills, 5) << "each namespace is filled once";
}

TEST_F(Packages, ClassIdsAndLazyDefinition) {
    auto log2 = log;
    COSPackage::addNamespace(new TestNamespace("pkg.sub", log, [log2](COSPackage* p) {
        p->addClass(new TestClassInfo("C", log2), nullptr, 2);
    }));
    COSClass::addClass(new TestClassInfo("TopLevel", log));
    host().findPackage("pkg.sub");
    EXPECT_EQ(log->classInits, 0) << "classes are defined on first use";
    COSClass* c = COSClass::getClass(id("pkg.sub.C"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getClassID(), id("pkg.sub.C"));
    EXPECT_STREQ(c->getName(), "C");
    EXPECT_EQ(log->classInits, 1);
    COSClass::getClass(id("pkg.sub.C"));
    c->createInstance();
    EXPECT_EQ(log->classInits, 1);
    EXPECT_EQ(COSClass::getClass(id("TopLevel"))->getClassID(), id("TopLevel"));
    EXPECT_EQ(COSClass::getClass(id("C")), nullptr);
    EXPECT_EQ(COSClass::getClass(id("Nowhere")), nullptr);
    EXPECT_NE(COSClass::getClass(id("vopsal.mixin.Heterogeneous")), nullptr) << "the host predefines the mixin";
}

// A class whose initializeClass throws is not defined again: every later use
// of it, by name or as an ancestor, throws that error again.
TEST_F(Packages, AClassWhoseInitializationThrowsAnswersWithItsErrorEachTime) {
    auto log2 = log;
    COSPackage::addNamespace(new TestNamespace("bad", log, [log2](COSPackage* p) {
        p->addClass(new TestClassInfo("C", log2, [](COSClass* c) {
                        c->addMethod(new hostfix::TestMethod("make", {}, {}, [](int*, velk::COSValue*, int, velk::COSValue*) {}, true));
                        throw std::runtime_error("C is bound under the wrong id");
                    }),
                    nullptr, 2);
        p->addClass(new TestClassInfo("D", log2, [](COSClass* d) { d->addSuperclass(id("bad.C"), true, false, true); }), nullptr, 2);
    }));
    struct Case {
        char const* what;
        std::function<void()> use;
    } const cases[] = {
        {"the first lookup, which runs initializeClass", [] { host().findClass("bad.C"); }},
        {"the lookup again", [] { host().findClass("bad.C"); }},
        {"the module's lookup", [] { COSClass::getClass(id("bad.C")); }},
        {"a constructor call", [] { host().construct("bad.C", {}); }},
        {"a static call, to a method added before the throw", [] { host().callStatic("bad.C", "make", {}); }},
        {"a count check", [] { host().checkStaticCount("bad.C", "make", 0); }},
        {"describe", [] { host().describe("bad.C"); }},
        {"a static call on a subclass, which meets it as an ancestor", [] { host().callStatic("bad.D", "make", {}); }},
    };
    for (Case const& c : cases) {
        std::string thrown;
        try {
            c.use();
        } catch (std::exception const& e) {
            thrown = e.what();
        }
        EXPECT_EQ(thrown, "C is bound under the wrong id") << c.what;
    }
    EXPECT_EQ(log->events, (std::vector<std::string>{"fill bad", "init C", "init D"})) << "initializeClass runs once";
}

TEST_F(Packages, RemoveTakesInnerNamespacesAndClassesButLiveInstancesKeepWorking) {
    auto log2 = log;
    int data = 0;
    COSPackage::addNamespace(new TestNamespace("gone", log, [log2](COSPackage* p) {
        p->addClass(new TestClassInfo("C", log2), nullptr, 2);
        p->addInnerNamespace(new TestNamespace("inner", log2, [log2](COSPackage* q) {
            q->addClass(new TestClassInfo("D", log2), nullptr, 2);
        }));
    }));
    COSPackage::addNamespace(new TestNamespace("gone.top", log));  // top level: not inside "gone"
    host().findPackage("gone");
    velk::COSInterfacePtr live = COSClass::getClass(id("gone.C"))->createInstance();
    live->setNativePointer(id("gone.C"), &data);
    COSPackage::removeNamespace(id("gone"));
    EXPECT_EQ(COSPackage::getNamespace(id("gone")), nullptr);
    EXPECT_EQ(COSPackage::getNamespace(id("gone.inner")), nullptr);
    EXPECT_EQ(COSClass::getClass(id("gone.C")), nullptr);
    EXPECT_EQ(COSClass::getClass(id("gone.inner.D")), nullptr);
    EXPECT_NE(COSPackage::getNamespace(id("gone.top")), nullptr);
    EXPECT_EQ(live->getNativePointer(id("gone.C")), &data);
    EXPECT_STREQ(live->getClass()->getName(), "C");
    live.reset();
    EXPECT_EQ(log->released, (std::vector<void*>{&data}));
    // A new registration of the name is a new namespace, filled again.
    COSPackage::addNamespace(new TestNamespace("gone", log));
    host().findPackage("gone");
    EXPECT_EQ(log->fills, 4);
}

// The lineage a class keeps follows superclasses added later, classes
// registered after they were named, and removals.
TEST_F(Packages, LineageFollowsTheClassesAsTheyChange) {
    COSClass::addClass(new TestClassInfo("A", log));
    COSClass::addClass(new TestClassInfo("B", log, [](COSClass* b) { b->addSuperclass(id("Base"), true, false, true); }));
    velk_host::ClassImpl* a = velk_host::findClass(velk_host::vvm::objects(), id("A"));
    ASSERT_NE(a, nullptr);
    auto names = [&] {
        std::vector<std::string> r;
        for (velk_host::ClassImpl* c : velk_host::lineage(*a)) r.push_back(c->id.str());
        return r;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(names(), Names{"A"});
    a->addSuperclass(id("B"), true, false, true);
    a->addSuperclass(id("gone.C"), true, false, true);
    EXPECT_EQ(names(), (Names{"A", "B"}));
    COSClass::addClass(new TestClassInfo("Base", log));
    EXPECT_EQ(names(), (Names{"A", "B", "Base"}));
    COSPackage::addNamespace(new TestNamespace("gone", log, [l = log](COSPackage* p) { p->addClass(new TestClassInfo("C", l), nullptr, 2); }));
    host().findPackage("gone");
    EXPECT_EQ(names(), (Names{"A", "B", "gone.C", "Base"}));
    COSPackage::removeNamespace(id("gone"));
    EXPECT_EQ(names(), (Names{"A", "B", "Base"}));
}

TEST_F(Packages, ASecondRegistrationOfANameKeepsTheFirst) {
    COSPackage::addNamespace(new TestNamespace("twice", log));
    COSPackage* first = COSPackage::getNamespace(id("twice"));
    COSPackage::addNamespace(new TestNamespace("twice", log));
    EXPECT_EQ(COSPackage::getNamespace(id("twice")), first);
    auto* info = new TestClassInfo("Twice", log);
    COSClass::addClass(info);
    COSClass::addClass(new TestClassInfo("Twice", log));
    EXPECT_EQ(COSClass::getClass(id("Twice"))->getClassInfo(), info);
    host().findPackage("twice");
    EXPECT_EQ(log->fills, 1);
}

}  // namespace
