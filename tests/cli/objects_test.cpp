// Displays of host objects and scripts that call into the module.
#include "display.hpp"
#include "interpreter.hpp"
#include "script.hpp"

#include <velk/cos.hpp>
#include <velk_host/runtime.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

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

// A package function whose name cannot be read while `unreadable` is set.
class UnnamedFunction : public velk::COSMethodInfo {
public:
    static inline bool unreadable = true;
    char const* getName() const override {
        if (unreadable) throw std::runtime_error("the function's name cannot be read");
        return "unnamed";
    }
    void invoke(void*, int*, velk::COSValue*, int, velk::COSValue*) override {}
};

// A namespace whose fill throws (once: at the first lookup after it is
// added), or that holds an UnnamedFunction.
class FaultyNamespace : public velk::COSNamespaceInfo {
public:
    FaultyNamespace(char const* name, bool fillFails) : name_(name), fillFails_(fillFails) {}
    char const* getName() const override { return name_; }
    void initializeNamespace(velk::COSPackage* package) override {
        if (fillFails_) throw std::runtime_error(std::string(name_) + " failed to fill");
        package->addFunction(new UnnamedFunction, nullptr, 0);
    }

private:
    char const* name_;
    bool fillFails_;
};

// A lookup answers "not found" with no; any other error of the module is the
// statement's error, wherever the lookup that meets it is made.
TEST_F(ScriptObjects, ALookupThatFailsReportsTheModulesError) {
    struct Case {
        char const* what;
        char const* namespaceName;
        bool fillFails;
        char const* statement;
        std::string error;
    } const cases[] = {
        {"the longest name, before a dotted name", "faulty_fill_name", true, "velk_factory.SomeTestMethod()",
         "error: std::runtime_error: faulty_fill_name failed to fill\n"},
        {"a property, before a member", "faulty_fill_property", true, "p.Int",
         "error: std::runtime_error: faulty_fill_property failed to fill\n"},
        {"a package function", "faulty_function", false, "faulty_function.unnamed(1)",
         "error: std::runtime_error: the function's name cannot be read\n"},
    };
    for (Case const& c : cases) {
        std::ostringstream out;
        Interpreter interpreter(out);
        EXPECT_TRUE(interpreter.runLine("p = velk_factory.Prop();", 1)) << c.what;
        UnnamedFunction::unreadable = true;
        velk::COSPackage::addNamespace(new FaultyNamespace(c.namespaceName, c.fillFails));
        EXPECT_FALSE(interpreter.runLine(c.statement, 2)) << c.what;
        EXPECT_EQ(out.str(), c.error) << c.what;
        UnnamedFunction::unreadable = false;
        velk::COSPackage::removeNamespace(velk::internal::makeInterned(c.namespaceName));
    }
}

}  // namespace
}  // namespace velk_host::cli
