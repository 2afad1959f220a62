// The entry points of the guide's example module (libvelk_greeter.so): the
// package "velk_factory" with the class Greeter and the function countAndSum.  velk-host loads it with
// --module; the host calls the same entry points as for libvelk_factory.so.
#include "registrars.hpp"

#include <velk/factory/export.hpp>
#include <velk/factory/per_vvm.hpp>

#include <velk/cos.hpp>

namespace {

class GreeterPackage : public velk::COSNamespaceInfo {
public:
    char const* getName() const override { return "velk_factory"; }
    void initializeNamespace(velk::COSPackage* package) override {
        registerGreeter(package);
        registerStats(package);
    }
};

// Registered in this VVM: the package is added once per VVM.
using Registered = velk::factory::detail::PerVvmRecord<GreeterPackage, bool>;

}  // namespace

extern "C" VELK_FACTORY_API void VPInitialize_velk_factory() {
    if (Registered::find()) return;
    velk::COSPackage::addNamespace(new GreeterPackage);
    Registered::insert(new bool(true));
}

extern "C" VELK_FACTORY_API void VPTerminate_velk_factory() {
    if (Registered::erase()) velk::COSPackage::removeNamespace(velk::internal::makeInterned("velk_factory"));
}
