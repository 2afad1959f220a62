// The cells of Signatures1 on free functions: the static methods with a
// result and without, and the adapted methods, which take the object first.
#include "signature_matrix/cells.hpp"

#include <velk/factory/definition.hpp>

namespace signature_matrix {

using namespace velk::factory;

void defineStaticCells(ClassDefinition const& def) {
    defineRow<0, 20>(def, "staticMethod", [](auto const& d, String const& name, auto cell) {
        defineMethod(d, name, &decltype(cell)::staticMethod);
    });
    defineRow<0, 20>(def, "staticVoidMethod", [](auto const& d, String const& name, auto cell) {
        defineMethod(d, name, &decltype(cell)::staticVoidMethod);
    });
}

// Instance methods: input 0 is the object.
void defineAdaptedCells(ClassDefinition const& def) {
    defineRow<0, 19>(def, "adaptedMethod", [](auto const& d, String const& name, auto cell) {
        defineMethod(d, name, &decltype(cell)::adaptedMethod, forceMembership, "");
    });
}

}  // namespace signature_matrix
