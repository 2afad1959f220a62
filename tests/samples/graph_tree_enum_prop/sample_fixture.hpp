// The fixture of the graph, tree, enumeration and property samples: a fresh
// VVM per test with the module initialized in it; the host's counters are read
// relative to the start of the test.
#pragma once

#include <velk_host/runtime.hpp>

#include <foundation/core/except/exception.hpp>
#include <velk/cos.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace sample_tests {

inline velk_host::Runtime& rt() { return velk_host::Runtime::instance(); }

class SampleTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt().loadModule(VELK_MODULE_PATH);
        previous_ = rt().currentVvm();
        vvm_ = rt().createVvm();
        rt().switchVvm(vvm_);
        rt().initializeModule();
        start_ = rt().counters();
    }
    void TearDown() override {
        rt().setRequiredContextActive(true);
        rt().switchVvm(previous_);
        rt().destroyVvm(vvm_);
    }

    velk_host::Runtime::Counters start_{};
    int previous_ = 0;
    int vvm_ = 0;
};

// What a call threw: the message-ID key of a host exception, the identifier
// of another host exception, "" when nothing was thrown.
inline std::string thrownKey(std::function<void()> const& f) {
    try {
        f();
    } catch (foundation::core::except::IMsgIDException const& e) {
        return e.GetBaseMsgID().key();
    } catch (foundation::core::except::IException const& e) {
        return e.GetIdentifier();
    }
    return {};
}

// The framework's "null_self": component, key, no argument, and the host's
// legacy error path saw it before it was thrown.
inline void expectNullSelf(std::function<void()> const& f) {
    auto const legacy = rt().counters().legacyErrors;
    try {
        f();
        ADD_FAILURE() << "nothing was thrown";
    } catch (foundation::core::except::IMsgIDException const& e) {
        EXPECT_EQ(e.GetBaseMsgID().component(), "velk_factory:velk_factory");
        EXPECT_EQ(e.GetBaseMsgID().key(), "null_self");
        EXPECT_TRUE(e.GetBaseMsgID().arguments().empty());
    }
    EXPECT_EQ(rt().counters().legacyErrors, legacy + 1);
}

// Calls that skip the host's own checks, so that the module sees what the
// host would otherwise refuse (an empty object array as the object).
inline velk_host::CallOptions unchecked(int nOut = 1) {
    velk_host::CallOptions options;
    options.nOut = nOut;
    options.checked = false;
    return options;
}

inline velk_host::CallOptions outputs(int nOut) {
    velk_host::CallOptions options;
    options.nOut = nOut;
    return options;
}

// One input or output of a host signature: type and name.
struct Arg {
    std::string type;
    std::string name;
    friend bool operator==(Arg const&, Arg const&) = default;
};

inline void PrintTo(Arg const& a, std::ostream* os) { *os << '{' << a.type << ", " << a.name << '}'; }

// A method as the host sees it.
struct MethodRow {
    std::string classId;
    std::string name;
    bool isStatic;
    std::vector<Arg> inputs;
    std::vector<Arg> outputs;
};

inline std::vector<Arg> argsOf(velk::COSMethodSignature const& s, bool inputs) {
    std::vector<Arg> result;
    std::size_t const n = inputs ? s.inputCount() : s.outputCount();
    for (std::size_t i = 0; i < n; ++i) {
        auto const& a = inputs ? s.input(i) : s.output(i);
        result.push_back({a.type.str(), a.name.str()});
    }
    return result;
}

// Checks the one method of that name: signature, static flag, public access,
// empty description.
inline void expectMethod(MethodRow const& row) {
    SCOPED_TRACE(row.classId + " " + row.name);
    auto const methods = rt().findMethods(row.classId, row.name);
    ASSERT_EQ(methods.size(), 1u);
    velk::COSMethodInfo const* m = methods[0];
    EXPECT_EQ(m->isStatic(), row.isStatic);
    EXPECT_EQ(m->getMemberAccess(), velk::MemberAccessPublic);
    EXPECT_STREQ(m->getDescription(), "");
    EXPECT_TRUE(m->isVisible());
    EXPECT_FALSE(m->isAbstract());
    EXPECT_FALSE(m->isSealed());
    EXPECT_FALSE(m->isDestructible());
    ASSERT_NE(m->getMethodSignature(), nullptr);
    EXPECT_EQ(argsOf(*m->getMethodSignature(), true), row.inputs);
    EXPECT_EQ(argsOf(*m->getMethodSignature(), false), row.outputs);
}

// A property as the host sees it.
struct PropertyRow {
    std::string classId;
    std::string name;
    std::string type;
    int getAccess;
    int setAccess;
    bool canContainInterfaces;
};

inline void expectProperty(PropertyRow const& row) {
    SCOPED_TRACE(row.classId + " " + row.name);
    velk::COSPropInfo* p = rt().findProperty(row.classId, row.name);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getDataType().name().str(), row.type);
    EXPECT_EQ(p->getMemberGetAccess(), row.getAccess);
    EXPECT_EQ(p->getMemberSetAccess(), row.setAccess);
    EXPECT_EQ(p->canContainInterfaces(), row.canContainInterfaces);
    EXPECT_STREQ(p->getDescription(), "");
    EXPECT_FALSE(p->isStatic());
    EXPECT_TRUE(p->isVisible());
}

// The host object in element 0 of a value.
inline velk::COSInterface* hostObject(velk_host::Value const& v) { return v.object().get(); }

}  // namespace sample_tests
