// Method attribute arithmetic and the parameter-name list.
#include <velk/factory/attributes.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using velk::factory::MethodAttributes;
using velk::factory::ParameterNamer;

// Flags behave as a set of bits. Static (0x8) + Hidden (0x2) gives 0xA, and taking Hidden away
// leaves 0x8. The last row tells set removal from subtraction: Static - Hidden must stay 0x8,
// because Hidden was not in it, where 0x8 - 0x2 as numbers would give 0x6.
TEST(MethodAttributes, FactoriesAndArithmetic) {
    struct Case {
        char const* what;
        MethodAttributes value;
        std::uint32_t flags;
    };
    std::vector<Case> const cases = {
        {"default", MethodAttributes(), 0x0},
        {"Unlocked", MethodAttributes::Unlocked(), 0x1},
        {"Hidden", MethodAttributes::Hidden(), 0x2},
        {"Sealed", MethodAttributes::Sealed(), 0x4},
        {"Static", MethodAttributes::Static(), 0x8},
        {"Abstract", MethodAttributes::Abstract(), 0x10},
        {"Indestructable", MethodAttributes::Indestructable(), 0x20},
        {"NoAccess", MethodAttributes::NoAccess(), 0x40},
        {"Protected", MethodAttributes::Protected(), 0x80},
        {"Private", MethodAttributes::Private(), 0x100},
        {"OverridesAll", MethodAttributes::OverridesAll(), 0x200},
        {"ForceMembership", MethodAttributes::ForceMembership(), 0x1000},
        {"Static + Hidden", MethodAttributes::Static() + MethodAttributes::Hidden(), 0xA},
        {"Static | Hidden", MethodAttributes::Static() | MethodAttributes::Hidden(), 0xA},
        {"(Static + Hidden) - Hidden", (MethodAttributes::Static() + MethodAttributes::Hidden()) - MethodAttributes::Hidden(), 0x8},
        {"Static - Hidden", MethodAttributes::Static() - MethodAttributes::Hidden(), 0x8},
    };
    // Two rows expect 0xA and two expect 0x8, so the flags alone would not tell which row failed;
    // the label does.
    for (auto const& c : cases) EXPECT_EQ(c.value.flags(), c.flags) << c.what;

    MethodAttributes a = MethodAttributes::Sealed();
    // The compound operator must return the object itself, not a copy, hence the comparison of
    // addresses. Sealed 0x4 with Static 0x8 added is 0xC.
    MethodAttributes& r = (a += MethodAttributes::Static());
    EXPECT_EQ(&r, &a);
    EXPECT_EQ(a.flags(), 0xCu);
    // 0xC with Hidden is 0xE; without Sealed it is 0xA.
    a |= MethodAttributes::Hidden();
    a -= MethodAttributes::Sealed();
    EXPECT_EQ(a.flags(), 0xAu);
    // Plain assignment replaces the whole set: none of the bits of 0xA may survive beside 0x100.
    a = MethodAttributes::Private();
    EXPECT_EQ(a.flags(), 0x100u);
}

TEST(MethodAttributes, Predicates) {
    MethodAttributes const none;
    EXPECT_TRUE(none.isVisible());
    EXPECT_TRUE(none.isLocked());
    EXPECT_FALSE(none.isDestructible());  // the NODESTRUCT flag itself
    EXPECT_FALSE(none.isStatic());
    EXPECT_FALSE(none.doesMethodOverrideAllSignatures());
    EXPECT_TRUE(MethodAttributes::Indestructable().isDestructible());
    EXPECT_FALSE(MethodAttributes::Unlocked().isLocked());
    EXPECT_FALSE(MethodAttributes::Hidden().isVisible());
    EXPECT_TRUE(MethodAttributes::OverridesAll().doesMethodOverrideAllSignatures());
    EXPECT_TRUE(MethodAttributes::ForceMembership().forceMemberMethod());
    EXPECT_TRUE(MethodAttributes::Abstract().isAbstract());
    EXPECT_TRUE(MethodAttributes::Sealed().isSealed());

    struct Access {
        MethodAttributes value;
        velk::MemberAccess access;
    };
    // The pairs fix the precedence when several access flags are set: Protected wins over Private,
    // and Private wins over NoAccess. No access flag at all means public.
    for (Access c : {Access{MethodAttributes(), velk::MemberAccessPublic},
                     Access{MethodAttributes::Protected() + MethodAttributes::Private(), velk::MemberAccessProtected},
                     Access{MethodAttributes::Private() + MethodAttributes::NoAccess(), velk::MemberAccessPrivate},
                     Access{MethodAttributes::NoAccess(), velk::MemberAccessNone}})
        EXPECT_EQ(c.value.getMemberAccess(), c.access) << c.value.flags();
}

// Parameter numbers start at 1. The count may exceed the length of the list, which is how the
// tests reach the fallback names.
std::vector<std::string> inputNames(ParameterNamer const& namer, unsigned count) {
    std::vector<std::string> names;
    for (unsigned i = 1; i <= count; ++i) names.push_back(namer.getInputParameter(i).str());
    return names;
}

// A parameter past the end of the list is named "p" and its position counted from 0, so input 2 of
// the list "a" is "p1". An entry that is present but empty keeps its empty name instead.
TEST(ParameterNamer, NamesInputsFromTheList) {
    struct Case {
        char const* list;
        unsigned count;
        std::vector<std::string> names;
    };
    // A null or empty list holds no entry at all, while "," holds two empty ones. Blanks are
    // dropped inside a name as well as around it: "b c" becomes "bc".
    std::vector<Case> const cases = {
        {nullptr, 2, {"p0", "p1"}},
        {"", 2, {"p0", "p1"}},
        {"a", 2, {"a", "p1"}},
        {"a,,c", 3, {"a", "", "c"}},
        {" a , b c,c ", 3, {"a", "bc", "c"}},
        {",", 2, {"", ""}},
        {"x,y", 3, {"x", "y", "p2"}},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(inputNames(ParameterNamer(c.list), c.count), c.names) << (c.list ? c.list : "null");
        // Building a std::string from a null pointer is undefined, so the null row runs through
        // the pointer constructor only.
        if (c.list) {
            EXPECT_EQ(inputNames(ParameterNamer(std::string(c.list)), c.count), c.names) << c.list;
        }
    }
    ParameterNamer const namer("a,b");
    // Output names depend neither on the list nor on the number: 1 and 7 give the same text.
    EXPECT_EQ(namer.getOutputParameter(1).str(), "result");
    EXPECT_EQ(namer.getOutputParameter(7).str(), "result");
    // Copies name the same way.
    ParameterNamer copy = namer;
    EXPECT_EQ(inputNames(copy, 2), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(namer.getInputParameter(2), velk::internal::makeInterned("b"));  // interned
}

}  // namespace
