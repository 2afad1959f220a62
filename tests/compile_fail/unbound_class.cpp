// Must not compile: Thermostat crosses the host boundary (an argument of a
// bound class's method) but has no binding.  The first error must tell the
// author what to write (compile_fail.cmake checks it).
#include <velk/factory/factory.hpp>

class Thermostat {
public:
    double target() const { return 20; }
};

class Room {
public:
    void fit(Thermostat const& thermostat) { target_ = thermostat.target(); }

private:
    double target_ = 0;
};

VELK_FACTORY_BIND_CLASS(Room, "velk_factory.Room", velk::factory::StaticCastPolicy);

void defineRoom(velk::factory::ClassDefinition const& def) { velk::factory::defineMethod(def, "fit", &Room::fit); }
