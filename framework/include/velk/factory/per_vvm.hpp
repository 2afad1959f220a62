// Per-VVM records and the set of objects under construction.
//
// The module keeps its mutable state once per host virtual machine: each
// record lives in the host's per-VVM storage under a key made of a key type
// and the id that the storage hands out for that type.  PerVvmRecord<Key,
// Record> is the one way the framework (and the module) finds such a record:
//
//   find()          the record of the current VVM, or null; never creates one
//   findOrCreate()  the record of the current VVM, created on first use
//   insert(r)       stores r unless a record is there already (then r is
//                   destroyed and the stored one answered)
//   erase()         removes and destroys the record; true when there was one
//
// The id is fetched once per process and key type, in a function-local static.
// A record is stored together with its destroy function, which the storage
// calls when the VVM goes; by default `delete` of the Record.
//
// CopyableSupport holds the unconstructed set: the addresses of objects whose
// construction is still pending, once per VVM.
#pragma once

#include <velk/factory/export.hpp>

#include <foundation/usm/detail.hpp>

#include <cstdint>
#include <memory>
#include <typeinfo>
#include <utility>

namespace velk::factory {

namespace detail {

using PerVvmStorage = foundation::usm::Detail<foundation::usm::scope::Vvm>;

template <class Record>
void destroyRecord(void* record) noexcept {
    delete static_cast<Record*>(record);
}

// The storage's id for Key, asked once per process.  It depends on the key
// alone, so that every library that names a key the framework exports
// (VELK_FACTORY_API) shares one id with the framework: the one definition the
// dynamic linker binds for every module and program (framework/shared.list),
// while each module binds the rest of its framework to itself.
template <class Key>
struct VELK_FACTORY_API PerVvmId {
    static std::uint64_t get() {
        static std::uint64_t const value = PerVvmStorage::getNextID(typeid(Key));
        return value;
    }
};

template <class Key, class Record = Key>
class PerVvmRecord {
public:
    using Destroy = void (*)(void*);

    static std::uint64_t id() { return PerVvmId<Key>::get(); }
    static std::type_info const& type() noexcept { return typeid(Key); }

    // The record of the current VVM, or null.  Creates nothing.
    static Record* find() {
        foundation::usm::Record* stored = PerVvmStorage::find(id(), typeid(Key));
        return stored ? static_cast<Record*>(stored->get()) : nullptr;
    }

    // The record of the current VVM; make() (returning a new Record*) builds
    // it on first use, destroy frees it with the VVM.
    template <class Make>
    static Record& findOrCreateWith(Make&& make, Destroy destroy = &destroyRecord<Record>) {
        std::uint64_t const key = id();
        if (foundation::usm::Record* stored = PerVvmStorage::find(key, typeid(Key)); stored && stored->get())
            return *static_cast<Record*>(stored->get());
        foundation::usm::Record fresh(static_cast<void*>(std::forward<Make>(make)()), destroy);
        foundation::usm::Record& stored = PerVvmStorage::findOrInsert(key, typeid(Key), std::move(fresh));
        if (!stored.get()) stored = std::move(fresh);  // an empty entry was kept there: it takes the new record
        // A record that was not taken is destroyed by `fresh` here.
        return *static_cast<Record*>(stored.get());
    }

    // The record of the current VVM, value-initialized on first use.
    static Record& findOrCreate() {
        return findOrCreateWith([] { return new Record(); });
    }

    // Stores the record unless one is there; answers the stored one.  A record
    // that is not taken is destroyed.
    static Record& insert(Record* record, Destroy destroy = &destroyRecord<Record>) {
        foundation::usm::Record fresh(static_cast<void*>(record), destroy);
        foundation::usm::Record& stored = PerVvmStorage::insert(id(), typeid(Key), std::move(fresh));
        if (!stored.get()) stored = std::move(fresh);
        return *static_cast<Record*>(stored.get());
    }

    // Removes and destroys the record of the current VVM.
    static bool erase() { return PerVvmStorage::erase(id(), typeid(Key)); }
};

}  // namespace detail

// The set of objects under construction (one per VVM): sorted addresses
// without duplicates.  Every operation finds or creates the set first.
namespace CopyableSupport {
VELK_FACTORY_API void addToUnconstructedSet(void const* object);
VELK_FACTORY_API bool isInUnconstructedSet(void const* object);
VELK_FACTORY_API void removeFromUnconstructedSet(void const* object);
}  // namespace CopyableSupport

}  // namespace velk::factory
