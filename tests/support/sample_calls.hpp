// The fixture of the sample tests that drive method objects directly: a fresh
// VVM per test with the module initialized in it, and raw calls of one method
// object on prepared slots (the output count exactly as given, no host checks).
#pragma once

#include "host_test_support.hpp"

#include <velk_host/runtime.hpp>

#include <velk/cos.hpp>
#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace sample_calls {

using host_test::Arg;
using host_test::ConsoleCapture;
using host_test::expectMethod;
using host_test::expectNullSelf;
using host_test::expectProperty;
using host_test::MethodRow;
using host_test::outputs;
using host_test::PropertyRow;
using host_test::rt;
using host_test::thrownKey;
using host_test::unchecked;
using velk_host::Value;

class ModuleTest : public host_test::FreshVvmTest {
protected:
    ModuleTest() : FreshVvmTest(host_test::ModuleUse::initialized) {}
};

// What a raw call left: the output count and three output slots.
struct RawCall {
    int nOut;
    std::array<velk::COSValue, 3> out;
};

// Invokes the one method of that name (the i-th, for overloads) on the
// output count and slots of call; what the method left there stays, also
// when it throws.
inline void invokeInto(RawCall& call, std::string const& classId, std::string const& name,
                       std::vector<velk::COSValue> in, std::size_t overload = 0) {
    std::vector<velk::COSMethodInfo*> const methods = rt().findMethods(classId, name);
    if (methods.size() <= overload) throw std::runtime_error(classId + " has no method " + name);
    velk_host::Runtime::invokeRaw(methods[overload], &call.nOut, call.out.data(), static_cast<int>(in.size()),
                                  in.data());
}

// The same with the output count nOut and zero output slots.
inline RawCall invokeRaw(std::string const& classId, std::string const& name, int nOut,
                         std::vector<velk::COSValue> in, std::size_t overload = 0) {
    RawCall call{nOut, {}};
    invokeInto(call, classId, name, std::move(in), overload);
    return call;
}

}  // namespace sample_calls
