// The Boost-shared classes "SharedBase" and "SharedDerived" of the package
// "velk_factory".
#include "shared_ownership/shared_classes_impl.hpp"

#include "common/registrars.hpp"

namespace velk::factory::samples {
template class SharedBaseOf<BoostSample>;
template class SharedDerivedOf<BoostSample>;
}  // namespace velk::factory::samples

namespace velkFactorySharedTests {
using CosSharedBase = velk::factory::samples::BaseClassInfo<velk::factory::samples::BoostSample>;
using CosSharedDerived = velk::factory::samples::DerivedClassInfo<velk::factory::samples::BoostSample>;
}  // namespace velkFactorySharedTests

void registerSharedBase(velk::COSPackage* package) {
    package->addClass(new velkFactorySharedTests::CosSharedBase, nullptr, velk::factory::packageLoadFlags);
}
void registerSharedDerived(velk::COSPackage* package) {
    package->addClass(new velkFactorySharedTests::CosSharedDerived, nullptr, velk::factory::packageLoadFlags);
}
