// The framework's base library: the link between a full::Wrappable that dies
// anywhere and the binding registry of the module that bound it.
#pragma once

#include <cstddef>
#include <functional>

namespace velk::factory::full {

class Wrappable;

// Installs the registry's operations (called once at module load).
void setRetract(std::function<bool(Wrappable*)> const& retract);
void setContains(std::function<bool(Wrappable const*)> const& contains);

// Called by ~Wrappable: detaches the object through the installed retract.
// False when none is installed.  Never throws.
bool retract(Wrappable* object) noexcept;
// Whether the object is bound, through the installed contains.
bool contains(Wrappable const* object);

// Host-side counter of retract calls.
std::size_t retractCallCount() noexcept;

// Host-side: the installed operations (empty when none), so that a test that
// installs its own can put the module's back.
std::function<bool(Wrappable*)> installedRetract();
std::function<bool(Wrappable const*)> installedContains();

}  // namespace velk::factory::full
