// The cell table of Signatures1, shared by the units that declare its cells.
//
// A row of the table is one family of cells: the stem of its host names, the
// range of K (the number of double inputs) and how a cell of K doubles is
// declared with the framework's definition API from the callables of
// Cell<K>.  The rows, in the order of the table:
//
//   constructor1..20, nullaryFactoryConstructor, factoryConstructor0..19  (signatures1.cpp)
//   staticMethod0..20, staticVoidMethod0..20                              (free_cells.cpp)
//   method0..20, constMethod0..20, voidMethod0..20, constVoidMethod0..20  (member_cells.cpp)
//   adaptedMethod0..19                                                    (free_cells.cpp)
//
// The units compile apart, so that the matrix does not set the module's
// build time.
#pragma once

#include "signature_matrix/signatures1.hpp"

#include <velk/factory/binding.hpp>
#include <velk/factory/convert_numbers.hpp>
#include <velk/factory/convert_objects.hpp>
#include <velk/factory/convert_text.hpp>
#include <velk/factory/definition.hpp>
#include <velk/factory/method_impl.hpp>

#include <cstddef>
#include <string>
#include <utility>

VELK_FACTORY_BIND_CLASS(Signatures1, "velk_factory.Signatures1",
                        velk::factory::TypedDynamicCastCppManagedPolicy<velk::factory::full::Wrappable>);

namespace signature_matrix {

template <std::size_t>
using Double = double;

// The native callables of the cells of K doubles.
template <class Inputs>
struct CellOf;
template <std::size_t... I>
struct CellOf<std::index_sequence<I...>> {
    static constexpr double k = static_cast<double>(sizeof...(I));

    using Constructor = velk::factory::impl::new_operator<Signatures1, Double<I>...>;
    // A factory ignores its inputs, the text included.
    static Signatures1* factoryConstructor(char*, Double<I>...) { return new Signatures1(); }
    static double staticMethod(Double<I>...) { return k; }
    static void staticVoidMethod(Double<I>...) {}
    static double adaptedMethod(Signatures1*, Double<I>...) { return k; }
    static constexpr auto method = &Signatures1::method<Double<I>...>;
    static constexpr auto constMethod = &Signatures1::constMethod<Double<I>...>;
    static constexpr auto voidMethod = &Signatures1::voidMethod<Double<I>...>;
    static constexpr auto constVoidMethod = &Signatures1::constVoidMethod<Double<I>...>;
};
template <std::size_t K>
using Cell = CellOf<std::make_index_sequence<K>>;

// Declares one cell: its name and the class being defined.
using DeclareCell = void (*)(velk::factory::ClassDefinition const& def, velk::factory::String const& name);

// Declares the cells of one row in order, cell i named "stem" followed by
// first + i in decimal (the loop and the names are compiled once).
void defineCells(velk::factory::ClassDefinition const& def, char const* stem, std::size_t first,
                 DeclareCell const* cells, std::size_t count);

template <class Declare, std::size_t K>
void declareCell(velk::factory::ClassDefinition const& def, velk::factory::String const& name) {
    Declare()(def, name, Cell<K>());
}

// Declares one row of the table: the cells of K = First .. Last, each by
// declare(def, name, Cell<K>()), where declare is a lambda without captures.
template <std::size_t First, std::size_t Last, class Declare>
void defineRow(velk::factory::ClassDefinition const& def, char const* stem, Declare) {
    [&]<std::size_t... N>(std::index_sequence<N...>) {
        static constexpr DeclareCell cells[] = {&declareCell<Declare, First + N>...};
        defineCells(def, stem, First, cells, sizeof...(N));
    }(std::make_index_sequence<Last - First + 1>());
}

// The families of each unit, in the order of the table.
void defineConstructorCells(velk::factory::ClassDefinition const& def);
void defineStaticCells(velk::factory::ClassDefinition const& def);
void defineMemberCells(velk::factory::ClassDefinition const& def);
void defineAdaptedCells(velk::factory::ClassDefinition const& def);

}  // namespace signature_matrix
