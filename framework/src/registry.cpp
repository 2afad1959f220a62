// The binding registry.
#include <velk/factory/registry.hpp>

#include <velk/factory/errors.hpp>
#include <velk/factory/per_vvm.hpp>
#include <velk/factory/wrappable.hpp>

#include "registry_map.hpp"

#include <velk/factory/full/bases.hpp>

#include <ut/ut.hpp>
#include <velk/errors.hpp>

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace velk::factory {

namespace basic {

namespace {

// Deletes the object of an entry that has left the map, when the binding
// owns it.  The entry is out of the map first, so that a dying
// full::Wrappable's retract finds nothing.
void deleteOwnedObject(RegistryEntry& entry) noexcept {
    if (OwnedObjectDeleter const deleter = std::exchange(entry.ownedDeleter, nullptr)) deleter(entry.object);
}

// Frees the retired entries: they name no host object and own nothing.
void freeRetired(RegistryRecord& record) noexcept {
    while (RegistryEntry* const entry = record.retired) {
        record.retired = entry->nextRetired;
        delete entry;
    }
}

// The VVM goes: every entry is freed, with the objects the binding owns.
void destroyRecord(void* stored) noexcept {
    std::unique_ptr<RegistryRecord> record(static_cast<RegistryRecord*>(stored));
    freeRetired(*record);
    RegistryMap entries;
    entries.swap(record->map);  // the map is empty before any object dies
    for (auto const& item : entries) {
        std::unique_ptr<RegistryEntry> entry(item.second);
        deleteOwnedObject(*entry);
    }
}

RegistryRecord* newRecord() {
    auto record = std::make_unique<RegistryRecord>();
    record->map.max_load_factor(1.0f);
    return record.release();
}

using MapRecord = detail::PerVvmRecord<FooRegistry, RegistryRecord>;

// The record of the current VVM if it has one; creates nothing.
RegistryRecord* existingRecord() { return MapRecord::find(); }

// The map of the current VVM if it has one; creates nothing.
RegistryMap* existingMap() {
    RegistryRecord* record = existingRecord();
    return record ? &record->map : nullptr;
}

RegistryEntry* findEntry(void const* object) {
    RegistryMap* map = existingMap();
    if (!map) return nullptr;
    auto it = map->find(object);
    return it == map->end() ? nullptr : it->second;
}

// One entry per address: an address that has one keeps it.  An entry that
// names no host object any more (its host object was released while the
// registry could not change) takes the new one, and ownedDeleter when given.
void insertEntry(void* object, velk::COSInterface* hostObject, OwnedObjectDeleter ownedDeleter = nullptr) {
    RegistryMap& map = registry();
    if (auto const found = map.find(object); found != map.end()) {
        RegistryEntry& entry = *found->second;
        if (!entry.hostObject) {
            entry.hostObject = hostObject;
            if (ownedDeleter) entry.ownedDeleter = ownedDeleter;
        }
        return;
    }
    auto entry = std::make_unique<RegistryEntry>(RegistryEntry{false, object, hostObject, ownedDeleter});
    map.emplace(static_cast<void const*>(object), entry.get());
    entry.release();
}

// Whether the registry may change now.
bool mayChange() { return detail::PerVvmStorage::isRequiredContextActive(); }

// Takes the entry of the object out of the map, when the registry may change
// now; the caller frees it.  pinned is the entry that stayed because it may
// not (null otherwise).  The entries retired meanwhile go first.
std::unique_ptr<RegistryEntry> takeEntry(void const* object, RegistryEntry*& pinned) {
    pinned = nullptr;
    RegistryRecord* record = existingRecord();
    if (!record) return nullptr;
    bool const change = mayChange();
    if (change) freeRetired(*record);
    RegistryMap& map = record->map;
    auto it = map.find(object);
    if (it == map.end()) return nullptr;
    if (!change) {
        pinned = it->second;
        return nullptr;
    }
    std::unique_ptr<RegistryEntry> entry(it->second);
    map.erase(it);
    return entry;
}

// Moves a pinned entry (found by takeEntry just now) out of the map into the
// retired list: an object later made at its address is not bound through it.
RegistryEntry* retireEntry(RegistryEntry* pinned) noexcept {
    RegistryRecord& record = *existingRecord();
    record.map.erase(static_cast<void const*>(pinned->object));
    pinned->nextRetired = std::exchange(record.retired, pinned);
    return pinned;
}

// A new instance of the class, initialized.
velk::COSInterfacePtr newInstance(velk::COSClass* cls) {
    velk::COSInterfacePtr instance = cls->createInstance();
    cls->initializeInstance(instance);
    return instance;
}

// The host class of the id.  An id the host does not know cannot give an
// instance: that is reported as the host's error rather than followed.
velk::COSClass* hostClass(ClassId const& classId) {
    velk::COSClass* cls = velk::COSClass::getClass(classId);
    if (!cls)
        throw velk::EHostError(velk::HostMsgID("UndefinedClass", "The class '" + classId.str() + "' is not defined."));
    return cls;
}

}  // namespace

RegistryMap& registry() { return MapRecord::findOrCreateWith(&newRecord, &destroyRecord).map; }

void dumpRegistry(velk::COSInterface* marked) {
    RegistryMap& map = registry();
    std::string const rule(58, '=');
    utPrintf("%s\n", rule.c_str());
    utPrintf(" %15s \t %10s \t %10s\n", "ptr", "external", "internal");
    for (auto const& item : map) {
        velk::COSInterface* host = item.second->hostObject;
        int const external = host ? host->getExternalRefCount() : 0;
        int const internal = host ? host->getInternalRefCount() : 0;
        bool const starred = host && host == marked;  // an entry naming no host object is never the marked one
        utPrintf("%s%15p \t %10d \t %10d \n", starred ? "*" : " ", static_cast<void*>(host), external, internal);
    }
    utPrintf("%s\n", rule.c_str());
    utPrintf("\n");
}

namespace {

// A host object that answers no native pointer for the class id is of
// neither the id's class nor a subclass of it (a detached one answers none
// for any id and goes out as it is): the address it is bound at cannot be a
// second host object, of the id's class, at the same time.
[[noreturn]] void refuseAnotherClass(velk::COSInterface const& host, ClassId const& classId) {
    throw Exception("The native object at this address is bound to a host object of class '" +
                    host.getClass()->getClassID().str() + "', which is no '" + classId.str() +
                    "': the same native address cannot be two host objects.");
}

// An instance whose class info gave it storage of its own holds its object
// there: binding another object to it would lose the storage, and its release
// would free that object as the storage.
[[noreturn]] void refuseOwnStorage(ClassId const& classId) {
    throw Exception("The class '" + classId.str() +
                    "' keeps the object of each instance in storage of its own: an object made elsewhere cannot go "
                    "to the host as one of its instances.");
}

// announce and announceOwned: the entry of a new binding records ownedDeleter.
zxArray* announceObject(void* object, ClassId const& classId, bool& created, OwnedObjectDeleter ownedDeleter) {
    RegistryMap& map = registry();
    auto const found = map.find(object);
    std::size_t const extent = object ? 1 : 0;
    matrix::from_vopsal result(omCreateVELKMatrix(extent, extent, classId));
    created = false;
    if (found != map.end() && found->second->hostObject) {
        velk::COSInterface* const host = found->second->hostObject;
        if (!host->getNativePointer(classId) && host->isValid()) refuseAnotherClass(*host, classId);
        omSetArrayElement(result.get(), 0, velk::COSInterfacePtr(host));
        // A new object at a bound address: the stale entry names it now.
        if (ownedDeleter) found->second->ownedDeleter = ownedDeleter;
    } else if (object) {
        // A new binding, or an entry whose host object was released while the
        // registry could not change: the object met again gets a new one.
        velk::COSInterfacePtr instance = newInstance(hostClass(classId));
        if (instance->getNativePointer(classId)) refuseOwnStorage(classId);
        instance->setNativePointer(classId, object);
        omSetArrayElement(result.get(), 0, instance);
        insertEntry(object, instance.get(), ownedDeleter);
        created = true;
    }
    return result.release();
}

}  // namespace

zxArray* BindingRegistry::announce(void* object, ClassId const& classId, bool& created) {
    return announceObject(object, classId, created, nullptr);
}

zxArray* BindingRegistry::announceOwned(void* object, ClassId const& classId, OwnedObjectDeleter deleter) {
    bool created = false;
    return announceObject(object, classId, created, deleter);
}

zxArray* BindingRegistry::announce(void const* object, ClassId const& classId, bool& created) {
    return announce(const_cast<void*>(object), classId, created);
}

zxArray* BindingRegistry::announce(void* object, ClassId const& classId) {
    bool created = false;
    return announce(object, classId, created);
}

zxArray* BindingRegistry::announce(void const* object, ClassId const& classId) {
    bool created = false;
    return announce(const_cast<void*>(object), classId, created);
}

velk::COSInterfacePtr BindingRegistry::announceInternal(void* object, ClassId const& classId, bool& created) {
    matrix::from_vopsal array(announce(object, classId, created));
    if (!object) return velk::COSInterfacePtr();
    return omGetArrayElement(array.get(), 0);
}

void BindingRegistry::announceForConstructor(void* const object, ClassId const& classId, zxArray* out, bool store) {
    CopyableSupport::removeFromUnconstructedSet(object);
    velk::COSInterface* host = cosiGetArrayElement(out, 0);
    if (!host) return;
    void* const before = host->getNativePointer(classId);
    host->setNativePointer(classId, object);
    if (!object || !store) return;
    try {
        insertEntry(object, host);
    } catch (...) {
        // Nothing keeps the binding: the host object holds what it held
        // before, and the object stays the caller's.
        host->setNativePointer(classId, before);
        throw;
    }
}

zxArray* BindingRegistry::announceWithoutStoring(void* object, ClassId const& classId,
                                                 void (*copy)(void* destination, void* source)) {
    velk::COSClass* cls = hostClass(classId);
    matrix::from_vopsal result(omCreateVELKMatrix(1, 1, classId));
    velk::COSInterfacePtr instance = newInstance(cls);
    // The storage the value class info allocated for the new instance.
    if (void* storage = instance->getNativePointer(classId)) {
        copy(storage, object);
        CopyableSupport::removeFromUnconstructedSet(storage);
    }
    omSetArrayElement(result.get(), 0, instance);
    return result.release();
}

bool BindingRegistry::contains(void const* const object) { return findEntry(object) != nullptr; }

velk::COSInterface* BindingRegistry::find(void const* const object) {
    RegistryEntry const* entry = findEntry(object);
    return entry ? entry->hostObject : nullptr;
}

bool BindingRegistry::canRemove(void const* const object) { return mayChange() && contains(object); }

bool BindingRegistry::isPinned(void const* const object) { return !mayChange() && contains(object); }

BindingRegistry::Removal BindingRegistry::removeEntry(void const* const object, OwnedObjectDeleter adopt) {
    RegistryEntry* pinned = nullptr;
    std::unique_ptr<RegistryEntry> entry = takeEntry(object, pinned);
    if (pinned) {
        // The entry stays, and with it the object, but the host object it
        // named is going: nothing may reach that through the entry any more.
        pinned->hostObject = nullptr;
        if (!pinned->ownedDeleter) pinned->ownedDeleter = adopt;
        return Removal::pinned;
    }
    if (!entry) return Removal::none;
    if (!entry->ownedDeleter) return Removal::removed;
    deleteOwnedObject(*entry);
    return Removal::removedAndDeleted;
}

bool BindingRegistry::remove(void const* const object) {
    Removal const removal = removeEntry(object);
    return removal == Removal::removed || removal == Removal::removedAndDeleted;
}

bool BindingRegistry::release(void const* const object) { return remove(object); }

bool BindingRegistry::retract(void const* const object) {
    RegistryEntry* pinned = nullptr;
    std::unique_ptr<RegistryEntry> entry = takeEntry(object, pinned);
    // The object is dying even when its entry cannot be freed now: its host
    // object is told at once, and the entry leaves the map (it is retired).
    RegistryEntry* const retracted = entry ? entry.get() : pinned ? retireEntry(pinned) : nullptr;
    if (!retracted) return false;
    retracted->ownedDeleter = nullptr;  // a retract only unbinds
    if (!std::exchange(retracted->retracted, true)) {
        velk::COSInterfacePtr host(std::exchange(retracted->hostObject, nullptr));
        if (host) host->setValid(false);
    }
    return true;
}

void BindingRegistry::hijack(void const* const oldObject, void* newObject, velk::COSInterface* hostObject,
                             ClassId const& classId) {
    RegistryMap& map = registry();
    auto const found = map.find(oldObject);
    if (found == map.end() || found->second->hostObject != hostObject) {
        if (hostObject) hostObject->setNativePointer(classId, newObject);
        insertEntry(newObject, hostObject);
        return;
    }
    std::unique_ptr<RegistryEntry> old(found->second);
    map.erase(found);
    if (old->hostObject) old->hostObject->setNativePointer(classId, newObject);
    // An owned object that stays the bound one keeps its owner; one that
    // nothing names any more goes.
    OwnedObjectDeleter const keep = newObject == oldObject ? std::exchange(old->ownedDeleter, nullptr) : nullptr;
    insertEntry(newObject, old->hostObject, keep);
    deleteOwnedObject(*old);
}

}  // namespace basic

namespace full {

zxArray* BindingRegistry::announce(Wrappable* object, basic::ClassId const& classId) {
    return basic::BindingRegistry::announce(static_cast<void*>(object), classId);
}

void BindingRegistry::announceForConstructor(Wrappable* object, basic::ClassId const& classId, zxArray* out) {
    basic::BindingRegistry::announceForConstructor(static_cast<void*>(object), classId, out, true);
}

bool BindingRegistry::contains(Wrappable const* object) {
    return basic::BindingRegistry::contains(static_cast<void const*>(object));
}

velk::COSInterface* BindingRegistry::find(Wrappable* object) {
    return basic::BindingRegistry::find(static_cast<void const*>(object));
}

bool BindingRegistry::release(Wrappable* object) { return basic::BindingRegistry::remove(static_cast<void const*>(object)); }

bool BindingRegistry::retract(Wrappable* object) { return basic::BindingRegistry::retract(static_cast<void const*>(object)); }

}  // namespace full

namespace {

// At load: every full::Wrappable that dies, in any module, is detached from
// the registry through the framework's base library, which calls the
// operations of the module installed last.  At unload the module takes its
// own back (whether or not they are in effect), so that the base library
// never calls into a module that is gone: the operations of the modules that
// stay work on the same per-VVM registry.
struct InstallRegistryOperations {
    InstallRegistryOperations() {
        full::installOperations(this, std::function<bool(full::Wrappable*)>(&full::BindingRegistry::retract),
                                std::function<bool(full::Wrappable const*)>(&full::BindingRegistry::contains));
    }
    ~InstallRegistryOperations() { full::withdrawOperations(this); }
    InstallRegistryOperations(InstallRegistryOperations const&) = delete;
    InstallRegistryOperations& operator=(InstallRegistryOperations const&) = delete;
};
InstallRegistryOperations const installRegistryOperations;

}  // namespace

}  // namespace velk::factory
