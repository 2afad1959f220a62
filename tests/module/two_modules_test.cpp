// Two modules built with the framework in one process: the module and the
// guide's example under a package of its own ("greeter"), each with its own
// copy of the framework.  Each runs its own copy, also when the other was
// loaded first and is of changed headers or sources, and one that is
// unloaded leaves the other working.
#include "module_fixture.hpp"

#include <velk/factory/full/bases.hpp>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

namespace module_tests {
namespace {

using velk_host::Value;

// Whether the library of path is mapped in the process.
bool isMapped(char const* path) {
    void* const handle = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

// Uses both modules in the current VVM, where both are initialized: a
// Greeter of the example (whose text results begin with prefix), an Adder and
// a text of the module, a Prop made and released.
void expectBothAnswer(std::string const& prefix) {
    Value const greeter = rt().construct("greeter.Greeter", {Value::chars("Ann")}).outputs.at(0);
    Value const adder = rt().construct("velk_factory.Adder", {Value::number(2), Value::number(3)}).outputs.at(0);
    EXPECT_EQ(rt().callMethod(greeter, "greet", {Value::chars("Bob")}).outputs.at(0).text(), prefix + "Ann greets Bob");
    EXPECT_EQ(rt().getProperty(greeter, "name").text(), prefix + "Ann");
    EXPECT_EQ(rt().callFunction("velk_factory", "SomeTestMethod", {}).outputs.at(0).text(), "correct answer");
    EXPECT_EQ(rt().callMethod(adder, "getSum", {}).outputs.at(0).toInt64(), 5);
    EXPECT_TRUE(rt().construct("velk_factory.Prop", {}).outputs.at(0));
}

// Loads the example module of path beside the module, uses both in a VVM of
// their own, then terminates the example, tears that VVM down and unloads it.
void useBesideTheModuleThenUnload(char const* example, std::string const& prefix) {
    // Loaded after the module: its static initializer installs its registry's
    // operations into the base library over the module's.
    rt().loadModule(example);
    int const previous = rt().currentVvm();
    int const both = rt().createVvm();
    rt().switchVvm(both);
    rt().initializeModule();
    rt().initializeModule(example);
    ASSERT_NE(rt().findPackage("greeter"), nullptr);
    expectBothAnswer(prefix);
    rt().terminateModule(example);
    EXPECT_EQ(rt().findPackage("greeter"), nullptr);
    rt().switchVvm(previous);
    rt().destroyVvm(both);
    rt().unloadModule(example);
    EXPECT_FALSE(isMapped(example)) << "the example module stays loaded: the test shows nothing";
}

using TwoModulesTest = ModuleTest;

TEST_F(TwoModulesTest, AModuleThatGoesLeavesTheModuleLoadedBeforeItWorking) {
    rt().initializeModule();
    Value kept = rt().construct("velk_factory.Prop", {}).outputs.at(0);
    auto const* keptObject = static_cast<velk::factory::full::Wrappable const*>(kept.nativePointer("velk_factory.Prop"));
    useBesideTheModuleThenUnload(VELK_OTHER_GREETER_PATH, "");

    // The module's objects live on: the base library calls the module's own
    // operations again, on the registry that still binds them.
    EXPECT_TRUE(velk::factory::full::contains(keptObject));
    std::size_t const retracts = rt().counters().retractCalls;
    for (int i = 0; i < 2; ++i) {
        Value made = rt().construct("velk_factory.Prop", {}).outputs.at(0);
        made = Value();
    }
    kept = Value();
    EXPECT_EQ(rt().counters().retractCalls, retracts + 3);  // each Prop died once
    EXPECT_FALSE(velk::factory::full::contains(keptObject));
}

TEST_F(TwoModulesTest, AModuleOfAChangedFrameworkFunctionRunsItsOwn) {
    useBesideTheModuleThenUnload(VELK_OTHER_GREETER_V2_PATH, "v2:");
}

// The changed copy loaded before the module: the module, loaded second, runs
// its own function all the same.  Only a process that has not loaded the
// module yet shows this (ctest runs each test in a process of its own).
class ChangedModuleFirstTest : public host_test::FreshVvmTest {};

TEST_F(ChangedModuleFirstTest, TheModuleLoadedSecondRunsItsOwnFunction) {
    if (isMapped(VELK_MODULE_PATH)) GTEST_SKIP() << "the module is loaded already: run this test in a process of its own";
    rt().loadModule(VELK_OTHER_GREETER_V2_PATH);
    rt().loadModule(VELK_MODULE_PATH);
    rt().initializeModule(VELK_MODULE_PATH);
    rt().initializeModule(VELK_OTHER_GREETER_V2_PATH);
    expectBothAnswer("v2:");
}

}  // namespace
}  // namespace module_tests
