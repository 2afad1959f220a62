// Host string arrays: layout the module reads, missing elements, copies.
#include "zx_counting.hpp"

#include <tavenholt/string_array.hpp>
#include <zx/zx_array.hpp>

#include <gtest/gtest.h>

namespace zx = velk_host::zx;
using namespace matrix;
namespace ex = foundation::core::except;

namespace {

class StringArrays : public ZxLeakCheck {};

TEST_F(StringArrays, LayoutWithMissingElements) {
    // nullopt makes a missing element, while u"" is a present string of length zero; indices 1 and
    // 3 keep the two apart below.
    from_vopsal a(zx::createStringArray(2, 2, {u"a", std::nullopt, u"\u00E9", u""}));
    zxArray* h = a.get();
    // The raw field says opaque while zxGetClassID says string, so code that reads classId
    // directly will not recognise a string array.
    EXPECT_EQ(h->classId, zxOPAQUE_CLASS);
    EXPECT_EQ(zxGetClassID(h), zxSTRING_CLASS);
    // The flag stays set until the dimensions are completed further down, and dims2 is read only
    // after that.
    EXPECT_TRUE(h->flags & zxFLAG_DIMS_INCOMPLETE);
    EXPECT_TRUE(zxIsA(h, "string"));
    EXPECT_EQ(zx::className(h), "string");

    ASSERT_TRUE(Tavenholt::String::isString(h));
    Tavenholt::String::String const* s = Tavenholt::String::getString(h);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getNumberOfElements(), 4u);
    auto dims = s->getDimensionsSpan();
    ASSERT_EQ(dims.size(), 2u);
    EXPECT_EQ(dims[0], 2u);
    EXPECT_EQ(dims[1], 2u);
    EXPECT_EQ(std::string(s->getTypeName()), "string");
    EXPECT_EQ((*s)[0], u"a");
    EXPECT_EQ(s->elementPtr(1), nullptr);
    EXPECT_EQ((*s)[2], u"\u00E9");
    EXPECT_EQ((*s)[3], u"");
    // Reading a missing element raises the host's message, not the legacy path.
    zx::resetLegacyErrors();
    try {
        (void)(*s)[1];
        FAIL() << "no exception";
    } catch (ex::IMsgIDException const& e) {
        EXPECT_EQ(e.GetIdentifier(), "VOPSAL:string:MissingNotSupported");
    }
    EXPECT_EQ(zx::legacyErrorCount(), 0u);

    EXPECT_EQ(zx::stringElement(h, 0), std::optional<std::u16string>(u"a"));
    // The host's own reader reports the missing element as nullopt, where operator[] throws.
    EXPECT_EQ(zx::stringElement(h, 1), std::nullopt);

    // Fills in the dimensions and clears the flag; for this array the product is 2 * 2 = 4.
    zxArray_tag::_complete_opaque_dimensions(h);
    EXPECT_FALSE(h->flags & zxFLAG_DIMS_INCOMPLETE);
    EXPECT_EQ(h->dims2[0] * h->dims2[1], 4u);
}

TEST_F(StringArrays, ShapesAndOtherValues) {
    struct Case {
        std::size_t m, n;
    } const cases[] = {{0, 0}, {1, 1}, {1, 3}, {3, 1}, {0, 4}};
    for (auto const& c : cases) {
        SCOPED_TRACE(std::to_string(c.m) + "x" + std::to_string(c.n));
        std::vector<std::optional<std::u16string>> elements(c.m * c.n, u"t");
        from_vopsal a(zx::createStringArray(c.m, c.n, elements));
        auto const* s = Tavenholt::String::getString(a.get());
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getNumberOfElements(), c.m * c.n);
        EXPECT_EQ(s->isEmptyArray(), c.m * c.n == 0);
        EXPECT_EQ(zx::dimensions(a.get()), (std::vector<std::uint64_t>{c.m, c.n}));
    }
    from_vopsal chars(zxCreateString("abc"));
    from_vopsal cell(zxCreateCellMatrix(1, 1));
    // Null is included on purpose: isString and getString must accept it, while zxIsA is tried
    // only on real arrays.
    for (zxArray* a : {chars.get(), cell.get(), static_cast<zxArray*>(nullptr)}) {
        EXPECT_FALSE(Tavenholt::String::isString(a));
        EXPECT_EQ(Tavenholt::String::getString(a), nullptr);
        if (a) {
            EXPECT_FALSE(zxIsA(a, "string"));
        }
    }
    // One element for 2 x 2 = 4 places is refused, not padded with missing ones.
    EXPECT_ANY_THROW(zx::createStringArray(2, 2, {u"a"}));
}

TEST_F(StringArrays, CopiesShareOrCopyTheStringArray) {
    from_vopsal a(zx::createStringArray(1, 2, {u"x", std::nullopt}));
    auto const* s = Tavenholt::String::getString(a.get());
    EXPECT_EQ(s->refCount(), 1u);
    {
        // The shared copy refers to the same string array, so the pointer is equal and the count
        // goes from 1 to 2.
        from_vopsal shared(zxCreateSharedDataCopy(a.get()));
        EXPECT_EQ(Tavenholt::String::getString(shared.get()), s);
        EXPECT_EQ(s->refCount(), 2u);
        // The deep copy has its own array and its own text storage, and a missing element stays
        // missing in it.
        from_vopsal deep(zxCreateDeepCopy(a.get()));
        auto const* d = Tavenholt::String::getString(deep.get());
        EXPECT_NE(d, s);
        EXPECT_EQ((*d)[0], u"x");
        EXPECT_NE(d->elementPtr(0).get(), s->elementPtr(0).get());
        EXPECT_EQ(d->elementPtr(1), nullptr);
    }
    // The shared copy ended with the block and gave its reference back.
    EXPECT_EQ(s->refCount(), 1u);
    // The array outlives its host value while someone holds it.
    auto variant = Tavenholt::String::getString(a.get())->getVariant();
    // Destroys the host value, so from here on the variant's reference is what keeps the two
    // elements alive.
    a = from_vopsal(nullptr);
    EXPECT_EQ(std::get<0>(variant)->getNumberOfElements(), 2u);
}

}  // namespace
