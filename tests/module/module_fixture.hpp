// A fresh VVM per test with the module loaded (not initialized in it):
// created and made current in SetUp, discarded in TearDown; the host's
// counters are read relative to the start of the test.
#pragma once

#include "host_test_support.hpp"

namespace module_tests {

using host_test::ConsoleCapture;
using host_test::rt;
using host_test::thrownKey;

class ModuleTest : public host_test::FreshVvmTest {
protected:
    ModuleTest() : FreshVvmTest(host_test::ModuleUse::loaded) {}
};

}  // namespace module_tests
