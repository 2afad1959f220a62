// full::Wrappable.
#include <velk/factory/wrappable.hpp>

#include <velk/factory/full/bases.hpp>

namespace velk::factory::full {

// Derived parts are already destroyed when the binding is retracted here.
Wrappable::~Wrappable() { full::retract(this); }

}  // namespace velk::factory::full
