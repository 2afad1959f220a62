// What the module registers: its forty classes in the fixed order of the
// root namespace's registrars (RootNamespace::initializeNamespace in
// module/src/entry.cpp), and its package functions.  Sweeps over every
// registered class check what the host lists against these, so a class that
// stops registering (or registers twice) fails them.
//
// The order is fixed for the classes added to the package "velk_factory"
// itself.  The tester is a top-level class, and the classes of the nested
// namespaces are added when the host fills each namespace, which the host
// decides: their place in the host's listing is not the module's.
#pragma once

#include <velk_host/runtime.hpp>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace host_test {

struct RegisteredClass {
    std::string_view id;
    int registrar;  // its registrar's place in the fixed order
};

inline constexpr RegisteredClass kRegisteredClasses[] = {
    {"velk_factory.BasicTypes", 1},
    {"velk_factory.Person", 1},
    {"velk_factory.BinaryGraphNode", 2},
    {"velk_factory.TreeNodeBase", 2},
    {"velk_factory.TreeNodeDerived", 2},
    {"velk_factory.Item", 3},
    {"velk_factory.Container", 3},
    {"VelkFactoryBuiltInTester", 4},
    {"velk_factory.Ctor", 5},
    {"velk_factory.Sauce", 6},
    {"velk_factory.Pasta", 6},
    {"velk_factory.Alfredo", 6},
    {"velk_factory.Marinara", 6},
    {"velk_factory.Z", 7},
    {"velk_factory.A", 7},
    {"velk_factory.B", 7},
    {"velk_factory.C", 7},
    {"velk_factory.D", 7},
    {"velk_factory.P1.C1", 9},
    {"velk_factory.P1.P2.C2", 9},
    {"velk_factory.P3.C3", 9},
    {"velk_factory.NP1.NP2.N1", 10},
    {"velk_factory.NP1.N2", 10},
    {"velk_factory.NP1.NP2.N3", 10},
    {"velk_factory.Prop", 11},
    {"velk_factory.Signatures1", 12},
    {"velk_factory.Signatures2", 13},
    {"velk_factory.BasicA", 14},
    {"velk_factory.BasicB", 14},
    {"velk_factory.BasicTree", 14},
    {"velk_factory.Week", 15},
    {"velk_factory.Adder", 16},
    {"velk_factory.VFDT", 17},
    {"velk_factory.VFVT", 17},
    {"velk_factory.VectorStringIO", 18},
    {"velk_factory.SharedBase", 19},
    {"velk_factory.SharedDerived", 20},
    {"velk_factory.StdSharedBase", 21},
    {"velk_factory.StdSharedDerived", 22},
    {"velk_factory.CppClass", 23},
};

// Whether the class is one the package "velk_factory" holds itself (not the
// top-level tester, not one of a nested namespace): those the host lists in
// the order of the table.
constexpr bool inThePackageItself(std::string_view id) {
    constexpr std::string_view package = "velk_factory.";
    return id.starts_with(package) && id.find('.', package.size()) == std::string_view::npos;
}

struct RegisteredFunction {
    std::string_view package;
    std::string_view name;
};

// The package functions, in the order they are added.
inline constexpr RegisteredFunction kRegisteredFunctions[] = {
    {"velk_factory", "SomeTestMethod"},
    {"velk_factory", "testPkgStuff"},
    {"velk_factory", "dumpReg"},
};

// What differs between the classes and functions the host lists and the
// tables: the empty text when nothing does.
inline std::string registrationMismatch(velk_host::Runtime::Registered const& registered) {
    std::vector<std::string> listed, expected;
    for (auto const& c : registered.classes) listed.push_back(c.id);
    for (RegisteredClass const& row : kRegisteredClasses) expected.emplace_back(row.id);
    std::string text;
    auto const note = [&](char const* what, std::string const& name) { text += std::string(what) + " " + name + "; "; };
    for (std::string const& id : expected)
        if (std::count(listed.begin(), listed.end(), id) != 1) note("not listed once:", id);
    for (std::string const& id : listed)
        if (std::find(expected.begin(), expected.end(), id) == expected.end()) note("not in the table:", id);
    auto const packageOnly = [](std::vector<std::string> ids) {
        std::erase_if(ids, [](std::string const& id) { return !inThePackageItself(id); });
        return ids;
    };
    if (text.empty() && packageOnly(listed) != packageOnly(expected)) text += "the package's classes out of order; ";
    std::vector<std::string> functions, expectedFunctions;
    for (auto const& f : registered.functions) functions.push_back(f.package + " " + f.function->getName());
    for (RegisteredFunction const& f : kRegisteredFunctions)
        expectedFunctions.push_back(std::string(f.package) + " " + std::string(f.name));
    if (functions != expectedFunctions) text += "other package functions, or in another order; ";
    return text;
}

}  // namespace host_test
