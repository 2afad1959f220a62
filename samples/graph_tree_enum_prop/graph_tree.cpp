// The graph and tree node classes "BinaryGraphNode", "TreeNodeBase" and
// "TreeNodeDerived" of the package "velk_factory".
#include "graph_tree_enum_prop/graph_tree.hpp"

#include "common/registrars.hpp"

#include <velk/factory/class_info.hpp>
#include <velk/factory/convert_numbers.hpp>
#include <velk/factory/convert_objects.hpp>
#include <velk/factory/definition.hpp>
#include <velk/factory/method_impl.hpp>
#include <velk/factory/property.hpp>

#include <velk/cos.hpp>

// Counts the live nodes, clears a dying node's links and describes the three node classes to the
// host. The host makes a node through a bound constructor, and setting a link through a property
// or method takes a reference on the target's host object. When the host releases an instance its
// node is deleted, and dropping that node's links may release further nodes in turn. The counters
// are atomic and shared by the whole process.
std::atomic<std::int32_t> BinaryGraphNode::liveCount{0};
// Holds the last id handed out. Destroying a node does not lower it, so a new node does not get
// the number of a dead one.
std::atomic<std::int32_t> BinaryGraphNode::lastId{0};
std::atomic<std::int32_t> TreeNodeBase::liveCount{0};

// The pre-increment gives the first node id 1. setId can store any number later, so ids need not
// stay unique. Both links start out null without touching the host.
BinaryGraphNode::BinaryGraphNode() noexcept : id(++lastId) { ++liveCount; }

BinaryGraphNode::~BinaryGraphNode() {
    // Counted out before the links go, so a node deleted by the cascade below already finds this
    // one missing from instanceCount.
    --liveCount;
    right = nullptr;
    // left drops its reference as it goes
}

// Runs for a TreeNodeDerived as well, which therefore adds 1 to the shared count, not 2.
TreeNodeBase::TreeNodeBase() noexcept { ++liveCount; }

TreeNodeBase::~TreeNodeBase() {
    --liveCount;
    // Both links are dropped while the full::Wrappable base is still intact, since base
    // destructors run after this body.
    right = nullptr;
    left = nullptr;
    // then full::Wrappable retracts the binding
}

namespace {

using namespace velk::factory;

class BinaryGraphNodeWrapper : public HandleClassInfo<BinaryGraphNode, 1> {
public:
    BinaryGraphNodeWrapper()
        : HandleClassInfo<BinaryGraphNode, 1>("BinaryGraphNode",
                                              "The data type testing class of the basic implementation") {}
    ~BinaryGraphNodeWrapper() override = default;

    void initializeClass(velk::COSClass* cls, velk::COSClient const*) override {
        ClassDefinition definition(cls);
        defineConstructor(definition, impl::new_operator<BinaryGraphNode>(), "", MethodAttributes());
        defineProperty(definition, "id", &BinaryGraphNode::getId, &BinaryGraphNode::setId);
        defineProperty(definition, "left", &BinaryGraphNode::getLeft, &BinaryGraphNode::setLeft);
        defineProperty(definition, "right", &BinaryGraphNode::getRight, &BinaryGraphNode::setRight);
        defineMethod(definition, "instanceCount", &BinaryGraphNode::instanceCount, MethodAttributes());
        // These share the accessors of the properties, so both routes see the same state; "right"
        // is reachable only as a property.
        defineMethod(definition, "getId", &BinaryGraphNode::getId, MethodAttributes());
        defineMethod(definition, "setId", &BinaryGraphNode::setId, MethodAttributes());
        defineMethod(definition, "getLeft", &BinaryGraphNode::getLeft, MethodAttributes());
        defineMethod(definition, "setLeft", &BinaryGraphNode::setLeft, MethodAttributes());
    }
};

class CosTreeNodeBase : public HandleClassInfo<TreeNodeBase, 1> {
public:
    CosTreeNodeBase() : HandleClassInfo<TreeNodeBase, 1>("TreeNodeBase", "") {}
    ~CosTreeNodeBase() override = default;

    void initializeClass(velk::COSClass* cls, velk::COSClient const*) override {
        ClassDefinition definition(cls);
        defineConstructor(definition, impl::new_operator<TreeNodeBase>(), "", MethodAttributes());
        defineProperty(definition, "right", &TreeNodeBase::getRight, &TreeNodeBase::setRight);
        defineProperty(definition, "left", &TreeNodeBase::getLeft, &TreeNodeBase::setLeft);
        defineMethod(definition, "setLeft", &TreeNodeBase::setLeft, MethodAttributes());
        defineMethod(definition, "instanceCount", &TreeNodeBase::instanceCount, MethodAttributes());
    }
};

// Released and deleted as a TreeNodeBase, through the virtual destructor.
class CosTreeNodeDerived : public HandleClassInfo<TreeNodeBase, 1> {
public:
    CosTreeNodeDerived() : HandleClassInfo<TreeNodeBase, 1>("TreeNodeDerived", "") {}
    ~CosTreeNodeDerived() override = default;

    void initializeClass(velk::COSClass* cls, velk::COSClient const*) override {
        ClassDefinition definition(cls);
        // The links and instanceCount come from this superclass, so only "id" is added below.
        defineSuperclass(cls, "velk_factory.TreeNodeBase");
        defineConstructor(definition, impl::new_operator<TreeNodeDerived>(), "", MethodAttributes());
        defineProperty(definition, "id", &TreeNodeDerived::getId, &TreeNodeDerived::setId);
    }
};

}  // namespace

void registerGraphAndTreeNodes(velk::COSPackage* package) {
    package->addClass(new BinaryGraphNodeWrapper, nullptr, velk::factory::packageLoadFlags);
    package->addClass(new CosTreeNodeBase, nullptr, velk::factory::packageLoadFlags);
    package->addClass(new CosTreeNodeDerived, nullptr, velk::factory::packageLoadFlags);
}
