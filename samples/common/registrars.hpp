// The registrars that the root namespace "velk_factory" calls, in its fixed
// order (see RootNamespace::initializeNamespace in entry.cpp).  Each takes the
// package it fills (unless said otherwise), returns nothing and lets host
// exceptions pass.
#pragma once

namespace velk {
class COSPackage;
}

void registerBasicTypesAndPerson(velk::COSPackage* package);   //  1 "BasicTypes", "Person"
void registerGraphAndTreeNodes(velk::COSPackage* package);     //  2 "BinaryGraphNode", "TreeNodeBase", "TreeNodeDerived"
void registerItemAndContainer(velk::COSPackage* package);      //  3 "Item", "Container"
void registerVelkFactoryBuiltInTester(velk::COSPackage* package);  //  4 top-level "VelkFactoryBuiltInTester" (ignores the package)
void registerCtor(velk::COSPackage* package);                  //  5 "Ctor"
void registerSauceHierarchy(velk::COSPackage* package);        //  6 "Sauce", "Pasta", "Alfredo", "Marinara"
void registerDiamondHierarchy(velk::COSPackage* package);      //  7 "Z", "A", "B", "C", "D"
void registerSomeTestMethod(velk::COSPackage* package);        //  8 package function "SomeTestMethod"
void registerP1AndP3Namespaces(velk::COSPackage* package);     //  9 top-level namespaces "velk_factory.P1", "velk_factory.P3"
void initNestedNamespaces();                                   // 10 "velk_factory.NP1", "velk_factory.NP1.NP2" (no package)
void registerProp(velk::COSPackage* package);                  // 11 "Prop"
void registerSignatures1(velk::COSPackage* package);           // 12 "Signatures1"
void registerSignatures2(velk::COSPackage* package);           // 13 "Signatures2"
void registerBasicClasses(velk::COSPackage* package);          // 14 "BasicA", "BasicB", "BasicTree"
void registerWeek(velk::COSPackage* package);                  // 15 "Week"
void registerAdder(velk::COSPackage* package);                 // 16 "Adder"
void registerVFDTAndVFVT(velk::COSPackage* package);           // 17 "VFDT", "VFVT"
void registerVectorStringIO(velk::COSPackage* package);        // 18 "VectorStringIO"
void registerSharedBase(velk::COSPackage* package);            // 19 "SharedBase"
void registerSharedDerived(velk::COSPackage* package);         // 20 "SharedDerived"
void registerStdSharedBase(velk::COSPackage* package);         // 21 "StdSharedBase"
void registerStdSharedDerived(velk::COSPackage* package);      // 22 "StdSharedDerived"
void registerCppClass(velk::COSPackage* package);              // 23 "CppClass"
// 24: velk::factory::detail::initStringDataTypes() (the string data types)
// 25, 26: the package functions "testPkgStuff" and "dumpReg", added inline
