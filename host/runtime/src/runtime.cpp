// The host runtime: modules, VVMs, entry points, lookup, counters.
#include <velk_host/runtime.hpp>

#include "runtime_internal.hpp"

#include <velk/factory/full/bases.hpp>
#include <velk_host/cos_impl.hpp>
#include <velk_host/vvm.hpp>
#include <ut/ut.hpp>
#include <zx/host_arrays.hpp>

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

namespace velk_host {

namespace {

struct Modules {
    std::mutex mutex;
    std::vector<std::pair<std::string, void*>> loaded;  // in order of loading
};

Modules& modules() {
    static Modules* const m = new Modules;  // never destroyed
    return *m;
}

// At process exit, before the modules' own static destructors: every VVM
// goes, so that every descriptor is freed while the module is intact.
void tearDownAtExit() { vvm::destroyAll(); }

using EntryPoint = void (*)();

EntryPoint entryPoint(char const* name) {
    std::lock_guard lock(modules().mutex);
    for (auto const& [path, handle] : modules().loaded)
        if (void* sym = dlsym(handle, name)) return reinterpret_cast<EntryPoint>(sym);
    throw rt::hostError("NoEntryPoint", std::string("No loaded module exports '") + name + "'.");
}

// The loaded module of the path (the caller holds the lock).
auto loadedModule(Modules& m, std::string const& path) {
    auto const found = std::find_if(m.loaded.begin(), m.loaded.end(), [&](auto const& e) { return e.first == path; });
    if (found == m.loaded.end()) throw rt::hostError("NotLoaded", "No module is loaded from '" + path + "'.");
    return found;
}

// The entry point of the module loaded from path: every module exports the
// same names, each found in its own library.
EntryPoint entryPoint(std::string const& path, char const* name) {
    std::lock_guard lock(modules().mutex);
    void* const handle = loadedModule(modules(), path)->second;
    if (void* sym = dlsym(handle, name)) return reinterpret_cast<EntryPoint>(sym);
    throw rt::hostError("NoEntryPoint", "The module '" + path + "' does not export '" + name + "'.");
}

}  // namespace

namespace rt {

zxClassID numericType(velk::COSInternedId type) {
    static std::pair<velk::COSInternedId, zxClassID> const table[] = {
        {velk::internal::makeInterned("double scalar"), zxDOUBLE_CLASS},
        {velk::internal::makeInterned("single scalar"), zxSINGLE_CLASS},
        {velk::internal::makeInterned("int8 scalar"), zxINT8_CLASS},
        {velk::internal::makeInterned("uint8 scalar"), zxUINT8_CLASS},
        {velk::internal::makeInterned("int16 scalar"), zxINT16_CLASS},
        {velk::internal::makeInterned("uint16 scalar"), zxUINT16_CLASS},
        {velk::internal::makeInterned("int32 scalar"), zxINT32_CLASS},
        {velk::internal::makeInterned("uint32 scalar"), zxUINT32_CLASS},
        {velk::internal::makeInterned("int64 scalar"), zxINT64_CLASS},
        {velk::internal::makeInterned("uint64 scalar"), zxUINT64_CLASS},
        {velk::internal::makeInterned("logical scalar"), zxLOGICAL_CLASS},
    };
    for (auto const& [name, cls] : table)
        if (name == type) return cls;
    return zxUNKNOWN_CLASS;
}

std::string accessName(int access) {
    switch (access) {
        case velk::MemberAccessPublic: return "public";
        case velk::MemberAccessProtected: return "protected";
        case velk::MemberAccessPrivate: return "private";
        case velk::MemberAccessNone: return "none";
        default: return "access " + std::to_string(access);
    }
}

std::string describeValue(zxArray const* a) {
    if (!a) return "no value";
    std::string dims;
    for (std::uint64_t d : zx::dimensions(a)) dims += (dims.empty() ? "" : "x") + std::to_string(d);
    return "a " + dims + " " + zx::className(a);
}

}  // namespace rt

Runtime& Runtime::instance() {
    static Runtime* const runtime = new Runtime;  // never destroyed
    return *runtime;
}

Runtime::Runtime() { vvm::current(); }

void Runtime::loadModule(std::string const& path) {
    Modules& m = modules();
    {
        std::lock_guard lock(m.mutex);
        for (auto const& [p, h] : m.loaded)
            if (p == path) return;
    }
    // Static initializers run here, outside the lock: they may call the host.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!handle) {
        char const* why = dlerror();
        throw rt::hostError("LoadFailed", "Cannot load '" + path + "': " + (why ? why : "unknown error"));
    }
    std::lock_guard lock(m.mutex);
    m.loaded.emplace_back(path, handle);
    // After this module's statics: runs before their destructors (at the
    // first run every VVM goes; later runs find none).
    std::atexit(tearDownAtExit);
}

void Runtime::unloadModule(std::string const& path) {
    Modules& m = modules();
    void* handle = nullptr;
    {
        std::lock_guard lock(m.mutex);
        auto const found = loadedModule(m, path);
        handle = found->second;
        m.loaded.erase(found);
    }
    // Static destructors run here, outside the lock.
    if (dlclose(handle) != 0) {
        char const* why = dlerror();
        throw rt::hostError("UnloadFailed", "Cannot unload '" + path + "': " + (why ? why : "unknown error"));
    }
}

std::string Runtime::defaultModulePath() {
    char buffer[PATH_MAX];
    ssize_t const n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    std::string dir = ".";
    if (n > 0) {
        std::string exe(buffer, static_cast<std::size_t>(n));
        std::size_t const slash = exe.rfind('/');
        if (slash != std::string::npos) dir = exe.substr(0, slash);
    }
    return dir + "/../lib/libvelk_factory.so";
}

int Runtime::createVvm() { return vvm::create(); }
void Runtime::switchVvm(int n) { vvm::switchTo(n); }
int Runtime::currentVvm() const { return vvm::current(); }
void Runtime::destroyVvm(int n) { vvm::destroy(n); }
void Runtime::setRequiredContextActive(bool active) { vvm::setRequiredContextActive(active); }
bool Runtime::requiredContextActive() const { return vvm::requiredContextActive(); }
void Runtime::setUsingUSM(bool usingUsm) { vvm::setUsingUSM(usingUsm); }
std::vector<int> Runtime::vvms() const { return vvm::list(); }

void Runtime::initializeModule() {
    EntryPoint const init = entryPoint("VPInitialize_velk_factory");
    init();
    fillPendingNamespaces(vvm::objects());
}

void Runtime::terminateModule() { entryPoint("VPTerminate_velk_factory")(); }

void Runtime::initializeModule(std::string const& path) {
    EntryPoint const init = entryPoint(path, "VPInitialize_velk_factory");
    init();
    fillPendingNamespaces(vvm::objects());
}

void Runtime::terminateModule(std::string const& path) { entryPoint(path, "VPTerminate_velk_factory")(); }

velk::COSPackage* Runtime::findPackage(std::string const& name) {
    return rt::namespaceNamed(rt::filledObjects(), name);
}

velk::COSClass* Runtime::findClass(std::string const& classId) {
    return rt::classNamed(rt::filledObjects(), classId);
}

std::vector<velk::COSMethodInfo*> Runtime::findMethods(std::string const& classId, std::string const& name) {
    std::vector<velk::COSMethodInfo*> result;
    ClassImpl* cls = rt::classNamed(rt::filledObjects(), classId);
    if (!cls) return result;
    for (ClassImpl* c : lineage(*cls))
        for (velk::COSMethodInfo* m : c->methods)
            if (rt::sameName(name, m->getName())) result.push_back(m);
    return result;
}

std::vector<velk::COSMethodInfo*> Runtime::findFunctions(std::string const& package, std::string const& name) {
    std::vector<velk::COSMethodInfo*> result;
    PackageImpl* p = rt::namespaceNamed(rt::filledObjects(), package);
    if (!p) return result;
    for (velk::COSMethodInfo* f : p->functions)
        if (rt::sameName(name, f->getName())) result.push_back(f);
    return result;
}

velk::COSPropInfo* Runtime::findProperty(std::string const& classId, std::string const& name) {
    ClassImpl* cls = rt::classNamed(rt::filledObjects(), classId);
    return cls ? rt::propertyIn(*cls, name) : nullptr;
}

std::size_t Runtime::longestName() {
    VvmObjects& objects = rt::filledObjects();
    std::size_t longest = 0;
    for (auto const& entry : objects.classById) longest = std::max(longest, entry.first->size());
    for (auto const& entry : objects.namespaceByName) longest = std::max(longest, entry.first->size());
    return longest;
}

void Runtime::invokeRaw(velk::COSMethodInfo* method, int* nOut, velk::COSValue* out, int nIn, velk::COSValue* in) {
    method->invoke(nullptr, nOut, out, nIn, in);
}

Runtime::Counters Runtime::counters() const {
    HostCounters const& c = hostCounters();
    Counters r{};
    r.liveArrays = zx::liveArrays();
    r.liveBuffers = zx::liveBuffers();
    r.liveInstances = c.liveInstances;
    r.liveMethodInfos = c.liveMethodInfos;
    r.liveClassInfos = c.liveClassInfos;
    r.liveNamespaceInfos = c.liveNamespaceInfos;
    r.livePropInfos = c.livePropInfos;
    r.liveDataTypes = c.liveDataTypes;
    r.liveConversions = c.liveConversions;
    r.liveSignatures = c.liveSignatures;
    r.legacyErrors = zx::legacyErrorCount();
    r.setValidCalls = c.setValidCalls;
    r.retractCalls = velk::factory::full::retractCallCount();
    r.releaseErrors = c.releaseErrors;
    r.methodInfoAllocations = c.methodInfoAllocations;
    r.classInfoAllocations = c.classInfoAllocations;
    r.namespaceInfoAllocations = c.namespaceInfoAllocations;
    r.hostAllocations = ut::liveAllocations();
    return r;
}

}  // namespace velk_host
