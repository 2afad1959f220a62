// Faults the fuzz target (fuzz/) found in the framework, each as the input
// that showed it.
#include <velk/factory/host_helpers.hpp>
#include <velk/factory/method_impl.hpp>

#include <velk_host/runtime.hpp>

#include <velk/cos.hpp>
#include <zx/zx_array.hpp>

#include <gtest/gtest.h>

#include <memory>

namespace fuzz_regressions {
namespace {

namespace vf = velk::factory;
using velk_host::Value;

velk_host::Runtime& rt() { return velk_host::Runtime::instance(); }

// A VVM of its own with the module initialized in it.
class FuzzRegression : public ::testing::Test {
protected:
    void SetUp() override {
        rt().loadModule(VELK_MODULE_PATH);
        previous_ = rt().currentVvm();
        vvm_ = rt().createVvm();
        rt().switchVvm(vvm_);
        rt().initializeModule();
    }
    void TearDown() override {
        rt().switchVvm(previous_);
        rt().destroyVvm(vvm_);
    }
    int previous_ = 0;
    int vvm_ = 0;
};

// A raw-mode call passes a missing value as an empty slot; an "any" input
// of a native method then holds no array, and counting its elements read
// the header of a null array.
TEST_F(FuzzRegression, RawModeEmptySlotHasNoElements) {
    EXPECT_EQ(vf::countArrayElements(nullptr), 0u);

    Value const object = rt().construct("velk_factory.BasicTypes", {}).outputs.at(0);
    velk_host::CallOptions raw;
    raw.checked = false;
    velk_host::CallResult const r = rt().callMethod(object, "hasMultipleElements", {Value()}, raw);
    ASSERT_EQ(r.outputs.size(), 1u);
    EXPECT_EQ(r.outputs[0].toDouble(), 0.0);
}

// A raw host array returned through zxArrayProxy belongs to the host once it
// is written; with a negative output count nothing is written, and the
// array was left behind (found with BasicTypes "IReturnAny", nOut -1).
// Enable once the method object releases a result array it does not write.
zxArray* newText() { return matrix::zxCreateString("not asked for"); }
vf::zxArrayProxy returnsArray() { return vf::zxArrayProxy(newText()); }

TEST_F(FuzzRegression, DISABLED_UnwrittenArrayResultIsReleased) {
    std::size_t const before = rt().counters().liveArrays;
    {
        auto m = std::make_unique<vf::impl::MethodFor<vf::zxArrayProxy (*)()>>("m", vf::MethodAttributes(), "",
                                                                              &returnsArray, "");
        int nOut = -1;
        velk::COSValue out[1];
        m->invoke(nullptr, &nOut, out, 0, nullptr);
        EXPECT_EQ(out[0].array(), nullptr);
    }
    EXPECT_EQ(rt().counters().liveArrays, before);

    Value const object = rt().construct("velk_factory.BasicTypes", {}).outputs.at(0);
    velk_host::CallOptions none;
    none.nOut = -1;
    rt().callMethod(object, "IReturnAny", {}, none);
    EXPECT_EQ(rt().counters().liveArrays, before + 1);  // only the object
}

}  // namespace
}  // namespace fuzz_regressions
