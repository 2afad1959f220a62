// The message of the framework's own error (velk::factory::Exception), for
// tests of the binding faults it reports.
#pragma once

#include <velk/factory/errors.hpp>

#include <functional>
#include <string>

namespace host_test {

// The message of the framework's own error a call raised ("" when none).
inline std::string frameworkMessage(std::function<void()> const& f) {
    try {
        f();
    } catch (velk::factory::Exception const& e) {
        return e.message();
    }
    return {};
}

}  // namespace host_test
