// full::Wrappable: the base of native objects that the host may hold.
//
// Its destructor detaches the object from the binding registry (through the
// framework's base library, full::retract), in whatever module the object
// dies.  Objects shared through shared pointers derive from full::Shareable
// or full::StdShareable instead (shareable.hpp), which keep the Wrappable
// part at the object's address.
#pragma once

#include <velk/factory/export.hpp>

namespace velk::factory::full {

class VELK_FACTORY_API Wrappable {
public:
    Wrappable() noexcept = default;
    // A copy is a new object: it has no binding of its own yet.
    Wrappable(Wrappable const&) noexcept {}
    Wrappable& operator=(Wrappable const&) noexcept { return *this; }
    // Detaches the object from its host object (full::retract); never throws.
    virtual ~Wrappable();
};

}  // namespace velk::factory::full
