// The module's entry points: one registration of the package "velk_factory"
// per VVM, removal only by the VVM that registered it.
#include "alloc_failure.hpp"
#include "module_fixture.hpp"

#include <velk/cos.hpp>

#include <gtest/gtest.h>

#include <new>

namespace module_tests {
namespace {

// A namespace of the same name that is not the module's: its package stays
// empty, so "velk_factory.CppClass" is not found through it.
class ForeignNamespace : public velk::COSNamespaceInfo {
public:
    char const* getName() const override { return "velk_factory"; }
    void initializeNamespace(velk::COSPackage*) override {}
};

velk::COSInternedId packageName() { return velk::internal::makeInterned("velk_factory"); }

using EntryTest = ModuleTest;

TEST_F(EntryTest, InitializeTwiceInOneVvmRegistersOnce) {
    rt().initializeModule();
    auto const afterFirst = rt().counters();
    EXPECT_GT(afterFirst.liveNamespaceInfos, start_.liveNamespaceInfos);
    rt().initializeModule();
    EXPECT_EQ(rt().counters().liveNamespaceInfos, afterFirst.liveNamespaceInfos);

    ASSERT_NE(rt().findPackage("velk_factory"), nullptr);
    // The package was filled once: one constructor and one "foo".
    EXPECT_EQ(rt().findMethods("velk_factory.CppClass", "CppClass").size(), 1u);
    EXPECT_EQ(rt().findMethods("velk_factory.CppClass", "foo").size(), 1u);
}

TEST_F(EntryTest, EachVvmRegistersItsOwnPackage) {
    rt().initializeModule();
    ASSERT_NE(rt().findClass("velk_factory.CppClass"), nullptr);

    int const other = rt().createVvm();
    rt().switchVvm(other);
    EXPECT_EQ(rt().findPackage("velk_factory"), nullptr);
    rt().initializeModule();  // the marker of the first VVM does not count here
    EXPECT_NE(rt().findClass("velk_factory.CppClass"), nullptr);
    rt().terminateModule();
    EXPECT_EQ(rt().findPackage("velk_factory"), nullptr);

    rt().switchVvm(vvm_);
    rt().destroyVvm(other);
    EXPECT_NE(rt().findPackage("velk_factory"), nullptr);  // untouched by the other VVM's stop
}

TEST_F(EntryTest, TerminateWithoutInitializationRemovesNothing) {
    // The name is taken by a namespace that is not the module's.
    velk::COSPackage::addNamespace(new ForeignNamespace);
    ASSERT_NE(velk::COSPackage::getNamespace(packageName()), nullptr);

    rt().terminateModule();
    EXPECT_NE(velk::COSPackage::getNamespace(packageName()), nullptr);
    EXPECT_EQ(rt().counters().liveNamespaceInfos, start_.liveNamespaceInfos + 1);
}

TEST_F(EntryTest, TerminateRemovesThePackageOnce) {
    rt().initializeModule();
    ASSERT_NE(rt().findPackage("velk_factory"), nullptr);
    rt().terminateModule();
    EXPECT_EQ(velk::COSPackage::getNamespace(packageName()), nullptr);

    // A second stop finds no marker: a namespace of that name added since
    // then stays.
    velk::COSPackage::addNamespace(new ForeignNamespace);
    rt().terminateModule();
    EXPECT_NE(velk::COSPackage::getNamespace(packageName()), nullptr);
}

TEST_F(EntryTest, InitializeTerminateInitializeRegistersAgain) {
    rt().initializeModule();
    ASSERT_NE(rt().findClass("velk_factory.CppClass"), nullptr);
    rt().terminateModule();
    EXPECT_EQ(rt().findPackage("velk_factory"), nullptr);
    auto const afterStop = rt().counters();

    // A new root namespace is added and the package filled afresh.
    rt().initializeModule();
    EXPECT_GT(rt().counters().liveNamespaceInfos, afterStop.liveNamespaceInfos);
    EXPECT_NE(rt().findClass("velk_factory.CppClass"), nullptr);
    EXPECT_EQ(rt().findMethods("velk_factory.CppClass", "foo").size(), 1u);
}

TEST_F(EntryTest, FailedRegistrationLeavesNoMarker) {
    // Once through, so that nothing but the registration allocates below.
    rt().initializeModule();
    rt().terminateModule();
    auto const namespaces = rt().counters().liveNamespaceInfos;

    // The root namespace (a namespace info of one pointer) cannot be allocated.
    int const failures = allocationFailures();
    failNextAllocationOf(sizeof(velk::COSNamespaceInfo));
    EXPECT_THROW(rt().initializeModule(), std::bad_alloc);
    disarmAllocationFailure();
    ASSERT_EQ(allocationFailures(), failures + 1);
    EXPECT_EQ(rt().counters().liveNamespaceInfos, namespaces);
    EXPECT_EQ(rt().findPackage("velk_factory"), nullptr);

    // The retry registers the package instead of returning at once.
    rt().initializeModule();
    EXPECT_NE(rt().findClass("velk_factory.CppClass"), nullptr);
    // And the marker stands now: a stop removes the package.
    rt().terminateModule();
    EXPECT_EQ(velk::COSPackage::getNamespace(packageName()), nullptr);
}

}  // namespace
}  // namespace module_tests
