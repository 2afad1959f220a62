// Displays of host objects and scripts that call into the module.
#include "display.hpp"
#include "script.hpp"

#include <velk/cos.hpp>
#include <velk_host/runtime.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>

namespace velk_host::cli {
namespace {

class ScriptObjects : public ::testing::Test {
protected:
    static void SetUpTestSuite() { startHost(VELK_MODULE_PATH); }

    static Value adder(std::int32_t n) {
        return Runtime::instance().construct("velk_factory.Adder", {Value::of<std::int32_t>(n)}).outputs.at(0);
    }
    static std::string serial(Value const& v) { return std::to_string(v.object()->getSerialNumber()); }
};

TEST_F(ScriptObjects, OneObjectArraysEmptyAndInvalid) {
    Value const a = adder(1), b = adder(2);
    EXPECT_EQ(display(a.get()), "<velk_factory.Adder #" + serial(a) + ">");
    EXPECT_NE(serial(a), serial(b));

    Value const pair = Value::objects(1, 2, "velk_factory.Adder", {a.object(), b.object()});
    EXPECT_EQ(display(pair.get()), "<1x2 velk_factory.Adder: velk_factory.Adder #" + serial(a) +
                                       ", velk_factory.Adder #" + serial(b) + ">");
    Value const column = Value::objects(2, 1, "velk_factory.Adder", {a.object(), b.object()});
    EXPECT_EQ(display(column.get()), "<2x1 velk_factory.Adder: velk_factory.Adder #" + serial(a) +
                                         "; velk_factory.Adder #" + serial(b) + ">");
    EXPECT_EQ(display(Value::emptyObjects("velk_factory.Adder").get()), "<0x0 velk_factory.Adder>");

    // A bare instance (CppClass allocates no native data), detached.
    velk::COSInterfacePtr bare = Runtime::instance().findClass("velk_factory.CppClass")->createInstance();
    Value const c = Value::objects(1, 1, "velk_factory.CppClass", {bare});
    bare->setValid(false);
    EXPECT_EQ(display(c.get()), "<invalid velk_factory.CppClass #" + serial(c) + ">");
}

TEST_F(ScriptObjects, ConsoleOutputComesInOrderOnItsOwnLine) {
    std::istringstream in("velk_factory.testPkgStuff()\nx = velk_factory.SomeTestMethod()\n");
    std::ostringstream out;
    EXPECT_EQ(runScript(in, out, "-", false), 0);
    EXPECT_EQ(out.str(), "success!\nx = 'correct answer'\n");
}

// The caller's arguments are numbered from 1 in every message, the object of
// a member not counted (as the count check counts them), beside the declared
// name and type; a name under an existing package that names nothing says
// which class the package lacks.
TEST_F(ScriptObjects, ErrorsNumberTheArgumentsAsTheCallerWritesThem) {
    struct Case {
        char const* what;
        char const* line;
        char const* error;
    };
    Case const cases[] = {
        {"a constructor's first argument", "velk_factory.Adder('one')",
         "VELK:host:WrongType: The constructor of velk_factory.Adder: input 1 (p0, int32 scalar): a numeric or logical "
         "scalar is needed, not a 1x3 char."},
        {"a constructor's second argument", "velk_factory.Adder(1, 'x')",
         "VELK:host:WrongType: The constructor of velk_factory.Adder: input 2 (p1, int32 scalar): a numeric or logical "
         "scalar is needed, not a 1x1 char."},
        {"a member's only argument, with its declared name", "velk_factory.BasicTypes().UseInt('x')",
         "VELK:host:WrongType: The method 'UseInt' of velk_factory.BasicTypes: input 1 (Usesanautomaticvariable, int32 "
         "scalar): a numeric or logical scalar is needed, not a 1x1 char."},
        {"a member's count, counted the same way", "velk_factory.BasicTypes().UseInt()",
         "VELK:host:WrongInputCount: The method 'UseInt' of velk_factory.BasicTypes takes 1 input, not 0."},
        {"a member's second argument", "velk_factory.Signatures1(1).method2(1, 'x')",
         "VELK:host:WrongType: The method 'method2' of velk_factory.Signatures1: input 2 (p1, double scalar): a numeric "
         "or logical scalar is needed, not a 1x1 char."},
        {"a static method's second argument", "velk_factory.Signatures1.staticMethod2(1, 'x')",
         "VELK:host:WrongType: The static method 'staticMethod2' of velk_factory.Signatures1: input 2 (p1, double "
         "scalar): a numeric or logical scalar is needed, not a 1x1 char."},
        {"a class the package lacks", "velk_factory.Thermostat(20)",
         "velk-host:undefined: package 'velk_factory' has no class 'Thermostat'"},
        {"a class an inner package lacks, before its member", "velk_factory.P1.Nope.make()",
         "velk-host:undefined: package 'velk_factory.P1' has no class 'Nope'"},
        {"a package is no value", "velk_factory.P1",
         "velk-host:undefined: 'velk_factory.P1' is not a variable, class, static method or package function"},
        {"a name under no package", "nothing.Here(1)",
         "velk-host:undefined: 'nothing.Here' is not a variable, class, static method or package function"},
    };
    for (Case const& c : cases) {
        std::istringstream in(std::string(c.line) + "\n");
        std::ostringstream out;
        EXPECT_EQ(runScript(in, out, "-", false), 1) << c.what;
        EXPECT_EQ(out.str(), std::string("error: ") + c.error + "\n") << c.what;
    }
}

}  // namespace
}  // namespace velk_host::cli
