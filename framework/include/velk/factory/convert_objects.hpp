// Converters of objects of bound classes: C, C&, C const&, C*, C const*, and
// vectors of C* or of a value class C.  Shared classes take their reference
// kinds' rule from their family (convert_shared.hpp adds the shared pointers).
#pragma once

#include <velk/factory/binding.hpp>
#include <velk/factory/detail/converter_helpers.hpp>
#include <velk/factory/detail/converter.hpp>
#include <velk/factory/detail/shared_fwd.hpp>
#include <velk/factory/value_storage.hpp>

#include <velk/cos.hpp>
#include <zx/zx_array.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace velk::factory::impl {

template <class C>
C* fetch(zxArray const* array, ClassId const& classId) {
    return fromNative<C>(detail::conv::nativePointer(array, classId));
}

// The class id under which an object goes to the host.
template <class C>
ClassId announceIdOf(C* object) {
    if constexpr (isShared<C> || BindingTraits<std::remove_cv_t<C>>::isSelfReporting) {
        if (object) return detail::conv::internClassName(object->getClassName());
    }
    return classIdOf<std::remove_cv_t<C>>();
}

// A pointer result: the bound host object (or a new one); a shared object is
// then held as its family's reference-kind rule says for raw results.  A
// value class has value semantics: its pointer goes out as its value does,
// as a copy, unless it is a host instance's own storage (announceValuePointer).
// An object that could not reach the host goes as its class info's release
// would have taken it (discardUnannounced).
template <class C>
zxArray* announcePointer(C* object) {
    using M = std::remove_cv_t<C>;
    M* p = const_cast<M*>(object);
    if constexpr (BindingTraits<M>::isValueClass)
        return detail::conv::announceValuePointer(toNative<M>(p), classIdOf<M>(), &ValueStorage<M>::copy);
    void* const native = toNative<M>(p);
    ClassId classId = classIdOf<M>();
    zxArray* result;
    try {
        classId = announceIdOf<M>(p);
        result = detail::conv::announce(native, classId);
    } catch (...) {
        detail::conv::discardUnannounced(native, classId, classIdOf<M>());
        throw;
    }
    if constexpr (isShared<M>) {
        try {
            SharedFamilyOf<M>::holdRawResult(p);
        } catch (...) {
            // An object that no shared pointer owns (bad_weak_ptr): the array goes.
            matrix::destroyArray(result);
            throw;
        }
    }
    return result;
}

// The pointers of a vector result from element `from` on, after its
// announce failed (discardUnannounced).
template <class C>
void discardRest(std::vector<C*> const& objects, std::size_t from) noexcept {
    if (from >= objects.size()) return;
    try {
        std::vector<detail::conv::Unannounced> rest;
        rest.reserve(objects.size() - from - 1);
        for (std::size_t i = from + 1; i < objects.size(); ++i) {
            ClassId classId = classIdOf<C>();
            try {
                classId = announceIdOf<C>(objects[i]);
            } catch (...) {
            }
            rest.push_back({toNative<C>(objects[i]), classId});
        }
        detail::conv::discardUnannounced(rest.data(), rest.size(), toNative<C>(objects[from]), classIdOf<C>());
    } catch (...) {
        // Out of memory: the objects not reached stay with native code.
    }
}

// The deleter of a copy that announceValue made: the copy under its bound
// address is exactly a C.
template <class C>
void deleteOwnedCopy(void* native) noexcept {
    delete boundObject<C>(native);
}

// A reference or value result of a bound class.
template <class C>
zxArray* announceValue(C const& value) {
    using Traits = BindingTraits<C>;
    if constexpr (Traits::isValueClass) {
        return detail::conv::announceWithoutStoring(const_cast<void*>(static_cast<void const*>(&value)),
                                                    classIdOf<C>(), &ValueStorage<C>::copy);
    } else if constexpr (isShared<C>) {
        // A shared object by reference is the referred object itself.
        return announcePointer(const_cast<C*>(&value));
    } else {
        static_assert(std::is_copy_constructible_v<C> && !std::is_abstract_v<C>,
                      "a reference or value result of a handle class goes out as a new copy");
        // The copy is the framework's own: its registry entry owns it and
        // deletes it when the host releases the new host object (or the VVM
        // goes), whatever the class info's ownership of other objects.
        C* const copy = new C(value);
        try {
            return detail::conv::announceOwned(toNative<C>(copy), announceIdOf<C>(copy), &deleteOwnedCopy<C>);
        } catch (...) {
            delete copy;
            throw;
        }
    }
}

// The text of a class id followed by " vector", kept for the process.
template <class C>
char const* vectorTypeNameText() {
    static std::string const text = std::string(BindingTraits<C>::classIdText()) + " vector";
    return text.c_str();
}

// Objects of bound classes, by value or reference: must be present.
template <class C>
    requires(std::is_class_v<C> && isBound<C>)
struct ConverterImpl<C> {
    using policy = Marshaler<typename BindingTraits<C>::policy>;
    static constexpr bool isArray = true;
    static char const* typeNameText() noexcept { return BindingTraits<C>::classIdText(); }
    class In {
    public:
        explicit In(velk::COSValue slot) : object_(fetch<C>(slot.array(), classIdOf<C>())) {}
        C& get() noexcept { return *object_; }
        void const* address() const noexcept { return object_; }
        static constexpr bool mayBeNull = true;

    private:
        C* object_;
    };
    static void toSlot(velk::COSValue& slot, C const& value) { slot.setArray(announceValue<C>(value)); }
};

// Pointers of bound classes: null passes.
template <class C>
    requires(std::is_class_v<C> && isBound<C>)
struct ConverterImpl<C*> {
    using policy = Marshaler<typename BindingTraits<C>::policy>;
    static constexpr bool isArray = true;
    static char const* typeNameText() noexcept { return BindingTraits<C>::classIdText(); }
    class In {
    public:
        explicit In(velk::COSValue slot) : object_(fetch<C>(slot.array(), classIdOf<C>())) {}
        C* get() const noexcept { return object_; }
        void const* address() const noexcept { return object_; }
        static constexpr bool mayBeNull = false;

    private:
        C* object_;
    };
    static void toSlot(velk::COSValue& slot, C const* object) { slot.setArray(announcePointer<C>(const_cast<C*>(object))); }
};

// Vectors of objects: the element forms (convert_shared.hpp adds shared pointers).
template <class E>
struct ElementOf {
    static constexpr bool ok = false;
};
template <class C>
    requires isBoundAsIs<C>
struct ElementOf<C*> {
    static constexpr bool ok = true;
    using Class = C;
};
template <class C>
    requires isBoundAsIs<C>
struct ElementOf<C> {
    static constexpr bool ok = BindingTraits<C>::isValueClass;
    using Class = C;
};

template <class E>
    requires ElementOf<E>::ok
struct ConverterImpl<std::vector<E>> {
    using C = typename ElementOf<E>::Class;
    using policy = Marshaler<typename BindingTraits<C>::policy>;
    static constexpr bool isArray = true;
    static constexpr bool isValues = std::is_same_v<E, C>;
    static constexpr bool isPointers = std::is_same_v<E, C*>;
    static char const* typeNameText() { return vectorTypeNameText<C>(); }

    static std::vector<E> read(zxArray const* array) {
        std::vector<E> result;
        if (!array) return result;
        std::uint64_t const n = detail::conv::elementCount(array);
        result.reserve(n);
        for (std::uint64_t i = 0; i < n; ++i) {
            if constexpr (isValues) {
                // Read under the declared class id, which the host answers for
                // elements of the class and of its subclasses alike; an element
                // of another class holds no such value and is refused.
                C* object = fromNative<C>(detail::conv::elementNativePointer(array, i, classIdOf<C>()));
                if (!object) detail::conv::raiseNullSelf();
                result.push_back(*object);
            } else {
                C* object = fromNative<C>(detail::conv::elementNativePointer(array, i, classIdOf<C>()));
                if constexpr (isPointers)
                    result.push_back(object);
                else
                    result.push_back(ConverterImpl<E>::lockPresent(object));  // an empty element raises null_self
            }
        }
        return result;
    }
    struct In : ValueIn<std::vector<E>> {
        explicit In(velk::COSValue slot) : ValueIn<std::vector<E>>(read(slot.array())) {}
    };

    static zxArray* write(std::vector<E> const& objects) {
        std::size_t const n = objects.size();
        if constexpr (isValues) {
            // N-by-1 copies in new, unregistered host objects.
            zxArray* result = detail::conv::createObjectArray(n, 1, classIdOf<C>());
            try {
                for (std::size_t i = 0; i < n; ++i)
                    detail::conv::placeElement(result, i, announceValue<C>(objects[i]));
            } catch (...) {
                matrix::destroyArray(result);
                throw;
            }
            return result;
        } else {
            // 1-by-N; objects that name their own class make a heterogeneous array.
            constexpr bool selfNamed = !isPointers || isShared<C> || BindingTraits<C>::isSelfReporting;
            zxArray* result = detail::conv::createObjectArray(1, n, classIdOf<C>());
            std::size_t i = 0;
            try {
                for (; i < n; ++i) {
                    if constexpr (isPointers)
                        detail::conv::placeElement(result, i, announcePointer<C>(objects[i]));
                    else
                        detail::conv::placeElement(result, i, ConverterImpl<E>::announceShared(objects[i]));
                }
                if constexpr (selfNamed) detail::conv::settleHeterogeneousClass(result);
            } catch (...) {
                // The objects after the failing one reached no host object
                // either; those before it are still bound here, and go with
                // the array as their release says.
                if constexpr (isPointers && !BindingTraits<C>::isValueClass) discardRest<C>(objects, i);
                matrix::destroyArray(result);
                throw;
            }
            return result;
        }
    }
    static void toSlot(velk::COSValue& slot, std::vector<E> const& objects) { slot.setArray(write(objects)); }
};

}  // namespace velk::factory::impl
