// Registration of host namespaces by dotted name.
//
// registerVelkNamespace makes sure that the namespace and every missing
// ancestor exist in the host, attaches the initializer to the new namespace
// (the host runs it when it fills the package) and answers the host's package
// for the name.  A namespace the host knows already gets no second namespace
// object: the initializer runs at once on its package.  An empty name
// registers nothing and answers null.  registerVelkPackage is the same
// operation under a second name.
#pragma once

#include <velk/factory/export.hpp>

#include <functional>
#include <string>

namespace velk {
class COSPackage;
}

namespace velk::factory {

VELK_FACTORY_API velk::COSPackage* registerVelkNamespace(std::string const& name,
                                                       std::function<void(velk::COSPackage*)> initializer);
VELK_FACTORY_API velk::COSPackage* registerVelkPackage(std::string const& name,
                                                     std::function<void(velk::COSPackage*)> initializer);

}  // namespace velk::factory
