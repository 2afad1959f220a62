// The package functions of "velk_factory": "SomeTestMethod" (a registrar of
// the root namespace's order) and the bodies of "testPkgStuff" and
// "dumpReg", which the root namespace adds inline as its last two steps.
#include "package_functions.hpp"
#include "module_registrars.hpp"

#include <velk/factory/convert_numbers.hpp>
#include <velk/factory/convert_text.hpp>
#include <velk/factory/definition.hpp>
#include <velk/factory/registry.hpp>

#include <ut/ut.hpp>
#include <velk/cos.hpp>

#include <string>

namespace {
std::string someTestMethod() { return "correct answer"; }
}  // namespace

void registerSomeTestMethod(velk::COSPackage* package) {
    velk::factory::addPackageFunction(package, "SomeTestMethod", &someTestMethod, "");
}

void testPkgStuff() { utPrintf("%s", "success!"); }

void dumpReg() { velk::factory::basic::dumpRegistry(nullptr); }
