// Must not compile: Thermostat is bound, but the form it crosses in is a
// holder that has no conversion (HOLDER picks the form).  The first error
// must list the forms of a bound class, not ask for a binding that is there.
#include <velk/factory/factory.hpp>

#include <memory>
#include <optional>
#include <vector>

class Thermostat {
public:
    double target() const { return 20; }
};

VELK_FACTORY_BIND_CLASS(Thermostat, "velk_factory.Thermostat", velk::factory::StaticCastPolicy);

#if HOLDER == 1
using Holder = std::vector<Thermostat>;
#elif HOLDER == 2
using Holder = std::unique_ptr<Thermostat>;
#elif HOLDER == 3
using Holder = std::optional<Thermostat>;
#endif

Holder thermostats();

void addThermostats(velk::COSPackage* package) {
    velk::factory::addPackageFunction(package, "thermostats", &thermostats, "");
}
