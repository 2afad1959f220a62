// The namespaces "velk_factory.NP1" and "velk_factory.NP1.NP2", registered by
// name through the framework: where the empty classes N1, N2 and N3 land.
#include "module_fixture.hpp"

#include <velk/cos.hpp>

#include <gtest/gtest.h>

#include <string>

namespace module_tests {
namespace {

// Checks where three classes without members end up when their namespaces are nested, that a
// listing does not repeat them, and that discarding the VVM frees their infos. The fixture
// initializes the module after the base has set up the VVM, so start_ still holds the counts from
// before the registration.
class NestedNamespacesTest : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        rt().initializeModule();
    }
};

TEST_F(NestedNamespacesTest, EachClassLandsInItsNamespaceOnce) {
    ASSERT_NE(rt().findPackage("velk_factory.NP1"), nullptr);
    ASSERT_NE(rt().findPackage("velk_factory.NP1.NP2"), nullptr);
    struct Row {
        char const* classId;
        bool exists;
    };
    // All nine pairings of three classes with three namespaces. The false rows catch a class that
    // landed in the parent, the child or the root as well.
    Row const rows[] = {
        {"velk_factory.NP1.N2", true},      {"velk_factory.NP1.NP2.N1", true},  {"velk_factory.NP1.NP2.N3", true},
        {"velk_factory.NP1.N1", false},     {"velk_factory.NP1.N3", false},     {"velk_factory.NP1.NP2.N2", false},
        {"velk_factory.N1", false},         {"velk_factory.N2", false},         {"velk_factory.N3", false},
    };
    for (auto const& row : rows) EXPECT_EQ(rt().findClass(row.classId) != nullptr, row.exists) << row.classId;

    // The listing of each namespace names each of its classes once.
    auto count = [](std::string const& text, std::string const& what) {
        std::size_t n = 0;
        // Resumes one character after each hit, so the search moves on and ends at npos. It counts
        // plain substrings: a longer class name beginning with the same text would count too.
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    };
    std::string const np2 = rt().describe("velk_factory.NP1.NP2");
    EXPECT_EQ(count(np2, "velk_factory.NP1.NP2.N1"), 1u) << np2;
    EXPECT_EQ(count(np2, "velk_factory.NP1.NP2.N3"), 1u) << np2;
}

TEST_F(NestedNamespacesTest, TheClassesDeclareNothing) {
    for (char const* classId : {"velk_factory.NP1.N2", "velk_factory.NP1.NP2.N1", "velk_factory.NP1.NP2.N3"}) {
        SCOPED_TRACE(classId);
        velk::COSClass* cls = rt().findClass(classId);
        ASSERT_NE(cls, nullptr);
        velk::COSClassInfo* info = cls->getClassInfo();
        EXPECT_STREQ(info->getDescription(), "Dealing with namespace registration");
        EXPECT_TRUE(info->isHandleClass());
        // A constructor is a method named like its class. None is found here, and so construct has
        // to throw.
        EXPECT_TRUE(rt().findMethods(classId, cls->getName()).empty());  // no constructor
        EXPECT_THROW(rt().construct(classId, {}), std::exception);
    }
}

TEST_F(NestedNamespacesTest, EveryNamespaceInfoIsFreedWithTheVvm) {
    // Root, P1, P2, P3, NP1 and NP2.
    EXPECT_EQ(rt().counters().liveNamespaceInfos, start_.liveNamespaceInfos + 6);
    discardVvm();
    // With the VVM discarded the counts must match before_, as the six infos counted above belong
    // to the VVM.
    EXPECT_EQ(rt().counters().liveNamespaceInfos, before_.liveNamespaceInfos);
    EXPECT_EQ(rt().counters().liveClassInfos, before_.liveClassInfos);
}

}  // namespace
}  // namespace module_tests
