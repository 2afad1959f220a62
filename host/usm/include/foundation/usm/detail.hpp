// Per-VVM storage: records that a module keeps once per host virtual machine.
//
// A record is found by a key made of a type and an id handed out for that
// type.  The storage owns each record together with the function that
// destroys it, and destroys them when the VVM goes.
#pragma once

#include <cstdint>
#include <memory>
#include <typeinfo>

namespace foundation::usm {

namespace scope {
struct Vvm {};
}  // namespace scope

using Record = std::unique_ptr<void, void (*)(void*)>;

template <class Scope>
struct Detail;

template <>
struct Detail<scope::Vvm> {
    // A new id for the type; ids are unique across the process.
    static std::uint64_t getNextID(std::type_info const& type);
    // The record of the current VVM under (id, type), or null.
    static Record* find(std::uint64_t id, std::type_info const& type);
    // The stored record: the one already there (record is left untouched), or
    // record itself, which the storage then takes over.
    static Record& findOrInsert(std::uint64_t id, std::type_info const& type, Record&& record);
    // Same contract as findOrInsert.
    static Record& insert(std::uint64_t id, std::type_info const& type, Record&& record);
    // Removes and destroys the record; true when there was one.
    static bool erase(std::uint64_t id, std::type_info const& type);
    // Whether the context in which bindings may change is active.
    static bool isRequiredContextActive();
};

}  // namespace foundation::usm
