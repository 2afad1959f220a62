// The text --describe prints.
#include "velk_fixtures.hpp"

#include <velk/cos.hpp>
#include <velk_host/runtime.hpp>

#include <gtest/gtest.h>

namespace {

using hostfix::id;
using hostfix::Log;
using hostfix::TestClassInfo;
using hostfix::TestMethod;
using hostfix::TestNamespace;

// Each call goes to the one shared Runtime, so the test registers its classes inside a ScopedVvm
// of its own.
velk_host::Runtime& host() { return velk_host::Runtime::instance(); }

void nothing(int*, velk::COSValue*, int, velk::COSValue*) {}

// Overrides just the access and visibility answers, which is what turns "poke" into "[hidden,
// protected]" in the expected text.
class NamedMethod : public TestMethod {
public:
    using TestMethod::TestMethod;
    velk::MemberAccess getMemberAccess() const override { return velk::MemberAccessProtected; }
    bool isVisible() const override { return false; }
};

TEST(Describe, ListsRegistrationsInOrder) {
    auto log = std::make_shared<Log>();
    hostfix::ScopedVvm vvm;
    velk::COSPackage::addNamespace(new TestNamespace("pk", log, [log](velk::COSPackage* p) {
        // The trailing true is what makes "hello" print as [static]; the methods built without it
        // get no such mark.
        p->addFunction(new TestMethod("hello", {}, {"char"}, nothing, true), nullptr, 2);
        p->addClass(new TestClassInfo("Base", log), nullptr, 2);
        p->addClass(new TestClassInfo("Thing", log, [log](velk::COSClass* c) {
            c->addSuperclass(id("pk.Base"), true, false, true);
            // Bearing the class's own name is what gets this method listed as [constructor].
            c->addMethod(new TestMethod("Thing", {"int32 scalar"}, {"pk.Thing"}, nothing));
            c->addMethod(new NamedMethod("poke", {"pk.Thing", "char"}, {}, nothing));
            // This p hides the package p of the outer callback, which the inner lambda does not
            // capture.
            auto* p = new hostfix::TestProperty("size", "double scalar", log);
            p->setAccess = velk::MemberAccessNone;
            c->addProperty(p);
        }), nullptr, 2);
        // Added while pk's callback runs, yet not through the package, so it prints as plain
        // "Top", unindented, after pk's own members and before pk.in.
        velk::COSClass::addClass(new TestClassInfo("Top", log));
        p->addInnerNamespace(new TestNamespace("in", log));
    }));
    std::string const expected =
        "package pk\n"
        "  function hello [static]\n"
        "    out char result\n"
        "  class pk.Base [handle]\n"
        "  class pk.Thing [handle]\n"
        "    superclass pk.Base\n"
        "    method Thing [constructor]\n"
        "      in  int32 scalar\n"
        "      out pk.Thing result\n"
        "    method poke [hidden, protected]\n"
        "      in  pk.Thing\n"
        "      in  char\n"
        "    property size : double scalar [get public, set none]\n"
        "class Top [handle]\n"
        "namespace pk.in\n";
    EXPECT_EQ(host().describe(), expected);
    EXPECT_EQ(host().describe("pk.Base"), "class pk.Base [handle]\n");
    EXPECT_EQ(host().describe("pk.in"), "namespace pk.in\n");
    // An unknown name throws instead of giving an empty text.
    EXPECT_THROW(host().describe("pk.nothing"), velk::EHostError);
}

}  // namespace
