// Must not compile: a std::pair result is one value the host cannot take,
// not two outputs.  The first error must point to std::tuple.
#include <velk/factory/factory.hpp>

#include <utility>

std::pair<int, double> minAndMean() { return {1, 2.5}; }

void addMinAndMean(velk::COSPackage* package) { velk::factory::addPackageFunction(package, "minAndMean", &minAndMean, ""); }
