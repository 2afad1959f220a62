// Callable traits shared by the method objects and the property accessors.
//
//   SignatureOfT<F>       the function type a callable is invoked through:
//                         R(A...) for function pointers (noexcept too),
//                         std::function and function objects with one call
//                         operator (lambdas); R(C*, A...) for a member function
//                         of C (R(C const*, A...) for a const one), with every
//                         const, & and noexcept form.  Callables with a
//                         templated call operator have none (name it).
//   MemberClassOfT<F>     C for a member function pointer of C.
//   isMemberCallable<F>   whether F is a member function pointer.
#pragma once

#include <functional>
#include <type_traits>

namespace velk::factory::impl {

template <class F, class = void>
struct SignatureOf;  // no signature: name it (defineMethodAs<Sig>)

template <class R, class... A>
struct SignatureOf<R (*)(A...)> {
    using type = R(A...);
};
template <class R, class... A>
struct SignatureOf<R (*)(A...) noexcept> {
    using type = R(A...);
};

template <class M>
struct MemberSignature;
#define VELK_FACTORY_MEMBER_SIGNATURE(cv, ref, nx)        \
    template <class R, class C, class... A>               \
    struct MemberSignature<R (C::*)(A...) cv ref nx> {    \
        using type = R(C cv*, A...);                      \
        using Class = C;                                  \
    };
VELK_FACTORY_MEMBER_SIGNATURE(, , )
VELK_FACTORY_MEMBER_SIGNATURE(const, , )
VELK_FACTORY_MEMBER_SIGNATURE(, , noexcept)
VELK_FACTORY_MEMBER_SIGNATURE(const, , noexcept)
VELK_FACTORY_MEMBER_SIGNATURE(, &, )
VELK_FACTORY_MEMBER_SIGNATURE(const, &, )
VELK_FACTORY_MEMBER_SIGNATURE(, &, noexcept)
VELK_FACTORY_MEMBER_SIGNATURE(const, &, noexcept)
#undef VELK_FACTORY_MEMBER_SIGNATURE

template <class M>
    requires std::is_member_function_pointer_v<M>
struct SignatureOf<M> {
    using type = typename MemberSignature<M>::type;
};

template <class R, class... A>
struct SignatureOf<std::function<R(A...)>> {
    using type = R(A...);
};

// A function object with one call operator (a lambda): the operator's
// signature without its object.
template <class Sig>
struct WithoutObject;
template <class R, class Object, class... A>
struct WithoutObject<R(Object, A...)> {
    using type = R(A...);
};

template <class F>
    requires(std::is_class_v<F> && requires { &F::operator(); })
struct SignatureOf<F> {
    using type = typename WithoutObject<typename MemberSignature<decltype(&F::operator())>::type>::type;
};

template <class F>
using SignatureOfT = typename SignatureOf<F>::type;

template <class F>
inline constexpr bool isMemberCallable = std::is_member_function_pointer_v<F>;

template <class F>
using MemberClassOfT = typename MemberSignature<F>::Class;

}  // namespace velk::factory::impl
