// What the test programs that drive the module through the host share: a
// fresh VVM per test (with the module loaded and, when asked, initialized in
// it), snapshots of the host's counters, the key of a thrown host exception,
// the host console's output, and the checks of a method as the host sees it.
#pragma once

#include <velk_host/runtime.hpp>
#include <ut/ut.hpp>

#include <foundation/core/except/exception.hpp>
#include <resource_core/base_msg_id.hpp>
#include <velk/cos.hpp>
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace host_test {

inline velk_host::Runtime& rt() { return velk_host::Runtime::instance(); }

// Whether this program runs under the address sanitizer, whose larger stack
// frames overflow several times sooner: tests of deep data size their data
// to overflow a recursive walk in either build.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif

using Counters = velk_host::Runtime::Counters;

// What a fixture does with the module before its test runs.
enum class ModuleUse {
    none,         // the test registers what it needs itself
    loaded,       // loaded into the runtime, not initialized in the test's VVM
    initialized,  // loaded and initialized in the test's VVM
};

// Runs each test in a VVM of its own: created and made current in SetUp,
// discarded in TearDown. before_ holds the counters from before the VVM was
// created, start_ those in the new VVM just before the test.
class FreshVvmTest : public ::testing::Test {
protected:
    explicit FreshVvmTest(ModuleUse module = ModuleUse::none) : module_(module) {}

    void SetUp() override {
        if (module_ != ModuleUse::none) rt().loadModule(VELK_MODULE_PATH);
        rt().setRequiredContextActive(true);
        previous_ = rt().currentVvm();
        before_ = rt().counters();
        vvm_ = rt().createVvm();
        rt().switchVvm(vvm_);
        if (module_ == ModuleUse::initialized) rt().initializeModule();
        start_ = rt().counters();
    }
    void TearDown() override { discardVvm(); }

    // Discards this test's VVM early, so that a test can compare the counters
    // with their values before it (TearDown then does nothing more).
    void discardVvm() {
        if (vvm_ == 0) return;
        rt().setRequiredContextActive(true);
        rt().switchVvm(previous_);
        rt().destroyVvm(vvm_);
        vvm_ = 0;
    }

    Counters before_{};  // before this test's VVM was created
    Counters start_{};   // in the new VVM, before the test
    int previous_ = 0;
    int vvm_ = 0;

private:
    ModuleUse module_;
};

// Expects every live count of the host (arrays, buffers, instances, infos,
// data types, conversions, signatures) to be back at its value in then.
inline void expectLiveCountsAsIn(Counters const& then) {
    Counters const now = rt().counters();
    struct Field {
        char const* name;
        std::size_t Counters::*count;
    };
    static constexpr Field fields[] = {
        {"liveArrays", &Counters::liveArrays},
        {"liveBuffers", &Counters::liveBuffers},
        {"liveInstances", &Counters::liveInstances},
        {"liveMethodInfos", &Counters::liveMethodInfos},
        {"liveClassInfos", &Counters::liveClassInfos},
        {"liveNamespaceInfos", &Counters::liveNamespaceInfos},
        {"livePropInfos", &Counters::livePropInfos},
        {"liveDataTypes", &Counters::liveDataTypes},
        {"liveConversions", &Counters::liveConversions},
        {"liveSignatures", &Counters::liveSignatures},
    };
    for (Field const& f : fields) EXPECT_EQ(now.*f.count, then.*f.count) << f.name;
}

// The message ID of the host exception a call raised (empty key when none;
// the identifier as key for host exceptions without a message ID).
inline resource_core::BaseMsgID thrownId(std::function<void()> const& f) {
    try {
        f();
    } catch (foundation::core::except::IMsgIDException const& e) {
        return e.GetBaseMsgID();
    } catch (foundation::core::except::IException const& e) {
        return resource_core::BaseMsgID("", e.GetIdentifier());
    }
    return {};
}
inline std::string thrownKey(std::function<void()> const& f) { return thrownId(f).key(); }

// The text of the std::out_of_range a call raised ("" when none).
inline std::string outOfRange(std::function<void()> const& f) {
    try {
        f();
    } catch (std::out_of_range const& e) {
        return e.what();
    }
    return {};
}

// The framework's error with that key and those arguments, with the legacy
// error path told exactly once before it was thrown.
inline void expectFrameworkError(std::function<void()> const& f, std::string const& key,
                                 std::vector<resource_core::MsgArgument> const& arguments = {}) {
    std::size_t const legacyBefore = rt().counters().legacyErrors;
    resource_core::BaseMsgID const id = thrownId(f);
    EXPECT_EQ(id.component(), "velk_factory:velk_factory");
    EXPECT_EQ(id.key(), key);
    EXPECT_EQ(id.arguments(), arguments);
    EXPECT_EQ(rt().counters().legacyErrors, legacyBefore + 1);
}

// The null_self error of the framework, with the legacy error path told
// exactly once before it was thrown.
inline void expectNullSelf(std::function<void()> const& f) { expectFrameworkError(f, "null_self"); }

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

// Collects what the host console receives while it lives.
class ConsoleCapture {
public:
    ConsoleCapture()
        : previous_(velk_host::ut::setConsoleSink([this](std::string_view text) { text_.append(text); })) {}
    ~ConsoleCapture() { velk_host::ut::setConsoleSink(previous_); }
    ConsoleCapture(ConsoleCapture const&) = delete;
    ConsoleCapture& operator=(ConsoleCapture const&) = delete;

    std::string const& text() const noexcept { return text_; }
    void clear() { text_.clear(); }

private:
    std::string text_;
    velk_host::ut::ConsoleSink previous_;
};

// One input or output of a host signature: type and name.
struct Arg {
    std::string type;
    std::string name;
    friend bool operator==(Arg const&, Arg const&) = default;
};
inline void PrintTo(Arg const& a, std::ostream* os) { *os << '{' << a.type << ", " << a.name << '}'; }

inline std::vector<Arg> argsOf(velk::COSMethodSignature const& s, bool inputs) {
    std::vector<Arg> result;
    std::size_t const n = inputs ? s.inputCount() : s.outputCount();
    for (std::size_t i = 0; i < n; ++i) {
        auto const& a = inputs ? s.input(i) : s.output(i);
        result.push_back({a.type.str(), a.name.str()});
    }
    return result;
}

// A method as the host sees it.
struct MethodRow {
    std::string classId;
    std::string name;
    bool isStatic;
    std::vector<Arg> inputs;
    std::vector<Arg> outputs;
};

// The method object is the row's: signature, static flag, default attributes
// (public, visible, not abstract, sealed or destructible), empty description.
inline void expectMethodIs(velk::COSMethodInfo const* m, MethodRow const& row) {
    SCOPED_TRACE(row.classId + " " + row.name);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->isStatic(), row.isStatic);
    EXPECT_EQ(m->getMemberAccess(), velk::MemberAccessPublic);
    EXPECT_TRUE(m->isVisible());
    EXPECT_FALSE(m->isAbstract());
    EXPECT_FALSE(m->isSealed());
    EXPECT_FALSE(m->isDestructible());
    EXPECT_STREQ(m->getDescription(), "");
    ASSERT_NE(m->getMethodSignature(), nullptr);
    EXPECT_EQ(argsOf(*m->getMethodSignature(), true), row.inputs);
    EXPECT_EQ(argsOf(*m->getMethodSignature(), false), row.outputs);
}

// The one method of that name that the class has (its own or inherited).
inline void expectMethod(MethodRow const& row) {
    auto const methods = rt().findMethods(row.classId, row.name);
    ASSERT_EQ(methods.size(), 1u) << row.classId << " " << row.name;
    expectMethodIs(methods[0], row);
}

// A property as the host sees it (public and read-write, holding no host
// objects, unless the row says otherwise).
struct PropertyRow {
    std::string classId;
    std::string name;
    std::string type;
    int getAccess = velk::MemberAccessPublic;
    int setAccess = velk::MemberAccessPublic;
    bool canContainInterfaces = false;
};

// The property of that name: type, access, whether its value may hold host
// objects; visible, not static or sealed, with no description, and transient
// exactly when it lacks an accessor.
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
    EXPECT_EQ(p->isTransient(),
              row.getAccess == velk::MemberAccessNone || row.setAccess == velk::MemberAccessNone);
    EXPECT_FALSE(p->isSealed());
}

}  // namespace host_test
