// Must not compile: Thermostat crosses the host boundary (an argument of a
// bound class's method, FORM picks the form: the class itself or a holder of
// it) but has no binding.  The first error must tell the author what to write
// (compile_fail.cmake checks it).
#include <velk/factory/factory.hpp>

#include <memory>
#include <optional>
#include <vector>

class Thermostat {
public:
    double target() const { return 20; }
};

#if FORM == 1
using Given = Thermostat const&;
#elif FORM == 2
using Given = std::vector<Thermostat*> const&;
#elif FORM == 3
using Given = std::unique_ptr<Thermostat>;
#elif FORM == 4
using Given = std::optional<std::vector<Thermostat>>;
#endif

class Room {
public:
    void fit(Given thermostat) {}
};

VELK_FACTORY_BIND_CLASS(Room, "velk_factory.Room", velk::factory::StaticCastPolicy);

void defineRoom(velk::factory::ClassDefinition const& def) { velk::factory::defineMethod(def, "fit", &Room::fit); }
