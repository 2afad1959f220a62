// A fresh VVM per test: created and made current in SetUp, discarded in
// TearDown; the host's counters are read relative to the start of the test.
#pragma once

#include <velk_host/runtime.hpp>
#include <ut/ut.hpp>

#include <foundation/core/except/exception.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace module_tests {

inline velk_host::Runtime& rt() { return velk_host::Runtime::instance(); }

class ModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt().loadModule(VELK_MODULE_PATH);
        previous_ = rt().currentVvm();
        before_ = rt().counters();
        vvm_ = rt().createVvm();
        rt().switchVvm(vvm_);
        start_ = rt().counters();
    }
    void TearDown() override { discardVvm(); }

    // Discards this test's VVM early, so that a test can compare the counters
    // with their values before it (TearDown then does nothing more).
    void discardVvm() {
        if (vvm_ == 0)
            return;
        rt().switchVvm(previous_);
        rt().destroyVvm(vvm_);
        vvm_ = 0;
    }

    velk_host::Runtime::Counters before_{};  // before this test's VVM was created
    velk_host::Runtime::Counters start_{};   // in the new VVM, before the test
    int previous_ = 0;
    int vvm_ = 0;
};

// The message-ID key of a host exception thrown by f ("" when none was thrown,
// the identifier for other host exceptions).
inline std::string thrownKey(std::function<void()> const& f) {
    try {
        f();
    } catch (foundation::core::except::IMsgIDException const& e) {
        return e.GetBaseMsgID().key();
    } catch (foundation::core::except::IException const& e) {
        return e.GetIdentifier();
    }
    return {};
}

}  // namespace module_tests

namespace module_tests {

// Collects what the host console receives while it lives.
class ConsoleCapture {
public:
    ConsoleCapture()
        : previous_(velk_host::ut::setConsoleSink([this](std::string_view text) { text_.append(text); })) {}
    ~ConsoleCapture() { velk_host::ut::setConsoleSink(previous_); }
    ConsoleCapture(ConsoleCapture const&) = delete;
    ConsoleCapture& operator=(ConsoleCapture const&) = delete;

    std::string const& text() const noexcept { return text_; }
    void clear() { text_.clear(); }

private:
    std::string text_;
    velk_host::ut::ConsoleSink previous_;
};

}  // namespace module_tests
