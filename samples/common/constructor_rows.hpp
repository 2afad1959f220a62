// Rows of constructors that differ only in how many arguments of one type
// they take (Adder's 0 to 20 ints, Ctor's 1 to 10 doubles).
#pragma once

#include <velk/factory/definition.hpp>
#include <velk/factory/method_impl.hpp>

#include <cstddef>
#include <utility>

namespace constructor_rows {

template <std::size_t, class T>
using Repeat = T;

// The constructor of C taking sizeof...(I) arguments of type A.
template <class C, class A, std::size_t... I>
void defineConstructorOf(velk::factory::ClassDefinition const& def, std::index_sequence<I...>) {
    velk::factory::defineConstructor(def, velk::factory::impl::new_operator<C, Repeat<I, A>...>());
}

}  // namespace constructor_rows

// Declares the constructors of C taking First, First + 1, ..., Last arguments
// of type A (impl::new_operator<C, A, ..., A>), in increasing arity.
template <class C, class A, std::size_t First, std::size_t Last>
void defineConstructorRow(velk::factory::ClassDefinition const& def) {
    static_assert(First <= Last);
    [&]<std::size_t... N>(std::index_sequence<N...>) {
        (constructor_rows::defineConstructorOf<C, A>(def, std::make_index_sequence<First + N>()), ...);
    }(std::make_index_sequence<Last - First + 1>());
}
