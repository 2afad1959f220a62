// The native diamond Z, A, B, C, D and the function that makes one by index.
#include "hierarchies/diamond.hpp"

#include <velk/factory/errors.hpp>

namespace {

// "<name> -> <who>::<letter>"; other must hold an object.
template <class Part>
std::string describe(char const* name, std::string const& who, Part const* other) {
    // Must come before other->letter is read; a null other raises null_self here.
    velk::factory::impl::validateSelfPointer(other);
    std::string text(name);
    text += " -> ";
    text += who;
    text += "::";
    // letter is a data member that each class declares anew, so Part picks it at compile time,
    // while who comes from a virtual call. On a D object, barA(other) with another D gives "barA
    // -> D::a", not "barA -> D::d".
    text += other->letter;
    return text;
}

}  // namespace

// Every class reports the class id it is bound under (diamond.hpp).
using velk::factory::BindingTraits;

Z* A::pureVirtual() { return this; }
std::string A::whoAmI() { return "A"; }
char const* A::getClassName() { return BindingTraits<A>::classIdText(); }
std::string A::buzz(A* other) { return describe("buzz", whoAmI(), other); }
std::string A::wasHidden() { return "I came from A"; }

std::string B::whoAmI() { return "B"; }
char const* B::getClassName() { return BindingTraits<B>::classIdText(); }
std::string B::barA(A* other) { return describe("barA", whoAmI(), other); }
std::string B::barB(B* other) { return describe("barB", whoAmI(), other); }

std::string C::whoAmI() { return "C"; }
char const* C::getClassName() { return BindingTraits<C>::classIdText(); }
std::string C::bazA(A* other) { return describe("bazA", whoAmI(), other); }
std::string C::bazB(B* other) { return describe("bazB", whoAmI(), other); }
std::string C::bazC(C* other) { return describe("bazC", whoAmI(), other); }

// D has to override this and getClassName itself: B and C each override them over the one shared
// A, which would leave D without a unique final version.
std::string D::whoAmI() { return "D"; }
char const* D::getClassName() { return BindingTraits<D>::classIdText(); }
std::string D::fooA(A* other) { return describe("fooA", whoAmI(), other); }
std::string D::fooB(B* other) { return describe("fooB", whoAmI(), other); }
std::string D::fooC(C* other) { return describe("fooC", whoAmI(), other); }
std::string D::fooD(D* other) { return describe("fooD", whoAmI(), other); }

// The caller owns the result. The conversion from D to A is unambiguous only because the
// inheritance is virtual.
A* makeDiamondObject(int index) {
    switch (index) {
        case 1: return new A;
        case 2: return new B;
        case 3: return new C;
        // Takes 4 as well as 0, negative and larger indexes, so the result is never null.
        default: return new D;
    }
}
