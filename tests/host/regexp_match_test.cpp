// Regular expressions over UTF-16.
#include <regexp/re.hpp>

#include <foundation/core/except/exception.hpp>

#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<RE_Results> run(std::u16string const& pattern, std::u16string const& text, bool icase = false,
                                std::size_t start = 0) {
    std::unique_ptr<RE_Tree> tree(new RE_Tree(pattern, icase));
    return std::unique_ptr<RE_Results>(tree->match(text, start));
}

TEST(Regexp, MatchAndNoMatch) {
    struct Case {
        std::u16string pattern, text;
        bool icase;
        std::size_t start;
        bool matches;
        std::size_t from, to;
    } const cases[] = {
        {u"b+", u"abbbc", false, 0, true, 1, 4},
        {u"^abc$", u"abc", false, 0, true, 0, 3},
        {u"x", u"abc", false, 0, false, 0, 0},
        {u"ABC", u"xabc", true, 0, true, 1, 4},
        {u"ABC", u"xabc", false, 0, false, 0, 0},
        {u"a", u"aXa", false, 1, true, 2, 3},
        {u"a", u"a", false, 5, false, 0, 0},
        {u"", u"", false, 0, true, 0, 0},
        // Offsets are UTF-16 code units: the emoji counts two.
        {u"\u00E9", u"\U0001F600\u00E9", false, 0, true, 2, 3},
        {u".", u"\U0001F600", false, 0, true, 0, 2},
    };
    std::size_t const before = velk_host::regexp::liveObjects();
    for (auto const& c : cases) {
        auto r = run(c.pattern, c.text, c.icase, c.start);
        EXPECT_EQ(r != nullptr, c.matches);
        if (r && c.matches) {
            EXPECT_EQ(r->start(), c.from);
            EXPECT_EQ(r->end(), c.to);
        }
    }
    EXPECT_EQ(velk_host::regexp::liveObjects(), before);  // every tree and result went back
}

TEST(Regexp, InvalidPatternRaisesAHostUserError) {
    std::size_t const before = velk_host::regexp::liveObjects();
    for (std::u16string const pattern : {u"(", u"[a-", u"*x", u"a{2,1}"}) {
        try {
            run(pattern, u"text");
            ADD_FAILURE() << "no error";
        } catch (foundation::core::except::IMsgIDException const& e) {
            EXPECT_EQ(e.GetIdentifier(), "VOPSAL:regexp:InvalidPattern");
            EXPECT_EQ(std::get<2>(e.GetBaseMsgID().arguments().at(0)), pattern);
            EXPECT_NE(std::string(e.what()).find("Invalid regular expression"), std::string::npos);
        }
    }
    EXPECT_EQ(velk_host::regexp::liveObjects(), before);  // the failed construction freed its storage
}

TEST(Regexp, StackObjectsNeedNoHostStorage) {
    std::size_t const before = velk_host::regexp::liveObjects();
    RE_Tree const tree(u"o+", false);
    RE_Results* r = tree.match(u"foo", 0);
    EXPECT_EQ(velk_host::regexp::liveObjects(), before + 1);
    ASSERT_NE(r, nullptr);
    r->~RE_Results();
    RE_Memory::operator delete(r);  // as the module destroys a result
    EXPECT_EQ(velk_host::regexp::liveObjects(), before);
}

}  // namespace
