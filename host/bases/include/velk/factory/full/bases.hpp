// The framework's base library: the link between a full::Wrappable that dies
// anywhere and the binding registry of the modules that bind objects.
#pragma once

#include <cstddef>
#include <functional>

namespace velk::factory::full {

class Wrappable;

// A module's registry operations, installed when it is loaded and withdrawn
// when it is unloaded.  Each installation is kept under its owner (an address
// of the module's own): the latest installation still there is the one in
// effect, so that a module that goes, in any order, leaves the operations of
// the modules that stay.  Installing again under the same owner replaces
// that owner's installation.
void installOperations(void const* owner, std::function<bool(Wrappable*)> retract,
                       std::function<bool(Wrappable const*)> contains);
void withdrawOperations(void const* owner) noexcept;

// Replace the retract or contains of the installation in effect (one without
// an owner is made when there is none).
void setRetract(std::function<bool(Wrappable*)> const& retract);
void setContains(std::function<bool(Wrappable const*)> const& contains);

// Called by ~Wrappable: detaches the object through the installed retract.
// False when none is installed.  Never throws.
bool retract(Wrappable* object) noexcept;
// Whether the object is bound, through the installed contains.
bool contains(Wrappable const* object);

// Host-side counter of retract calls.
std::size_t retractCallCount() noexcept;

// Host-side: the operations in effect (empty when none), so that a test that
// installs its own can put the module's back.
std::function<bool(Wrappable*)> installedRetract();
std::function<bool(Wrappable const*)> installedContains();

}  // namespace velk::factory::full
