// Packages, namespaces and classes of one VVM; filling and teardown.
#include <velk/cos.hpp>
#include <velk/errors.hpp>
#include <velk_host/cos_impl.hpp>
#include <velk_host/vvm.hpp>

#include <algorithm>
#include <atomic>
#include <deque>
#include <exception>
#include <string>
#include <unordered_set>
#include <vector>

namespace velk_host {

namespace {

velk::EHostError hostError(char const* key, std::string text) { return velk::EHostError(velk::HostMsgID(key, std::move(text))); }

// The info of the predefined mixin class: made by the host, not counted.
class HeterogeneousMixinInfo final : public velk::COSClassInfo {
public:
    HeterogeneousMixinInfo() noexcept { --hostCounters().liveClassInfos; }
    ~HeterogeneousMixinInfo() override { ++hostCounters().liveClassInfos; }
    static void* operator new(std::size_t size) { return ::operator new(size); }
    static void operator delete(void* p) noexcept { ::operator delete(p); }

    char const* getName() const override { return kHeterogeneousMixin; }
    char const* getDescription() const override { return "Arrays of objects of different classes"; }
    void initializeClass(velk::COSClass*, velk::COSClient const*) override {}
    void* allocateInstanceData() override { return nullptr; }
    void releaseInstanceData(void*, void*) override {}
    bool isClassValid() override { return true; }
    bool isHandleClass() override { return true; }
    bool isAbstract() const override { return true; }
};

// The name an info answers, interned; the info is freed when asking fails
// (the host owns what it is given).
template <class Info>
std::string nameOf(Info* info) {
    try {
        char const* n = info->getName();
        return n ? n : "";
    } catch (...) {
        delete info;
        throw;
    }
}

void markRemoved(PackageImpl& package) {
    VvmObjects& objects = package.owner;
    package.removed = true;
    auto it = objects.namespaceByName.find(package.name.get());
    if (it != objects.namespaceByName.end() && it->second == &package) objects.namespaceByName.erase(it);
    reshape(objects);
    for (PackageImpl::Member const& m : package.members) {
        if (!m.cls) continue;
        m.cls->removed = true;
        auto c = objects.classById.find(m.cls->id.get());
        if (c != objects.classById.end() && c->second == m.cls) {
            objects.classById.erase(c);
            objects.removedClassById[m.cls->id.get()] = m.cls;
        }
    }
    for (PackageImpl* child : package.inner) markRemoved(*child);
}

// Registers a new namespace (top level when parent is null).
void addNamespaceTo(VvmObjects& objects, velk::COSNamespaceInfo* info, PackageImpl* parent) {
    if (!info) throw hostError("NullDescriptor", "A namespace was added without a namespace info.");
    std::string const leaf = nameOf(info);
    std::string const full = parent ? parent->name.str() + "." + leaf : leaf;
    velk::COSInternedId const name = velk::internal::makeInterned(full);
    objects.packages.push_back(std::make_unique<PackageImpl>(objects, name, info, parent));
    PackageImpl* package = objects.packages.back().get();
    if (parent) parent->inner.push_back(package);
    // A namespace inside a removed package is removed with it; a second
    // namespace of a known name is kept by the host (freed with the VVM) and
    // otherwise ignored: the first one stays.
    if ((parent && parent->removed) || objects.namespaceByName.count(name.get())) {
        package->removed = true;
        return;
    }
    objects.namespaceByName.emplace(name.get(), package);
    objects.order.push_back({package, nullptr});
    objects.pendingFills.push_back(package);
}

ClassImpl* addClassTo(VvmObjects& objects, velk::COSClassInfo* info, PackageImpl* package) {
    if (!info) throw hostError("NullDescriptor", "A class was added without a class info.");
    std::string const shortName = nameOf(info);
    std::string const id = package ? package->name.str() + "." + shortName : shortName;
    objects.classes.push_back(std::make_unique<ClassImpl>(objects, velk::internal::makeInterned(id), info, package));
    ClassImpl* cls = objects.classes.back().get();
    cls->shortName = shortName;
    if (package) package->members.push_back({cls, nullptr});
    if ((package && package->removed) || objects.classById.count(cls->id.get())) {
        cls->removed = true;  // a duplicate id: the first class stays
        return cls;
    }
    objects.classById.emplace(cls->id.get(), cls);
    reshape(objects);
    if (!package) objects.order.push_back({nullptr, cls});
    return cls;
}

}  // namespace

// ---------------------------------------------------------------------------
// VVM state

VvmObjects::~VvmObjects() {
    if (!tornDown) tearDownVvmObjects(*this);
}

void VvmObjectsDeleter::operator()(VvmObjects* objects) const noexcept { delete objects; }

VvmObjectsPtr createVvmObjects(int vvm) {
    VvmObjectsPtr objects(new VvmObjects(vvm));
    ClassImpl* mixin = addClassTo(*objects, new HeterogeneousMixinInfo, nullptr);
    mixin->initialized = true;
    objects->order.clear();  // predefined: not listed among the registrations
    installHostTypes(*objects);
    return objects;
}

void tearDownVvmObjects(VvmObjects& objects) noexcept {
    // 1. Release every live instance once (cascading releases included).
    //    Each pass releases the instances unreleased at its start; a release
    //    may free others or make new ones, so an instance is released only
    //    while the VVM still holds it, and what was made meanwhile waits for
    //    the next pass.
    std::vector<InstanceImpl*> unreleased;
    for (;;) {
        unreleased.clear();
        for (InstanceImpl* i : objects.instances)
            if (!i->released()) unreleased.push_back(i);
        if (unreleased.empty()) break;
        for (InstanceImpl* i : unreleased)
            if (objects.instances.contains(i) && !i->released()) i->releaseForTeardown();
    }
    if (objects.tornDown) return;
    objects.tornDown = true;
    // Shells still held by handles forget their class and VVM.
    std::vector<InstanceImpl*> shells(objects.instances.begin(), objects.instances.end());
    objects.instances.clear();
    for (InstanceImpl* i : shells) i->detachFromVvm();
    // 2. Classes (methods, properties, class infos), then packages
    //    (functions, namespace infos), newest first.
    objects.namespaceByName.clear();
    objects.classById.clear();
    objects.removedClassById.clear();
    reshape(objects);
    objects.order.clear();
    objects.pendingFills.clear();
    while (!objects.classes.empty()) objects.classes.pop_back();
    while (!objects.packages.empty()) objects.packages.pop_back();
    // 3. Conversions, then data types.
    objects.conversionByPair.clear();
    objects.typeByName.clear();
    while (!objects.conversions.empty()) {
        velk::COSTypeConversion* c = objects.conversions.back();
        objects.conversions.pop_back();
        delete c;
    }
    while (!objects.types.empty()) {
        velk::COSDataType* t = objects.types.back();
        objects.types.pop_back();
        delete t;
    }
}

// ---------------------------------------------------------------------------
// Lookup

ClassImpl* findClass(VvmObjects& objects, velk::COSInternedId id, bool initialize) {
    auto it = objects.classById.find(id.get());
    if (it == objects.classById.end()) return nullptr;
    if (initialize) it->second->ensureInitialized();
    return it->second;
}

PackageImpl* findNamespace(VvmObjects& objects, velk::COSInternedId name) {
    auto it = objects.namespaceByName.find(name.get());
    return it == objects.namespaceByName.end() ? nullptr : it->second;
}

namespace {
// The removed class of the id, initialized as any ancestor is when reached.
ClassImpl* findRemovedClass(VvmObjects& objects, velk::COSInternedId id) {
    auto it = objects.removedClassById.find(id.get());
    if (it == objects.removedClassById.end()) return nullptr;
    it->second->ensureInitialized();
    return it->second;
}
}  // namespace

std::vector<ClassImpl*> const& lineage(ClassImpl& cls) {
    if (cls.lineageShape == cls.owner.shape) return cls.lineageCache;
    // Finding a superclass may initialize it, which may add superclasses
    // (and change the shape): the answer is kept for the shape before.
    std::uint64_t const shape = cls.owner.shape;
    std::vector<ClassImpl*> result{&cls};
    std::unordered_set<ClassImpl*> seen{&cls};
    for (std::size_t i = 0; i < result.size(); ++i) {
        std::vector<velk::COSInternedId> const supers = result[i]->superclasses;  // copy: init may add
        for (velk::COSInternedId const& s : supers) {
            // A removed class keeps the superclasses removed with it.
            ClassImpl* super = result[i]->removed ? findRemovedClass(cls.owner, s) : nullptr;
            if (!super) super = findClass(cls.owner, s);
            if (super && seen.insert(super).second) result.push_back(super);
        }
    }
    cls.lineageCache = std::move(result);
    cls.lineageShape = shape;
    return cls.lineageCache;
}

void askMethodNames(ClassImpl& cls) {
    while (cls.methodNames.size() < cls.methods.size()) {
        char const* name = cls.methods[cls.methodNames.size()]->getName();
        cls.methodNames.push_back(name ? std::string_view(name) : std::string_view());
    }
}

void reshape(VvmObjects& objects) noexcept {
    static std::atomic<std::uint64_t> shapes{0};
    objects.shape = shapes.fetch_add(1, std::memory_order_relaxed) + 1;
}

VvmObjects::VvmObjects(int number) : vvm(number) { reshape(*this); }

bool isA(VvmObjects& objects, velk::COSInternedId classId, velk::COSInternedId ancestor) {
    if (classId == ancestor) return true;
    std::vector<velk::COSInternedId> pending{classId};
    std::unordered_set<std::string const*> seen{classId.get()};
    for (std::size_t i = 0; i < pending.size(); ++i) {
        ClassImpl* cls = findClass(objects, pending[i]);
        if (!cls) continue;
        std::vector<velk::COSInternedId> const supers = cls->superclasses;
        for (velk::COSInternedId const& s : supers) {
            if (s == ancestor) return true;
            if (seen.insert(s.get()).second) pending.push_back(s);
        }
    }
    return false;
}

void fillPendingNamespaces(VvmObjects& objects) {
    while (!objects.pendingFills.empty()) {
        PackageImpl* package = objects.pendingFills.front();
        objects.pendingFills.pop_front();
        if (package->removed || package->filled) continue;
        package->filled = true;  // once, even when the fill fails
        vvm::Scope scope(objects.vvm);
        package->info->initializeNamespace(package);
    }
}

// ---------------------------------------------------------------------------
// Packages

PackageImpl::PackageImpl(VvmObjects& o, velk::COSInternedId n, velk::COSNamespaceInfo* i, PackageImpl* p)
    : owner(o), name(n), info(i), parent(p) {}

PackageImpl::~PackageImpl() {
    while (!functions.empty()) {
        velk::COSMethodInfo* f = functions.back();
        functions.pop_back();
        delete f;
    }
    delete info;
}

void PackageImpl::addClass(velk::COSClassInfo* classInfo, void*, int) { addClassTo(owner, classInfo, this); }

void PackageImpl::addFunction(velk::COSMethodInfo* method, void*, int) {
    if (!method) throw hostError("NullDescriptor", "A function was added to '" + name.str() + "' without a method info.");
    functions.push_back(method);
    members.push_back({nullptr, method});
}

void PackageImpl::addInnerNamespace(velk::COSNamespaceInfo* namespaceInfo) { addNamespaceTo(owner, namespaceInfo, this); }

// ---------------------------------------------------------------------------
// Classes

ClassImpl::ClassImpl(VvmObjects& o, velk::COSInternedId i, velk::COSClassInfo* ci, PackageImpl* p)
    : owner(o), id(i), info(ci), package(p) {}

ClassImpl::~ClassImpl() {
    while (!methods.empty()) {
        velk::COSMethodInfo* m = methods.back();
        methods.pop_back();
        delete m;
    }
    while (!properties.empty()) {
        velk::COSPropInfo* p = properties.back();
        properties.pop_back();
        delete p;
    }
    delete info;
}

void ClassImpl::ensureInitialized() {
    if (initialized) return;
    // Once, even when initializeClass fails: its error is then the class's
    // answer to every later use.
    if (initFailure) std::rethrow_exception(initFailure);
    initialized = true;  // the class's own lookups during initializeClass find it
    vvm::Scope scope(owner.vvm);
    try {
        info->initializeClass(this, nullptr);
    } catch (...) {
        initialized = false;
        initFailure = std::current_exception();
        throw;
    }
}

velk::COSInterfacePtr ClassImpl::createInstance() {
    if (owner.tornDown) throw hostError("VvmGone", "The VVM of class '" + id.str() + "' has been torn down.");
    ensureInitialized();
    void* data = info->allocateInstanceData();
    return velk::COSInterfacePtr(new InstanceImpl(*this, data));
}

void ClassImpl::initializeInstance(velk::COSInterfacePtr) {}

void ClassImpl::addSuperclass(velk::COSInternedId const& name, bool, bool, bool) {
    if (name.empty() || name == id) return;
    if (std::find(superclasses.begin(), superclasses.end(), name) != superclasses.end()) return;
    superclasses.push_back(name);
    reshape(owner);
}

void ClassImpl::addProperty(velk::COSPropInfo* property) {
    if (!property) throw hostError("NullDescriptor", "A property was added to '" + id.str() + "' without a property info.");
    properties.push_back(property);
}

void ClassImpl::addMethod(velk::COSMethodInfo* method) {
    if (!method) throw hostError("NullDescriptor", "A method was added to '" + id.str() + "' without a method info.");
    methods.push_back(method);
    reshape(owner);
}

}  // namespace velk_host

// ---------------------------------------------------------------------------
// The static host operations (current VVM)

namespace velk {

void COSPackage::addNamespace(COSNamespaceInfo* info) { velk_host::addNamespaceTo(velk_host::vvm::objects(), info, nullptr); }

void COSPackage::removeNamespace(COSInternedId const& name) {
    velk_host::VvmObjects& objects = velk_host::vvm::objects();
    if (velk_host::PackageImpl* package = velk_host::findNamespace(objects, name)) velk_host::markRemoved(*package);
}

COSPackage* COSPackage::getNamespace(COSInternedId const& name) {
    return velk_host::findNamespace(velk_host::vvm::objects(), name);
}

COSClass* COSClass::getClass(COSInternedId const& classId) {
    return velk_host::findClass(velk_host::vvm::objects(), classId);
}

void COSClass::addClass(COSClassInfo* info) { velk_host::addClassTo(velk_host::vvm::objects(), info, nullptr); }

}  // namespace velk
