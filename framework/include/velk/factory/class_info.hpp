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
//   NonHandleClassInfo<T, U>      value class: storage holding a live T (see value_storage.hpp)
//   ShareableHandleClassInfo<T>,  shared classes (shared_class_info.hpp)
//   StdShareableHandleClassInfo<T>
//
// A release that reads the object reads the bound address as the type T is
// bound as (impl::boundObject; T itself when it is not bound), and deletes it
// as a T; a class whose objects are bound at another part of themselves is
// refused when it is initialized (NativeType::releasedAs, definition.hpp).
//
// A release never frees memory that a registry entry still names: where the
// entry cannot be removed now (BindingRegistry::Removal::pinned) the object
// or storage is kept, and an object or storage the class info would have
// freed is handed to the entry, which frees it when it goes.  A release lets
// no exception out into the host.
#pragma once

#include <velk/factory/binding.hpp>
#include <velk/factory/export.hpp>
#include <velk/factory/registry.hpp>
#include <velk/factory/value_storage.hpp>

#include <velk/cos.hpp>

#include <string>
#include <type_traits>
#include <typeinfo>

namespace velk::factory {

class VELK_FACTORY_API VelkFactoryClassInfo : public velk::COSClassInfo {
public:
    // What the class info's template says of the type T it names: the class
    // definition checks the class's members and superclasses against it.
    struct NativeType {
        std::type_info const* type = nullptr;  // null: the class info names none
        // Read only at its own address: neither polymorphic nor empty, so
        // only StaticCastPolicy can bind it.
        bool readAtItsAddress = false;
        // What the host's release does with an object it owns (HandleClassInfo<T, 1>).
        void (*deleteOwned)(void*) noexcept = nullptr;
        // The type whose address the release reads the native pointer at
        // (impl::BoundAs<T>) when it turns it back into an object; null when
        // the release only unbinds.  Objects bound at another part of
        // themselves are refused when the class is initialized.
        std::type_info const* releasedAs = nullptr;
        // Whether deleteOwned may delete an object of a subclass of the type.
        bool virtualDestructor = false;
    };
    template <class T>
    static NativeType nativeTypeOf(void (*deleteOwned)(void*) noexcept = nullptr, bool readsOnRelease = false) noexcept {
        return {&typeid(T), !std::is_polymorphic_v<T> && !std::is_empty_v<T>, deleteOwned,
                readsOnRelease ? &typeid(impl::BoundAs<T>) : nullptr, std::has_virtual_destructor_v<T>};
    }

    VelkFactoryClassInfo(std::string const& name, std::string const& description);
    VelkFactoryClassInfo(std::string const& name, std::string const& description, NativeType nativeType);
    ~VelkFactoryClassInfo() override;

    NativeType const& nativeType() const noexcept { return nativeType_; }
    // Whether a member of the class reads its objects with StaticCastPolicy:
    // recorded by the class definition as the members are added, and checked
    // when a subclass declares the class as its superclass (defineSuperclass).
    bool membersReadWithStaticCast() const noexcept { return membersReadWithStaticCast_; }
    void noteMemberReadsWithStaticCast() noexcept { membersReadWithStaticCast_ = true; }

    char const* getName() const override;
    char const* getDescription() const override;
    // What the (virtual) getDescription answers.
    char const* getDetailedDescription() const override;
    bool isClassValid() override;

protected:
    using Removal = basic::BindingRegistry::Removal;
    // Removes the binding of a released instance's native data; never throws
    // (a failure counts as pinned: the data is kept).  A class info that
    // frees the data itself does so only where BindingRegistry::mayFree says,
    // and passes its way of freeing it as adopt: a pinned entry then frees
    // the data once it goes (BindingRegistry::removeEntry).
    static Removal unbind(void const* data, basic::OwnedObjectDeleter adopt = nullptr) noexcept;

private:
    std::string name_;
    std::string description_;
    NativeType nativeType_;
    bool membersReadWithStaticCast_ = false;
};

template <class T, int n>
class HandleClassInfo : public VelkFactoryClassInfo {
    static_assert(n == 0 || n == 1, "HandleClassInfo<T, n>: n is 0 (native code owns) or 1 (the host instance owns)");

public:
    HandleClassInfo(std::string const& name, std::string const& description)
        : VelkFactoryClassInfo(name, description, nativeTypeOf<T>(n == 1 ? &deleteObject : nullptr, n == 1)) {}

    void* allocateInstanceData() override { return nullptr; }

    void releaseInstanceData(void* /*unused*/, void* data) override {
        Removal const removal = unbind(data, n == 1 ? &deleteObject : nullptr);
        if constexpr (n == 1) {
            // An object whose entry is gone (retracted, never bound) or
            // cannot be removed now is not deleted; nor is one that the
            // registry owned and deleted with the entry (a framework copy).
            if (removal == Removal::removed && data) deleteObject(data);
        }
    }

    bool isHandleClass() override { return true; }

protected:
    // For a class info on this one whose release reads the object too.
    HandleClassInfo(std::string const& name, std::string const& description, NativeType nativeType)
        : VelkFactoryClassInfo(name, description, nativeType) {}

private:
    // The object at its bound address, deleted as a T.
    static void deleteObject(void* object) noexcept { delete impl::boundObject<T>(object); }
};

template <class T, class U>
class NonHandleClassInfo : public VelkFactoryClassInfo {
public:
    NonHandleClassInfo(std::string const& name, std::string const& description)
        : VelkFactoryClassInfo(name, description, nativeTypeOf<T>()) {}

    // Storage holding a live default T (std::bad_alloc when memory runs out).
    void* allocateInstanceData() override { return ValueStorage<T>::allocate(); }

    void releaseInstanceData(void* /*unused*/, void* data) override {
        if (basic::BindingRegistry::mayFree(unbind(data, &ValueStorage<T>::release))) ValueStorage<T>::release(data);
    }

    bool isHandleClass() override { return false; }
};

}  // namespace velk::factory
