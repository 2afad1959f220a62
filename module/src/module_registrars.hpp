// The registrars of the module's own sources, which the root namespace
// "velk_factory" calls beside those of the samples (samples/common/
// registrars.hpp; the order is in RootNamespace::initializeNamespace,
// entry.cpp).  Each takes the package it fills (unless said otherwise),
// returns nothing and lets host exceptions pass.
#pragma once

namespace velk {
class COSPackage;
}

void registerSomeTestMethod(velk::COSPackage* package);     // package_functions.cpp
void registerP1AndP3Namespaces(velk::COSPackage* package);  // namespaces.cpp
void initNestedNamespaces();                                // nested_namespaces.cpp (no package)
void registerAdder(velk::COSPackage* package);              // adder.cpp
void registerCppClass(velk::COSPackage* package);           // cpp_class.cpp
