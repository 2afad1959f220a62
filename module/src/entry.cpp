// The module's entry points and its root namespace "velk_factory".
//
// The host calls VPInitialize_velk_factory once or more per VVM; the first
// call in a VVM stores a one-byte marker in the per-VVM storage and hands the
// root namespace to the host, later calls return at once.  When the host
// fills the package, the root namespace runs the registrars in a fixed order.
// VPTerminate_velk_factory removes the namespace again, only when this VVM
// registered it.
#include "common/registrars.hpp"
#include "module_registrars.hpp"
#include "package_functions.hpp"

#include <velk/factory/data_types.hpp>
#include <velk/factory/definition.hpp>
#include <velk/factory/method_impl.hpp>
#include <velk/factory/per_vvm.hpp>

#include <velk/cos.hpp>

// The key type of the start-up marker in the per-VVM storage.
template <class T>
struct PerVVMInitialization {};

class RootNamespace : public velk::COSNamespaceInfo {
public:
    RootNamespace() noexcept = default;
    ~RootNamespace() override = default;

    char const* getName() const override { return "velk_factory"; }
    void initializeNamespace(velk::COSPackage* package) override;
};

namespace {
// The one-byte start-up marker of the current VVM; its id is fetched once per
// process.
using Marker = velk::factory::detail::PerVvmRecord<PerVVMInitialization<RootNamespace>, unsigned char>;
}  // namespace

void RootNamespace::initializeNamespace(velk::COSPackage* package) {
    // The fixed order, and what each step registers.
    registerBasicTypesAndPerson(package);  // 1 "BasicTypes", "Person"
    registerGraphAndTreeNodes(package);  // 2 "BinaryGraphNode", "TreeNodeBase", "TreeNodeDerived"
    registerItemAndContainer(package);  // 3 "Item", "Container"
    registerVelkFactoryBuiltInTester(package);  // 4 top-level "VelkFactoryBuiltInTester"
    registerCtor(package);  // 5 "Ctor"
    registerSauceHierarchy(package);  // 6 "Sauce", "Pasta", "Alfredo", "Marinara"
    registerDiamondHierarchy(package);  // 7 "Z", "A", "B", "C", "D"
    registerSomeTestMethod(package);  // 8 package function "SomeTestMethod"
    registerP1AndP3Namespaces(package);  // 9 top-level namespaces "velk_factory.P1", "velk_factory.P3"
    initNestedNamespaces();  // 10 "velk_factory.NP1", "velk_factory.NP1.NP2"
    registerProp(package);  // 11 "Prop"
    registerSignatures1(package);  // 12 "Signatures1"
    registerSignatures2(package);  // 13 "Signatures2"
    registerBasicClasses(package);  // 14 "BasicA", "BasicB", "BasicTree"
    registerWeek(package);  // 15 "Week"
    registerAdder(package);  // 16 "Adder"
    registerVFDTAndVFVT(package);  // 17 "VFDT", "VFVT"
    registerVectorStringIO(package);  // 18 "VectorStringIO"
    registerSharedBase(package);  // 19 "SharedBase"
    registerSharedDerived(package);  // 20 "SharedDerived"
    registerStdSharedBase(package);  // 21 "StdSharedBase"
    registerStdSharedDerived(package);  // 22 "StdSharedDerived"
    registerCppClass(package);  // 23 "CppClass"
    velk::factory::detail::initStringDataTypes();  // 24 the string data types
    velk::factory::addPackageFunction(package, "testPkgStuff", &testPkgStuff, "");  // 25
    velk::factory::addPackageFunction(package, "dumpReg", &dumpReg, "");  // 26
}

extern "C" VELK_FACTORY_API void VPInitialize_velk_factory() {
    if (Marker::find())
        return;  // already registered in this VVM

    Marker::insert(new unsigned char(1));  // the storage frees it with its deleter
    try {
        velk::COSPackage::addNamespace(new RootNamespace);
    } catch (...) {
        // The package is not registered: the marker must not claim it is, or a
        // repeated initialization would return at once and never register.
        Marker::erase();
        throw;
    }
}

extern "C" VELK_FACTORY_API void VPTerminate_velk_factory() {
    if (Marker::erase())
        velk::COSPackage::removeNamespace(velk::internal::makeInterned("velk_factory"));
}
