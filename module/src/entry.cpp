// The module's entry points and its root namespace "velk_factory".
//
// The host calls VPInitialize_velk_factory once or more per VVM; the first
// call in a VVM stores a one-byte marker in the per-VVM storage and hands the
// root namespace to the host, later calls return at once.  When the host
// fills the package, the root namespace runs the registrars in a fixed order.
// VPTerminate_velk_factory removes the namespace again, only when this VVM
// registered it.
#include "package_functions.hpp"
#include "common/registrars.hpp"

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
    // The fixed order.
    registerBasicTypesAndPerson(package);  // 1
    registerGraphAndTreeNodes(package);  // 2
    registerItemAndContainer(package);  // 3
    registerVelkFactoryBuiltInTester(package);  // 4
    registerCtor(package);  // 5
    registerSauceHierarchy(package);  // 6
    registerDiamondHierarchy(package);  // 7
    registerSomeTestMethod(package);  // 8
    registerP1AndP3Namespaces(package);  // 9
    initNestedNamespaces();  // 10
    registerProp(package);  // 11
    registerSignatures1(package);  // 12
    registerSignatures2(package);  // 13
    registerBasicClasses(package);  // 14
    registerWeek(package);  // 15
    registerAdder(package);  // 16
    registerVFDTAndVFVT(package);  // 17
    registerVectorStringIO(package);  // 18
    registerSharedBase(package);  // 19
    registerSharedDerived(package);  // 20
    registerStdSharedBase(package);  // 21
    registerStdSharedDerived(package);  // 22
    registerCppClass(package);  // 23
    velk::factory::detail::initStringDataTypes();  // 24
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
