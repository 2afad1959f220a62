// CppClass end to end: a class written directly on the host's descriptors.
#include "module_fixture.hpp"

#include <foundation/core/except/exception.hpp>
#include <velk/cos.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace module_tests {
namespace {

using velk_host::CallOptions;
using velk_host::Value;

// Runs one class through the host runtime: its constructor stores an integer, foo makes a second
// object from another integer, and the tests read both back through the native pointer. The
// fixture initializes the module in the current VVM; make and integerOf then do the round trip
// that several tests build on. Other tests switch the host's checks off, or call a method info
// directly with invokeRaw, so that the refusal has to come from the class's side. Counters are
// compared with start_ while the VVM lives and with before_ once it is discarded.
constexpr char const* kClassId = "velk_factory.CppClass";

class CppClassTest : public ModuleTest {
protected:
    // The base SetUp goes first because it makes the VVM in which initializeModule registers the
    // package. A fatal failure here keeps the test body from running, so no test starts without
    // the class.
    void SetUp() override {
        ModuleTest::SetUp();
        rt().initializeModule();
        ASSERT_NE(rt().findClass(kClassId), nullptr);
    }

    // EXPECT rather than ASSERT, since a function that returns a value cannot use the fatal form.
    // With no output, at(0) throws and ends the test instead of reading past the end.
    Value make(std::int32_t value) {
        auto result = rt().construct(kClassId, {Value::of<std::int32_t>(value)});
        EXPECT_EQ(result.outputs.size(), 1u);
        return result.outputs.at(0);
    }
    // Reads the native data of the object as the bare integer it holds. A null pointer records a
    // failure and gives -1, so -1 is no use as an expected value in a test.
    static std::int32_t integerOf(Value const& object) {
        auto const* p = static_cast<std::int32_t const*>(object.nativePointer(kClassId));
        EXPECT_NE(p, nullptr);
        return p ? *p : -1;
    }
};

TEST_F(CppClassTest, ConstructAndFoo) {
    Value const object = make(7);
    EXPECT_EQ(object.className(), kClassId);
    EXPECT_EQ(integerOf(object), 7);

    auto const result = rt().callMethod(object, "foo", {Value::of<std::int32_t>(9)});
    EXPECT_EQ(result.nOut, 1);
    ASSERT_EQ(result.outputs.size(), 1u);
    Value const other = result.outputs[0];
    EXPECT_EQ(other.className(), kClassId);
    // Compares the identity of the host objects: foo has to answer with a new one, not with its
    // own object changed in place.
    EXPECT_NE(other.object().get(), object.object().get());
    EXPECT_EQ(integerOf(other), 9);
    EXPECT_EQ(integerOf(object), 7);  // the object's own integer is untouched
}

// Found by the fuzz target: with the module terminated in the VVM, foo on an
// object that lives on finds no class to make its result of, and says so.
TEST_F(CppClassTest, FooAfterTheModuleWasTerminatedIsRefused) {
    Value const object = make(7);
    rt().terminateModule();
    EXPECT_THROW(rt().callMethod(object, "foo", {Value::of<std::int32_t>(9)}), std::exception);
    rt().initializeModule();
    // Initializing again registers the class anew, and the object made before the stop works with
    // it: foo finds a class for its result, which holds 9.
    EXPECT_EQ(integerOf(rt().callMethod(object, "foo", {Value::of<std::int32_t>(9)}).outputs.at(0)), 9);
}

TEST_F(CppClassTest, ConstructorKeepsTheOutputCount) {
    // The constructor hands back the count it was asked for, 0 or 1. This differs from foo, which
    // raises a count of 0 to 1.
    for (int nOut : {0, 1}) {
        CallOptions options;
        options.nOut = nOut;
        auto const result = rt().construct(kClassId, {Value::of<std::int32_t>(3)}, options);
        EXPECT_EQ(result.nOut, nOut);
    }
}

TEST_F(CppClassTest, FooWithZeroOutputsStillReturnsItsResult) {
    Value const object = make(1);
    CallOptions options;
    options.nOut = 0;
    auto const result = rt().callMethod(object, "foo", {Value::of<std::int32_t>(-5)}, options);
    EXPECT_EQ(result.nOut, 1);
    ASSERT_EQ(result.outputs.size(), 1u);
    EXPECT_EQ(integerOf(result.outputs[0]), -5);
}

TEST_F(CppClassTest, FooOnAnEmptyObjectIsNullSelf) {
    // Read before the call so that the check below measures this one refusal and not errors
    // counted earlier.
    auto const legacyBefore = rt().counters().legacyErrors;
    Value const empty = Value::emptyObjects(kClassId);
    CallOptions unchecked;  // the host itself refuses an empty target
    unchecked.checked = false;
    EXPECT_EQ(thrownKey([&] { rt().callMethod(empty, "foo", {Value::of<std::int32_t>(9)}, unchecked); }),
              "null_self");
    EXPECT_EQ(rt().counters().legacyErrors, legacyBefore + 1);  // the host's error path saw it first
    // Nothing was created for the refused call.
    EXPECT_EQ(rt().counters().liveInstances, start_.liveInstances);
}

TEST_F(CppClassTest, RawCallsWithoutAnObjectAreRefused) {
    // Without the host's checks: an empty array where the constructor expects
    // the new instance, and where "foo" expects its object.
    auto const methods = [](char const* name) {
        auto found = rt().findMethods(kClassId, name);
        EXPECT_EQ(found.size(), 1u);
        return found.at(0);
    };
    // Both names run the same check, but the empty array sits in a different slot for each.
    for (char const* name : {"CppClass", "foo"}) {
        SCOPED_TRACE(name);
        Value const empty = Value::emptyObjects(kClassId);
        int nOut = 1;
        velk::COSValue out[1];
        velk::COSValue in[2];
        // The constructor receives its host object in output 0 and its integer as the only input.
        // For foo the object is input 0 and the integer input 1, hence the input count of 1 or 2
        // below.
        if (std::string(name) == "CppClass") {
            out[0].setArray(empty.get());
            in[0].set<std::int32_t>(4);
        } else {
            in[0].setArray(empty.get());
            in[1].set<std::int32_t>(4);
        }
        int const nIn = std::string(name) == "CppClass" ? 1 : 2;
        velk::COSMethodInfo* method = methods(name);
        EXPECT_EQ(thrownKey([&] { velk_host::Runtime::invokeRaw(method, &nOut, out, nIn, in); }), "null_self");
    }
    EXPECT_EQ(rt().counters().liveInstances, start_.liveInstances);
}

// Without the host's checks, output 0 of the constructor may hold any host
// object: only the new one of the call, a valid CppClass that holds no
// integer yet, takes an integer; every other is refused before one is made.
TEST_F(CppClassTest, TheRawConstructorTakesOnlyANewInstanceOfItsClass) {
    // Creates and initializes an instance without running the constructor, so a CppClass made this
    // way holds no integer yet.
    auto const instanceOf = [](char const* classId) {
        velk::COSClass* cls = rt().findClass(classId);
        velk::COSInterfacePtr instance = cls->createInstance();
        cls->initializeInstance(instance);
        return Value(omCreateVELKScalar(instance));
    };
    struct Row {
        char const* name;
        // A factory instead of a ready value: the object exists only while its own row runs, which
        // keeps the counter checks of the rows apart.
        std::function<Value()> host;
    };
    Row const rows[] = {
        {"a host object of another class", [&] { return instanceOf("velk_factory.BasicA"); }},
        {"a detached CppClass",
         [&] {
             Value v = instanceOf(kClassId);
             // Apart from the cleared valid flag this is a new instance without an integer, so the
             // flag alone must cause the refusal.
             v.object()->setValid(false);
             return v;
         }},
        {"a CppClass constructed already", [&] { return make(7); }},
    };
    velk::COSMethodInfo* constructor = rt().findMethods(kClassId, "CppClass").at(0);
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        {
            Value const host = row.host();
            // For the object from make(7) this is the address of its integer. The same pointer
            // after the call shows that the refused constructor neither bound nor replaced
            // anything.
            void* const before = host.object()->getNativePointer(velk::internal::makeInterned(kClassId));
            int nOut = 1;
            velk::COSValue out[1];
            out[0].setArray(host.get());
            velk::COSValue in[1];
            in[0].set<std::int32_t>(4);
            // Stays empty if nothing is thrown, so the comparison with the full text also fails
            // when the call is wrongly accepted.
            std::string message;
            try {
                velk_host::Runtime::invokeRaw(constructor, &nOut, out, 1, in);
            } catch (foundation::core::except::IException const& e) {
                EXPECT_EQ(e.GetIdentifier(), "dserr:so:there");  // the framework's own error
                message = e.what();
            }
            EXPECT_EQ(message, std::string("The host object of '") + kClassId +
                                   "' is constructed already: a constructor runs once, on the new host object of its "
                                   "call.");
            EXPECT_EQ(host.object()->getNativePointer(velk::internal::makeInterned(kClassId)), before);
        }
        // The host value left its scope just above, so both counts must be back at the start after
        // each row, and the trace names the row that leaks.
        EXPECT_EQ(rt().counters().liveInstances, start_.liveInstances);
        EXPECT_EQ(rt().counters().liveArrays, start_.liveArrays);
    }
}

// The constructor lists its object as an output, while foo takes it as the first input, before the
// integer. The arguments carry no names.
TEST_F(CppClassTest, Signatures) {
    struct Row {
        char const* method;
        std::vector<std::string> inputs;
        std::vector<std::string> outputs;
    };
    std::vector<Row> const rows = {
        {"CppClass", {"int32 scalar"}, {kClassId}},
        {"foo", {kClassId, "int32 scalar"}, {kClassId}},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.method);
        auto const methods = rt().findMethods(kClassId, row.method);
        ASSERT_EQ(methods.size(), 1u);
        velk::COSMethodSignature const* sig = methods[0]->getMethodSignature();
        ASSERT_NE(sig, nullptr);
        // Fatal, because the loops below index the signature by the size of the row.
        ASSERT_EQ(sig->inputCount(), row.inputs.size());
        ASSERT_EQ(sig->outputCount(), row.outputs.size());
        for (std::size_t i = 0; i < row.inputs.size(); ++i) {
            EXPECT_EQ(sig->input(i).type.str(), row.inputs[i]);
            EXPECT_TRUE(sig->input(i).name.empty());
        }
        for (std::size_t i = 0; i < row.outputs.size(); ++i) {
            EXPECT_EQ(sig->output(i).type.str(), row.outputs[i]);
            EXPECT_TRUE(sig->output(i).name.empty());
        }
        EXPECT_FALSE(methods[0]->isStatic());
    }
}

TEST_F(CppClassTest, ClassAnswers) {
    velk::COSClass* cls = rt().findClass(kClassId);
    ASSERT_NE(cls, nullptr);
    EXPECT_STREQ(cls->getName(), "CppClass");
    velk::COSClassInfo* info = cls->getClassInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->getDescription(), "Demonstrate stuff");
    EXPECT_STREQ(info->getDetailedDescription(), "Demonstrate stuff");
    EXPECT_TRUE(info->isHandleClass());
    EXPECT_TRUE(info->isClassValid());
    EXPECT_FALSE(info->isAbstract());
    EXPECT_EQ(info->getConnectAccess(), velk::MemberAccessPrivate);
}

TEST_F(CppClassTest, NothingLeaks) {
    {
        Value const object = make(7);
        auto const result = rt().callMethod(object, "foo", {Value::of<std::int32_t>(9)});
        ASSERT_EQ(result.outputs.size(), 1u);
        // Two instances are alive here: the object holding 7 and the result of foo holding 9.
        EXPECT_EQ(rt().counters().liveInstances, start_.liveInstances + 2);
    }
    // Releasing the values released both instances and their integers.
    auto const afterCalls = rt().counters();
    EXPECT_EQ(afterCalls.liveInstances, start_.liveInstances);
    EXPECT_EQ(afterCalls.liveArrays, start_.liveArrays);

    // Discarding the VVM frees the class, its method infos and their signatures.
    discardVvm();
    // The baseline is before_ and not start_, because the VVM itself is gone by now.
    host_test::expectLiveCountsAsIn(before_);
}

}  // namespace
}  // namespace module_tests
