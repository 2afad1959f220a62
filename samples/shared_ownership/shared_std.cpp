// The standard-shared classes "StdSharedBase" and "StdSharedDerived" of the
// package "velk_factory".
#include "shared_ownership/shared_classes_impl.hpp"

#include "common/registrars.hpp"

namespace velk::factory::samples {
template class SharedBaseOf<StdSample>;
template class SharedDerivedOf<StdSample>;
}  // namespace velk::factory::samples

namespace velkFactoryStdSharedTests {
using CosStdSharedBase = velk::factory::samples::BaseClassInfo<velk::factory::samples::StdSample>;
using CosStdSharedDerived = velk::factory::samples::DerivedClassInfo<velk::factory::samples::StdSample>;
}  // namespace velkFactoryStdSharedTests

void registerStdSharedBase(velk::COSPackage* package) {
    package->addClass(new velkFactoryStdSharedTests::CosStdSharedBase, nullptr, velk::factory::packageLoadFlags);
}
void registerStdSharedDerived(velk::COSPackage* package) {
    package->addClass(new velkFactoryStdSharedTests::CosStdSharedDerived, nullptr, velk::factory::packageLoadFlags);
}
