// The framework's base library.
#include <velk/factory/full/bases.hpp>

#include <gtest/gtest.h>

#include <stdexcept>

namespace full = velk::factory::full;

namespace {

// Installs nothing, then restores whatever the process had installed (a
// loaded module's registry).
class Bases : public ::testing::Test {
protected:
    void SetUp() override {
        retract_ = full::installedRetract();
        contains_ = full::installedContains();
        full::setRetract({});
        full::setContains({});
    }
    void TearDown() override {
        full::setRetract(retract_);
        full::setContains(contains_);
    }
    full::Wrappable* object(int i) { return reinterpret_cast<full::Wrappable*>(&storage_[i]); }

private:
    std::function<bool(full::Wrappable*)> retract_;
    std::function<bool(full::Wrappable const*)> contains_;
    int storage_[2] = {};
};

TEST_F(Bases, WithoutInstalledFunctions) {
    std::size_t const calls = full::retractCallCount();
    EXPECT_FALSE(full::retract(object(0)));
    EXPECT_FALSE(full::contains(object(0)));
    EXPECT_EQ(full::retractCallCount(), calls + 1);
}

TEST_F(Bases, ForwardsToTheInstalledFunctions) {
    full::Wrappable* seen = nullptr;
    full::setRetract([&](full::Wrappable* w) {
        seen = w;
        return w == object(0);
    });
    full::setContains([&](full::Wrappable const* w) { return w == object(1); });
    std::size_t const calls = full::retractCallCount();
    EXPECT_TRUE(full::retract(object(0)));
    EXPECT_EQ(seen, object(0));
    EXPECT_FALSE(full::retract(object(1)));
    EXPECT_EQ(full::retractCallCount(), calls + 2);
    EXPECT_TRUE(full::contains(object(1)));
    EXPECT_FALSE(full::contains(object(0)));
    EXPECT_TRUE(static_cast<bool>(full::installedRetract()));
}

TEST_F(Bases, RetractNeverLetsAnExceptionOut) {
    full::setRetract([](full::Wrappable*) -> bool { throw std::runtime_error("registry failed"); });
    EXPECT_FALSE(full::retract(object(0)));
    // A retract may destroy further objects, which retract again.
    int depth = 0;
    full::setRetract([&](full::Wrappable* w) {
        if (++depth < 3) full::retract(w);
        return true;
    });
    EXPECT_TRUE(full::retract(object(0)));
    EXPECT_EQ(depth, 3);
}

// Modules install their operations at load and withdraw them at unload, in
// any order: the latest installation still there is in effect.
TEST_F(Bases, TheLatestInstallationStillThereIsInEffect) {
    int const owners[3] = {};  // three modules
    auto install = [&](int m) {
        full::installOperations(&owners[m], [m](full::Wrappable*) { return m == 0; },
                                [m](full::Wrappable const*) { return m == 1; });
    };
    // The module whose operations answer, -1 for those set without an owner.
    auto inEffect = [&] {
        full::Wrappable* const w = object(0);
        return full::retract(w) ? 0 : full::contains(w) ? 1 : full::installedRetract() ? 2 : -1;
    };
    // m >= 0 installs module m, ~m withdraws it; then `effect` is in effect.
    struct Step {
        int module;
        int effect;
    };
    static constexpr Step steps[] = {
        {0, 0}, {1, 1}, {2, 2},  // each loaded module's are in effect after its load
        {~1, 2},                 // a module loaded in between goes: the last one's stay
        {1, 1},                  // it comes again
        {0, 0},                  // installing again under an owner replaces its installation
        {~0, 1}, {~1, 2},        // the ones installed before come back, in order
        {~2, -1},                // all gone: those the fixture set (none) are in effect again
        {~2, -1},                // withdrawing what is not there changes nothing
    };
    for (Step const& step : steps) {
        SCOPED_TRACE(step.module);
        if (step.module >= 0) {
            install(step.module);
        } else {
            full::withdrawOperations(&owners[~step.module]);
        }
        EXPECT_EQ(inEffect(), step.effect);
    }
}

}  // namespace
