// The method object template.
//
// impl::MethodImpl<F, IsConstructor, Sig> is the one class template behind
// every method, static method, constructor and package function:
//
//   F               the callable: function pointer, member-function pointer
//                   (const, &, noexcept), lambda or other function
//                   object, std::function, impl::new_operator<C, Args...>, or
//                   a factory function returning C* or a shared pointer to C.
//   IsConstructor   0 or 1.
//   Sig             the function type the invoker works with: R (C*, A...) for
//                   a member of C (C const* for a const member), the callable's
//                   own type otherwise, C* (Args...) for new_operator.
//                   Deduced by the define* helpers (impl::SignatureOf<F>,
//                   velk/factory/detail/callable_traits.hpp);
//                   callables with a templated call operator (std::bind
//                   results) name it explicitly (defineMethodAs<Sig>).
//
// The define* helpers of velk/factory/definition.hpp make them.  A method
// object does only what depends on its types: its constructors hand constant
// tables of the converters' type-name texts to VelkMethod's constructor
// (compiled once, in framework/src/method.cpp), and invoke is its one real
// code.
//
// A call converts the arguments first and the object (input 0) last, checks
// the object (when objectFirst) and every argument of a bound class taken by
// value or reference with impl::validateSelfPointer, calls, and converts the
// result: void writes nothing; one result raises *nOut 0 to 1 and writes
// nothing for a negative count; a std::tuple fills out[0 .. *nOut-1].  A
// reference result of a bound class whose callable raises NoObject gives the
// empty object array of the class.
// Converted temporaries live until the outputs are written: the held values
// for the whole call; a number read from its slot, when the result may refer
// to it (a reference, or a tuple holding one, as a callable returning its
// `T const&` argument gives), to the end of the one full-expression that
// calls and writes the outputs.
#pragma once

#include <velk/factory/attributes.hpp>
#include <velk/factory/binding.hpp>
#include <velk/factory/convert_objects.hpp>
#include <velk/factory/detail/callable_traits.hpp>
#include <velk/factory/detail/converter_helpers.hpp>
#include <velk/factory/detail/converter.hpp>
#include <velk/factory/detail/shared_fwd.hpp>
#include <velk/factory/errors.hpp>
#include <velk/factory/export.hpp>
#include <velk/factory/method.hpp>
#include <velk/factory/string.hpp>

#include <velk/cos.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <new>
#include <tuple>
#include <type_traits>
#include <utility>

namespace velk::factory {

namespace impl {

// The constructor callable: a new C from the arguments.
template <class C, class... Args>
struct new_operator {
    C* operator()(Args... args) const { return new C(static_cast<Args&&>(args)...); }
    // The same with the arguments in a tuple, its first element first.
    C* operator()(std::tuple<Args&...> const& args) const { return std::apply(*this, args); }
    // In storage that the caller provides (not checked): nothing is allocated.
    C* operator()(void* storage, Args... args) const { return ::new (storage) C(static_cast<Args&&>(args)...); }
    // The heap object of a constructor call, and nothing else: a frame of its
    // own, so that a leak suppression of a class whose objects native code
    // keeps can name this allocation alone (tests/lsan.supp).
    template <class... X>
    static C* allocate(X&&... args) {
        return new C(static_cast<X&&>(args)...);
    }
};

template <class C, class... Args>
struct SignatureOf<new_operator<C, Args...>> {
    using type = C*(Args...);
};

// The host type names of T... as a constant table of the converters' text
// functions (one entry more, so that an empty list is an array too).  Each
// library keeps its own tables: only their contents matter, and exported
// they would add a dynamic symbol per list of types.
template <class... T>
VELK_FACTORY_LOCAL inline constexpr TypeNameList::Text typeNameTexts[sizeof...(T) + 1] = {
    &Converter<T>::typeNameText..., nullptr};
template <class... T>
VELK_FACTORY_LOCAL inline constexpr TypeNameList typeNameListOf{typeNameTexts<T...>, nullptr, sizeof...(T)};

template <class F>
struct IsNewOperator : std::false_type {};
template <class C, class... Args>
struct IsNewOperator<new_operator<C, Args...>> : std::true_type {};

template <class T>
struct IsTuple : std::false_type {};
template <class... T>
struct IsTuple<std::tuple<T...>> : std::true_type {};

// The output type names of a result type R: its own, or its elements' for a tuple.
template <class R, class Result = std::remove_cvref_t<R>>
struct OutputNames {
    static constexpr TypeNameList const& value = typeNameListOf<R>;
};
template <class R, class... T>
struct OutputNames<R, std::tuple<T...>> {
    static constexpr TypeNameList const& value = typeNameListOf<T...>;
};

template <class R>
constexpr std::uint64_t outputCount() {
    if constexpr (IsTuple<std::remove_cv_t<std::remove_reference_t<R>>>::value)
        return std::tuple_size_v<std::remove_cv_t<std::remove_reference_t<R>>>;
    else
        return 1;
}

template <class Sig>
struct SignatureParts;
template <class R, class... A>
struct SignatureParts<R(A...)> {
    using Outputs = std::make_integer_sequence<std::uint64_t, outputCount<R>()>;
    using Inputs = std::make_integer_sequence<std::uint64_t, sizeof...(A)>;
};

// ---------------------------------------------------------------------------
// Converted inputs, held for the duration of a call.  The arguments are
// converted in the order 1, 2, ..., n-1 and then 0 (the object).

template <std::size_t I, class T>
struct Indexed {
    using type = T;
};
template <class Seq, class... T>
struct Indexer;
template <std::size_t... I, class... T>
struct Indexer<std::index_sequence<I...>, T...> : Indexed<I, T>... {};
template <std::size_t I, class T>
Indexed<I, T> selectIndexed(Indexed<I, T> const&);
template <std::size_t I, class... T>
using TypeAt = typename decltype(selectIndexed<I>(Indexer<std::index_sequence_for<T...>, T...>{}))::type;

template <std::size_t N, std::size_t... I>
std::index_sequence<((I + 1) % N)...> rotateOrder(std::index_sequence<I...>);
template <std::size_t N>
using ConversionOrder = decltype(rotateOrder<N>(std::make_index_sequence<N>{}));

template <std::size_t I, class T>
struct InputSlot {
    explicit InputSlot(velk::COSValue const& slot) : in(slot) {}
    typename Converter<T>::In in;
};

// A number taken by value or by const reference is read from its slot when
// the call is made: the read cannot fail and changes nothing, so its place in
// the conversion order cannot be seen, and the value goes from the host's
// slot to the callee without a copy held across the other conversions.
template <class T>
concept ReadInPlace = requires { Converter<T>::readInPlace; } && Converter<T>::readInPlace &&
                      !(std::is_lvalue_reference_v<T> && !std::is_const_v<std::remove_reference_t<T>>);

template <class T>
class SlotReader {
public:
    explicit SlotReader(velk::COSValue const& slot) noexcept : slot_(slot) {}
    auto get() const noexcept { return Converter<T>::read(slot_); }
    void const* address() const noexcept { return &slot_; }
    static constexpr bool mayBeNull = false;

private:
    velk::COSValue const& slot_;
};

template <std::size_t I, class T>
    requires ReadInPlace<T>
struct InputSlot<I, T> {
    explicit InputSlot(velk::COSValue const&) noexcept {}
};

template <class Order, class... A>
struct Inputs;
template <std::size_t... R, class... A>
struct Inputs<std::index_sequence<R...>, A...> : InputSlot<R, TypeAt<R, A...>>... {
    explicit Inputs(velk::COSValue const* in) : InputSlot<R, TypeAt<R, A...>>(in[R])..., slots_(in) {}
    // The holder of input K, or the reader of its slot.
    template <std::size_t K>
    decltype(auto) at() noexcept {
        if constexpr (ReadInPlace<TypeAt<K, A...>>)
            return SlotReader<TypeAt<K, A...>>(slots_[K]);
        else
            return (static_cast<InputSlot<K, TypeAt<K, A...>>&>(*this).in);
    }

private:
    velk::COSValue const* slots_;
};
template <class... A>
using InputsOf = Inputs<ConversionOrder<sizeof...(A)>, A...>;

// Whether input 0 is an object of a bound class (C, C&, C const&, C*, C
// const*): only then can the object a call is made on be missing.
template <class... T>
inline constexpr bool firstIsObject = false;
template <class T0, class... T>
inline constexpr bool firstIsObject<T0, T...> = isBound<std::remove_pointer_t<std::remove_cvref_t<T0>>>;

// Whether a result is a reference to an object of a bound class.
template <class R>
inline constexpr bool refersToObject =
    std::is_lvalue_reference_v<R> && std::is_class_v<std::remove_cvref_t<R>> && isBound<std::remove_cvref_t<R>>;

// Whether a result may refer to an argument: a reference, or a tuple that
// holds one.
template <class R>
inline constexpr bool mayReferToArgument = std::is_reference_v<R>;
template <class... T>
inline constexpr bool mayReferToArgument<std::tuple<T...>> = (std::is_reference_v<T> || ...);

// ---------------------------------------------------------------------------
// Binding a constructed object to the host object made for the call.

// The class a constructor makes: C of its result C* or shared pointer to C.
template <class R>
struct ConstructedClass {
    using type = std::remove_cv_t<std::remove_pointer_t<R>>;
};
template <class R>
    requires isSharedPointer<R>
struct ConstructedClass<R> {
    using type = std::remove_cv_t<typename SharedPointerFamily<R>::element_type>;
};

template <class C>
void bindConstructed(C* object, zxArray* out) {
    using Traits = BindingTraits<std::remove_cv_t<C>>;
    ClassId const id = announceIdOf<C>(object);
    if constexpr (requires { typename Traits::policy::Stored; }) {
        if constexpr (std::is_same_v<typename Traits::policy::Stored, full::Wrappable> && Traits::storeOnConstruct) {
            detail::conv::announceWrappableForConstructor(const_cast<std::remove_cv_t<C>*>(object), id, out);
            return;
        }
    }
    detail::conv::announceForConstructor(toNative<C>(object), id, out, Traits::storeOnConstruct);
}

// A factory constructor's shared pointer: bound, then held as the family's
// rule says for a shared pointer result (the shared converters'
// header, convert_shared.hpp, defines the family).
template <class Ptr>
void bindConstructedShared(Ptr const& pointer, zxArray* out) {
    using C = typename Ptr::element_type;
    bindConstructed<C>(pointer.get(), out);
    SharedFamilyOf<C>::holdSharedResult(pointer);
}

// ---------------------------------------------------------------------------
// The method object

template <class F, int IsConstructor, class Sig, class OutIdx = typename SignatureParts<Sig>::Outputs,
          class InIdx = typename SignatureParts<Sig>::Inputs>
class MethodImpl;

template <class F, int IsConstructor, class R, class... A, std::uint64_t... O, std::uint64_t... I>
class MethodImpl<F, IsConstructor, R(A...), std::integer_sequence<std::uint64_t, O...>,
                 std::integer_sequence<std::uint64_t, I...>>
    : public VelkMethod {
    static_assert(IsConstructor == 0 || IsConstructor == 1);
    static constexpr bool isMember = isMemberCallable<F>;
    static constexpr std::size_t inputCount = sizeof...(A);
    static constexpr std::size_t outputs = sizeof...(O);
    using Result = std::remove_cv_t<std::remove_reference_t<R>>;

    static_assert(!(std::is_class_v<R> && isShared<R>),
                  "a shared object goes to the host by reference, pointer or shared pointer, not by value");

public:
    // Default outputs: every type name comes from the converters.
    MethodImpl(char const* name_, MethodAttributes attributes_, char const* description_, F callable_,
               char const* parameterNames)
        : VelkMethod(name_, attributes_, description_, kind, parameterNames, outputNames, inputNames),
          callable(std::move(callable_)),
          objectFirst(settledObjectFirst()) {}
    // Full: the output type names are given.
    MethodImpl(char const* name_, MethodAttributes attributes_, char const* description_, F callable_,
               char const* parameterNames, std::initializer_list<COSInternedBase> outputTypes)
        : VelkMethod(name_, attributes_, description_, kind, parameterNames, given(outputTypes), inputNames),
          callable(std::move(callable_)),
          objectFirst(settledObjectFirst()) {}
    // Typed: both lists are given.
    MethodImpl(char const* name_, MethodAttributes attributes_, char const* description_, F callable_,
               char const* parameterNames, std::initializer_list<COSInternedBase> outputTypes,
               std::initializer_list<COSInternedBase> inputTypes)
        : VelkMethod(name_, attributes_, description_, kind, parameterNames, given(outputTypes), given(inputTypes)),
          callable(std::move(callable_)),
          objectFirst(settledObjectFirst()) {}
    // Short: no description, no parameter names.
    MethodImpl(char const* name_, MethodAttributes attributes_, F callable_)
        : MethodImpl(name_, attributes_, "", std::move(callable_), "") {}

    void invoke(void* /*host*/, int* nOut, velk::COSValue* out, int /*nIn*/, velk::COSValue* in) override {
        if constexpr (IsConstructor == 1)
            construct<>(nOut, out, in);
        else
            call(nOut, out, in);
    }

    bool isObjectFirst() const noexcept { return objectFirst; }

private:
    static constexpr CallableKind kind = isMember              ? CallableKind::member
                                         : IsConstructor == 1 ? CallableKind::constructor
                                                              : CallableKind::function;

    // The type-name tables: constants shared by every method object with the
    // same types.
    static constexpr TypeNameList const& inputNames = typeNameListOf<A...>;
    static constexpr TypeNameList const& outputNames = OutputNames<R>::value;

    // What VelkMethod's construction settled: input 0 is the object of a
    // member, and of anything else with FORCE.
    bool settledObjectFirst() const noexcept { return isMember || attributes.forceMemberMethod(); }
    static TypeNameList given(std::initializer_list<COSInternedBase> names) noexcept {
        return {nullptr, names.begin(), names.size()};
    }

    using Held = InputsOf<A...>;

    void check(Held& held) const {
        // An input 0 of another type has an address that is never null; not
        // checking it keeps the converted inputs in registers.
        if constexpr (firstIsObject<A...>) {
            if (objectFirst) impl::validateSelfPointer(held.template at<0>().address());
        }
        (checkArgument<I>(held), ...);
    }
    template <std::uint64_t K>
    static void checkArgument(Held& held) {
        using In = typename Converter<TypeAt<K, A...>>::In;
        if constexpr (In::mayBeNull) impl::validateSelfPointer(held.template at<K>().address());
    }

    template <class Obj, class... Rest>
    static decltype(auto) callMember(F const& f, Obj* object, Rest&&... rest) {
        return (object->*f)(std::forward<Rest>(rest)...);
    }
    // The call on arguments its caller names (argument<A>(held.template
    // at<I>())...): a number read from its slot is a temporary of the
    // caller's full-expression, so a result referring to it stays valid to
    // the end of that expression, while the outputs are written.
    template <class... Args>
    decltype(auto) callWith(Args&&... args) {
        if constexpr (isMember)
            return callMember(callable, std::forward<Args>(args)...);
        else
            return callable(std::forward<Args>(args)...);
    }
    // The call whose result cannot refer to a number read from a slot.
    decltype(auto) apply(Held& held) { return callWith(argument<A>(held.template at<I>())...); }

    // Frees the host arrays of the outputs written before a conversion failed.
    template <std::uint64_t K>
    static void discardOutput(std::uint64_t written, velk::COSValue* out) noexcept {
        if constexpr (Converter<std::tuple_element_t<K, Result>>::isArray) {
            if (K < written) matrix::destroyArray(out[K].array());
        }
    }

    // A result that hands a host array over (a raw array proxy) and is not
    // written to an output goes back to the host's array library.
    template <class T, class V>
    static void discardResult(V const& value) noexcept {
        if constexpr (requires { Converter<T>::discard(value); }) Converter<T>::discard(value);
    }
    template <std::uint64_t K, class T>
    static void discardUnwritten(std::uint64_t written, T const& result) noexcept {
        if (K >= written) discardResult<std::tuple_element_t<K, Result>>(std::get<K>(result));
    }
    template <class T>
    static void discardAll(T const& result) noexcept {
        if constexpr (IsTuple<Result>::value)
            (discardUnwritten<O>(0, result), ...);
        else
            discardResult<R>(result);
    }

    // One result's outputs by the count rules: 0 becomes 1, a negative count
    // writes nothing.
    template <class T>
    static void finish(int* nOut, velk::COSValue* out, T&& result) {
        if (*nOut == 0) *nOut = 1;
        if (*nOut < 1) {
            discardAll(result);
            return;
        }
        writeOutputs(*nOut, out, std::forward<T>(result));
    }

    template <class T>
    static void writeOutputs(int n, velk::COSValue* out, T&& result) {
        if constexpr (IsTuple<Result>::value) {
            std::uint64_t written = 0;
            try {
                ((static_cast<int>(O) < n
                      ? (Converter<std::tuple_element_t<O, Result>>::toSlot(out[O], std::get<O>(result)), ++written,
                         void())
                      : void()),
                 ...);
            } catch (...) {
                (discardOutput<O>(written, out), ...);
                (discardUnwritten<O>(written, result), ...);
                throw;
            }
            (discardUnwritten<O>(written, result), ...);
        } else {
            Converter<R>::toSlot(out[0], std::forward<T>(result));
        }
    }

    void call(int* nOut, velk::COSValue* out, velk::COSValue* in) {
        Held held(in);
        check(held);
        if constexpr (std::is_void_v<R>) {
            apply(held);
        } else if constexpr (refersToObject<R>) {
            // A reference result that may have no object (NoObject).
            using C = std::remove_cvref_t<R>;
            std::remove_reference_t<R>* object = nullptr;
            try {
                object = std::addressof(apply(held));
            } catch (NoObject const&) {
            }
            if (*nOut == 0) *nOut = 1;
            if (*nOut < 1) return;
            if (object)
                Converter<R>::toSlot(out[0], *object);
            else
                out[0].setArray(detail::conv::announce(nullptr, classIdOf<C>()));
        } else if constexpr (mayReferToArgument<std::remove_cv_t<R>>) {
            // One full-expression from the call to the last output written.
            finish(nOut, out, callWith(argument<A>(held.template at<I>())...));
        } else {
            finish(nOut, out, apply(held));
        }
    }

    // A template, so that only constructors instantiate it.
    template <int K = IsConstructor>
    void construct(int* nOut, velk::COSValue* out, velk::COSValue* in) {
        Held held(in);
        check(held);
        zxArray* const target = out[0].array();
        using C = typename ConstructedClass<Result>::type;
        // The host object made for the call, read before any object is made:
        // an output 0 that holds none, or one constructed already, fails
        // here, not after a factory has handed over an object that nothing
        // could own.
        [[maybe_unused]] void* const storage = detail::conv::constructionStorage(target, classIdOf<C>());
        if constexpr (IsNewOperator<F>::value) {
            C* object;
            bool onHeap = false;
            if (storage) {
                if constexpr (BindingTraits<C>::isValueClass)
                    object = ValueStorage<C>::construct(storage, argument<A>(held.template at<I>())...);
                else
                    object = ::new (storage) C(argument<A>(held.template at<I>())...);
            } else {
                object = F::allocate(argument<A>(held.template at<I>())...);
                onHeap = true;
            }
            try {
                bindConstructed<C>(object, target);
            } catch (...) {
                if (onHeap) delete object;
                throw;
            }
        } else if constexpr (isSharedPointer<Result>) {
            if (storage) detail::conv::refuseFactoryOverStorage(classIdOf<C>());
            Result const pointer = apply(held);
            bindConstructedShared(pointer, target);
        } else {
            static_assert(std::is_pointer_v<R> && isBound<std::remove_pointer_t<R>>,
                          "a factory constructor returns a pointer or a shared pointer of a bound class");
            if constexpr (BindingTraits<C>::isValueClass) {
                // The value goes where the instance keeps it: the factory's
                // object is moved into the storage and deleted.
                if (storage) {
                    auto* const made = apply(held);
                    if (!made) throwFailToConstructException(BindingTraits<C>::classIdText());
                    bindConstructed<C>(ValueStorage<C>::adopt(storage, made), target);
                    if (*nOut == 0) *nOut = 1;
                    return;
                }
            } else {
                if (storage) detail::conv::refuseFactoryOverStorage(classIdOf<C>());
            }
            C* const made = const_cast<C*>(apply(held));
            try {
                bindConstructed<C>(made, target);
            } catch (...) {
                // Bound to nothing: the object goes as its release would have taken it.
                detail::conv::discardUnannounced(toNative<C>(made), classIdOf<C>(), classIdOf<C>());
                throw;
            }
        }
        if (*nOut == 0) *nOut = 1;
    }

    [[no_unique_address]] F callable;
    bool objectFirst;
};

// The method object of a callable, its signature deduced.
template <class F, int IsConstructor = 0>
using MethodFor = MethodImpl<F, IsConstructor, SignatureOfT<F>>;

}  // namespace impl

namespace impl {
extern template class VELK_FACTORY_API MethodImpl<int (*)(), 0, int()>;
extern template class VELK_FACTORY_API MethodImpl<void (*)(), 0, void()>;
extern template class VELK_FACTORY_API MethodImpl<std::string (*)(), 0, std::string()>;
}  // namespace impl

}  // namespace velk::factory
