// BinaryGraphNode, TreeNodeBase and TreeNodeDerived from the host: members,
// ids and instance counters, links that hold host references, and what the
// release of a host instance deletes.
#include "sample_fixture.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace sample_tests {
namespace {

using velk_host::Value;

// These ids serve both as the class to call and as the type name expected in the signatures.
constexpr char const* kGraph = "velk_factory.BinaryGraphNode";
constexpr char const* kBase = "velk_factory.TreeNodeBase";
constexpr char const* kDerived = "velk_factory.TreeNodeDerived";

// The tests read the instance counters relative to a value taken at their start. They drop a host
// handle by assigning an empty Value or by leaving a scope, so that a release happens at a known
// line.
class GraphTreeTest : public SampleTest {
protected:
    static Value make(char const* classId) {
        auto result = rt().construct(classId, {});
        // EXPECT records a wrong count and goes on; at(0) then throws on an empty list instead of
        // reading past its end.
        EXPECT_EQ(result.outputs.size(), 1u);
        return result.outputs.at(0);
    }
    static std::int64_t callInt(Value const& object, char const* method) {
        return firstOutput(object, method).toInt64();
    }
    static std::int64_t staticInt(char const* classId, char const* method) {
        return rt().callStatic(classId, method, {}).outputs.at(0).toInt64();
    }
    static std::int64_t graphCount() { return staticInt(kGraph, "instanceCount"); }
    // Counts derived nodes as well, because the base class keeps one counter for both tree
    // classes.
    static std::int64_t treeCount() { return staticInt(kBase, "instanceCount"); }
    // Counts the references that links hold on the host object. The test's own Value handles are
    // not part of it: a new node with one handle reads 0.
    static std::int32_t internalRefs(Value const& object) { return object.object()->getInternalRefCount(); }
    // Destroys the test's VVM (which releases every instance in it) and
    // carries on in a new one with the module initialized.
    void restartVvm() {
        // The old VVM is left before it is destroyed, and the new one is made current before the
        // module is initialized, so that the initialization lands in the new VVM. The tests that
        // call this let their handles go out of scope first.
        rt().switchVvm(previous_);
        rt().destroyVvm(vvm_);
        vvm_ = rt().createVvm();
        rt().switchVvm(vvm_);
        rt().initializeModule();
    }
};

TEST_F(GraphTreeTest, Signatures) {
    Arg const self{kGraph, "this"};
    Arg const base{kBase, "this"};
    // A row gives the class, the method, whether it is static, the inputs and the outputs.
    // Instance methods list the object as their first input; constructors take no input and are
    // not marked static.
    MethodRow const rows[] = {
        {kGraph, "BinaryGraphNode", false, {}, {{kGraph, "result"}}},
        {kGraph, "instanceCount", true, {}, {{"int32 scalar", "result"}}},
        {kGraph, "getId", false, {self}, {{"int32 scalar", "result"}}},
        {kGraph, "setId", false, {self, {"int32 scalar", "p0"}}, {}},
        {kGraph, "getLeft", false, {self}, {{kGraph, "result"}}},
        {kGraph, "setLeft", false, {self, {kGraph, "p0"}}, {}},
        {kBase, "TreeNodeBase", false, {}, {{kBase, "result"}}},
        {kBase, "setLeft", false, {base, {kBase, "p0"}}, {}},
        {kBase, "instanceCount", true, {}, {{"int32 scalar", "result"}}},
        {kDerived, "TreeNodeDerived", false, {}, {{kDerived, "result"}}},
    };
    for (auto const& row : rows) expectMethod(row);
    // Only the property reaches the right link.
    EXPECT_TRUE(rt().findMethods(kGraph, "getRight").empty());
    EXPECT_TRUE(rt().findMethods(kGraph, "setRight").empty());

    // The two zeros are the read and write access, both present here. The last flag is true for
    // the links, whose type is a class, and false for the integer ids.
    PropertyRow const properties[] = {
        {kGraph, "id", "int32 scalar", 0, 0, false},
        {kGraph, "left", kGraph, 0, 0, true},
        {kGraph, "right", kGraph, 0, 0, true},
        {kBase, "left", kBase, 0, 0, true},
        {kBase, "right", kBase, 0, 0, true},
        {kDerived, "id", "int32 scalar", 0, 0, false},
    };
    for (auto const& row : properties) expectProperty(row);

    for (char const* id : {kGraph, kBase, kDerived}) {
        velk::COSClass* cls = rt().findClass(id);
        ASSERT_NE(cls, nullptr) << id;
        EXPECT_TRUE(cls->getClassInfo()->isHandleClass()) << id;
        // A handle class hands out no instance data through its class info; the nodes in these
        // tests come from constructor calls.
        EXPECT_EQ(cls->getClassInfo()->allocateInstanceData(), nullptr) << id;
    }
    EXPECT_STREQ(rt().findClass(kGraph)->getClassInfo()->getDescription(),
                 "The data type testing class of the basic implementation");
    EXPECT_STREQ(rt().findClass(kBase)->getClassInfo()->getDescription(), "");
}

TEST_F(GraphTreeTest, IdsAreHandedOutOnceAndCountersFollowTheNodes) {
    std::int64_t const live = graphCount();
    Value a = make(kGraph);
    Value const b = make(kGraph);
    // Only the distance to the first id is checked, not its value: if A gets 4, B gets 5, C gets 6
    // and the last node of the test 7.
    std::int64_t const idA = callInt(a, "getId");
    EXPECT_EQ(callInt(b, "getId"), idA + 1);
    EXPECT_EQ(graphCount(), live + 2);

    a = Value();  // the host releases A: its node is deleted
    EXPECT_EQ(graphCount(), live + 1);
    Value const c = make(kGraph);
    EXPECT_EQ(callInt(c, "getId"), idA + 2);  // ids are not reused
    EXPECT_EQ(graphCount(), live + 2);

    rt().callMethod(b, "setId", {Value::of<std::int32_t>(7)});
    EXPECT_EQ(callInt(b, "getId"), 7);
    EXPECT_EQ(rt().getProperty(b, "id").toInt64(), 7);
    rt().setProperty(b, "id", Value::of<std::int32_t>(-3));
    EXPECT_EQ(callInt(b, "getId"), -3);
    EXPECT_EQ(graphCount(), live + 2);  // id writes move no counter
    // The writes of 7 and -3 to B do not disturb the sequence, so the fourth node still gets the
    // next id. It is a temporary and goes at the end of the statement.
    EXPECT_EQ(callInt(make(kGraph), "getId"), idA + 3);
}

TEST_F(GraphTreeTest, InstanceCountAfterThreeAndOneReleased) {
    std::int64_t const live = graphCount();
    {
        Value const x = make(kGraph);
        Value const y = make(kGraph);
        {
            // z goes at the inner brace, which takes the count from three above the start down to
            // two.
            Value const z = make(kGraph);
        }
        EXPECT_EQ(graphCount(), live + 2);
    }
    EXPECT_EQ(graphCount(), live);
    // The nodes' own counter and the host's instance counter are kept separately, and both must be
    // back where they started.
    EXPECT_EQ(rt().counters().liveInstances, start_.liveInstances);
}

TEST_F(GraphTreeTest, NewLinksAreEmptyArraysOfTheClass) {
    Value const a = make(kGraph);
    for (char const* link : {"left", "right"}) {
        // An unset link reads as an array of the node's class with zero elements, so a caller
        // tells it from a set one by the element count.
        Value const v = rt().getProperty(a, link);
        EXPECT_EQ(v.className(), kGraph) << link;
        EXPECT_EQ(v.numberOfElements(), 0u) << link;
    }
    Value const viaMethod = rt().callMethod(a, "getLeft", {}).outputs.at(0);
    EXPECT_EQ(viaMethod.className(), kGraph);
    EXPECT_EQ(viaMethod.numberOfElements(), 0u);
}

TEST_F(GraphTreeTest, LinksHoldOneHostReferenceOnTheirNode) {
    Value const a = make(kGraph);
    Value const b = make(kGraph);
    Value const c = make(kGraph);
    EXPECT_EQ(internalRefs(b), 0);

    rt().setProperty(a, "left", b);
    EXPECT_EQ(internalRefs(b), 1);
    // Read twice (property and method): the same host object B both times.
    EXPECT_EQ(hostObject(rt().getProperty(a, "left")), hostObject(b));
    EXPECT_EQ(hostObject(rt().callMethod(a, "getLeft", {}).outputs.at(0)), hostObject(b));

    rt().callMethod(a, "setLeft", {b});  // the same node again: no second reference
    EXPECT_EQ(internalRefs(b), 1);

    // Replacing a link gives up the old reference as well as taking the new one: B goes from 1 to
    // 0 and C from 0 to 1.
    rt().callMethod(a, "setLeft", {c});
    EXPECT_EQ(internalRefs(b), 0);
    EXPECT_EQ(internalRefs(c), 1);

    rt().setProperty(a, "right", b);  // the right link counts on its own
    EXPECT_EQ(internalRefs(b), 1);

    rt().setProperty(a, "left", Value::emptyObjects(kGraph));  // not an error: the link goes
    EXPECT_EQ(internalRefs(c), 0);
    EXPECT_EQ(rt().getProperty(a, "left").numberOfElements(), 0u);
    // Clearing the left link leaves the right one alone, so B stays linked.
    EXPECT_EQ(hostObject(rt().getProperty(a, "right")), hostObject(b));
}

TEST_F(GraphTreeTest, PropertyReportsTheLinkedHostObject) {
    Value const a = make(kGraph);
    Value const b = make(kGraph);
    velk::COSPropInfo* left = rt().findProperty(kGraph, "left");
    ASSERT_NE(left, nullptr);
    {
        // Without a link the enumeration is empty and no error is raised. The block ends this
        // enumerator before the link is written.
        auto e = left->getInterfaces(nullptr, hostObject(a));
        EXPECT_FALSE(e.hasMoreElements());
    }
    rt().setProperty(a, "left", b);
    auto e = left->getInterfaces(nullptr, hostObject(a));
    ASSERT_TRUE(e.hasMoreElements());
    EXPECT_EQ(e.nextElement(), hostObject(b));
    EXPECT_FALSE(e.hasMoreElements());
    // A scalar property refers to no object, so it has nothing to report even while the node has a
    // link.
    auto none = rt().findProperty(kGraph, "id")->getInterfaces(nullptr, hostObject(a));
    EXPECT_FALSE(none.hasMoreElements());
}

TEST_F(GraphTreeTest, ALinkedNodeLivesAsLongAsItsLinker) {
    std::int64_t const live = graphCount();
    Value a = make(kGraph);
    Value b = make(kGraph);
    Value const other = make(kGraph);
    // B gets one reference from each of two linkers, so that losing one of them can be told from
    // losing both.
    rt().setProperty(a, "left", b);
    rt().setProperty(other, "right", b);
    std::int64_t const idB = callInt(b, "getId");

    b = Value();  // the host's own handle goes: the links keep B
    EXPECT_EQ(graphCount(), live + 3);
    Value const again = rt().getProperty(a, "left");
    EXPECT_EQ(callInt(again, "getId"), idB);
    // The two are a.left and other.right; the handle just read adds nothing to the count.
    EXPECT_EQ(internalRefs(again), 2);

    a = Value();  // releasing A deletes A's node, which drops its reference on B
    EXPECT_EQ(graphCount(), live + 2);
    EXPECT_EQ(internalRefs(again), 1);
    EXPECT_EQ(callInt(rt().getProperty(other, "right"), "getId"), idB);
}

TEST_F(GraphTreeTest, ReleasingAChainReleasesEveryNodeOnIt) {
    std::int64_t const live = graphCount();
    {
        // The handles go in reverse order of declaration: c and then b, both still held by a link,
        // and a last, which sets off the cascade.
        Value const a = make(kGraph);
        Value const b = make(kGraph);
        Value const c = make(kGraph);
        rt().setProperty(a, "left", b);
        rt().setProperty(b, "right", c);
        EXPECT_EQ(graphCount(), live + 3);
    }
    // Only A was held from outside once the handles went; its release
    // cascades down the links.
    EXPECT_EQ(graphCount(), live);
    EXPECT_EQ(rt().counters().liveInstances, start_.liveInstances);
}

TEST_F(GraphTreeTest, ACycleKeepsItsNodesUntilTheVvmGoes) {
    std::int64_t const live = graphCount();
    {
        Value const a = make(kGraph);
        Value const b = make(kGraph);
        // After this pair of writes each node holds a reference on the other, so both counts stay
        // at 1 when the handles go and neither node is deleted.
        rt().setProperty(a, "left", b);
        rt().setProperty(b, "left", a);
    }
    EXPECT_EQ(graphCount(), live + 2);  // kept on purpose: each link holds the other
    EXPECT_EQ(rt().counters().liveInstances, start_.liveInstances + 2);

    restartVvm();  // the VVM releases its instances, the cycle included
    // The start value taken in the old VVM still applies: the count must have gone down by the two
    // released nodes.
    EXPECT_EQ(graphCount(), live);
}

// A chain of 100 000 nodes, each linking the one made before it through
// "left", goes in constant stack depth: when the last handle on its head goes,
// and, closed into a ring that only the VVM's end releases, when the VVM goes.
struct LongChain {
    char const* classId;
    char const* counter;  // the class whose instanceCount counts its nodes
    // When set, the first node's left link is pointed at the last node. Each node is then held by
    // a link, and dropping the handles releases none of them.
    bool ring;
};
// GoogleTest finds this function by argument-dependent lookup and prints the parameter with it
// instead of dumping its bytes.
void PrintTo(LongChain const& c, std::ostream* os) { *os << c.classId << (c.ring ? " ring" : " chain"); }

// The parameter interface is added here and not in GraphTreeTest, so the plain tests of that
// fixture stay free of parameters while this one shares its helpers.
class LongChainTest : public GraphTreeTest, public ::testing::WithParamInterface<LongChain> {};

TEST_P(LongChainTest, EveryNodeGoes) {
    constexpr int kChain = 100000;
    LongChain const c = GetParam();
    std::int64_t const live = staticInt(c.counter, "instanceCount");
    {
        // Kept for the whole block because the ring needs the first node again once the chain is
        // built.
        Value const first = make(c.classId);
        Value head = first;
        // Starts at 1 because the first node already counts: 1 + 99,999 gives 100,000. Each round
        // links the new node to the old head and moves the handle on, so an old head other than
        // the first node is held by its link alone.
        for (int i = 1; i < kChain; ++i) {
            Value next = make(c.classId);
            rt().setProperty(next, "left", head);
            head = std::move(next);
        }
        if (c.ring) rt().setProperty(first, "left", head);
        // At the closing brace head goes before first. In a chain this releases the nodes down to
        // the first one, which still has its own handle and goes right after.
        EXPECT_EQ(staticInt(c.counter, "instanceCount"), live + kChain);
    }
    if (c.ring) {
        EXPECT_EQ(staticInt(c.counter, "instanceCount"), live + kChain);
        restartVvm();
    }
    EXPECT_EQ(staticInt(c.counter, "instanceCount"), live);
    EXPECT_EQ(rt().counters().liveInstances, start_.liveInstances);
}

// Nodes of the derived class are counted through the base class, hence the two different ids in
// the third entry.
INSTANTIATE_TEST_SUITE_P(GraphAndTreeNodes, LongChainTest,
                         ::testing::Values(LongChain{kGraph, kGraph, false}, LongChain{kGraph, kGraph, true},
                                           LongChain{kDerived, kBase, false}, LongChain{kBase, kBase, true}),
                         [](auto const& info) {
                             // Test names may not contain a dot, so the package prefix is cut off:
                             // velk_factory.TreeNodeBase as a ring becomes
                             // TreeNodeBaseRingAtTheVvmsEnd. Names must also be unique, which the
                             // suffix ensures for the two BinaryGraphNode entries.
                             std::string const id = info.param.classId;
                             return id.substr(id.rfind('.') + 1) +
                                    (info.param.ring ? "RingAtTheVvmsEnd" : "ChainReleased");
                         });

TEST_F(GraphTreeTest, TreeNodesCountBothClassesAndInherit) {
    std::int64_t const live = treeCount();
    Value const base = make(kBase);
    Value derived = make(kDerived);
    EXPECT_EQ(treeCount(), live + 2);
    EXPECT_EQ(derived.className(), kDerived);

    EXPECT_EQ(rt().getProperty(derived, "id").toInt64(), 0);
    rt().setProperty(derived, "id", Value::of<std::int32_t>(12));
    EXPECT_EQ(rt().getProperty(derived, "id").toInt64(), 12);

    // The links come through the superclass.
    rt().callMethod(derived, "setLeft", {base});
    EXPECT_EQ(internalRefs(base), 1);
    EXPECT_EQ(hostObject(rt().getProperty(derived, "left")), hostObject(base));
    // The property is declared with the base class, yet reading it gives back the very host object
    // of the derived node.
    rt().setProperty(base, "right", derived);
    EXPECT_EQ(hostObject(rt().getProperty(base, "right")), hostObject(derived));
    EXPECT_EQ(rt().getProperty(base, "left").className(), kBase);
    EXPECT_EQ(rt().getProperty(base, "left").numberOfElements(), 0u);

    // At this point base and derived link each other. Were this link not cleared, base would still
    // hold derived, and dropping the handle on the next line would delete nothing.
    rt().setProperty(base, "right", Value::emptyObjects(kBase));
    derived = Value();  // deleted through the virtual destructor; drops its link on base
    EXPECT_EQ(treeCount(), live + 1);
    EXPECT_EQ(internalRefs(base), 0);
}

TEST_F(GraphTreeTest, MissingObjectsAreNullSelf) {
    struct Case {
        char const* classId;
        char const* method;
        std::vector<Value> args;
    };
    // An empty array is a legal value for a link, so in the setLeft rows the error comes from the
    // missing object and not from the argument.
    Case const cases[] = {
        {kGraph, "getId", {}},
        {kGraph, "setId", {Value::of<std::int32_t>(1)}},
        {kGraph, "getLeft", {}},
        {kGraph, "setLeft", {Value::emptyObjects(kGraph)}},
        {kBase, "setLeft", {Value::emptyObjects(kBase)}},
    };
    std::int64_t const live = graphCount();
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.classId) + " " + c.method);
        expectNullSelf([&] { rt().callMethod(Value::emptyObjects(c.classId), c.method, c.args, unchecked()); });
    }
    EXPECT_EQ(graphCount(), live);
}

TEST_F(GraphTreeTest, OutputCounts) {
    Value const a = make(kGraph);
    // Asking for 0 outputs still delivers the one result, and nOut becomes 1.
    auto const zero = rt().callMethod(a, "getId", {}, outputs(0));
    EXPECT_EQ(zero.nOut, 1);
    ASSERT_EQ(zero.outputs.size(), 1u);
    // With -1 the count stays as it was given. The test accepts either no output or an empty one.
    auto const none = rt().callMethod(a, "getId", {}, outputs(-1));
    EXPECT_EQ(none.nOut, -1);
    EXPECT_TRUE(none.outputs.empty() || !none.outputs[0]);
    auto const setter = rt().callMethod(a, "setId", {Value::of<std::int32_t>(2)}, outputs(0));
    EXPECT_EQ(setter.nOut, 0);  // a void result leaves the count alone
}

}  // namespace
}  // namespace sample_tests
