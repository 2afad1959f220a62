// A fixture that fails a test which leaves arrays or text buffers behind.
#pragma once

#include <zx/host_arrays.hpp>

#include <gtest/gtest.h>

class ZxLeakCheck : public ::testing::Test {
protected:
    void SetUp() override {
        arrays_ = velk_host::zx::liveArrays();
        buffers_ = velk_host::zx::liveBuffers();
    }
    void TearDown() override {
        EXPECT_EQ(velk_host::zx::liveArrays(), arrays_) << "arrays leaked or freed twice";
        EXPECT_EQ(velk_host::zx::liveBuffers(), buffers_) << "text buffers leaked";
    }

private:
    std::size_t arrays_ = 0;
    std::size_t buffers_ = 0;
};
