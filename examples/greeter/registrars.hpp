// The example module's registrars (the module's own are in
// samples/common/registrars.hpp).
#pragma once

namespace velk {
class COSPackage;
}

void registerGreeter(velk::COSPackage* package);  // "Greeter"
void registerStats(velk::COSPackage* package);    // package function "countAndSum"
