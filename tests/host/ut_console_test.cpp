// Console output and host allocations.
#include <ut/ut.hpp>

#include <gtest/gtest.h>

#include <string>

namespace {

class Console : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = velk_host::ut::setConsoleSink([this](std::string_view text) { captured_.append(text); });
    }
    void TearDown() override { velk_host::ut::setConsoleSink(previous_); }
    std::string captured_;

private:
    velk_host::ut::ConsoleSink previous_;
};

TEST_F(Console, OutputGoesToTheSinkByteForByte) {
    EXPECT_EQ(utPrintf("%s=%d;", "n", 42), 5);
    EXPECT_EQ(utPrintf("%s", "caf\xC3\xA9\n"), 6);
    EXPECT_EQ(utPrintf("%s", ""), 0);
    EXPECT_EQ(utPrintf("%c%s", 'x', "\t\r\n"), 4);
    std::string const longText(10000, 'z');
    utPrintf("%s|", longText.c_str());
    EXPECT_EQ(captured_, "n=42;caf\xC3\xA9\nx\t\r\n" + longText + "|");
}

TEST_F(Console, SinksNestAndRestore) {
    std::string inner;
    auto outer = velk_host::ut::setConsoleSink([&](std::string_view t) { inner.append(t); });
    utPrintf("a");
    velk_host::ut::setConsoleSink(outer);
    utPrintf("b");
    EXPECT_EQ(inner, "a");
    EXPECT_EQ(captured_, "b");
}

TEST(ConsoleStdout, WritesToStandardOutput) {
    testing::internal::CaptureStdout();
    utPrintf("success!");
    utPrintf(" %u\n", 7u);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "success! 7\n");
}

TEST(UtMemory, CallocIsZeroedAndCounted) {
    std::size_t const before = velk_host::ut::liveAllocations();
    auto* p = static_cast<unsigned char*>(velk_host::ut::utCalloc(64));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(p[i], 0);
    EXPECT_EQ(velk_host::ut::liveAllocations(), before + 1);
    utFree(p);
    EXPECT_EQ(velk_host::ut::liveAllocations(), before);
    utFree(nullptr);
    // Zero-filled C-heap memory a module took itself is freed with utFree too.
    utFree(std::calloc(1, 16));
    EXPECT_EQ(velk_host::ut::liveAllocations(), before);
}

}  // namespace
