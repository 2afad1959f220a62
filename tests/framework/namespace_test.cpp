// Namespace registration by dotted name, against the host runtime.
#include "binding_fixture.hpp"

#include <velk/factory/namespace.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace binding_test {
namespace {

using vf::registerVelkNamespace;

velk::COSPackage* known(char const* name) { return velk::COSPackage::getNamespace(id(name)); }

class NamespaceTest : public VvmTest {
protected:
    std::size_t namespaceInfos() const { return runtime().counters().liveNamespaceInfos; }

    // An initializer that records the packages it ran on.
    std::function<void(velk::COSPackage*)> recorder() {
        return [this](velk::COSPackage* package) { ran_.push_back(package); };
    }
    std::vector<velk::COSPackage*> ran_;
};

TEST_F(NamespaceTest, ANameWithoutDotBecomesOneTopLevelNamespace) {
    std::size_t const infos = namespaceInfos();
    velk::COSPackage* package = registerVelkNamespace("F2Top", recorder());
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(package, known("F2Top"));
    EXPECT_EQ(namespaceInfos(), infos + 1);
    EXPECT_STREQ(package->getName(), "F2Top");

    runtime().findPackage("F2Top");  // the host fills the package: the initializer runs on it
    EXPECT_EQ(ran_, std::vector<velk::COSPackage*>{package});
}

TEST_F(NamespaceTest, AKnownNameRunsTheInitializerAtOnceAndAddsNothing) {
    velk::COSPackage* first = registerVelkNamespace("F2Again", nullptr);
    runtime().findPackage("F2Again");
    std::size_t const infos = namespaceInfos();
    auto token = std::make_shared<int>(0);
    velk::COSPackage* second =
        registerVelkNamespace("F2Again", [this, token](velk::COSPackage* p) { ran_.push_back(p); });
    EXPECT_EQ(second, first);
    EXPECT_EQ(ran_, std::vector<velk::COSPackage*>{first});
    EXPECT_EQ(namespaceInfos(), infos);
    EXPECT_EQ(token.use_count(), 1);  // the initializer is released before the call returns

    EXPECT_THROW(registerVelkNamespace("F2Again", nullptr), std::bad_function_call);
    EXPECT_EQ(vf::registerVelkPackage("F2Again", recorder()), first);
    EXPECT_EQ(ran_.size(), 2u);
}

TEST_F(NamespaceTest, AnEmptyNameRegistersNothing) {
    std::size_t const infos = namespaceInfos();
    EXPECT_EQ(registerVelkNamespace("", recorder()), nullptr);
    EXPECT_EQ(vf::registerVelkPackage("", recorder()), nullptr);
    EXPECT_TRUE(ran_.empty());
    EXPECT_EQ(namespaceInfos(), infos);
}

TEST_F(NamespaceTest, MissingAncestorsAreRegisteredFromTheTopDown) {
    struct Case {
        char const* existing;  // registered first (null: nothing)
        char const* name;
        std::vector<char const*> created;
    };
    Case const cases[] = {
        {"F2Root", "F2Root.Mid.Leaf", {"F2Root.Mid", "F2Root.Mid.Leaf"}},
        {nullptr, "F2New.Leaf", {"F2New", "F2New.Leaf"}},
        {nullptr, ".F2Lead", {"F2Lead"}},
        {nullptr, "F2Trail.", {"F2Trail", "F2Trail."}},  // an empty leaf inside the parent
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.existing) registerVelkNamespace(c.existing, nullptr);
        std::size_t const infos = namespaceInfos();
        ran_.clear();
        velk::COSPackage* result = registerVelkNamespace(c.name, recorder());
        EXPECT_EQ(result, known(c.name));
        EXPECT_EQ(namespaceInfos(), infos + c.created.size());
        for (char const* name : c.created) EXPECT_NE(known(name), nullptr) << name;
        EXPECT_TRUE(ran_.empty());

        char const* leaf = c.created.back();
        runtime().findPackage(leaf);
        EXPECT_EQ(ran_, std::vector<velk::COSPackage*>{known(leaf)});
        if (c.created.size() > 1) {  // the ancestors carry the do-nothing initializer
            runtime().findPackage(c.created.front());
            EXPECT_EQ(ran_.size(), 1u);
        }
    }
}

TEST_F(NamespaceTest, TheNewNamespaceKeepsItsInitializerUntilTheHostDestroysIt) {
    auto token = std::make_shared<int>(0);
    registerVelkNamespace("F2Keep", [token](velk::COSPackage*) {});
    EXPECT_EQ(token.use_count(), 2);
    runtime().switchVvm(previous_);
    runtime().destroyVvm(vvm_);
    EXPECT_EQ(token.use_count(), 1);
    vvm_ = runtime().createVvm();
    runtime().switchVvm(vvm_);
}

}  // namespace
}  // namespace binding_test
