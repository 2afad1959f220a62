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

}  // namespace
}  // namespace velk_host::cli
