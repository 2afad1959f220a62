// Class infos: the descriptors through which the host learns a class.
//
// VelkFactoryClassInfo keeps the class's short name and description; the
// templates on it fix how the native data of a host instance is allocated and
// released, and who owns the native object:
//
//   HandleClassInfo<T, 0>         no storage; release unbinds (native code owns the object)
//   HandleClassInfo<T, 1>         no storage; release unbinds and, when an entry
//                                 was removed, deletes the object (the host instance owns it)
//   (both: a copy that the framework made for a reference or value result is
//   owned by its registry entry, which deletes it once when the release
//   removes the entry; see registry.hpp)
//   NonHandleClassInfo<T, U>      value class: storage holding a live T (see ValueStorage)
//   ShareableHandleClassInfo<T>   shared (Boost): release drops the shared registry's
//   StdShareableHandleClassInfo<T>  pointer (kinds 0 and 2), then unbinds
//
// A release never frees memory that a registry entry still names: where the
// entry cannot be removed (the required context is not active) the object or
// storage is kept.  A release lets no exception out into the host.
//
// Value-class storage (ValueStorage<T>).  allocateInstanceData of
// NonHandleClassInfo<T, U> returns storage that holds a live default T from
// the start.  Whoever puts a value there replaces that object instead of
// constructing over it:
//   - a constructor of a value class builds its object with
//       ValueStorage<T>::construct(storage, args...)
//     which destroys the live object and constructs T(args...) in its place
//     (answers the T*);
//   - the copy of a value going out (BindingRegistry::announceWithoutStoring)
//     passes &ValueStorage<T>::copy, which does the same with a copy of the
//     source object.
// When the new object's constructor throws, a default T is put back before
// the exception goes on, so the storage holds a live object again (unless the
// default constructor throws too; the storage then records that it holds
// none).  releaseInstanceData destroys the live object exactly once and frees
// the storage, also when no constructor ran or a constructor threw.  Only
// storage from ValueStorage<T>::allocate may be given to these functions.
#pragma once

#include <velk/factory/export.hpp>

#include <velk/factory/registry.hpp>
#include <velk/factory/wrappable.hpp>

#include <velk/cos.hpp>

#include <cstddef>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

namespace velk::factory {

class VELK_FACTORY_API VelkFactoryClassInfo : public velk::COSClassInfo {
public:
    VelkFactoryClassInfo(std::string const& name, std::string const& description);
    ~VelkFactoryClassInfo() override;

    char const* getName() const override;
    char const* getDescription() const override;
    // What the (virtual) getDescription answers.
    char const* getDetailedDescription() const override;
    bool isClassValid() override;

private:
    std::string name_;
    std::string description_;
};

// The instance storage of value classes: one T that stays live from
// allocation to release (see the top of this file).
template <class T>
class ValueStorage {
public:
    // New storage holding a default T; answers the T's address.
    static void* allocate() {
        Block* block = new Block;
        block->live = false;
        try {
            ::new (static_cast<void*>(block->object)) T();
        } catch (...) {
            delete block;
            throw;
        }
        block->live = true;
        return block->object;
    }

    // Replaces the object in the storage with T(args...).
    template <class... Args>
    static T* construct(void* storage, Args&&... args) {
        Block* block = blockOf(storage);
        destroyObject(block);
        try {
            T* object = ::new (storage) T(std::forward<Args>(args)...);
            block->live = true;
            return object;
        } catch (...) {
            restoreDefault(block);
            throw;
        }
    }

    // The copy function for BindingRegistry::announceWithoutStoring: replaces
    // the object in destination with a copy of *source.
    static void copy(void* destination, void* source) {
        if (destination == source) return;
        construct(destination, *static_cast<T const*>(source));
    }

    // Whether the storage holds a live object.
    static bool holdsObject(void const* storage) noexcept {
        return storage && blockOf(const_cast<void*>(storage))->live;
    }

    // Destroys the live object (once) and frees the storage; null allowed.
    static void release(void* storage) noexcept {
        if (!storage) return;
        Block* block = blockOf(storage);
        try {
            destroyObject(block);
        } catch (...) {
            // A throwing destructor: the object counts as gone.
        }
        delete block;
    }

private:
    struct Block {
        bool live;
        alignas(T) unsigned char object[sizeof(T)];
    };
    static_assert(std::is_standard_layout_v<Block>);

    static Block* blockOf(void* storage) noexcept {
        return reinterpret_cast<Block*>(static_cast<unsigned char*>(storage) - offsetof(Block, object));
    }
    static T* objectOf(Block* block) noexcept { return std::launder(reinterpret_cast<T*>(block->object)); }

    static void destroyObject(Block* block) {
        if (!block->live) return;
        block->live = false;
        objectOf(block)->~T();
    }
    static void restoreDefault(Block* block) noexcept {
        try {
            ::new (static_cast<void*>(block->object)) T();
            block->live = true;
        } catch (...) {
            // The storage stays without an object; release then only frees it.
        }
    }
};

template <class T, int n>
class HandleClassInfo : public VelkFactoryClassInfo {
    static_assert(n == 0 || n == 1, "HandleClassInfo<T, n>: n is 0 (native code owns) or 1 (the host instance owns)");

public:
    HandleClassInfo(std::string const& name, std::string const& description) : VelkFactoryClassInfo(name, description) {}

    void* allocateInstanceData() override { return nullptr; }

    void releaseInstanceData(void* /*unused*/, void* data) override {
        try {
            using Removal = basic::BindingRegistry::Removal;
            Removal const removal = basic::BindingRegistry::removeEntry(data);
            if constexpr (n == 1) {
                // An object whose entry is gone (retracted, never bound) or
                // cannot be removed now is not deleted; nor is one that the
                // registry owned and deleted with the entry (a framework copy).
                if (removal == Removal::removed && data) delete static_cast<T*>(data);
            }
        } catch (...) {
            // Nothing goes back into the host's release.
        }
    }

    bool isHandleClass() override { return true; }
};

template <class T, class U>
class NonHandleClassInfo : public VelkFactoryClassInfo {
public:
    NonHandleClassInfo(std::string const& name, std::string const& description)
        : VelkFactoryClassInfo(name, description) {}

    // Storage holding a live default T (std::bad_alloc when memory runs out).
    void* allocateInstanceData() override { return ValueStorage<T>::allocate(); }

    void releaseInstanceData(void* /*unused*/, void* data) override {
        try {
            if (!basic::BindingRegistry::remove(data) && basic::BindingRegistry::contains(data))
                return;  // an entry still names the storage: it is kept
            ValueStorage<T>::release(data);
        } catch (...) {
        }
    }

    bool isHandleClass() override { return false; }
};

namespace detail {

// The release of the shared forms: drops the registry's shared pointer for
// reference kinds 0 and 2, then unbinds.  An object that is still bound and
// cannot be unbound now keeps its pointer; a failing drop (bad_weak_ptr)
// leaves the object as its shared pointers say and still unbinds.
template <class Shared, class Remove, class Pinned>
void releaseShared(Shared* object, void* data, Remove remove, Pinned pinned) noexcept {
    try {
        if (object && !pinned(data)) {
            int const kind = object->referenceKind();
            if (kind == 0 || kind == 2) {
                try {
                    full::releaseReference(object);
                } catch (...) {
                }
            }
        }
        remove(data);
    } catch (...) {
    }
}

}  // namespace detail

template <class T>
class ShareableHandleClassInfo : public HandleClassInfo<T, 0> {
public:
    ShareableHandleClassInfo(std::string const& name, std::string const& description)
        : HandleClassInfo<T, 0>(name, description) {}

    void releaseInstanceData(void* /*unused*/, void* data) override {
        full::Shareable* object = data ? static_cast<full::Shareable*>(static_cast<T*>(data)) : nullptr;
        detail::releaseShared(object, data, &basic::BindingRegistry::remove, &basic::BindingRegistry::isPinned);
    }
};

template <class T>
class StdShareableHandleClassInfo : public HandleClassInfo<T, 0> {
public:
    StdShareableHandleClassInfo(std::string const& name, std::string const& description)
        : HandleClassInfo<T, 0>(name, description) {}

    void releaseInstanceData(void* /*unused*/, void* data) override {
        full::StdShareable* object = data ? static_cast<full::StdShareable*>(static_cast<T*>(data)) : nullptr;
        detail::releaseShared(object, data, &basic::BindingRegistry::remove, &basic::BindingRegistry::isPinned);
    }
};

}  // namespace velk::factory
