// The fixture of the graph, tree, enumeration and property samples: a fresh
// VVM per test with the module initialized in it; the host's counters are read
// relative to the start of the test.
#pragma once

#include "host_test_support.hpp"

#include <velk_host/runtime.hpp>

#include <velk/cos.hpp>

namespace sample_tests {

using host_test::Arg;
using host_test::expectMethod;
using host_test::expectNullSelf;
using host_test::expectProperty;
using host_test::MethodRow;
using host_test::outOfRange;
using host_test::outputs;
using host_test::PropertyRow;
using host_test::rt;
using host_test::thrownKey;
using host_test::unchecked;

class SampleTest : public host_test::FreshVvmTest {
protected:
    SampleTest() : FreshVvmTest(host_test::ModuleUse::initialized) {}
};

// The host object in element 0 of a value.
inline velk::COSInterface* hostObject(velk_host::Value const& v) { return v.object().get(); }

}  // namespace sample_tests
