// The classes C1, C2 and C3 in the namespaces "velk_factory.P1",
// "velk_factory.P1.P2" and "velk_factory.P3": members, the ring of "cross"
// across the namespace borders, and what a release keeps.
#include "module_fixture.hpp"

#include <velk/cos.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace module_tests {
namespace {

using velk_host::CallOptions;
using velk_host::Value;

// Checks three classes that refer to one another across namespaces, with one table supplying what
// each should answer. The entries form a ring: cross of C1 takes a C2, that of C2 a C3, and that
// of C3 a C1. Most tests loop over the table, make an object through the fixture and compare the
// answer with the entry; the others name the classes directly. The fixture initializes the module
// first, because the lookups need its registered packages. Instance and error counters show
// whether a call created a host object or went through the error path.
struct Ring {
    char const* classId;
    // The unqualified name, which is also the method name under which the constructor is looked
    // up.
    char const* name;
    // What normal puts before its text. The trailing space belongs to it, so an empty text answers
    // with the prefix alone.
    char const* prefix;
    char const* crossId;  // the class "cross" takes and returns
    // The value staticCall returns; it differs per class, so a call routed to the wrong class
    // shows.
    std::int64_t number;
};

// Each crossId must be the classId of the next entry, and the last one leads back to the first.
// The pairs in the cross test are written out by hand and have to follow the same order.
Ring const kRing[] = {
    {"velk_factory.P1.C1", "C1", "p1 c1 ", "velk_factory.P1.P2.C2", 1},
    {"velk_factory.P1.P2.C2", "C2", "p1 p2 c2 ", "velk_factory.P3.C3", 2},
    {"velk_factory.P3.C3", "C3", "p3 c3 ", "velk_factory.P1.C1", 3},
};

class NamespacesTest : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        rt().initializeModule();
    }
    // The constructors take no arguments; at(0) throws if no object comes back.
    static Value make(char const* classId) { return rt().construct(classId, {}).outputs.at(0); }

    struct Arg {
        std::string type;
        std::string name;
        // Compares type and name, which lets whole argument lists be compared at once, order and
        // length included.
        friend bool operator==(Arg const&, Arg const&) = default;
    };
    // Flattens one side of a signature into type and name pairs. For normal of C1 the inputs
    // become the pair velk_factory.P1.C1, this, followed by char, p0.
    static std::vector<Arg> args(velk::COSMethodSignature const& s, bool inputs) {
        std::vector<Arg> result;
        for (std::size_t i = 0, n = inputs ? s.inputCount() : s.outputCount(); i < n; ++i) {
            auto const& a = inputs ? s.input(i) : s.output(i);
            result.push_back({a.type.str(), a.name.str()});
        }
        return result;
    }
};

TEST_F(NamespacesTest, EachNamespaceHoldsItsClass) {
    for (char const* ns : {"velk_factory.P1", "velk_factory.P1.P2", "velk_factory.P3"})
        EXPECT_NE(rt().findPackage(ns), nullptr) << ns;
    for (auto const& c : kRing) {
        velk::COSClass* cls = rt().findClass(c.classId);
        ASSERT_NE(cls, nullptr) << c.classId;
        EXPECT_STREQ(cls->getName(), c.name);
        velk::COSClassInfo* info = cls->getClassInfo();
        EXPECT_STREQ(info->getDescription(), "Dealing with namespaces");
        EXPECT_TRUE(info->isHandleClass());
        // The class info supplies no instance data itself; the native pointer is there once the
        // object has been constructed.
        EXPECT_EQ(info->allocateInstanceData(), nullptr);
    }
    // Each class only in its own namespace.
    EXPECT_EQ(rt().findClass("velk_factory.C1"), nullptr);
    // A lookup in P1 must not reach down into P1.P2, where C2 lives, nor across to P3, where C3
    // lives.
    EXPECT_EQ(rt().findClass("velk_factory.P1.C2"), nullptr);
    EXPECT_EQ(rt().findClass("velk_factory.P1.C3"), nullptr);
}

TEST_F(NamespacesTest, Signatures) {
    struct Row {
        std::string method;
        bool isStatic;
        std::vector<Arg> inputs;
        std::vector<Arg> outputs;
    };
    for (auto const& c : kRing) {
        // An instance method lists its object as the first input under the name this. The
        // constructor has it as its result instead, and staticCall has neither.
        Arg const self{c.classId, "this"};
        Row const rows[] = {
            {c.name, false, {}, {{c.classId, "result"}}},
            {"normal", false, {self, {"char", "p0"}}, {{"char", "result"}}},
            {"cross", false, {self, {c.crossId, "p0"}}, {{c.crossId, "result"}}},
            {"staticCall", true, {}, {{"int32 scalar", "result"}}},
        };
        for (auto const& row : rows) {
            SCOPED_TRACE(std::string(c.classId) + " " + row.method);
            auto const methods = rt().findMethods(c.classId, row.method);
            // Fatal, since methods[0] is used next; a second entry would mean the method was
            // registered twice.
            ASSERT_EQ(methods.size(), 1u);
            velk::COSMethodInfo const* m = methods[0];
            EXPECT_EQ(m->isStatic(), row.isStatic);
            EXPECT_EQ(m->getMemberAccess(), velk::MemberAccessPublic);
            EXPECT_STREQ(m->getDescription(), "");
            EXPECT_TRUE(args(*m->getMethodSignature(), true) == row.inputs);
            EXPECT_TRUE(args(*m->getMethodSignature(), false) == row.outputs);
        }
    }
}

TEST_F(NamespacesTest, NormalAnswersWithThePrefix) {
    for (auto const& c : kRing) {
        Value const object = make(c.classId);
        EXPECT_EQ(object.className(), c.classId);
        for (std::string text : {"", "hello", "two words"}) {
            auto const result = rt().callMethod(object, "normal", {Value::chars(text)});
            ASSERT_EQ(result.outputs.size(), 1u);
            // For C1 and the text hello this is "p1 c1 hello".
            EXPECT_EQ(result.outputs[0].text(), c.prefix + text) << c.classId;
        }
    }
}

TEST_F(NamespacesTest, StaticCallNeedsNoObject) {
    for (auto const& c : kRing) {
        CallOptions zero;
        // Asking for no output still gives one: the count is raised from 0 to 1 and the number is
        // delivered.
        zero.nOut = 0;
        auto const result = rt().callStatic(c.classId, "staticCall", {}, zero);
        EXPECT_EQ(result.nOut, 1);
        ASSERT_EQ(result.outputs.size(), 1u);
        EXPECT_EQ(result.outputs[0].toInt64(), c.number) << c.classId;
    }
    EXPECT_EQ(rt().counters().liveInstances, start_.liveInstances);
}

TEST_F(NamespacesTest, CrossReturnsTheSameHostObjectAcrossTheBorder) {
    Value const c1 = make("velk_factory.P1.C1");
    Value const c2 = make("velk_factory.P1.P2.C2");
    Value const c3 = make("velk_factory.P3.C3");
    // Holds references, so c1, c2 and c3 must outlive the cases.
    struct Case {
        Value const& on;
        Value const& arg;
    };
    Case const cases[] = {{c1, c2}, {c2, c3}, {c3, c1}};
    // Read after the three objects exist, so any rise by the end comes from cross.
    auto const instances = rt().counters().liveInstances;
    for (auto const& c : cases) {
        // The second pass sends in an object that has already crossed, which must not change the
        // answer.
        for (int twice = 0; twice < 2; ++twice) {
            Value const back = rt().callMethod(c.on, "cross", {c.arg}).outputs.at(0);
            EXPECT_EQ(back.className(), c.arg.className());
            // Compares the host objects themselves; an equal class name would also fit a new
            // wrapper around the same native object.
            EXPECT_EQ(back.object().get(), c.arg.object().get()) << c.arg.className();
            // The host object that came back goes in again: still the same one.
            Value const again = rt().callMethod(c.on, "cross", {back}).outputs.at(0);
            EXPECT_EQ(again.object().get(), c.arg.object().get());
        }
    }
    EXPECT_EQ(rt().counters().liveInstances, instances);  // no new host objects
}

TEST_F(NamespacesTest, CrossWithNoObjectGivesAnEmptyArray) {
    Value const c3 = make("velk_factory.P3.C3");
    auto const legacy = rt().counters().legacyErrors;
    Value const back = rt().callMethod(c3, "cross", {Value::emptyObjects("velk_factory.P1.C1")}).outputs.at(0);
    EXPECT_EQ(back.className(), "velk_factory.P1.C1");
    // An empty array stands for no object and comes back as an empty array that keeps its class.
    // As an argument it is no error, so the error counter stays put; only an empty target is
    // refused.
    EXPECT_EQ(back.numberOfElements(), 0u);
    EXPECT_EQ(rt().counters().legacyErrors, legacy);
}

TEST_F(NamespacesTest, MissingObjectIsNullSelf) {
    CallOptions unchecked;
    // With its checks on, the host would refuse the empty target before the method runs.
    unchecked.checked = false;
    for (auto const& c : kRing) {
        SCOPED_TRACE(c.classId);
        Value const empty = Value::emptyObjects(c.classId);
        auto const legacy = rt().counters().legacyErrors;
        EXPECT_EQ(thrownKey([&] { rt().callMethod(empty, "normal", {Value::chars("x")}, unchecked); }), "null_self");
        // The argument is empty too, which cross accepts, so the key can only refer to the missing
        // target.
        EXPECT_EQ(thrownKey([&] { rt().callMethod(empty, "cross", {Value::emptyObjects(c.crossId)}, unchecked); }),
                  "null_self");
        // One error for each of the two refused calls.
        EXPECT_EQ(rt().counters().legacyErrors, legacy + 2);
    }
}

// The objects belong to the native side: a release of the host instance only
// unbinds its object, which stays alive (see docs/samples.md).
TEST_F(NamespacesTest, ReleaseUnbindsAndKeepsTheObject) {
    auto const retracts = rt().counters().retractCalls;
    void* native = nullptr;
    {
        Value const c1 = make("velk_factory.P1.C1");
        native = c1.nativePointer("velk_factory.P1.C1");
        ASSERT_NE(native, nullptr);
        // The closing brace releases the only value that holds this instance, which brings the
        // count back to the start.
        EXPECT_EQ(rt().counters().liveInstances, start_.liveInstances + 1);
    }
    EXPECT_EQ(rt().counters().liveInstances, start_.liveInstances);
    // Nothing was destroyed: a destroyed Wrappable would have retracted itself.
    EXPECT_EQ(rt().counters().retractCalls, retracts);
    // A new object is a new host object bound afresh.
    Value const other = make("velk_factory.P1.C1");
    EXPECT_NE(other.nativePointer("velk_factory.P1.C1"), nullptr);
}

}  // namespace
}  // namespace module_tests
