// Faults the fuzz target (fuzz/) found in the "Prop" sample.
#include "sample_fixture.hpp"

#include <velk_host/runtime.hpp>

namespace sample_tests {
namespace {

using velk_host::Value;

// In raw mode the "char" input of "tossCookies" may hold a value that is not
// a char array; the framework's C-string holder then passes no text (null),
// and the length of the text was taken of a null pointer.  No text counts as
// empty: the short-text error.
TEST_F(SampleTest, TossCookiesWithoutTextRaisesTheShortTextError) {
    Value const p = rt().construct("velk_factory.Prop", {}).outputs.at(0);
    velk_host::CallOptions raw;
    raw.checked = false;
    std::string const shortText = thrownKey([&] { rt().callMethod(p, "tossCookies", {Value::chars("")}, raw); });
    EXPECT_NE(shortText, "");
    EXPECT_EQ(thrownKey([&] { rt().callMethod(p, "tossCookies", {Value::number(1)}, raw); }), shortText);
}

}  // namespace
}  // namespace sample_tests
