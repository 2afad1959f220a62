// Faults the fuzz target (fuzz/) found in the framework, each as the input
// that showed it.
#include <velk/factory/convert_arrays.hpp>
#include <velk/factory/convert_numbers.hpp>
#include <velk/factory/method_impl.hpp>

#include <velk_host/runtime.hpp>

#include <velk/cos.hpp>
#include <zx/zx_array.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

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
// array was left behind (found with BasicTypes "IReturnAny", nOut -1).  The
// same holds for the elements of a tuple result beyond the count asked for.
vf::zxArrayProxy returnsArray() { return vf::zxArrayProxy(matrix::zxCreateString("not asked for")); }
std::tuple<int, vf::zxArrayProxy> returnsPair() { return {7, vf::zxArrayProxy(matrix::zxCreateString("second"))}; }

TEST_F(FuzzRegression, UnwrittenArrayResultIsReleased) {
    struct Case {
        bool pair;
        int nOut;
        std::size_t written;  // arrays left in the output slots
    };
    for (Case const c : {Case{false, -1, 0}, Case{false, 1, 1}, Case{true, -1, 0}, Case{true, 1, 0}, Case{true, 2, 1}}) {
        SCOPED_TRACE(testing::Message() << (c.pair ? "pair" : "single") << " nOut " << c.nOut);
        std::size_t const before = rt().counters().liveArrays;
        velk::COSValue out[2];
        int nOut = c.nOut;
        if (c.pair) {
            vf::impl::MethodFor<decltype(&returnsPair)> m("m", vf::MethodAttributes(), "", &returnsPair, "");
            m.invoke(nullptr, &nOut, out, 0, nullptr);
        } else {
            vf::impl::MethodFor<decltype(&returnsArray)> m("m", vf::MethodAttributes(), "", &returnsArray, "");
            m.invoke(nullptr, &nOut, out, 0, nullptr);
        }
        zxArray* const array = out[c.pair ? 1 : 0].array();
        EXPECT_EQ(array != nullptr, c.written == 1);
        EXPECT_EQ(rt().counters().liveArrays, before + c.written);
        matrix::destroyArray(array);
    }

    Value const object = rt().construct("velk_factory.BasicTypes", {}).outputs.at(0);
    std::size_t const before = rt().counters().liveArrays;
    velk_host::CallOptions none;
    none.nOut = -1;
    rt().callMethod(object, "IReturnAny", {}, none);
    EXPECT_EQ(rt().counters().liveArrays, before);
}

}  // namespace
}  // namespace fuzz_regressions
