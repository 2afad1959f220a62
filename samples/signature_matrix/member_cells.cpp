// The member cells of Signatures1: member and const member functions with a
// result and without.  Input 0 is the object.
#include "signature_matrix/cells.hpp"

#include <velk/factory/definition.hpp>

namespace signature_matrix {

using namespace velk::factory;

void defineMemberCells(ClassDefinition const& def) {
    defineRow<0, 20>(def, "method", [](auto const& d, String const& name, auto cell) {
        defineMethod(d, name, decltype(cell)::method);
    });
    defineRow<0, 20>(def, "constMethod", [](auto const& d, String const& name, auto cell) {
        defineMethod(d, name, decltype(cell)::constMethod);
    });
    defineRow<0, 20>(def, "voidMethod", [](auto const& d, String const& name, auto cell) {
        defineMethod(d, name, decltype(cell)::voidMethod);
    });
    defineRow<0, 20>(def, "constVoidMethod", [](auto const& d, String const& name, auto cell) {
        defineMethod(d, name, decltype(cell)::constVoidMethod);
    });
}

}  // namespace signature_matrix
