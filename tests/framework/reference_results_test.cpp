// Numbers taken by const reference and handed back by reference: the number a
// result refers to is the method object's converted argument, which must
// live until the output is written (a free function, a const member, a
// lambda and a tuple of references, for each width family).
#include "method_test_support.hpp"

#include <velk/factory/method_impl.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace convtest {
namespace {

// Hands back one of its two arguments.
struct Picker {
    template <class T>
    T const& second(T const& /*first*/, T const& second) const {
        return second;
    }
};

}  // namespace
}  // namespace convtest

VELK_FACTORY_BIND_CLASS(convtest::Picker, "F1Picker", velk::factory::StaticCastPolicy);

namespace convtest {
namespace {

namespace impl = vf::impl;

template <class T>
T const& same(T const& x) {
    return x;
}

// The host slot of a number, as the host passes it in.
template <class T>
velk::COSValue slotOf(T value) {
    velk::COSValue slot;
    impl::Converter<T>::toSlot(slot, value);
    return slot;
}

// The number in an output slot, read as the host reads T's type.
template <class T>
double numberIn(velk::COSValue slot) {
    if constexpr (std::is_floating_point_v<T>)
        return slot.as<double>();
    else if constexpr (std::is_signed_v<T>)
        return static_cast<double>(slot.as<std::int64_t>());
    else
        return static_cast<double>(slot.as<std::uint64_t>());
}

// The outputs of one call of the callable's method object.
template <class T, class F>
std::vector<double> outputsOf(F callable, std::vector<velk::COSValue> in, int outputs) {
    impl::MethodFor<F> method("m", vf::MethodAttributes(), "", std::move(callable), "");
    velk::COSValue out[2];
    int n = outputs;
    method.invoke(nullptr, &n, out, static_cast<int>(in.size()), in.data());
    std::vector<double> numbers;
    for (int k = 0; k < n; ++k) numbers.push_back(numberIn<T>(out[k]));
    return numbers;
}

struct Case {
    std::string what;
    std::function<std::vector<double>()> call;
    std::vector<double> expected;
};

template <class T>
void addCases(std::vector<Case>& cases, std::string const& type, T a, T b, velk::COSValue picker) {
    double const x = static_cast<double>(a);
    double const y = static_cast<double>(b);
    cases.push_back({"a free function returns its " + type + " const& argument",
                     [=] { return outputsOf<T>(&same<T>, {slotOf(a)}, 1); }, {x}});
    cases.push_back({"a const member returns its second " + type + " const& argument",
                     [=] { return outputsOf<T>(&Picker::second<T>, {picker, slotOf(a), slotOf(b)}, 1); }, {y}});
    cases.push_back({"a lambda returns its " + type + " const& argument",
                     [=] { return outputsOf<T>([](T const& v) -> T const& { return v; }, {slotOf(b)}, 1); }, {y}});
    cases.push_back({"a lambda returns a tuple of its two " + type + " const& arguments swapped",
                     [=] {
                         auto swapped = [](T const& p, T const& q) { return std::tuple<T const&, T const&>(q, p); };
                         return outputsOf<T>(swapped, {slotOf(a), slotOf(b)}, 2);
                     },
                     {y, x}});
}

class ReferenceResults : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        velk::COSClass::addClass(new TestClassInfo<vf::HandleClassInfo<Picker, 0>>("F1Picker"));
    }
};

TEST_F(ReferenceResults, AResultReferringToANumberArgumentIsWrittenWhileTheNumberLives) {
    Picker picker;
    Value const self = bound(&picker, "F1Picker");
    std::vector<Case> cases;
    addCases<int>(cases, "int", -7, 123456789, slot(self));
    addCases<std::int64_t>(cases, "int64", 3, (std::int64_t{1} << 40) + 5, slot(self));
    addCases<std::uint8_t>(cases, "uint8", 1, 250, slot(self));
    addCases<float>(cases, "float", 0.5f, 2.5f, slot(self));
    addCases<double>(cases, "double", -1.25, 2.5, slot(self));
    for (Case const& c : cases) EXPECT_EQ(c.call(), c.expected) << c.what;
}

}  // namespace
}  // namespace convtest
