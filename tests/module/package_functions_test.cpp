// The package functions "SomeTestMethod", "testPkgStuff" and "dumpReg".
#include "module_fixture.hpp"

#include <velk/cos.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace module_tests {
namespace {

using velk_host::CallOptions;

// Calls the three package functions of velk_factory through the host and checks their
// declarations, their results and the exact text they print. SetUp initializes the module after
// the base fixture's own set-up and asserts that the package is there, so no test looks up names
// in a missing package. The tests then go by name, with findFunctions for the declared signatures
// and callFunction for the behaviour.
class PackageFunctionsTest : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        rt().initializeModule();
        ASSERT_NE(rt().findPackage("velk_factory"), nullptr);
    }
};

TEST_F(PackageFunctionsTest, AllThreeAreStaticWithoutInputs) {
    for (char const* name : {"SomeTestMethod", "testPkgStuff", "dumpReg"}) {
        SCOPED_TRACE(name);
        auto const functions = rt().findFunctions("velk_factory", name);
        // One entry means the name has no overloads, and the assertion guards the index 0 below.
        ASSERT_EQ(functions.size(), 1u);
        velk::COSMethodInfo* f = functions[0];
        EXPECT_TRUE(f->isStatic());
        EXPECT_STREQ(f->getDescription(), "");
        ASSERT_NE(f->getMethodSignature(), nullptr);
        EXPECT_EQ(f->getMethodSignature()->inputCount(), 0u);
    }
    auto const* some = rt().findFunctions("velk_factory", "SomeTestMethod").at(0)->getMethodSignature();
    ASSERT_EQ(some->outputCount(), 1u);
    EXPECT_EQ(some->output(0).type.str(), "char");
    EXPECT_EQ(some->output(0).name.str(), "result");
    for (char const* name : {"testPkgStuff", "dumpReg"})
        EXPECT_EQ(rt().findFunctions("velk_factory", name).at(0)->getMethodSignature()->outputCount(), 0u) << name;
}

TEST_F(PackageFunctionsTest, SomeTestMethodAnswers) {
    // A request for 0 outputs is still answered with one, so both rounds expect the same result.
    for (int nOut : {0, 1}) {
        CallOptions options;
        options.nOut = nOut;
        auto const result = rt().callFunction("velk_factory", "SomeTestMethod", {}, options);
        EXPECT_EQ(result.nOut, 1);
        ASSERT_EQ(result.outputs.size(), 1u);
        EXPECT_EQ(result.outputs[0].text(), "correct answer");
    }
}

TEST_F(PackageFunctionsTest, TestPkgStuffPrintsExactlySuccess) {
    for (int nOut : {0, 1}) {
        // A new capture for each round keeps the first call's text out of the second comparison.
        ConsoleCapture console;
        CallOptions options;
        options.nOut = nOut;
        auto const result = rt().callFunction("velk_factory", "testPkgStuff", {}, options);
        EXPECT_EQ(console.text(), "success!");
        EXPECT_EQ(result.nOut, nOut);  // a void function leaves the count alone
        for (auto const& v : result.outputs)
            EXPECT_FALSE(v);
    }
}

TEST_F(PackageFunctionsTest, DumpOfAnEmptyRegistry) {
    ConsoleCapture console;
    auto const result = rt().callFunction("velk_factory", "dumpReg", {});
    EXPECT_EQ(result.nOut, 1);
    // With nothing registered no rows follow: the heading stands between two rules of 58 signs,
    // then comes one empty line.
    std::string const expected = std::string(58, '=') + "\n" +
                                 "             ptr \t   external \t   internal\n" +
                                 std::string(58, '=') + "\n" + "\n";
    EXPECT_EQ(console.text(), expected);
}

}  // namespace
}  // namespace module_tests
