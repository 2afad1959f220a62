// examples/greeter/stats.cpp: several outputs, and a numeric array.
#include "registrars.hpp"

#include <velk/factory/factory.hpp>

#include <zx/zx_array.hpp>

#include <cstdint>
#include <tuple>

namespace {

// A std::tuple is one output per element; a numeric array comes as the host
// array itself (zxArrayProxy, host type "any"), read in place.
std::tuple<std::uint64_t, double> countAndSum(velk::factory::zxArrayProxy const& values) {
    zxArray const* array = values();
    if (!array || zxGetClassID(array) != zxDOUBLE_CLASS) return {0, 0.0};
    std::uint64_t const count = velk::factory::countArrayElements(array);
    double const* element = static_cast<double const*>(array->data);  // column-major
    double sum = 0;
    for (std::uint64_t i = 0; i < count; ++i) sum += element[i];
    return {count, sum};
}

}  // namespace

void registerStats(velk::COSPackage* package) {
    velk::factory::addPackageFunction(package, "countAndSum", &countAndSum, "The count and the sum of doubles");
}
