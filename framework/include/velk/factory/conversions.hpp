// Value conversion between host value slots and native types.
//
// Every argument, result and property value crosses the host boundary in one
// 8-byte slot (velk::COSValue): a number by value, anything else as a
// zxArray*.  The rule for a native type is chosen at compile time:
//
//   native type (also const, const&, &)          host type name               rule (policy)
//   bool                                         "logical scalar"             PrimitivePolicy
//   char, signed char                            "char"                       CharPolicy
//   unsigned char                                "uint8 scalar"               PrimitivePolicy
//   16/32/64-bit integers                        "int16 scalar" ... "uint64 scalar"
//   float / double                               "single scalar" / "double scalar"
//   char*, char const*                           "char"                       CharPtrPolicy
//   std::string                                  "char"                       StringPolicy
//   std::u16string                               "VelkFactoryString scalar"   UnicodeStringPolicy
//   std::vector<std::string>, std::vector<std::u16string>, std::set<std::u16string>
//                                                "VelkFactoryString vector"   DataTypePolicy
//   an enumeration with EnumNames<E>             "char vector"                EnumClassPolicy
//   C, C&, C const&, C*, C const*                the class id of C            the class's policy
//   boost::shared_ptr<C>, std::shared_ptr<C>     the class id of C
//   std::vector of C*, C (value class) or shared pointers of C
//                                                class id + " vector"
//   zxArrayProxy, zxConstArrayProxy, zxArrayReferenceCountedProxy
//                                                "any"                        ZxArrayPolicy
//   void (no result)                             "void"
//
// The int widths follow the native size: a 64-bit `long` is "int64 scalar".
//
// ---------------------------------------------------------------------------
// Declaring a bound class (at global namespace scope, in any .cpp or header
// that the class's users see):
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
// the class info then destroys it and frees the storage on release.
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
// Declaring an enumeration (it crosses as the text of its name):
//
//   VELK_FACTORY_ENUM_NAMES(Week::WeekDay, dayName, dayFromName);
//   // std::string dayName(Week::WeekDay);          "" (or any text) for a value without name
//   // Week::WeekDay dayFromName(std::string const&); std::out_of_range for an unknown name
//
// or by specialising velk::factory::EnumNames<E> with the two static
// functions toName and fromName.
//
// ---------------------------------------------------------------------------
// The per-type trait, impl::Converter<T> (T exactly as declared: cv and
// references allowed).  Method objects and property accessors use only this:
//
//   static velk::COSInternedId typeName();   host type name, interned at each call
//   static char const* typeNameText();       the same text, static storage
//   static constexpr bool isArray;           the slot holds a host array (a number otherwise)
//   class In {                               slot -> native, for inputs and property writes
//       explicit In(velk::COSValue slot);    converts (may raise: strings, enums, shared pointers)
//       decltype(auto) get();                the argument to pass for a parameter of type T
//       void const* address() const;         for impl::validateSelfPointer: the native object
//                                            for class forms (null when the host array held none),
//                                            the address of the converted value otherwise
//       static constexpr bool mayBeNull;     true only where address() can be null and must be
//                                            checked: C, C&, C const& of a bound class
//   };                                       temporaries (text buffers) live as long as the In
//   static void toSlot(velk::COSValue& slot, <T> value);   native -> slot, for results and reads
//
// Pointers of bound classes are not checked (null passes), shared pointers
// and vectors neither.  Inputs of a member call: convert the arguments first,
// then the object (In of C*), then check.
#pragma once

#include <velk/factory/export.hpp>

#include <velk/factory/class_info.hpp>
#include <velk/factory/host_helpers.hpp>
#include <velk/factory/wrappable.hpp>

#include <velk/cos.hpp>
#include <velk/interned.hpp>
#include <zx/zx_array.hpp>

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace velk::factory {

using ClassId = velk::COSInternedBase<velk::internal::IdEmptyPolicy>;

// ---------------------------------------------------------------------------
// Policies

struct PrimitivePolicy {};
struct CharPolicy {};
struct CharPtrPolicy {};
struct StringPolicy {};
struct UnicodeCharPtrPolicy {};
struct UnicodeStringPolicy {};
struct ZxArrayPolicy {};
struct ZxArrayReferenceCountedPolicy {};
struct DataTypePolicy {};
struct EnumClassPolicy {};
struct EnumClassArrayPolicy {};
struct EnumClassVopsalImplementedPolicy {};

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

// A conversion rule named by its policy: no data, assignment only.
template <class Policy>
class Marshaler {
public:
    Marshaler() noexcept = default;
    Marshaler(Marshaler const&) noexcept = default;
    Marshaler& operator=(Marshaler const&) noexcept { return *this; }
    Marshaler& operator=(Marshaler&&) noexcept { return *this; }
};

template <>
class VELK_FACTORY_API Marshaler<CharPtrPolicy> {
public:
    Marshaler() noexcept = default;
    Marshaler(Marshaler const&) noexcept = default;
    Marshaler& operator=(Marshaler const&) noexcept { return *this; }
    Marshaler& operator=(Marshaler&&) noexcept { return *this; }

    template <class T>
    class FromV;
};

// The holder of a C-string argument: a UTF-8 copy of the host char array
// (zxArrayToString_UTF8), released with zxFreeEx when the holder goes.  A value
// that holds no text (the host gives no buffer) passes as the empty text, so
// native code never receives a null C string.
template <>
class VELK_FACTORY_API Marshaler<CharPtrPolicy>::FromV<char*> {
public:
    explicit FromV(velk::COSValue slot);
    FromV(FromV const&) = delete;
    FromV& operator=(FromV const&) = delete;
    virtual ~FromV();

    char* get() const noexcept { return buffer_ ? buffer_ : &empty_; }
    void const* address() const noexcept { return &buffer_; }
    static constexpr bool mayBeNull = false;

private:
    char* buffer_;
    mutable char empty_ = '\0';
};

namespace detail {
struct MarshalerAccess;
}

template <>
class VELK_FACTORY_API Marshaler<EnumClassArrayPolicy> {
public:
    Marshaler() noexcept = default;
    Marshaler(Marshaler const&) noexcept = default;
    Marshaler& operator=(Marshaler const&) noexcept { return *this; }
    Marshaler& operator=(Marshaler&&) noexcept { return *this; }

private:
    friend struct detail::MarshalerAccess;
    // The class id of one element of an enumeration array: an id ending in
    // " vector" loses that suffix, any other id stays as it is.
    static ClassId getScalarClassID(ClassId const& arrayClassId);
};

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
// Out-of-line helpers of the conversions (framework/src/conversions.cpp).

namespace detail::conv {

// The native pointer of element 0 of an object array for the class id; null
// when the array holds no element.
VELK_FACTORY_API void* nativePointer(zxArray const* array, ClassId const& classId);
// The host object of element i (not counted) and its native pointer for classId.
VELK_FACTORY_API void* elementNativePointer(zxArray const* array, std::size_t index, ClassId const& classId);
VELK_FACTORY_API std::uint64_t elementCount(zxArray const* array);

VELK_FACTORY_API zxArray* announce(void* native, ClassId const& classId);
// The binding owns the object: the registry deletes it with deleter (see
// basic::BindingRegistry::announceOwned).
VELK_FACTORY_API zxArray* announceOwned(void* native, ClassId const& classId, void (*deleter)(void*) noexcept);
VELK_FACTORY_API void announceForConstructor(void* native, ClassId const& classId, zxArray* out, bool store);
VELK_FACTORY_API void announceWrappableForConstructor(full::Wrappable* object, ClassId const& classId, zxArray* out);
VELK_FACTORY_API zxArray* announceWithoutStoring(void* object, ClassId const& classId, void (*copy)(void*, void*));
// Interns a class name that an object reported (null: the empty id).
VELK_FACTORY_API ClassId internClassName(char const* name);

// A new m-by-n object array of the class; element i of result receives
// element 0 of the 1-by-1 array `single`, which is destroyed.
VELK_FACTORY_API zxArray* createObjectArray(std::size_t m, std::size_t n, ClassId const& classId);
VELK_FACTORY_API void placeElement(zxArray* result, std::size_t index, zxArray* single);
VELK_FACTORY_API void settleHeterogeneousClass(zxArray* array);

VELK_FACTORY_API char charFrom(zxArray const* array);
VELK_FACTORY_API zxArray* charTo(char c);
VELK_FACTORY_API zxArray* textTo(char const* utf8);  // null: ""
VELK_FACTORY_API std::string stdStringFrom(zxArray const* array);
VELK_FACTORY_API std::u16string u16StringFrom(zxArray const* array);
VELK_FACTORY_API zxArray* u16StringTo(std::u16string const& text);
VELK_FACTORY_API std::vector<std::string> stdStringVectorFrom(zxArray const* array);
VELK_FACTORY_API std::vector<std::u16string> u16StringVectorFrom(zxArray const* array);
VELK_FACTORY_API std::set<std::u16string> u16StringSetFrom(zxArray const* array);
VELK_FACTORY_API zxArray* stringCell(std::vector<std::string> const& strings);
VELK_FACTORY_API zxArray* stringCell(std::vector<std::u16string> const& strings);
VELK_FACTORY_API zxArray* stringCell(std::set<std::u16string> const& strings);

VELK_FACTORY_API void acquire(full::Shareable* object);
VELK_FACTORY_API void acquire(boost::shared_ptr<full::Shareable> const& pointer);
VELK_FACTORY_API void acquire(full::StdShareable* object);
VELK_FACTORY_API void acquire(std::shared_ptr<full::StdShareable> const& pointer);

// Takes one host reference on the array (for arrays handed out by a counted proxy).
VELK_FACTORY_API void addArrayReference(zxArray* array) noexcept;

// Raises null_self (the legacy error path first).
[[noreturn]] VELK_FACTORY_API void raiseNullSelf();

}  // namespace detail::conv

namespace impl {

template <class... T>
inline constexpr bool alwaysFalse = false;

// The interned class id of a bound class (cached: interned ids never change).
template <class C>
ClassId classIdOf() {
    static ClassId const id = velk::internal::makeInterned(BindingTraits<C>::classIdText());
    return id;
}

template <class C>
inline constexpr bool isBound = BindingTraits<std::remove_cv_t<C>>::isBound;

template <class C>
inline constexpr bool isShareable = std::is_base_of_v<full::Shareable, C>;
template <class C>
inline constexpr bool isStdShareable = std::is_base_of_v<full::StdShareable, C>;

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
template <class C>
C* fetch(zxArray const* array, ClassId const& classId) {
    return fromNative<C>(detail::conv::nativePointer(array, classId));
}

// The class id under which an object goes to the host.
template <class C>
ClassId announceIdOf(C* object) {
    if constexpr (isShareable<C> || isStdShareable<C> || BindingTraits<std::remove_cv_t<C>>::isSelfReporting) {
        if (object) return detail::conv::internClassName(object->getClassName());
    }
    return classIdOf<std::remove_cv_t<C>>();
}

// A pointer result: the bound host object (or a new one); shared objects of
// reference kind 0 are then held by the shared registry.
template <class C>
zxArray* announcePointer(C* object) {
    using M = std::remove_cv_t<C>;
    M* p = const_cast<M*>(object);
    zxArray* result = detail::conv::announce(toNative<M>(p), announceIdOf<M>(p));
    if constexpr (isShareable<M> || isStdShareable<M>) {
        try {
            if constexpr (isShareable<M>) {
                if (p && p->referenceKind() == 0) detail::conv::acquire(static_cast<full::Shareable*>(p));
            } else {
                if (p && p->referenceKind() == 0) detail::conv::acquire(static_cast<full::StdShareable*>(p));
            }
        } catch (...) {
            // An object that no shared pointer owns (bad_weak_ptr): the array goes.
            matrix::destroyArray(result);
            throw;
        }
    }
    return result;
}

// The deleter of a copy that announceValue made: the copy under its bound
// address is exactly a C.
template <class C>
void deleteOwnedCopy(void* native) noexcept {
    delete fromNative<C>(native);
}

// A reference or value result of a bound class.
template <class C>
zxArray* announceValue(C const& value) {
    using Traits = BindingTraits<C>;
    if constexpr (Traits::isValueClass) {
        return detail::conv::announceWithoutStoring(const_cast<void*>(static_cast<void const*>(&value)),
                                                    classIdOf<C>(), &ValueStorage<C>::copy);
    } else if constexpr (isShareable<C> || isStdShareable<C>) {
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

template <class T>
struct NormalizeImpl {
    using type = T;
};
template <class T>
struct NormalizeImpl<T*> {
    using type = std::remove_cv_t<T>*;
};
template <class T>
using Normalize = typename NormalizeImpl<std::remove_cv_t<std::remove_reference_t<T>>>::type;

template <class T>
struct IsCharType : std::bool_constant<std::is_same_v<T, char> || std::is_same_v<T, signed char>> {};

template <class T>
inline constexpr bool isNumber =
    (std::is_integral_v<T> && !std::is_same_v<T, bool> && !IsCharType<T>::value && !std::is_same_v<T, wchar_t> &&
     !std::is_same_v<T, char8_t> && !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t>) ||
    std::is_same_v<T, float> || std::is_same_v<T, double>;

template <class T>
constexpr char const* numberTypeName() {
    if constexpr (std::is_same_v<T, float>) return "single scalar";
    else if constexpr (std::is_same_v<T, double>) return "double scalar";
    else if constexpr (std::is_signed_v<T>) {
        if constexpr (sizeof(T) == 2) return "int16 scalar";
        else if constexpr (sizeof(T) == 4) return "int32 scalar";
        else return "int64 scalar";
    } else {
        if constexpr (sizeof(T) == 1) return "uint8 scalar";
        else if constexpr (sizeof(T) == 2) return "uint16 scalar";
        else if constexpr (sizeof(T) == 4) return "uint32 scalar";
        else return "uint64 scalar";
    }
}

// The text of a class id followed by " vector", kept for the process.
template <class C>
char const* vectorTypeNameText() {
    static std::string const text = std::string(BindingTraits<C>::classIdText()) + " vector";
    return text.c_str();
}

// A held converted value whose address is never null.
template <class T>
class ValueIn {
public:
    explicit ValueIn(T&& value) noexcept(std::is_nothrow_move_constructible_v<T>) : value_(std::move(value)) {}
    T& get() noexcept { return value_; }
    void const* address() const noexcept { return &value_; }
    static constexpr bool mayBeNull = false;
    // The value belongs to the holder: a by-value parameter may take it over.
    static constexpr bool ownsValue = true;

private:
    T value_;
};

// The rule for a normalized type; see the table at the top.
template <class X>
struct ConverterImpl {
    static_assert(alwaysFalse<X>, "no host conversion is defined for this native type");
};

template <>
struct ConverterImpl<void> {
    using policy = Marshaler<PrimitivePolicy>;
    static constexpr bool isArray = false;
    static char const* typeNameText() noexcept { return "void"; }
};

// Numbers.
template <class X>
    requires isNumber<X>
struct ConverterImpl<X> {
    using policy = Marshaler<PrimitivePolicy>;
    static constexpr bool isArray = false;
    static char const* typeNameText() noexcept { return numberTypeName<X>(); }

    static X read(velk::COSValue slot) noexcept {
        if constexpr (std::is_same_v<X, float>)
            return static_cast<float>(slot.as<double>());
        else
            return slot.as<X>();
    }
    class In {
    public:
        explicit In(velk::COSValue slot) noexcept : value_(read(slot)) {}
        X& get() noexcept { return value_; }
        void const* address() const noexcept { return &value_; }
        static constexpr bool mayBeNull = false;

    private:
        X value_;
    };
    static void toSlot(velk::COSValue& slot, X value) noexcept {
        if constexpr (std::is_same_v<X, float>)
            slot.set<double>(static_cast<double>(value));
        else if constexpr (std::is_same_v<X, double>)
            slot.set<double>(value);
        else if constexpr (std::is_signed_v<X>)
            slot.set<std::int64_t>(static_cast<std::int64_t>(value));
        else
            slot.set<std::uint64_t>(static_cast<std::uint64_t>(value));
    }
};

template <>
struct ConverterImpl<bool> {
    using policy = Marshaler<PrimitivePolicy>;
    static constexpr bool isArray = false;
    static char const* typeNameText() noexcept { return "logical scalar"; }
    class In {
    public:
        explicit In(velk::COSValue slot) noexcept : value_(slot.raw() != 0) {}
        bool& get() noexcept { return value_; }
        void const* address() const noexcept { return &value_; }
        static constexpr bool mayBeNull = false;

    private:
        bool value_;
    };
    static void toSlot(velk::COSValue& slot, bool value) noexcept { slot.setRaw(value ? 1 : 0); }
};

// A single character: a one-character host char array.
template <class X>
    requires IsCharType<X>::value
struct ConverterImpl<X> {
    using policy = Marshaler<CharPolicy>;
    static constexpr bool isArray = true;
    static char const* typeNameText() noexcept { return "char"; }
    class In {
    public:
        explicit In(velk::COSValue slot) : value_(static_cast<X>(detail::conv::charFrom(slot.array()))) {}
        X& get() noexcept { return value_; }
        void const* address() const noexcept { return &value_; }
        static constexpr bool mayBeNull = false;

    private:
        X value_;
    };
    static void toSlot(velk::COSValue& slot, X value) { slot.setArray(detail::conv::charTo(static_cast<char>(value))); }
};

// C strings.
template <>
struct ConverterImpl<char*> {
    using policy = Marshaler<CharPtrPolicy>;
    static constexpr bool isArray = true;
    static char const* typeNameText() noexcept { return "char"; }
    using In = Marshaler<CharPtrPolicy>::FromV<char*>;
    static void toSlot(velk::COSValue& slot, char const* text) { slot.setArray(detail::conv::textTo(text)); }
};

template <>
struct ConverterImpl<std::string> {
    using policy = Marshaler<StringPolicy>;
    static constexpr bool isArray = true;
    static char const* typeNameText() noexcept { return "char"; }
    struct In : ValueIn<std::string> {
        explicit In(velk::COSValue slot) : ValueIn<std::string>(detail::conv::stdStringFrom(slot.array())) {}
    };
    static void toSlot(velk::COSValue& slot, std::string const& text) { slot.setArray(detail::conv::textTo(text.c_str())); }
};

template <>
struct ConverterImpl<std::u16string> {
    using policy = Marshaler<UnicodeStringPolicy>;
    static constexpr bool isArray = true;
    static char const* typeNameText() noexcept { return "VelkFactoryString scalar"; }
    struct In : ValueIn<std::u16string> {
        explicit In(velk::COSValue slot) : ValueIn<std::u16string>(detail::conv::u16StringFrom(slot.array())) {}
    };
    static void toSlot(velk::COSValue& slot, std::u16string const& text) { slot.setArray(detail::conv::u16StringTo(text)); }
};

template <class X>
struct StringCollectionConverter {
    using policy = Marshaler<DataTypePolicy>;
    static constexpr bool isArray = true;
    static char const* typeNameText() noexcept { return "VelkFactoryString vector"; }
    static X read(zxArray const* array) {
        if constexpr (std::is_same_v<X, std::vector<std::string>>)
            return detail::conv::stdStringVectorFrom(array);
        else if constexpr (std::is_same_v<X, std::vector<std::u16string>>)
            return detail::conv::u16StringVectorFrom(array);
        else
            return detail::conv::u16StringSetFrom(array);
    }
    struct In : ValueIn<X> {
        explicit In(velk::COSValue slot) : ValueIn<X>(read(slot.array())) {}
    };
    static void toSlot(velk::COSValue& slot, X const& strings) { slot.setArray(detail::conv::stringCell(strings)); }
};
template <>
struct ConverterImpl<std::vector<std::string>> : StringCollectionConverter<std::vector<std::string>> {};
template <>
struct ConverterImpl<std::vector<std::u16string>> : StringCollectionConverter<std::vector<std::u16string>> {};
template <>
struct ConverterImpl<std::set<std::u16string>> : StringCollectionConverter<std::set<std::u16string>> {};

// Enumerations: the text of the name.
template <class X>
    requires std::is_enum_v<X>
struct ConverterImpl<X> {
    using policy = Marshaler<EnumClassPolicy>;
    static constexpr bool isArray = true;
    static char const* typeNameText() noexcept { return "char vector"; }
    struct In : ValueIn<X> {
        explicit In(velk::COSValue slot) : ValueIn<X>(EnumNames<X>::fromName(detail::conv::stdStringFrom(slot.array()))) {}
    };
    static void toSlot(velk::COSValue& slot, X value) {
        std::string const name(EnumNames<X>::toName(value));
        slot.setArray(detail::conv::textTo(name.c_str()));
    }
};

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

// Shared pointers (Boost and standard) of shared classes.
template <template <class> class Ptr, class C>
struct SharedConverter {
    using policy = Marshaler<typename BindingTraits<C>::policy>;
    static constexpr bool isArray = true;
    static char const* typeNameText() noexcept { return BindingTraits<C>::classIdText(); }

    // The shared pointer of an object from its weak self-reference (bad_weak_ptr when none).
    static Ptr<C> lock(C* object) {
        if (!object) return Ptr<C>();
        return Ptr<C>(object->shared_from_this(), object);
    }
    static Ptr<C> read(zxArray const* array) { return lock(fetch<C>(array, classIdOf<C>())); }

    struct In : ValueIn<Ptr<C>> {
        explicit In(velk::COSValue slot) : ValueIn<Ptr<C>>(read(slot.array())) {}
    };
    static zxArray* announceShared(Ptr<C> const& pointer) {
        C* p = pointer.get();
        zxArray* result = detail::conv::announce(toNative<C>(p), announceIdOf<C>(p));
        if (p) {
            int const kind = p->referenceKind();
            if (kind == 0 || kind == 2) {
                try {
                    if constexpr (isShareable<C>)
                        detail::conv::acquire(Ptr<full::Shareable>(pointer));
                    else
                        detail::conv::acquire(Ptr<full::StdShareable>(pointer));
                } catch (...) {
                    matrix::destroyArray(result);
                    throw;
                }
            }
        }
        return result;
    }
    static void toSlot(velk::COSValue& slot, Ptr<C> const& pointer) { slot.setArray(announceShared(pointer)); }
};
template <class C>
    requires isBound<C>
struct ConverterImpl<boost::shared_ptr<C>> : SharedConverter<boost::shared_ptr, C> {};
template <class C>
    requires isBound<C>
struct ConverterImpl<std::shared_ptr<C>> : SharedConverter<std::shared_ptr, C> {};

// Vectors of objects.
template <class E>
struct ElementOf {
    static constexpr bool ok = false;
};
template <class C>
    requires isBound<C>
struct ElementOf<C*> {
    static constexpr bool ok = true;
    using Class = C;
};
template <class C>
    requires isBound<C>
struct ElementOf<C> {
    static constexpr bool ok = BindingTraits<C>::isValueClass;
    using Class = C;
};
template <class C>
    requires isBound<C>
struct ElementOf<boost::shared_ptr<C>> {
    static constexpr bool ok = true;
    using Class = C;
};
template <class C>
    requires isBound<C>
struct ElementOf<std::shared_ptr<C>> {
    static constexpr bool ok = true;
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
                    result.push_back(ConverterImpl<E>::lock(object));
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
            constexpr bool selfNamed = !isPointers || isShareable<C> || isStdShareable<C> ||
                                       BindingTraits<C>::isSelfReporting;
            zxArray* result = detail::conv::createObjectArray(1, n, classIdOf<C>());
            try {
                for (std::size_t i = 0; i < n; ++i) {
                    if constexpr (isPointers)
                        detail::conv::placeElement(result, i, announcePointer<C>(objects[i]));
                    else
                        detail::conv::placeElement(result, i, ConverterImpl<E>::announceShared(objects[i]));
                }
                if constexpr (selfNamed) detail::conv::settleHeterogeneousClass(result);
            } catch (...) {
                matrix::destroyArray(result);
                throw;
            }
            return result;
        }
    }
    static void toSlot(velk::COSValue& slot, std::vector<E> const& objects) { slot.setArray(write(objects)); }
};

// Raw host arrays.
template <class X>
    requires(std::is_same_v<X, zxArrayProxy> || std::is_same_v<X, zxConstArrayProxy>)
struct ConverterImpl<X> {
    using policy = Marshaler<ZxArrayPolicy>;
    static constexpr bool isArray = true;
    static char const* typeNameText() noexcept { return "any"; }
    struct In : ValueIn<X> {
        explicit In(velk::COSValue slot) : ValueIn<X>(X(slot.array())) {}
    };
    // The array goes to the host unchanged; the host owns it from then on.
    static void toSlot(velk::COSValue& slot, X const& proxy) { slot.setArray(const_cast<zxArray*>(proxy())); }
    // A result that is not written (no output asked for) is released instead.
    static void discard(X const& proxy) noexcept { matrix::destroyArray(const_cast<zxArray*>(proxy())); }
};

template <class X>
    requires std::is_same_v<X, zxArrayReferenceCountedProxy>
struct ConverterImpl<X> {
    using policy = Marshaler<ZxArrayReferenceCountedPolicy>;
    static constexpr bool isArray = true;
    static char const* typeNameText() noexcept { return "any"; }
    struct In : ValueIn<X> {
        explicit In(velk::COSValue slot) : ValueIn<X>(X(slot.array())) {}
    };
    // The host receives its own reference; the proxy keeps (and later drops) its one.
    static void toSlot(velk::COSValue& slot, X const& proxy) {
        zxArray* array = proxy();
        detail::conv::addArrayReference(array);
        slot.setArray(array);
    }
};

// The trait on a type exactly as declared.  Each rule names its host type once
// (typeNameText); the interned name is made from it here.
template <class T>
struct Converter : ConverterImpl<Normalize<T>> {
    static ClassId typeName() { return velk::internal::makeInterned(ConverterImpl<Normalize<T>>::typeNameText()); }
};

}  // namespace impl

}  // namespace velk::factory
