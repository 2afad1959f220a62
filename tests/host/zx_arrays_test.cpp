// Array headers as modules read them, reference counts, cells and copies.
#include "zx_counting.hpp"

#include <zx/object_arrays.hpp>
#include <zx/zx_array.hpp>

#include <foundation/core/except/exception.hpp>
#include <velk/errors.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace zx = velk_host::zx;
using namespace matrix;

namespace {

// What a module computes from the header alone (flags, inline or pointed-to
// extents), the way the framework counts elements.
std::uint64_t headerElementCount(zxArray const* a) {
    if (a->flags & zxFLAG_DIMS_INCOMPLETE) zxArray_tag::_complete_opaque_dimensions(a);
    if (a->flags & zxFLAG_TWO_DIMS) return a->dims2[0] * a->dims2[1];
    std::uint64_t n = 1;
    for (std::uint64_t i = 0; i < a->nDims; ++i) n *= a->dimsPtr[i];
    return n;
}

class ZxArrays : public ZxLeakCheck {};

struct ClassCase {
    zxClassID id;
    char const* name;
};

TEST_F(ZxArrays, NumericMatricesHaveInlineTwoDimensionalHeaders) {
    ClassCase const classes[] = {
        {zxDOUBLE_CLASS, "double"}, {zxSINGLE_CLASS, "single"}, {zxINT8_CLASS, "int8"},     {zxUINT8_CLASS, "uint8"},
        {zxINT16_CLASS, "int16"},   {zxUINT16_CLASS, "uint16"}, {zxINT32_CLASS, "int32"},   {zxUINT32_CLASS, "uint32"},
        {zxINT64_CLASS, "int64"},   {zxUINT64_CLASS, "uint64"}, {zxLOGICAL_CLASS, "logical"},
    };
    std::pair<std::size_t, std::size_t> const shapes[] = {{0, 0}, {1, 1}, {0, 5}, {3, 4}, {7, 1}};
    for (auto const& c : classes) {
        for (auto const& [m, n] : shapes) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(m) + "x" + std::to_string(n));
            from_vopsal a(zx::createNumericMatrix(m, n, c.id));
            zxArray* h = a.get();
            EXPECT_EQ(h->classId, c.id);
            EXPECT_EQ(zxGetClassID(h), c.id);
            EXPECT_EQ(h->refCount, 0u);
            EXPECT_EQ(h->flags, zxFLAG_TEMPORARY | zxFLAG_TWO_DIMS);
            EXPECT_EQ(h->dims2[0], m);
            EXPECT_EQ(h->dims2[1], n);
            EXPECT_EQ(headerElementCount(h), m * n);
            EXPECT_EQ(zx::className(h), c.name);
            EXPECT_TRUE(zxIsA(h, c.name));
            EXPECT_FALSE(zxIsA(h, "cell"));
            for (std::size_t i = 0; i < m * n; ++i) EXPECT_EQ(zx::numericElement(h, i), 0.0);
        }
    }
}

TEST_F(ZxArrays, ExtentArrayForm) {
    struct Case {
        std::vector<std::uint64_t> dims;
        std::uint64_t count;
    } const cases[] = {{{}, 1}, {{5}, 5}, {{3, 4}, 12}, {{2, 3, 4}, 24}, {{2, 0, 4}, 0}, {{1, 1, 1, 1}, 1}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.dims.size());
        from_vopsal a(zx::createNumericArrayND(c.dims, zxINT16_CLASS));
        zxArray* h = a.get();
        EXPECT_EQ(h->flags & zxFLAG_TWO_DIMS, 0u);
        EXPECT_EQ(h->flags & zxFLAG_DIMS_INCOMPLETE, 0u);
        ASSERT_EQ(h->nDims, c.dims.size());
        for (std::size_t i = 0; i < c.dims.size(); ++i) EXPECT_EQ(h->dimsPtr[i], c.dims[i]);
        EXPECT_EQ(headerElementCount(h), c.count);
        EXPECT_EQ(zx::numberOfElements(h), c.count);
        EXPECT_EQ(zx::dimensions(h), c.dims);
        // A copy keeps the form.
        from_vopsal copy(zxCreateSharedDataCopy(h));
        EXPECT_EQ(copy.get()->flags & zxFLAG_TWO_DIMS, 0u);
        EXPECT_EQ(zx::dimensions(copy.get()), c.dims);
    }
}

TEST_F(ZxArrays, ScalarsConvertAsTheHostLanguage) {
    struct Case {
        zxClassID id;
        double in;
        double out;
    } const cases[] = {
        {zxINT8_CLASS, 2.5, 3},     {zxINT8_CLASS, -2.5, -3},     {zxINT8_CLASS, 300, 127},  {zxINT8_CLASS, -300, -128},
        {zxUINT8_CLASS, -1, 0},     {zxUINT8_CLASS, 255.4, 255},  {zxINT32_CLASS, NAN, 0},   {zxUINT16_CLASS, 1e9, 65535},
        {zxSINGLE_CLASS, 0.1, static_cast<double>(0.1f)},         {zxLOGICAL_CLASS, -7, 1},  {zxDOUBLE_CLASS, -0.25, -0.25},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + std::to_string(c.in));
        from_vopsal a(zx::createScalar(c.id, c.in));
        EXPECT_EQ(zx::numericElement(a.get(), 0), c.out);
    }
    // Integers of every width exactly, also beyond double precision.
    from_vopsal big(zx::createScalarOf<std::int64_t>(std::numeric_limits<std::int64_t>::min() + 1));
    EXPECT_EQ(zx::classId(big.get()), zxINT64_CLASS);
    EXPECT_EQ(zx::int64Element(big.get(), 0), std::numeric_limits<std::int64_t>::min() + 1);
    from_vopsal ubig(zx::createScalarOf<std::uint64_t>(18446744073709551615ull));
    EXPECT_EQ(zx::classId(ubig.get()), zxUINT64_CLASS);
    EXPECT_EQ(zx::uint64Element(ubig.get(), 0), 18446744073709551615ull);
    from_vopsal u32(zx::createScalarOf<std::uint32_t>(4294967295u));
    EXPECT_EQ(zx::classId(u32.get()), zxUINT32_CLASS);
    EXPECT_EQ(zx::uint64Element(u32.get(), 0), 4294967295u);
    from_vopsal f(zx::createScalarOf<float>(1.5f));
    EXPECT_EQ(zx::classId(f.get()), zxSINGLE_CLASS);
    from_vopsal b(zx::createScalarOf<bool>(true));
    EXPECT_EQ(zx::classId(b.get()), zxLOGICAL_CLASS);
    from_vopsal ch(zx::createScalarOf<char>('x'));
    EXPECT_EQ(zx::charText(ch.get()), u"x");
}

TEST_F(ZxArrays, ReferencesAndDestroy) {
    std::size_t const before = zx::liveArrays();
    zxArray* a = zx::createDoubleScalar(1);
    EXPECT_EQ(zx::liveArrays(), before + 1);
    EXPECT_TRUE(a->flags & zxFLAG_TEMPORARY);
    zx::addReference(a);
    EXPECT_FALSE(a->flags & zxFLAG_TEMPORARY);
    EXPECT_EQ(a->refCount, 1u);
    zx::addReference(a);
    EXPECT_EQ(a->refCount, 2u);
    destroyArray(a);
    destroyArray(a);
    EXPECT_EQ(a->refCount, 0u);
    EXPECT_EQ(zx::liveArrays(), before + 1);  // the first owner still holds it
    destroyArray(a);
    EXPECT_EQ(zx::liveArrays(), before);
    destroyArray(nullptr);  // allowed

    // from_vopsal destroys unless released.
    zxArray* b = zx::createDoubleScalar(2);
    {
        from_vopsal held(b);
        EXPECT_EQ(held.release(), b);
    }
    EXPECT_EQ(zx::liveArrays(), before + 1);
    { from_vopsal held(b); }
    EXPECT_EQ(zx::liveArrays(), before);
}

TEST_F(ZxArrays, CellsOwnTheirElements) {
    from_vopsal cell(zxCreateCellMatrix(2, 1));
    zxArray* c = cell.get();
    EXPECT_EQ(c->classId, zxCELL_CLASS);
    EXPECT_EQ(c->flags, zxFLAG_TEMPORARY | zxFLAG_TWO_DIMS);
    auto** elements = static_cast<zxArray**>(c->data);
    EXPECT_EQ(elements[0], nullptr);
    EXPECT_EQ(elements[1], nullptr);

    std::size_t const withCell = zx::liveArrays();
    zxArray* first = zxCreateString("a");
    zxSetCell(c, 0, first);
    EXPECT_EQ(elements[0], first);
    EXPECT_EQ(zx::cellElement(c, 0), first);
    // Replacing an element releases the old one.
    zxSetCell(c, 0, zx::createDoubleScalar(5));
    EXPECT_EQ(zx::liveArrays(), withCell + 1);
    EXPECT_EQ(zx::numericElement(zx::cellElement(c, 0), 0), 5);
    // Setting the element that is already there keeps it.
    zxSetCell(c, 0, elements[0]);
    EXPECT_EQ(zx::liveArrays(), withCell + 1);
    // Null empties the element.
    zxSetCell(c, 0, nullptr);
    EXPECT_EQ(elements[0], nullptr);
    EXPECT_EQ(zx::liveArrays(), withCell);

    // A bad index is a host error; the value handed over is destroyed.
    EXPECT_THROW(zxSetCell(c, 2, zx::createDoubleScalar(1)), velk::EHostError);
    zxArray* number = zx::createDoubleScalar(1);
    EXPECT_THROW(zxSetCell(number, 0, zx::createDoubleScalar(1)), velk::EHostError);
    destroyArray(number);
    EXPECT_EQ(zx::liveArrays(), withCell);
}

TEST_F(ZxArrays, CopiesOfCells) {
    from_vopsal cell(zxCreateCellMatrix(1, 2));
    zxSetCell(cell.get(), 0, zxCreateString("x"));
    zxArray* element = zx::cellElement(cell.get(), 0);

    {
        from_vopsal shared(zxCreateSharedDataCopy(cell.get()));
        EXPECT_NE(shared.get(), cell.get());
        EXPECT_EQ(zx::cellElement(shared.get(), 0), element);  // elements shared
        EXPECT_EQ(zx::cellElement(shared.get(), 1), nullptr);
        EXPECT_EQ(element->refCount, 1u);
        EXPECT_FALSE(element->flags & zxFLAG_TEMPORARY);
    }
    EXPECT_EQ(element->refCount, 0u);  // the copy released its reference only

    {
        from_vopsal deep(zxCreateDeepCopy(cell.get()));
        zxSetArrayScope(deep.get(), 0);
        zxArray* copied = zx::cellElement(deep.get(), 0);
        EXPECT_NE(copied, element);
        EXPECT_EQ(zx::charText(copied), u"x");
        EXPECT_EQ(element->refCount, 0u);
    }

    // Destroying the original after a shared copy leaves the copy intact.
    zxArray* shared = zxCreateSharedCopyNotOnArrayList(cell.get());
    cell = from_vopsal(nullptr);
    EXPECT_EQ(zx::charText(zx::cellElement(shared, 0)), u"x");
    destroyArray(shared);
}

// c = {1}, then c = {c} again and again: a cell nested a million deep is
// copied and freed in a loop, without a recursion per level.  A level held
// elsewhere too survives the release of those around it, with what it holds.
TEST_F(ZxArrays, CellsNestedAMillionDeepAreCopiedAndFreedWhole) {
    constexpr std::size_t kDepth = 1000000;
    std::size_t const before = zx::liveArrays();
    from_vopsal c(zxCreateCellMatrix(1, 1));
    zxSetCell(c.get(), 0, zx::createDoubleScalar(1));
    zxArray* middle = nullptr;
    for (std::size_t level = 1; level < kDepth; ++level) {
        from_vopsal outer(zxCreateCellMatrix(1, 1));
        zxSetCell(outer.get(), 0, c.release());
        c = std::move(outer);
        if (level == kDepth / 2) middle = c.get();
    }
    EXPECT_EQ(zx::liveArrays(), before + kDepth + 1);  // the cells and the number
    // The number at the bottom, reached in a loop.
    auto const innermost = [](zxArray const* a) {
        std::size_t cells = 0;
        for (; zxGetClassID(a) == zxCELL_CLASS; a = zx::cellElement(a, 0)) ++cells;
        return std::pair{cells, zx::numericElement(a, 0)};
    };
    {
        from_vopsal deep(zxCreateDeepCopy(c.get()));
        EXPECT_EQ(zx::liveArrays(), before + 2 * (kDepth + 1));
        EXPECT_EQ(innermost(deep.get()), std::pair(kDepth, 1.0));
        EXPECT_EQ(middle->refCount, 0u);  // every level copied, none shared
        from_vopsal shared(zxCreateSharedDataCopy(c.get()));
        EXPECT_EQ(zx::liveArrays(), before + 2 * (kDepth + 1) + 1);
    }
    EXPECT_EQ(zx::liveArrays(), before + kDepth + 1);

    zx::addReference(middle);
    c = from_vopsal(nullptr);
    EXPECT_EQ(zx::liveArrays(), before + kDepth / 2 + 2);  // the middle level and what it holds
    EXPECT_EQ(innermost(middle), std::pair(kDepth / 2 + 1, 1.0));
    destroyArray(middle);
    EXPECT_EQ(zx::liveArrays(), before);
}

TEST_F(ZxArrays, CopiesOfNumbersAreIndependent) {
    from_vopsal a(zx::createNumericMatrix(2, 2, zxINT32_CLASS));
    zx::setNumericElement(a.get(), 3, 42);
    from_vopsal shared(zxCreateSharedDataCopy(a.get()));
    from_vopsal deep(zxCreateDeepCopy(a.get()));
    zx::setNumericElement(a.get(), 3, 7);
    EXPECT_EQ(zx::numericElement(shared.get(), 3), 42);
    EXPECT_EQ(zx::numericElement(deep.get(), 3), 42);
    EXPECT_EQ(shared.get()->flags, zxFLAG_TEMPORARY | zxFLAG_TWO_DIMS);
    EXPECT_EQ(zxCreateSharedDataCopy(nullptr), nullptr);
}

TEST_F(ZxArrays, ObjectArraysAreOpaqueUntilCompleted) {
    std::string const classIdText = "velk_factory.Fake";
    from_vopsal a(zx::createObjectArray(3, 2, &classIdText));
    zxArray* h = a.get();
    EXPECT_EQ(h->classId, zxOPAQUE_CLASS);
    EXPECT_EQ(zxGetClassID(h), zxOBJECT_CLASS);
    EXPECT_TRUE(h->flags & zxFLAG_DIMS_INCOMPLETE);
    EXPECT_TRUE(h->flags & zxFLAG_TEMPORARY);
    EXPECT_EQ(zx::numberOfElements(h), 6u);  // the host knows without completing
    EXPECT_TRUE(h->flags & zxFLAG_DIMS_INCOMPLETE);
    zxArray_tag::_complete_opaque_dimensions(h);
    EXPECT_FALSE(h->flags & zxFLAG_DIMS_INCOMPLETE);
    EXPECT_TRUE(h->flags & zxFLAG_TWO_DIMS);
    EXPECT_EQ(h->dims2[0], 3u);
    EXPECT_EQ(h->dims2[1], 2u);
    zxArray_tag::_complete_opaque_dimensions(h);  // again: nothing changes
    EXPECT_EQ(headerElementCount(h), 6u);

    EXPECT_TRUE(zx::isObjectArray(h));
    EXPECT_EQ(zx::objectArrayClass(h), &classIdText);
    EXPECT_EQ(zx::className(h), "velk_factory.Fake");
    EXPECT_TRUE(zxIsA(h, "velk_factory.Fake"));
    EXPECT_FALSE(zxIsA(h, "double"));
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(zx::objectSlots(h)[i], nullptr);

    // Copies: a new opaque array of the same class with the same (null) slots.
    for (bool deep : {false, true}) {
        from_vopsal copy(deep ? zxCreateDeepCopy(h) : zxCreateSharedDataCopy(h));
        EXPECT_NE(copy.get(), h);
        EXPECT_TRUE(copy.get()->flags & zxFLAG_DIMS_INCOMPLETE);
        EXPECT_EQ(zx::objectArrayClass(copy.get()), &classIdText);
        EXPECT_EQ(zx::dimensions(copy.get()), (std::vector<std::uint64_t>{3, 2}));
        for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(zx::objectSlots(copy.get())[i], nullptr);
    }

    std::string const other = "velk_factory.Other";
    zx::setObjectArrayClass(h, &other);
    EXPECT_EQ(zx::className(h), "velk_factory.Other");

    from_vopsal numbers(zx::createDoubleScalar(1));
    EXPECT_FALSE(zx::isObjectArray(numbers.get()));
    EXPECT_EQ(zx::objectSlots(numbers.get()), nullptr);
}

TEST_F(ZxArrays, LegacyErrorPathRecordsAndReturns) {
    struct Msg : resource_core::BaseMsgID {
        Msg() : BaseMsgID("velk_factory:velk_factory", "null_self") {}
    };
    zx::resetLegacyErrors();
    foundation::core::except::Exception<Msg> error;
    matrix::detail::do_legacy_zx_error(error);
    EXPECT_EQ(zx::legacyErrorCount(), 1u);
    EXPECT_EQ(zx::lastLegacyErrorId(), "velk_factory:velk_factory:null_self");
    matrix::detail::do_legacy_zx_error(velk::EHostError(velk::HostMsgID("Refused", "no")));
    EXPECT_EQ(zx::legacyErrorCount(), 2u);
    EXPECT_EQ(zx::lastLegacyErrorId(), "VELK:host:Refused");
    zx::resetLegacyErrors();
    EXPECT_EQ(zx::legacyErrorCount(), 0u);
    EXPECT_EQ(zx::lastLegacyErrorId(), "");
}

TEST_F(ZxArrays, HostHelpersRefuseWrongValues) {
    from_vopsal d(zx::createDoubleScalar(1));
    EXPECT_THROW(zx::numericElement(d.get(), 1), velk::EHostError);
    EXPECT_THROW(zx::charText(d.get()), velk::EHostError);
    EXPECT_THROW(zx::cellElement(d.get(), 0), velk::EHostError);
    EXPECT_THROW(zx::stringElement(d.get(), 0), velk::EHostError);
    EXPECT_THROW(zx::createNumericMatrix(1, 1, zxCELL_CLASS), velk::EHostError);
}

}  // namespace
