// Host-internal: the class-object system's own objects (packages, classes,
// instances, the per-VVM type repository) and counters.  Used by host/velk
// and by the host runtime; modules never see this header.
#pragma once

#include <velk/cos.hpp>
#include <velk_host/vvm.hpp>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace velk_host {

// Process-wide counters.  Descriptors the host makes itself (the mixin
// class's info, the host's own conversion) are not counted.
struct HostCounters {
    std::atomic<std::size_t> liveInstances{0};       // instance shells not yet freed
    std::atomic<std::size_t> liveMethodInfos{0};     // constructed, not destroyed
    std::atomic<std::size_t> liveClassInfos{0};
    std::atomic<std::size_t> liveNamespaceInfos{0};
    std::atomic<std::size_t> livePropInfos{0};
    std::atomic<std::size_t> liveDataTypes{0};
    std::atomic<std::size_t> liveConversions{0};
    std::atomic<std::size_t> liveSignatures{0};
    std::atomic<std::size_t> methodInfoAllocations{0};     // operator new minus operator delete
    std::atomic<std::size_t> classInfoAllocations{0};
    std::atomic<std::size_t> namespaceInfoAllocations{0};
    std::atomic<std::size_t> setValidCalls{0};
    std::atomic<std::size_t> releaseErrors{0};       // exceptions caught around releaseInstanceData
};
HostCounters& hostCounters();

class ClassImpl;
class PackageImpl;
class InstanceImpl;

// One entry of the VVM's registration order (what describe lists at the top).
struct Registration {
    PackageImpl* package = nullptr;  // a namespace (top-level or inner)
    ClassImpl* cls = nullptr;        // a top-level class
};

struct VvmObjects {
    explicit VvmObjects(int number);
    VvmObjects(VvmObjects const&) = delete;
    VvmObjects& operator=(VvmObjects const&) = delete;
    ~VvmObjects();

    int vvm;
    bool tornDown = false;
    // Changes whenever what lineage() or the repository answers may change
    // (a class added or removed, a superclass, a type or a conversion added):
    // what was kept from before is stale.  Unique across VVMs (reshape).
    std::uint64_t shape;

    // Owners: everything ever added, freed only at teardown.
    std::vector<std::unique_ptr<PackageImpl>> packages;
    std::vector<std::unique_ptr<ClassImpl>> classes;
    // Lookup: what is registered now.
    std::unordered_map<std::string const*, PackageImpl*> namespaceByName;
    std::unordered_map<std::string const*, ClassImpl*> classById;
    // The class last registered under an id that its removal left free: the
    // superclasses of removed classes are found there (lineage).
    std::unordered_map<std::string const*, ClassImpl*> removedClassById;
    std::vector<Registration> order;
    // Namespaces added and not yet filled, in order of addition.
    std::deque<PackageImpl*> pendingFills;

    // Type repository.
    std::vector<velk::COSDataType*> types;  // owned
    std::unordered_map<std::string const*, velk::COSDataType*> typeByName;
    std::vector<velk::COSTypeConversion*> conversions;  // owned
    std::map<std::pair<std::string const*, std::string const*>, velk::COSTypeConversion*> conversionByPair;

    // Instances not yet released.
    std::unordered_set<InstanceImpl*> instances;
};

class PackageImpl final : public velk::COSPackage {
public:
    PackageImpl(VvmObjects& owner, velk::COSInternedId name, velk::COSNamespaceInfo* info, PackageImpl* parent);
    ~PackageImpl();

    void addClass(velk::COSClassInfo* info, void* reserved, int loadFlags) override;
    void addFunction(velk::COSMethodInfo* method, void* reserved, int loadFlags) override;
    void addInnerNamespace(velk::COSNamespaceInfo* info) override;
    char const* getName() const override { return name.c_str(); }

    struct Member {
        ClassImpl* cls = nullptr;
        velk::COSMethodInfo* function = nullptr;
    };

    VvmObjects& owner;
    velk::COSInternedId name;
    velk::COSNamespaceInfo* info;  // owned
    PackageImpl* parent;           // null at the top level
    bool filled = false;
    bool removed = false;
    std::vector<PackageImpl*> inner;
    std::vector<Member> members;                 // classes and functions in order of addition
    std::vector<velk::COSMethodInfo*> functions; // owned
};

class ClassImpl final : public velk::COSClass {
public:
    ClassImpl(VvmObjects& owner, velk::COSInternedId id, velk::COSClassInfo* info, PackageImpl* package);
    ~ClassImpl();

    char const* getName() const override { return shortName.c_str(); }
    velk::COSInterfacePtr createInstance() override;
    void initializeInstance(velk::COSInterfacePtr instance) override;
    velk::COSInternedId getClassID() const override { return id; }
    void addSuperclass(velk::COSInternedId const& name, bool a, bool b, bool c) override;
    void addProperty(velk::COSPropInfo* property) override;
    void addMethod(velk::COSMethodInfo* method) override;
    velk::COSClassInfo* getClassInfo() const override { return info; }

    // Runs the class info's initializeClass once (with the class's VVM
    // current); when it threw, throws its exception again each later time.
    void ensureInitialized();

    VvmObjects& owner;
    velk::COSInternedId id;
    std::string shortName;
    velk::COSClassInfo* info;  // owned
    PackageImpl* package;      // null for a top-level class
    bool initialized = false;        // initializeClass ran (or runs) and has not failed
    bool removed = false;
    std::exception_ptr initFailure;  // what initializeClass threw
    std::vector<velk::COSInternedId> superclasses;  // in order of addition
    std::vector<velk::COSMethodInfo*> methods;      // owned, in order of addition
    std::vector<velk::COSPropInfo*> properties;     // owned, in order of addition
    // Each method's name as first asked (a method info keeps its name):
    // lookups by name read these instead of asking every method.  A view
    // without data stands for a method without a name.
    std::vector<std::string_view> methodNames;
    // lineage()'s answer while owner.shape is lineageShape.
    std::vector<ClassImpl*> lineageCache;
    std::uint64_t lineageShape = ~std::uint64_t{0};
};

class InstanceImpl final : public velk::COSInterface {
public:
    InstanceImpl(ClassImpl& cls, void* data);

    void* getNativePointer(velk::COSInternedId const& classId) const override;
    void setNativePointer(velk::COSInternedId const& classId, void* object) override;
    velk::COSClass* getClass() const override { return cls_; }
    void setValid(bool valid) override;
    void incrementRefCount() override;
    void decrementRefCount() override;
    bool isValid() const override { return valid_; }
    std::int32_t getExternalRefCount() const override { return external_; }
    std::int32_t getInternalRefCount() const override { return internal_; }
    std::uint64_t getSerialNumber() const override { return serial_; }

    void addExternal() noexcept { ++external_; }
    void releaseExternal() noexcept;
    bool released() const noexcept { return released_; }
    VvmObjects* owner() const noexcept { return owner_; }
    ClassImpl* classImpl() const noexcept { return cls_; }
    // Releases the instance now (VVM teardown): releaseInstanceData once,
    // then detached; the shell stays until the last handle goes.
    void releaseForTeardown() noexcept;
    // The VVM is gone: the shell no longer refers to its class or VVM.
    void detachFromVvm() noexcept;

private:
    class PendingReleases;

    ~InstanceImpl();
    void dropped() noexcept;
    void release() noexcept;
    // Frees the shell when no handle holds it any more.
    void freeIfUnheld() noexcept;

    ClassImpl* cls_;
    VvmObjects* owner_;
    std::vector<std::pair<std::string const*, void*>> natives_;
    std::int32_t external_ = 0;
    std::int32_t internal_ = 0;
    std::uint64_t serial_;
    bool valid_ = true;
    bool released_ = false;
    bool inRelease_ = false;
    // Waiting in this thread's list of pending releases (see instances.cpp).
    bool pending_ = false;
    InstanceImpl* previousPending_ = nullptr;
    InstanceImpl* nextPending_ = nullptr;
};

// Marks a change of the VVM's classes or types (a new, process-wide unique shape).
void reshape(VvmObjects& objects) noexcept;

// The host object behind an interface pointer, or null for a foreign one.
InstanceImpl* asInstance(velk::COSInterface const* object) noexcept;

// Lookup in a VVM.  findClass initializes the class on first use.
ClassImpl* findClass(VvmObjects& objects, velk::COSInternedId id, bool initialize = true);
PackageImpl* findNamespace(VvmObjects& objects, velk::COSInternedId name);
// The class and its ancestors, nearest first (breadth first, each once); a
// removed class's ancestors are those removed with it, else registered ones.
// Kept with the class until its VVM's classes change: valid until the next
// lineage() of the class.
std::vector<ClassImpl*> const& lineage(ClassImpl& cls);
// The names of the class's methods, in their order (a view without data
// for a method without a name).
void askMethodNames(ClassImpl& cls);
inline std::vector<std::string_view> const& methodNames(ClassImpl& cls) {
    if (cls.methodNames.size() != cls.methods.size()) askMethodNames(cls);
    return cls.methodNames;
}
// Whether the class id names the class or one of its ancestors.
bool isA(VvmObjects& objects, velk::COSInternedId classId, velk::COSInternedId ancestor);
// Fills every namespace added and not yet filled, in order of addition;
// namespaces added meanwhile are filled after it.
void fillPendingNamespaces(VvmObjects& objects);

// Installs the host's own conversions in a new VVM's type repository.
void installHostTypes(VvmObjects& objects);

// The host's mixin class, predefined in every VVM.
inline constexpr char const* kHeterogeneousMixin = "vopsal.mixin.Heterogeneous";

}  // namespace velk_host
