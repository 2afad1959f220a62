// The binding registry's per-VVM map (private to the framework; tests read it).
#pragma once

#include <velk/factory/registry.hpp>

#include <velk/cos.hpp>

#include <boost/functional/hash.hpp>
#include <boost/unordered_map.hpp>

namespace velk::factory::basic {

// One bound object; allocated and owned by the map.
struct VELK_FACTORY_API RegistryEntry {
    bool retracted;                  // set once, when the entry is retracted
    void* object;                    // the native object (the map key)
    velk::COSInterface* hostObject;  // the host object bound to it (not counted)
    // Set when the binding owns the object (a copy the framework made, see
    // announceOwned): the registry deletes it with this once the entry is
    // removed or its VVM goes.  Null: the object belongs to others.
    OwnedObjectDeleter ownedDeleter = nullptr;
    // The next one in its VVM's list of retired entries (RegistryRecord).
    RegistryEntry* nextRetired = nullptr;
};

// The key type of the map in the per-VVM storage.
struct VELK_FACTORY_API FooRegistry {};

using RegistryMap = boost::unordered_map<void const*, RegistryEntry*, boost::hash<void const*>>;

// The per-VVM record, stored under FooRegistry.  An entry retracted while the
// registry could not change leaves the map at once, so that no address finds
// it any more, and waits in retired (linked through nextRetired, so retiring
// allocates nothing) until the registry may remove entries again or the VVM
// goes.
struct VELK_FACTORY_API RegistryRecord {
    RegistryMap map;
    RegistryEntry* retired = nullptr;
};

// The map of the current VVM, created empty on first use.
VELK_FACTORY_API RegistryMap& registry();

}  // namespace velk::factory::basic
