// Native nodes that point at one another: BinaryGraphNode (any graph, bound
// by its plain address) and TreeNodeBase / TreeNodeDerived (full::Wrappable
// nodes).  Every link is a HostRef, which keeps the host object of the node
// it points at alive: it holds one host reference on it, creating and binding
// such a host object when there is none yet.
//
// The nodes are owned by their host objects (HandleClassInfo<T, 1>): the
// host's release of an instance deletes its node, and the node's destruction
// drops its links' host references.  A cycle of links therefore keeps all its
// nodes alive until the VVM goes (see docs/samples.md).
#pragma once

#include <velk/factory/binding.hpp>
#include <velk/factory/property.hpp>
#include <velk/factory/registry.hpp>
#include <velk/factory/wrappable.hpp>

#include <velk/cos.hpp>
#include <velk/interned.hpp>

#include <atomic>
#include <cstdint>

class BinaryGraphNode;
class TreeNodeBase;
class TreeNodeDerived;

// BinaryGraphNode is bound by its plain address; the tree nodes through their
// full::Wrappable part.  A link uses the class id of its node type.
VELK_FACTORY_BIND_CLASS(BinaryGraphNode, "velk_factory.BinaryGraphNode", velk::factory::StaticCastPolicy);
VELK_FACTORY_BIND_CLASS(TreeNodeBase, "velk_factory.TreeNodeBase",
                        velk::factory::TypedDynamicCastCppManagedPolicy<velk::factory::full::Wrappable>);
VELK_FACTORY_BIND_CLASS(TreeNodeDerived, "velk_factory.TreeNodeDerived",
                        velk::factory::TypedDynamicCastCppManagedPolicy<velk::factory::full::Wrappable>);

// A link: holds one host reference on the host object bound to the node it
// points at.  It never deletes the node.
//
// The link remembers the host object it holds its reference on and drops the
// reference on that same object.  Should the host release that object in
// spite of the reference (the VVM going, an explicit delete), the node is
// gone: the link then reads as null and never touches the old node again.
template <class T>
class HostRef : public velk::factory::H_ck {
public:
    HostRef(T* p = nullptr) { *this = p; }  // NOLINT(google-explicit-constructor)
    HostRef(HostRef const& other) : HostRef(other.get()) {}
    HostRef& operator=(HostRef const& other) { return *this = other.get(); }
    ~HostRef() { drop(); }

    // Points the link at p: takes a host reference on p's host object (made
    // and bound first when there is none), then drops the one it held.  The
    // new reference is taken first, so that a node kept alive only through
    // the old one survives the switch.  Assigning the node the link points at
    // already changes nothing.
    HostRef& operator=(T* p) {
        if (p == get() && (p || !hostObject_))
            return *this;
        velk::COSInterface* const next = p ? acquire(p) : nullptr;
        drop();
        pointer_ = p;
        hostObject_ = next;
        return *this;
    }

    // The node, or null when there is none or its host object is gone.
    T* get() const noexcept { return hostObject_ && hostObject_->isValid() ? pointer_ : nullptr; }
    operator T*() const noexcept { return get(); }  // NOLINT(google-explicit-constructor)
    T* operator->() const noexcept { return get(); }

private:
    // One host reference on the host object bound to p, which is made and
    // bound first when p has none.
    static velk::COSInterface* acquire(T* p) {
        void* const native = velk::factory::impl::toNative<T>(p);
        velk::Enumeration<velk::COSInterface*> const found = velk::factory::RawClassPointerMarshaler::toCosi(native);
        velk::COSInterface* object = found.hasMoreElements() ? found.nextElement() : nullptr;
        velk::COSInterfacePtr made;  // keeps a new host object alive until the link holds it
        if (!object) {
            bool created = false;
            made = velk::factory::basic::BindingRegistry::announceInternal(native, velk::factory::impl::classIdOf<T>(),
                                                                            created);
            object = made.get();
        }
        incrementRefCount(object);
        return object;
    }

    void drop() noexcept {
        velk::COSInterface* const object = hostObject_;
        pointer_ = nullptr;
        hostObject_ = nullptr;
        try {
            decrementRefCount(object);  // may release the node's host object, and with it the node
        } catch (...) {
            // The host's release lets nothing out; nothing to undo here.
        }
    }

    T* pointer_ = nullptr;
    velk::COSInterface* hostObject_ = nullptr;
};

class BinaryGraphNode {
public:
    BinaryGraphNode() noexcept;
    BinaryGraphNode(BinaryGraphNode const&) = delete;
    BinaryGraphNode& operator=(BinaryGraphNode const&) = delete;
    ~BinaryGraphNode();

    int getId() { return id; }
    void setId(int value) { id = value; }
    BinaryGraphNode* getLeft() { return left; }
    BinaryGraphNode* getRight() { return right; }
    void setLeft(BinaryGraphNode* node) { left = node; }
    void setRight(BinaryGraphNode* node) { right = node; }

    // The number of nodes that exist (process-wide).
    static int instanceCount() { return liveCount.load(); }

    static std::atomic<std::int32_t> liveCount;
    static std::atomic<std::int32_t> lastId;

private:
    HostRef<BinaryGraphNode> left;
    HostRef<BinaryGraphNode> right;
    std::int32_t id;
};

class TreeNodeBase : public velk::factory::full::Wrappable {
public:
    TreeNodeBase() noexcept;
    TreeNodeBase(TreeNodeBase const&) = delete;
    TreeNodeBase& operator=(TreeNodeBase const&) = delete;
    ~TreeNodeBase() override;

    TreeNodeBase* getLeft() { return left; }
    TreeNodeBase* getRight() { return right; }
    void setLeft(TreeNodeBase* node) { left = node; }
    void setRight(TreeNodeBase* node) { right = node; }

    // The number of tree nodes of both classes that exist (process-wide).
    static int instanceCount() { return liveCount.load(); }

    static std::atomic<std::int32_t> liveCount;

private:
    HostRef<TreeNodeBase> left;
    HostRef<TreeNodeBase> right;
};

class TreeNodeDerived : public TreeNodeBase {
public:
    TreeNodeDerived() noexcept = default;

    int getId() const { return id; }
    void setId(int value) { id = value; }

private:
    std::int32_t id = 0;
};
