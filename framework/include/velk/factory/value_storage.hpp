// The instance storage of value classes (ValueStorage<T>).
//
// allocateInstanceData of NonHandleClassInfo<T, U> returns storage that
// holds a live default T from the start.  Whoever puts a value there replaces that object instead of
// constructing over it:
//   - a constructor of a value class builds its object with
//       ValueStorage<T>::construct(storage, args...)
//     which destroys the live object and constructs T(args...) in its place
//     (answers the T*), or, for a factory constructor, moves the factory's
//     object there with ValueStorage<T>::adopt(storage, made), which then
//     deletes it;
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

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace velk::factory {

// One T that stays live from allocation to release (see the top of this file).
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

    // Replaces the object in the storage with the object a factory made
    // (moved from, copied when it is const) and deletes that one, also when
    // the move throws; answers the object in the storage.
    template <class Made>
    static T* adopt(void* storage, Made* made) {
        std::unique_ptr<Made> const owner(made);
        return construct(storage, std::move(*made));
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

}  // namespace velk::factory
