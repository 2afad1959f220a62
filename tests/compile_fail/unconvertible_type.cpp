// Must not compile: a standard type that no converter family converts (FORM
// picks it) as a parameter of a package function.  factory.hpp includes
// every family, so the first error must say that the type has no conversion
// and name the forms that convert, not ask for a binding or a header.
#include <velk/factory/factory.hpp>

#include <map>
#include <optional>
#include <string>
#include <vector>

#if FORM == 1
using Parameter = std::vector<double>;
#elif FORM == 2
using Parameter = std::vector<double>&;
#elif FORM == 3
using Parameter = std::map<std::string, double> const&;
#elif FORM == 4
using Parameter = std::optional<int>;
#endif

double total(Parameter values);

void addTotal(velk::COSPackage* package) { velk::factory::addPackageFunction(package, "total", &total, ""); }
