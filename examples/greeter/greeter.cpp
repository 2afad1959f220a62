// examples/greeter/greeter.cpp: a class of one's own, bound in full.
#include "registrars.hpp"

#include <velk/factory/factory.hpp>

#include <cstdint>
#include <string>
#include <utility>

class Greeter {
public:
    explicit Greeter(std::string name) : name_(std::move(name)) { ++made_; }

    std::string greet(std::string const& who) const { return name_ + " greets " + who; }
    static std::uint64_t made() { return made_; }

    std::string getName() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

private:
    std::string name_;
    static inline std::uint64_t made_ = 0;
};

// The class id: the package's name, a dot, the class info's name.
VELK_FACTORY_BIND_CLASS(Greeter, "velk_factory.Greeter", velk::factory::StaticCastPolicy);

namespace {

using namespace velk::factory;

// The host instance owns its Greeter: its release deletes it.
class GreeterInfo : public HandleClassInfo<Greeter, 1> {
public:
    GreeterInfo() : HandleClassInfo<Greeter, 1>("Greeter", "Greets by name") {}

    void initializeClass(velk::COSClass* cls, velk::COSClient const*) override {
        ClassDefinition const def(cls);
        defineConstructor(def, impl::new_operator<Greeter, std::string>(), "name");
        defineMethod(def, "greet", &Greeter::greet, "who");
        defineMethod(def, "made", &Greeter::made);  // no object: a static method
        defineProperty(def, "name", &Greeter::getName, &Greeter::setName);
    }
};

}  // namespace

void registerGreeter(velk::COSPackage* package) { package->addClass(new GreeterInfo, nullptr, packageLoadFlags); }
