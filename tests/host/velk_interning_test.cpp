// Interning: one identifier per text, from any thread.
#include <velk/interned.hpp>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using velk::internal::makeInterned;

TEST(Interning, SameTextSamePointerAndTextReadable) {
    std::string const built = std::string("velk_factory.") + "Adder";
    velk::COSInternedId const a = makeInterned("velk_factory.Adder");
    velk::COSInternedId const b = makeInterned(built);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_STREQ(a.c_str(), "velk_factory.Adder");
    EXPECT_NE(a, makeInterned("velk_factory.adder"));
    EXPECT_EQ(velk::COSString("x"), velk::COSString(std::string("x")));
}

TEST(Interning, NullAndEmptyGiveTheEmptyId) {
    velk::COSInternedId const def;
    EXPECT_EQ(makeInterned(static_cast<char const*>(nullptr)), def);
    EXPECT_EQ(makeInterned(""), def);
    EXPECT_EQ(makeInterned(std::string()), def);
    EXPECT_TRUE(def.empty());
    EXPECT_STREQ(def.c_str(), "");
}

TEST(Interning, ThreadsAgreeOnTheIdentifier) {
    constexpr int kThreads = 8;
    constexpr int kTexts = 200;
    std::vector<std::vector<std::string const*>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &seen] {
            for (int i = 0; i < kTexts; ++i) seen[t].push_back(makeInterned("threaded." + std::to_string(i)).get());
        });
    for (auto& th : threads) th.join();
    for (int t = 1; t < kThreads; ++t) EXPECT_EQ(seen[t], seen[0]);
    EXPECT_EQ(std::set<std::string const*>(seen[0].begin(), seen[0].end()).size(), static_cast<std::size_t>(kTexts));
}

}  // namespace
