// Adder end to end: 21 constructors building in the storage the class info
// allocates, a const member "getSum", and the binding registry's dump.
#include "alloc_failure.hpp"
#include "module_fixture.hpp"
#include "registry_map.hpp"

#include <velk/cos.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <new>
#include <string>
#include <vector>

namespace module_tests {
namespace {

using velk_host::CallOptions;
using velk_host::Value;

constexpr char const* kClassId = "velk_factory.Adder";

std::vector<Value> ints(std::vector<std::int32_t> const& values) {
    std::vector<Value> args;
    for (auto v : values)
        args.push_back(Value::of<std::int32_t>(v));
    return args;
}

std::string rule() { return std::string(58, '=') + "\n"; }
std::string dumpOf(std::vector<velk::COSInterface*> const& rows) {
    char line[256];
    std::string text = rule();
    std::snprintf(line, sizeof line, " %15s \t %10s \t %10s\n", "ptr", "external", "internal");
    text += line;
    for (velk::COSInterface* object : rows) {
        std::snprintf(line, sizeof line, "%s%15p \t %10d \t %10d \n", " ", static_cast<void*>(object),
                      object->getExternalRefCount(), object->getInternalRefCount());
        text += line;
    }
    return text + rule() + "\n";
}

class AdderTest : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        rt().initializeModule();
        ASSERT_NE(rt().findClass(kClassId), nullptr);
    }

    static std::int64_t sumOf(Value const& adder, CallOptions options = {}) {
        auto const result = rt().callMethod(adder, "getSum", {}, options);
        EXPECT_EQ(result.outputs.size(), 1u);
        return result.outputs.at(0).toInt64();
    }
    static std::string dump() {
        ConsoleCapture console;
        rt().callFunction("velk_factory", "dumpReg", {});
        return console.text();
    }
};

TEST_F(AdderTest, TwentyOneConstructorsWithDefaultNames) {
    auto const ctors = rt().findMethods(kClassId, "Adder");
    ASSERT_EQ(ctors.size(), 21u);
    std::vector<bool> seen(21, false);
    for (velk::COSMethodInfo* ctor : ctors) {
        velk::COSMethodSignature const* sig = ctor->getMethodSignature();
        ASSERT_NE(sig, nullptr);
        std::size_t const n = sig->inputCount();
        ASSERT_LE(n, 20u);
        EXPECT_FALSE(seen[n]) << n;
        seen[n] = true;
        for (std::size_t i = 0; i < n; ++i) {
            EXPECT_EQ(sig->input(i).type.str(), "int32 scalar");
            EXPECT_EQ(sig->input(i).name.str(), "p" + std::to_string(i));
        }
        ASSERT_EQ(sig->outputCount(), 1u);
        EXPECT_EQ(sig->output(0).type.str(), kClassId);
        EXPECT_EQ(sig->output(0).name.str(), "result");
        EXPECT_STREQ(ctor->getDescription(), "");
    }

    auto const getSum = rt().findMethods(kClassId, "getSum");
    ASSERT_EQ(getSum.size(), 1u);
    velk::COSMethodSignature const* sig = getSum[0]->getMethodSignature();
    ASSERT_EQ(sig->inputCount(), 1u);
    EXPECT_EQ(sig->input(0).type.str(), kClassId);
    EXPECT_EQ(sig->input(0).name.str(), "this");
    ASSERT_EQ(sig->outputCount(), 1u);
    EXPECT_EQ(sig->output(0).type.str(), "int32 scalar");
    EXPECT_EQ(sig->output(0).name.str(), "result");
    EXPECT_FALSE(getSum[0]->isStatic());
}

TEST_F(AdderTest, EveryArityConstructsItsSum) {
    for (std::int32_t n = 0; n <= 20; ++n) {
        SCOPED_TRACE(n);
        std::vector<std::int32_t> values;
        std::int32_t expected = 0;
        for (std::int32_t i = 1; i <= n; ++i) {
            values.push_back(i * (i % 2 ? 1 : -3));  // mixed signs
            expected += values.back();
        }
        auto const result = rt().construct(kClassId, ints(values));
        ASSERT_EQ(result.outputs.size(), 1u);
        EXPECT_EQ(sumOf(result.outputs[0]), expected);
    }
    std::vector<std::int32_t> const twentyOnes(20, 1);
    EXPECT_EQ(sumOf(rt().construct(kClassId, ints(twentyOnes)).outputs.at(0)), 20);
}

TEST_F(AdderTest, SumsWrapAt32Bits) {
    constexpr std::int32_t max = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t min = std::numeric_limits<std::int32_t>::min();
    struct Case {
        std::vector<std::int32_t> values;
        std::int64_t sum;
    };
    std::vector<Case> const cases = {
        {{max, 1}, min},
        {{min, -1}, max},
        {{max, max, 2}, 0},
        {std::vector<std::int32_t>(20, min), 0},
    };
    for (auto const& c : cases) {
        auto const result = rt().construct(kClassId, ints(c.values));
        EXPECT_EQ(sumOf(result.outputs.at(0)), c.sum);
    }
}

TEST_F(AdderTest, OutputCounts) {
    CallOptions zero;
    zero.nOut = 0;
    auto const made = rt().construct(kClassId, ints({4, 5}), zero);
    EXPECT_EQ(made.nOut, 1);  // a constructor asked for no output reports one
    Value const adder = made.outputs.at(0);

    auto const withZero = rt().callMethod(adder, "getSum", {}, zero);
    EXPECT_EQ(withZero.nOut, 1);
    ASSERT_EQ(withZero.outputs.size(), 1u);
    EXPECT_EQ(withZero.outputs[0].toInt64(), 9);

    CallOptions negative;
    negative.nOut = -1;
    auto const arraysBefore = rt().counters().liveArrays;
    auto const withNegative = rt().callMethod(adder, "getSum", {}, negative);
    EXPECT_EQ(withNegative.nOut, -1);
    for (auto const& v : withNegative.outputs)
        EXPECT_FALSE(v);
    EXPECT_EQ(rt().counters().liveArrays, arraysBefore);
}

TEST_F(AdderTest, EmptyObjectIsNullSelfAfterTheLegacyPath) {
    auto const legacyBefore = rt().counters().legacyErrors;
    Value const empty = Value::emptyObjects(kClassId);
    CallOptions unchecked;  // the host itself refuses an empty target
    unchecked.checked = false;
    EXPECT_EQ(thrownKey([&] { rt().callMethod(empty, "getSum", {}, unchecked); }), "null_self");
    EXPECT_EQ(rt().counters().legacyErrors, legacyBefore + 1);
}

// An instance whose class info's block was taken away: its constructor finds
// no storage and allocates the Adder.
Value instanceWithoutStorage() {
    velk::COSClass* cls = rt().findClass(kClassId);
    velk::COSInterfacePtr instance = cls->createInstance();
    cls->initializeInstance(instance);
    void* block = instance->getNativePointer(velk::internal::makeInterned(kClassId));
    EXPECT_NE(block, nullptr);
    instance->setNativePointer(velk::internal::makeInterned(kClassId), nullptr);
    ::operator delete(block);
    return Value::objects(1, 1, kClassId, {instance});
}

// The two-input constructor, called on out as the host calls it.
void constructTwo(Value const& out, std::int32_t a, std::int32_t b) {
    velk::COSMethodInfo* twoInputs = nullptr;
    for (auto* ctor : rt().findMethods(kClassId, "Adder"))
        if (ctor->getMethodSignature()->inputCount() == 2)
            twoInputs = ctor;
    ASSERT_NE(twoInputs, nullptr);
    int nOut = 1;
    velk::COSValue outSlots[1];
    outSlots[0].setArray(out.get());
    velk::COSValue in[2];
    in[0].set<std::int32_t>(a);
    in[1].set<std::int32_t>(b);
    velk_host::Runtime::invokeRaw(twoInputs, &nOut, outSlots, 2, in);
}

TEST_F(AdderTest, ConstructorWithoutStorageAllocatesItsAdder) {
    Value const out = instanceWithoutStorage();
    constructTwo(out, 40, 2);
    EXPECT_NE(out.nativePointer(kClassId), nullptr);
    EXPECT_EQ(sumOf(out), 42);
}

// The binding's entry cannot be allocated: the Adder goes and the host object
// holds no native pointer to it, so that its release reads nothing freed.
TEST_F(AdderTest, AnAdderWhoseBindingCannotBeStoredLeavesItsHostObjectWithoutIt) {
    EXPECT_EQ(dump(), dumpOf({}));  // the registry's map exists before the armed failure
    Value const out = instanceWithoutStorage();
    int const failures = allocationFailures();
    failNextAllocationOf(sizeof(velk::factory::basic::RegistryEntry));
    EXPECT_THROW(constructTwo(out, 40, 2), std::bad_alloc);
    disarmAllocationFailure();
    ASSERT_EQ(allocationFailures(), failures + 1);
    EXPECT_EQ(out.nativePointer(kClassId), nullptr);
    EXPECT_EQ(dump(), dumpOf({}));
}

TEST_F(AdderTest, InstanceReleasedWithoutConstructorFreesItsStorage) {
    velk::COSClass* cls = rt().findClass(kClassId);
    {
        velk::COSInterfacePtr instance = cls->createInstance();
        cls->initializeInstance(instance);
        EXPECT_NE(instance->getNativePointer(velk::internal::makeInterned(kClassId)), nullptr);
        EXPECT_EQ(rt().counters().liveInstances, start_.liveInstances + 1);
    }
    EXPECT_EQ(rt().counters().liveInstances, start_.liveInstances);
    EXPECT_EQ(dump(), dumpOf({}));  // never bound, never listed
}

TEST_F(AdderTest, DumpRowAppearsAndGoes) {
    EXPECT_EQ(dump(), dumpOf({}));
    {
        // Plain pointers: a counted handle held here would show in the counts.
        Value const first = rt().construct(kClassId, ints({1})).outputs.at(0);
        velk::COSInterface* const a = first.object().get();
        EXPECT_EQ(dump(), dumpOf({a}));
        Value const second = rt().construct(kClassId, ints({2, 3})).outputs.at(0);
        velk::COSInterface* const b = second.object().get();
        std::string const text = dump();
        // Two rows, in the map's order: either way round.
        EXPECT_TRUE(text == dumpOf({a, b}) || text == dumpOf({b, a})) << text;
    }
    EXPECT_EQ(dump(), dumpOf({}));
}

// While the host's required context is inactive the registry entry of a
// released instance cannot be removed: the storage it names is kept, never
// freed under the registry, until the entry goes.
TEST_F(AdderTest, ReleaseOutsideTheRequiredContextKeepsTheStorage) {
    struct ContextOff {
        ContextOff() { rt().setRequiredContextActive(false); }
        ~ContextOff() { rt().setRequiredContextActive(true); }
    };
    Value adder = rt().construct(kClassId, ints({5, 6})).outputs.at(0);
    void* const block = adder.nativePointer(kClassId);
    ASSERT_NE(block, nullptr);
    {
        ContextOff const off;
        adder = Value();  // the host releases the instance
    }
    EXPECT_EQ(rt().counters().liveInstances, start_.liveInstances);
    // Still readable: the sanitizer build reports a freed block.
    EXPECT_EQ(*static_cast<std::int32_t const*>(block), 11);
    discardVvm();  // the registry and its entry go with the VVM, and the block with the entry (ASan: no leak)
}

TEST_F(AdderTest, NothingLeaks) {
    {
        Value const adder = rt().construct(kClassId, ints({1, 2, 3})).outputs.at(0);
        EXPECT_EQ(sumOf(adder), 6);
    }
    EXPECT_EQ(rt().counters().liveInstances, start_.liveInstances);
    EXPECT_EQ(rt().counters().liveArrays, start_.liveArrays);
    discardVvm();
    host_test::expectLiveCountsAsIn(before_);
}

}  // namespace
}  // namespace module_tests
