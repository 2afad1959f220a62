// Raw host arrays in native code: element counts and the array proxies.
#include "binding_fixture.hpp"

#include <velk/factory/convert_arrays.hpp>

#include <vector>

namespace binding_test {
namespace {

namespace zx = velk_host::zx;
using vf::countArrayElements;

TEST(CountArrayElements, ReadsTheHeadersExtents) {
    struct Case {
        std::vector<std::uint64_t> dims;
        std::uint64_t count;
    };
    Case const cases[] = {{{}, 1}, {{0, 5}, 0}, {{3, 4}, 12}, {{2, 3, 4}, 24}, {{7}, 7}, {{2, 0, 9}, 0}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.count);
        Array a(zx::createNumericArrayND(c.dims, zxDOUBLE_CLASS));
        EXPECT_EQ(a.get()->flags & zxFLAG_TWO_DIMS, 0u);
        EXPECT_EQ(countArrayElements(a.get()), c.count);
    }
    Array twoDims(zx::createNumericMatrix(3, 4, zxINT32_CLASS));
    ASSERT_NE(twoDims.get()->flags & zxFLAG_TWO_DIMS, 0u);
    EXPECT_EQ(countArrayElements(twoDims.get()), 12u);
    EXPECT_EQ(countArrayElements(Array::chars("hello").get()), 5u);
    EXPECT_EQ(countArrayElements(Array::emptyObjects(kPlainNative).get()), 0u);
}

using ArrayProxyTest = PlainClassTest;

TEST_F(ArrayProxyTest, ArrayProxyToAndFromHostObjects) {
    EXPECT_EQ(vf::zxArrayProxy(velk::COSInterfacePtr())(), nullptr);
    EXPECT_EQ(vf::zxConstArrayProxy(velk::COSInterfacePtr())(), nullptr);

    velk::COSInterfacePtr host = object();
    Array scalar{vf::zxArrayProxy(host)()};
    ASSERT_EQ(scalar.numberOfElements(), 1u);
    EXPECT_EQ(scalar.object().get(), host.get());
    EXPECT_EQ(velk::COSInterfacePtr(vf::zxArrayProxy(scalar.get())).get(), host.get());
    EXPECT_EQ(velk::COSInterfacePtr(vf::zxConstArrayProxy(scalar.get())).get(), host.get());
    Array constScalar(const_cast<zxArray*>(vf::zxConstArrayProxy(host)()));
    EXPECT_EQ(constScalar.object().get(), host.get());

    Array empty = Array::emptyObjects(kPlainNative);
    Array number = Array::number(1.0);
    Array pair = Array::objects(1, 2, kPlainNative, {host, host});
    for (zxArray* a : {empty.get(), number.get(), pair.get(), static_cast<zxArray*>(nullptr)}) {
        EXPECT_EQ(velk::COSInterfacePtr(vf::zxArrayProxy(a)).get(), nullptr);
        EXPECT_EQ(velk::COSInterfacePtr(vf::zxConstArrayProxy(a)).get(), nullptr);
    }
}

TEST_F(ArrayProxyTest, CountedProxyHoldsOneReference) {
    std::size_t const arrays = zx::liveArrays();
    {
        zxArray* raw = zx::createDoubleScalar(3.0);
        ASSERT_NE(raw->flags & zxFLAG_TEMPORARY, 0u);
        std::uint32_t const base = raw->refCount;
        {
            vf::zxArrayReferenceCountedProxy held(raw);
            EXPECT_EQ(raw->refCount, base + 1);
            EXPECT_EQ(raw->flags & zxFLAG_TEMPORARY, 0u);

            vf::zxArrayReferenceCountedProxy copy(held);
            EXPECT_EQ(raw->refCount, base + 2);
            EXPECT_TRUE(copy == held);

            copy = copy;
            copy = held;  // the same array: nothing changes
            EXPECT_EQ(raw->refCount, base + 2);

            vf::zxArrayReferenceCountedProxy other(zx::createDoubleScalar(4.0));
            matrix::destroyArray(other());  // only the proxy holds it now
            other = held;
            EXPECT_EQ(raw->refCount, base + 3);
            EXPECT_EQ(other(), raw);

            vf::zxArrayReferenceCountedProxy none;
            EXPECT_EQ(none(), nullptr);
            none = vf::zxArrayReferenceCountedProxy();
        }
        EXPECT_EQ(raw->refCount, base);
        matrix::destroyArray(raw);
    }
    EXPECT_EQ(zx::liveArrays(), arrays);
}

}  // namespace
}  // namespace binding_test
