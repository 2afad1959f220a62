// Must not compile: Thermostat and Dial are bound, but the form they cross in
// is a holder that has no conversion (HOLDER picks the form), as a result, a
// parameter or a factory constructor's result (USE picks the place).  The
// first error must list the forms of a bound class, not ask for a binding
// that is there nor name a trait of the framework.
#include <velk/factory/factory.hpp>

#include <memory>
#include <optional>
#include <vector>

class Thermostat {
public:
    double target() const { return 20; }
};

VELK_FACTORY_BIND_CLASS(Thermostat, "velk_factory.Thermostat", velk::factory::StaticCastPolicy);

class Dial : public velk::factory::full::StdShareable {};

VELK_FACTORY_BIND_CLASS(Dial, "velk_factory.Dial", velk::factory::StaticCastPolicy);

#if HOLDER == 1
using Holder = std::vector<Thermostat>;
#elif HOLDER == 2
using Holder = std::unique_ptr<Thermostat>;
#elif HOLDER == 3
using Holder = std::optional<Thermostat>;
#elif HOLDER == 4
using Holder = std::vector<Thermostat const*>;
#elif HOLDER == 5
using Holder = std::shared_ptr<Dial const>;
#endif

#if USE == 1
Holder thermostats();

void addThermostats(velk::COSPackage* package) {
    velk::factory::addPackageFunction(package, "thermostats", &thermostats, "");
}
#elif USE == 2
void fitAll(Holder const& thermostats);

void addFitAll(velk::COSPackage* package) { velk::factory::addPackageFunction(package, "fitAll", &fitAll, ""); }
#elif USE == 3
Holder makeThermostat(double target);

void defineThermostat(velk::factory::ClassDefinition const& def) {
    velk::factory::defineConstructor(def, &makeThermostat, "target");
}
#endif
