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

}  // namespace
