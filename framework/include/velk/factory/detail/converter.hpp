// The per-type conversion trait between host value slots and native types.
//
// Every argument, result and property value crosses the host boundary in one
// 8-byte slot (velk::COSValue): a number by value, anything else as a
// zxArray*.  The rule for a native type is chosen at compile time; each
// family of rules is in its own header:
//
//   native type (also const, const&, &)          host type name               header
//   void (no result)                             "void"                       (here)
//   bool                                         "logical scalar"             convert_numbers.hpp
//   unsigned char                                "uint8 scalar"
//   16/32/64-bit integers                        "int16 scalar" ... "uint64 scalar"
//   float / double                               "single scalar" / "double scalar"
//   char, signed char                            "char"                       convert_text.hpp
//   char*, char const*                           "char"
//   std::string                                  "char"
//   std::u16string                               "VelkFactoryString scalar"
//   std::vector<std::string>, std::vector<std::u16string>, std::set<std::u16string>
//                                                "VelkFactoryString vector"
//   an enumeration with EnumNames<E>             "char vector"
//   C, C&, C const&, C*, C const*                the class id of C            convert_objects.hpp
//   std::vector of C* or C (value class)         class id + " vector"
//   boost::shared_ptr<C>, std::shared_ptr<C>     the class id of C            convert_shared.hpp
//   std::vector of shared pointers of C          class id + " vector"
//   zxArrayProxy, zxConstArrayProxy, zxArrayReferenceCountedProxy
//                                                "any"                        convert_arrays.hpp
//
// The int widths follow the native size: a 64-bit `long` is "int64 scalar".
//
// The trait on a type T exactly as declared (cv and references allowed),
// impl::Converter<T>.  Method objects and property accessors use only this:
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
// Pointers of bound classes are not checked (null passes), and an empty
// array gives an empty shared pointer or vector; but a shared pointer or a
// shared element of a vector needs an object of its class behind every host
// object given (else null_self), since it must share that object's
// ownership.  Inputs of a member call: convert the arguments first,
// then the object (In of C*), then check.
#pragma once

#include <velk/factory/binding.hpp>

#include <velk/cos.hpp>
#include <velk/interned.hpp>

#include <type_traits>
#include <utility>

namespace velk::factory {

// ---------------------------------------------------------------------------
// The conversion rules' names (a converter's `policy` is Marshaler<one of these>)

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

// A conversion rule named by its policy: no data, assignment only.
template <class Policy>
class Marshaler {
public:
    Marshaler() noexcept = default;
    Marshaler(Marshaler const&) noexcept = default;
    Marshaler& operator=(Marshaler const&) noexcept { return *this; }
    Marshaler& operator=(Marshaler&&) noexcept { return *this; }
};

namespace impl {

template <class... T>
inline constexpr bool alwaysFalse = false;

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

template <class In>
concept OwnsValue = requires { In::ownsValue; } && In::ownsValue;

// The argument for a parameter of type A: values the holder owns may be
// moved into by-value parameters; native objects are never moved from.
template <class A, class In>
decltype(auto) argument(In&& in) {
    if constexpr (OwnsValue<std::remove_reference_t<In>> && !std::is_lvalue_reference_v<A>)
        return std::move(in.get());
    else
        return in.get();
}

template <class T>
inline constexpr bool isStdPair = false;
template <class A, class B>
inline constexpr bool isStdPair<std::pair<A, B>> = true;

// Whether a class template's specialization holds a bound class, or a
// pointer to one, among its type arguments or theirs (std::vector<C> of a
// handle class, std::unique_ptr<C>, std::optional<C>, ...).
template <class X>
inline constexpr bool holdsBoundClass = false;
template <template <class...> class Holder, class... E>
inline constexpr bool holdsBoundClass<Holder<E...>> =
    ((isBound<std::remove_cv_t<std::remove_pointer_t<E>>> || holdsBoundClass<std::remove_cv_t<E>>) || ...);

// Whether a class is a holder of values, as the standard's containers,
// strings, optional and smart pointers are (value_type or element_type), or
// tuple-like (std::tuple_size): no binding makes one convert, so its first
// error lists what converts instead of asking for a binding.
template <class X>
inline constexpr bool isHolderLike = requires { typename X::value_type; } || requires { typename X::element_type; } ||
                                     requires { std::tuple_size<X>::value; };

// The class a holder holds (its element_type, else its value_type, pointer
// and cv removed), and whether that is a class of no binding, at any depth
// of holders (std::vector<Room*>, std::optional<std::vector<Room>>): its
// first error asks for the binding, which is what is missing first.
template <class X>
struct HeldOf {
    using type = void;
};
template <class X>
    requires requires { typename X::element_type; }
struct HeldOf<X> {
    using type = std::remove_cv_t<std::remove_pointer_t<typename X::element_type>>;
};
template <class X>
    requires(requires { typename X::value_type; } && !requires { typename X::element_type; })
struct HeldOf<X> {
    using type = std::remove_cv_t<std::remove_pointer_t<typename X::value_type>>;
};
template <class X>
constexpr bool holdsUnboundClass() {
    using E = typename HeldOf<X>::type;
    if constexpr (!std::is_class_v<E> || std::is_same_v<E, X>)
        return false;
    else if constexpr (isHolderLike<E>)
        return holdsUnboundClass<E>();
    else
        return !isBound<E>;
}

// The rule for a normalized type; see the table at the top.  No rule: the
// first error names what the author most likely left out.
template <class X>
struct ConverterImpl {
    static_assert(!isStdPair<X> || alwaysFalse<X>,
                  "a std::pair is one value, not two outputs, and has no host conversion: return a std::tuple for "
                  "one output per element");
    static_assert(!holdsBoundClass<X> || alwaysFalse<X>,
                  "the forms of a bound class C are C*, C&, C const&, C, std::vector<C*>, std::vector<C> of a value "
                  "class, and the shared pointers of a shared class and their vectors (of C itself, not C const): this "
                  "holder of a bound class has no host conversion");
    static constexpr bool isHolderForm = !isStdPair<X> && !holdsBoundClass<X> &&
                                         isHolderLike<std::remove_pointer_t<X>> &&
                                         !holdsUnboundClass<std::remove_pointer_t<X>>();
    static_assert(!isHolderForm || alwaysFalse<X>,
                  "this type has no host conversion; the types that convert are bool, the integers, float, double, "
                  "char, char const*, std::string, std::u16string, std::vector<std::string>, "
                  "std::vector<std::u16string>, std::set<std::u16string>, an enumeration with "
                  "VELK_FACTORY_ENUM_NAMES, zxArrayProxy for a numeric array (any host value), and the forms of a "
                  "class bound with VELK_FACTORY_BIND_CLASS: C*, C&, C const&, C, std::vector<C*>, std::vector<C> "
                  "of a value class, the shared pointers of a shared class and their vectors (each where the "
                  "header of its family is included; velk/factory/factory.hpp includes every family)");
    static constexpr bool isClassForm = !isStdPair<X> && !holdsBoundClass<X> && !isHolderForm &&
                                        (std::is_class_v<X> || std::is_class_v<std::remove_pointer_t<X>>);
    static_assert(!isClassForm || alwaysFalse<X>,
                  "declare it with VELK_FACTORY_BIND_CLASS(Class, \"package.Class\", Policy), at global scope where "
                  "this unit sees it: a class crosses the host boundary only bound (a standard type needs the header "
                  "of its converter family, velk/factory/convert_*.hpp)");
    static_assert(!std::is_enum_v<X> || alwaysFalse<X>,
                  "name the values of this enumeration with VELK_FACTORY_ENUM_NAMES(Enum, toName, fromName) and "
                  "include velk/factory/convert_text.hpp");
    static_assert(isStdPair<X> || holdsBoundClass<X> || isHolderForm || isClassForm || std::is_enum_v<X> ||
                      alwaysFalse<X>,
                  "no host conversion is defined for this native type (is the header of its converter family, "
                  "velk/factory/convert_*.hpp, included?)");
};

template <>
struct ConverterImpl<void> {
    using policy = Marshaler<PrimitivePolicy>;
    static constexpr bool isArray = false;
    static char const* typeNameText() noexcept { return "void"; }
};

// The trait on a type exactly as declared.  Each rule names its host type once
// (typeNameText); the interned name is made from it here.
template <class T>
struct Converter : ConverterImpl<Normalize<T>> {
    static velk::COSInternedBase<velk::internal::IdEmptyPolicy> typeName() {
        return velk::internal::makeInterned(ConverterImpl<Normalize<T>>::typeNameText());
    }
};

}  // namespace impl

}  // namespace velk::factory
