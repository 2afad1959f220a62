// Declaring bound classes and enumerations: the binding traits and macros.
//
// At global namespace scope, in any .cpp or header that the class's users see:
//
//   VELK_FACTORY_BIND_CLASS(Adder, "velk_factory.Adder", velk::factory::StaticCastPolicy);
//   VELK_FACTORY_BIND_CLASS(Ctor, "velk_factory.Ctor",
//                           velk::factory::TypedDynamicCastCppManagedPolicy<velk::factory::full::Wrappable>);
//   // Objects that report their own host class with `char const* getClassName()`
//   // (announced, constructed and put into vectors under that name):
//   VELK_FACTORY_BIND_SELF_REPORTING_CLASS(Pasta, "velk_factory.Pasta",
//                                          velk::factory::TypedDynamicCastCppManagedPolicy<Sauce>);
//   // Value classes (NonHandleClassInfo<T, T>): results go out as copies in
//   // new, unregistered host objects (ValueStorage<T>::copy); constructors
//   // replace the live default object in the instance storage
//   // (ValueStorage<T>::construct) and store their binding ...
//   VELK_FACTORY_BIND_VALUE_CLASS(Week, "velk_factory.Week");
//   // ... or keep no registry entry:
//   VELK_FACTORY_BIND_VALUE_CLASS_UNSTORED(VFVT, "velk_factory.VFVT");
//
// A class is declared once, with the class id of its own host class; members
// that a class inherits from a bound base fetch their object under the base's
// id.  Shared classes (full::Shareable, full::StdShareable) are always
// announced under the name their objects report.  A class info's handle
// constructor that finds storage in the new host instance (a class info that
// allocates it, like Adder's) constructs the object there with placement new;
// the class info then destroys it and frees the storage on release.  A
// factory constructor of such a class is refused before its factory runs; a
// value class's factory constructor has its object moved into the storage
// and deleted (ValueStorage<T>::adopt).
//
// BindingTraits<C> (what the macros define): isBound, isValueClass,
// isSelfReporting, storeOnConstruct, policy, and classIdText().
//
// Policies say what the native pointer of a host object is:
//   StaticCastPolicy                       the object itself (as C*)
//   TypedDynamicCastCppManagedPolicy<T>    a T* (T a polymorphic base of C); read back with
//                                          dynamic_cast<C*> (null when it fails); bound under
//                                          the T address.  T = full::Wrappable binds
//                                          constructed objects through full::BindingRegistry.
//   VopsalManagedNoInheritancePolicy,
//   VopsalManagedWithInheritancePolicy     storage the host instance owns: the object itself
//
// StaticCastPolicy reads the native pointer as it stands: a base bound with it
// must be at the address of its subclasses' objects (not so for a
// non-polymorphic base of a polymorphic class, or a base after another base;
// bind those hierarchies with TypedDynamicCastCppManagedPolicy<Root>).  The
// class definition refuses what it can see of that (definition.hpp).
//
// Declaring an enumeration (it crosses as the text of its name):
//
//   VELK_FACTORY_ENUM_NAMES(Week::WeekDay, dayName, dayFromName);
//   // std::string dayName(Week::WeekDay);          "" (or any text) for a value without name
//   // Week::WeekDay dayFromName(std::string const&); std::out_of_range for an unknown name
//
// or by specialising velk::factory::EnumNames<E> with the two static
// functions toName and fromName.
#pragma once

#include <velk/interned.hpp>

#include <string>
#include <type_traits>

namespace velk::factory {

using ClassId = velk::COSInternedBase<velk::internal::IdEmptyPolicy>;

namespace full {
class Wrappable;
}

// ---------------------------------------------------------------------------
// Policies: what the native pointer of a host object is

// The native pointer is the object.
struct StaticCastPolicy {
    template <class C>
    static void* toNative(C* object) noexcept {
        return const_cast<void*>(static_cast<void const*>(object));
    }
    template <class C>
    static C* fromNative(void* native) noexcept {
        return static_cast<C*>(native);
    }
};

// The native pointer is a T*; the declared class is reached by dynamic cast.
template <class T>
struct TypedDynamicCastCppManagedPolicy {
    using Stored = T;
    template <class C>
    static void* toNative(C* object) noexcept {
        T* base = const_cast<std::remove_const_t<C>*>(object);
        return static_cast<void*>(base);
    }
    template <class C>
    static C* fromNative(void* native) {
        if (!native) return nullptr;
        T* base = static_cast<T*>(native);
        if constexpr (std::is_same_v<std::remove_cv_t<C>, T>)
            return base;
        else
            return dynamic_cast<C*>(base);
    }
};

// Objects in storage that the host instance owns: the native pointer is the object.
struct VopsalManagedNoInheritancePolicy : StaticCastPolicy {};
struct VopsalManagedWithInheritancePolicy : StaticCastPolicy {};

// ---------------------------------------------------------------------------
// Bound classes

enum class ClassKind {
    Handle,         // handle class: reference and value results go out as new native copies their bindings own
    SelfReporting,  // handle class whose objects name their host class (getClassName)
    Value,          // value class: results go out as copies in new host objects
};

// Not bound: the primary template.
template <class C>
struct BindingTraits {
    static constexpr bool isBound = false;
};

template <class C, class Policy, ClassKind Kind = ClassKind::Handle, bool StoreOnConstruct = true>
struct BoundClass {
    using Class = C;
    using policy = Policy;
    static constexpr bool isBound = true;
    static constexpr bool isValueClass = Kind == ClassKind::Value;
    static constexpr bool isSelfReporting = Kind == ClassKind::SelfReporting;
    // The store flag of the class's constructors (announceForConstructor).
    static constexpr bool storeOnConstruct = StoreOnConstruct;
};

// The general form; the four below cover every use.
#define VELK_FACTORY_BIND(Class, idText, Policy, Kind, StoreOnConstruct)                \
    template <>                                                                         \
    struct velk::factory::BindingTraits<Class>                                          \
        : ::velk::factory::BoundClass<Class, Policy, Kind, StoreOnConstruct> {         \
        static char const* classIdText() noexcept { return idText; }                   \
    }

#define VELK_FACTORY_BIND_CLASS(Class, idText, Policy) \
    VELK_FACTORY_BIND(Class, idText, Policy, ::velk::factory::ClassKind::Handle, true)
#define VELK_FACTORY_BIND_SELF_REPORTING_CLASS(Class, idText, Policy) \
    VELK_FACTORY_BIND(Class, idText, Policy, ::velk::factory::ClassKind::SelfReporting, true)
#define VELK_FACTORY_BIND_VALUE_CLASS(Class, idText)                                \
    VELK_FACTORY_BIND(Class, idText, ::velk::factory::VopsalManagedNoInheritancePolicy, \
                      ::velk::factory::ClassKind::Value, true)
#define VELK_FACTORY_BIND_VALUE_CLASS_UNSTORED(Class, idText)                       \
    VELK_FACTORY_BIND(Class, idText, ::velk::factory::VopsalManagedNoInheritancePolicy, \
                      ::velk::factory::ClassKind::Value, false)

// ---------------------------------------------------------------------------
// Enumerations

// Specialise with
//   static std::string toName(E value);              the name ("" or any text for a value without one)
//   static E fromName(std::string const& name);      std::out_of_range for an unknown name
template <class E>
struct EnumNames;

#define VELK_FACTORY_ENUM_NAMES(Enum, toNameFunction, fromNameFunction)                          \
    template <>                                                                                  \
    struct velk::factory::EnumNames<Enum> {                                                      \
        static std::string toName(Enum value) { return toNameFunction(value); }                  \
        static Enum fromName(std::string const& name) { return fromNameFunction(name); }         \
    }

// ---------------------------------------------------------------------------
// What the traits give the converters

namespace impl {

template <class C>
inline constexpr bool isBound = BindingTraits<std::remove_cv_t<C>>::isBound;
// A bound class as it stands, not cv-qualified: what a holder's element or
// pointee must be to convert (a std::vector<C const*> has no rule).
template <class C>
inline constexpr bool isBoundAsIs = std::is_same_v<C, std::remove_cv_t<C>> && isBound<C>;

// The interned class id of a bound class (cached: interned ids never change).
template <class C>
ClassId classIdOf() {
    static ClassId const id = velk::internal::makeInterned(BindingTraits<C>::classIdText());
    return id;
}

// The native pointer under which an object of C is bound, and back.
template <class C>
void* toNative(C* object) noexcept {
    using P = typename BindingTraits<std::remove_cv_t<C>>::policy;
    return P::template toNative<C>(object);
}
template <class C>
C* fromNative(void* native) {
    using P = typename BindingTraits<std::remove_cv_t<C>>::policy;
    return P::template fromNative<C>(native);
}

// The type whose address an object of C is bound at: the stored type of a
// policy that has one (TypedDynamicCastCppManagedPolicy<T>: T), else C
// itself (StaticCastPolicy, the value classes, and a type that is not bound).
template <class C, class = void>
struct BoundAsOf {
    using type = C;
};
template <class C>
    requires requires { typename BindingTraits<C>::policy::Stored; }
struct BoundAsOf<C> {
    using type = typename BindingTraits<C>::policy::Stored;
};
template <class C>
using BoundAs = typename BoundAsOf<std::remove_cv_t<C>>::type;

// The object of C (or of a subclass of C) bound at `native`, back as a
// Target* (C itself or a base of it): read as the type it is bound as, then
// cast without a dynamic cast wherever the hierarchy allows.  The release
// paths use it, which know that the object is a C.
template <class C, class Target = C>
Target* boundObject(void* native) noexcept {
    using S = BoundAs<C>;
    S* const stored = static_cast<S*>(native);
    if constexpr (std::is_convertible_v<S*, Target*>)
        return stored;
    else if constexpr (requires(S* s) { static_cast<C*>(s); })
        return static_cast<C*>(stored);  // S a non-virtual base of C
    else
        return dynamic_cast<C*>(stored);
}

}  // namespace impl

}  // namespace velk::factory
