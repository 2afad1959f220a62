// The registrars of the sample areas, which the root namespace "velk_factory"
// calls (the order is stated once, in RootNamespace::initializeNamespace,
// module/src/entry.cpp).  Each takes the package it fills (unless said
// otherwise), returns nothing and lets host exceptions pass.
#pragma once

namespace velk {
class COSPackage;
}

void registerBasicTypesAndPerson(velk::COSPackage* package);       // values_strings_containers
void registerGraphAndTreeNodes(velk::COSPackage* package);         // graph_tree_enum_prop
void registerItemAndContainer(velk::COSPackage* package);          // values_strings_containers
void registerVelkFactoryBuiltInTester(velk::COSPackage* package);  // builtin_types (ignores the package)
void registerCtor(velk::COSPackage* package);                      // signatures_ctor
void registerSauceHierarchy(velk::COSPackage* package);            // hierarchies
void registerDiamondHierarchy(velk::COSPackage* package);          // hierarchies
void registerProp(velk::COSPackage* package);                      // graph_tree_enum_prop
void registerSignatures1(velk::COSPackage* package);               // signature_matrix
void registerSignatures2(velk::COSPackage* package);               // signatures_ctor
void registerBasicClasses(velk::COSPackage* package);              // basic_binding
void registerWeek(velk::COSPackage* package);                      // graph_tree_enum_prop
void registerVFDTAndVFVT(velk::COSPackage* package);               // values_strings_containers
void registerVectorStringIO(velk::COSPackage* package);            // values_strings_containers
void registerSharedBase(velk::COSPackage* package);                // shared_ownership
void registerSharedDerived(velk::COSPackage* package);             // shared_ownership
void registerStdSharedBase(velk::COSPackage* package);             // shared_ownership
void registerStdSharedDerived(velk::COSPackage* package);          // shared_ownership
