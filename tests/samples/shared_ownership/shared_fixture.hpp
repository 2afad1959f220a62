// The fixture of the shared-ownership samples: the sample fixture as one typed
// family over the two shared-pointer families (BoostForm: SharedBase and
// SharedDerived; StdForm: StdSharedBase and StdSharedDerived).  Counts are
// relative to the start of the test.
#pragma once

#include "sample_fixture.hpp"

#include <velk_host/runtime.hpp>

#include <velk/cos.hpp>

#include <boost/exception/exception.hpp>
#include <boost/throw_exception.hpp>
#include <boost/smart_ptr/bad_weak_ptr.hpp>
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace shared_tests {

using sample_tests::Arg;
using sample_tests::expectMethod;
using sample_tests::expectNullSelf;
using sample_tests::expectProperty;
using sample_tests::hostObject;
using sample_tests::MethodRow;
using sample_tests::outputs;
using sample_tests::PropertyRow;
using sample_tests::rt;
using sample_tests::unchecked;
using sample_tests::unconstructed;
using velk_host::Value;

struct BoostForm {
    static constexpr char const* base = "velk_factory.SharedBase";
    static constexpr char const* derived = "velk_factory.SharedDerived";
    static constexpr char const* baseName = "SharedBase";
    static constexpr char const* derivedName = "SharedDerived";
    // The other family's classes.
    static constexpr char const* otherBase = "velk_factory.StdSharedBase";
    static constexpr char const* otherDerived = "velk_factory.StdSharedDerived";

    // Whether f raised Boost's bad_weak_ptr (as boost::wrapexcept).
    static bool raisesBadWeakPtr(std::function<void()> const& f) {
        try {
            f();
        } catch (boost::wrapexcept<boost::bad_weak_ptr> const&) {
            return true;
        } catch (...) {
        }
        return false;
    }
};

struct StdForm {
    static constexpr char const* base = "velk_factory.StdSharedBase";
    static constexpr char const* derived = "velk_factory.StdSharedDerived";
    static constexpr char const* baseName = "StdSharedBase";
    static constexpr char const* derivedName = "StdSharedDerived";
    static constexpr char const* otherBase = "velk_factory.SharedBase";
    static constexpr char const* otherDerived = "velk_factory.SharedDerived";

    // Whether f raised std::bad_weak_ptr, and nothing of Boost's.
    static bool raisesBadWeakPtr(std::function<void()> const& f) {
        try {
            f();
        } catch (boost::exception const&) {
            return false;
        } catch (std::bad_weak_ptr const&) {
            return true;
        } catch (...) {
        }
        return false;
    }
};

struct FormNames {
    template <class Form>
    static std::string GetName(int) {
        return std::is_same_v<Form, BoostForm> ? "Boost" : "Std";
    }
};

using Forms = ::testing::Types<BoostForm, StdForm>;

// The six get and six set methods of a class's holder, by form of passing.
struct HolderMethods {
    std::vector<std::string> getters;
    std::vector<std::string> setters;
};
// "SharedBase" or "SharedDerived": the same names in both families.
inline HolderMethods holderMethods(std::string const& stem) {
    HolderMethods m;
    for (char const* form : {"", "Ref", "ConstRef", "Ptr", "PtrRef", "PtrConstRef"}) {
        m.getters.push_back("get" + stem + form);
        m.setters.push_back("set" + stem + form);
    }
    return m;
}
inline HolderMethods const& baseHolder() {
    static HolderMethods const m = holderMethods("SharedBase");
    return m;
}
inline HolderMethods const& derivedHolder() {
    static HolderMethods const m = holderMethods("SharedDerived");
    return m;
}

template <class Form>
class SharedTest : public sample_tests::SampleTest {
protected:
    void SetUp() override {
        sample_tests::SampleTest::SetUp();
        firstIds_ = probeIds();
        start_ = rt().counters();  // the probes are the fixture's
        retractsAtStart_ = start_.retractCalls;
    }
    void TearDown() override { discardVvm(); }

    // Discards the test's VVM and checks that every shared object of either
    // family constructed during the test (each draws an id of its family) was
    // destroyed with it, but for the ones the test says it kept.
    void discardVvm() {
        if (vvm_ == 0) return;
        std::array<std::int64_t, 2> const lastIds = probeIds();
        probes_ = lastIds.size();
        FreshVvmTest::discardVvm();
        // The objects between the probes, and the last two probes.
        std::size_t constructed = lastIds.size();
        for (std::size_t k = 0; k < lastIds.size(); ++k)
            constructed += static_cast<std::size_t>(lastIds[k] - firstIds_[k] - 1);
        // Every destroyed object detaches itself from the binding registry.
        EXPECT_EQ(rt().counters().retractCalls - retractsAtStart_, constructed - kept_)
            << "shared objects constructed during the test but not destroyed with its VVM";
    }
    // The test keeps n shared objects on purpose (getNewInstance's).
    void kept(std::size_t n) { kept_ += n; }

    static Value base() { return make(Form::base); }
    static Value derived() { return make(Form::derived); }
    // Output 0 of a call (an empty Value when it wrote none).
    static Value call(Value const& object, std::string const& method, std::vector<Value> const& args = {}) {
        auto result = rt().callMethod(object, method, args);
        return result.outputs.empty() ? Value() : result.outputs.at(0);
    }
    static std::int64_t id(Value const& object) { return rt().getProperty(object, "id").toInt64(); }

    // Whether v is an empty object array of the class.
    static void expectEmpty(Value const& v, char const* classId) {
        ASSERT_TRUE(v);
        EXPECT_EQ(v.numberOfElements(), 0u);
        EXPECT_EQ(v.className(), classId);
    }

    // Native objects of both families destroyed since the test began (every
    // destroyed object detaches itself from the binding registry).
    std::size_t destroyed() const { return rt().counters().retractCalls - start_.retractCalls - probes_; }
    std::size_t liveInstances() const { return rt().counters().liveInstances - start_.liveInstances; }

private:
    // The ids of new objects of both families (the probes go at once).
    static std::array<std::int64_t, 2> probeIds() {
        return {id(make(BoostForm::base)), id(make(StdForm::base))};
    }

    std::array<std::int64_t, 2> firstIds_{};
    std::size_t retractsAtStart_ = 0;
    std::size_t kept_ = 0;
    std::size_t probes_ = 0;  // the fixture's probes destroyed since start_
};

}  // namespace shared_tests
