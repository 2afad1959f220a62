// Signatures2 from the host: a noexcept member, a member of 50 inputs, one of
// three outputs, a lambda and a bound std::function as instance methods, and
// the output counts of the tuple.  (The missing object and the counts 0 and
// -1 of every member are the sweeps' of registered_members_test.cpp.)
#include "sample_fixture.hpp"

#include <velk/cos.hpp>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace sample_tests {
namespace {

using velk_host::Value;

constexpr char const* kSignatures2 = "velk_factory.Signatures2";

// Most tests here build the input slots with inputs() and call the method directly, then repeat
// the call through rt(), so that the method and the host's dispatch are both covered.
class Signatures2Test : public SampleTest {
protected:
    static Value make() { return SampleTest::make(kSignatures2); }
    // Input 0 the object, then n doubles.
    static std::vector<velk::COSValue> inputs(Value const& object, std::size_t n, double first = 0.0) {
        std::vector<velk::COSValue> in{slotOf(object)};
        // With first = -7.5 and n = 50 the inputs run from -7.5 to 41.5 in steps of 1.
        for (std::size_t i = 0; i < n; ++i) in.push_back(velk::COSValue::from<double>(first + static_cast<double>(i)));
        return in;
    }
};

struct Member {
    char const* name;
    std::size_t doubles;  // further inputs
    double result;        // of output 0
};
// Each row must match the registered method: doubles excludes the object, so longMethod gets 51
// input slots in all.
constexpr Member kMembers[] = {
    {"noexceptMethod", 0, 0.0}, {"longMethod", 50, 50.0}, {"multiReturn", 0, 1.0},
    {"lambdaMethod", 0, 1.0},   {"bindMethod", 0, 2.0},
};

TEST_F(Signatures2Test, Signatures) {
    Arg const self{kSignatures2, "this"};
    Arg const result{"double scalar", "result"};
    std::vector<Arg> longInputs{self};
    for (int i = 0; i < 50; ++i) longInputs.push_back({"double scalar", "p" + std::to_string(i)});
    // The constructor is the one row without self, because there is no object yet when it runs.
    // The three outputs of multiReturn all carry the same name, "result".
    MethodRow const rows[] = {
        {kSignatures2, "Signatures2", false, {}, {{kSignatures2, "result"}}},
        {kSignatures2, "noexceptMethod", false, {self}, {result}},
        {kSignatures2, "longMethod", false, longInputs, {result}},
        {kSignatures2, "multiReturn", false, {self}, {result, result, result}},
        {kSignatures2, "lambdaMethod", false, {self}, {result}},
        {kSignatures2, "bindMethod", false, {self}, {result}},
    };
    for (MethodRow const& row : rows) expectMethod(row);
    expectClass({kSignatures2, "Signatures2", "a class for testing constructors", false, {}});
}

TEST_F(Signatures2Test, EveryMethodAnswersItsConstant) {
    Value const s = make();
    for (Member const& m : kMembers) {
        // Two different input series show that the result of longMethod does not depend on them:
        // the inputs add up to 1225 from 0 and to 850 from -7.5, yet the answer is 50 both times.
        for (double const first : {0.0, -7.5}) {
            SCOPED_TRACE(std::string(m.name) + " " + std::to_string(first));
            RawCall const call = invokeMarked(kSignatures2, m.name, 0, inputs(s, m.doubles, first));
            EXPECT_EQ(call.nOut, 1);
            EXPECT_EQ(call.out[0].as<double>(), m.result);
            // A count of 0 asks for one output, so even multiReturn, which has three results,
            // leaves slots 1 and 2 alone.
            EXPECT_EQ(call.out[1].raw(), kUntouched);
            EXPECT_EQ(call.out[2].raw(), kUntouched);
        }
        // Through the host's dispatch as well.
        std::vector<Value> args(m.doubles, Value::number(1));
        // Fifty ones also add up to 50, so it is the direct calls above that tell a constant from
        // a sum.
        EXPECT_EQ(rt().callMethod(s, m.name, args).outputs.at(0).toDouble(), m.result) << m.name;
    }
}

TEST_F(Signatures2Test, ATupleFillsTheOutputsAsFarAsTheCountReaches) {
    Value const s = make();
    struct Case {
        int nOut;
        int nOutAfter;
        std::size_t written;  // outputs 0 .. written - 1 hold 1, 2, 3; the others are untouched
    };
    // For a count of 2, outputs 0 and 1 hold 1 and 2 while output 2 keeps its mark. With -1
    // nothing is written and the count stays.
    Case const cases[] = {{0, 1, 1}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {-1, -1, 0}};
    for (Case const& c : cases) {
        RawCall const call = invokeMarked(kSignatures2, "multiReturn", c.nOut, inputs(s, 0));
        EXPECT_EQ(call.nOut, c.nOutAfter) << c.nOut;
        for (std::size_t k = 0; k < 3; ++k) {
            if (k < c.written)
                EXPECT_EQ(call.out[k].as<double>(), static_cast<double>(k + 1)) << c.nOut << " " << k;
            else
                EXPECT_EQ(call.out[k].raw(), kUntouched) << c.nOut << " " << k;
        }
    }
    // More outputs than there are: three, the count kept.
    std::vector<velk::COSValue> in = inputs(s, 0);
    // Five slots, two more than the tuple has, are marked by hand because invokeRaw works on plain
    // pointers. The array must be at least as long as the count passed in.
    std::array<velk::COSValue, 5> out{};
    for (velk::COSValue& slot : out) slot.setRaw(kUntouched);
    int nOut = 5;
    // The 1 is the number of inputs, here just the object.
    velk_host::Runtime::invokeRaw(rt().findMethods(kSignatures2, "multiReturn").at(0), &nOut, out.data(), 1, in.data());
    EXPECT_EQ(nOut, 5);
    EXPECT_EQ(out[2].as<double>(), 3.0);
    EXPECT_EQ(out[3].raw(), kUntouched);
    EXPECT_EQ(out[4].raw(), kUntouched);
    // Through the host's dispatch.
    velk_host::CallResult const r = rt().callMethod(s, "multiReturn", {}, outputs(3));
    ASSERT_EQ(r.outputs.size(), 3u);
    EXPECT_EQ(r.outputs[2].toDouble(), 3.0);
}

TEST_F(Signatures2Test, TheConstructorOnlyBindsAndSetsAZeroCountToOne) {
    for (int const nOut : {0, 1, -1}) {
        velk_host::CallResult const r = rt().construct(kSignatures2, {}, outputs(nOut));
        EXPECT_EQ(r.nOut, nOut == 0 ? 1 : nOut);
        ASSERT_FALSE(r.outputs.empty());
        EXPECT_NE(r.outputs[0].nativePointer(kSignatures2), nullptr);
        // Calling a bound member shows that the object is usable whatever output count it was
        // constructed with.
        EXPECT_EQ(rt().callMethod(r.outputs[0], "bindMethod", {}).outputs.at(0).toDouble(), 2.0);
    }
}

}  // namespace
}  // namespace sample_tests
