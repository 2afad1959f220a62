// VFDT and VFVT from the host: thirteen typed properties of a handle class,
// and a value class that is copied every time it crosses.
#include "sample_fixture.hpp"

#include "values_strings_containers/vfdt_vfvt.hpp"

#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace sample_tests {
namespace {

using velk_host::Value;

constexpr char const* kVFDT = "velk_factory.VFDT";
constexpr char const* kVFVT = "velk_factory.VFVT";

class VfdtVfvtTest : public SampleTest {
protected:
    static Value makeVFDT(double x = 2.5, std::string const& str = "abc", std::int32_t num = 7) {
        return rt().construct(kVFDT, {Value::number(x), Value::chars(str), Value::of<std::int32_t>(num)}).outputs.at(0);
    }
    static Value makeVFVT(std::int32_t x = 10) {
        Value v = make(kVFVT);
        if (x != 10) rt().setProperty(v, "x", Value::of<std::int32_t>(x));
        return v;
    }
    static Value get(Value const& object, char const* name) { return rt().getProperty(object, name); }
    static void set(Value const& object, char const* name, Value const& value) { rt().setProperty(object, name, value); }
    static std::int64_t xOf(Value const& vfvt) { return get(vfvt, "x").toInt64(); }
    // A column of VFVT objects.
    static Value column(std::vector<Value> const& elements) {
        std::vector<velk::COSInterfacePtr> objects;
        for (auto const& e : elements) objects.push_back(e.object());
        return Value::objects(elements.size(), 1, kVFVT, objects);
    }
    static std::vector<std::int64_t> xsOf(Value const& vector) {
        std::vector<std::int64_t> xs;
        for (std::uint64_t i = 0; i < vector.numberOfElements(); ++i)
            xs.push_back(xOf(Value::objects(1, 1, kVFVT, {vector.object(i)})));
        return xs;
    }
    static Value elementOf(Value const& vector, std::size_t i) { return Value::objects(1, 1, kVFVT, {vector.object(i)}); }
};

TEST_F(VfdtVfvtTest, Signatures) {
    MethodRow const rows[] = {
        {kVFDT, "VFDT", false, {{"double scalar", "p0"}, {"char", "p1"}, {"int32 scalar", "p2"}}, {{kVFDT, "result"}}},
        {kVFVT, "VFVT", false, {}, {{kVFVT, "result"}}},
    };
    for (auto const& row : rows) expectMethod(row);
    PropertyRow const properties[] = {
        {kVFDT, "X", "double scalar"},     {kVFDT, "Str", "char"},           {kVFDT, "Num", "int32 scalar"},
        {kVFDT, "v8", "char"},             {kVFDT, "v16", "int16 scalar"},   {kVFDT, "v32", "int32 scalar"},
        {kVFDT, "v64", "int64 scalar"},    {kVFDT, "uv8", "uint8 scalar"},   {kVFDT, "uv16", "uint16 scalar"},
        {kVFDT, "uv32", "uint32 scalar"},  {kVFDT, "uv64", "uint64 scalar"}, {kVFDT, "Str2", "char"},
        {kVFDT, "vfvt", kVFVT},            {kVFVT, "x", "int32 scalar"},     {kVFVT, "vector", "velk_factory.VFVT vector"},
    };
    for (auto const& row : properties) expectProperty(row);
    ClassRow const classes[] = {
        {kVFDT, "VFDT", "Helper test class A", false, {}},
        {kVFVT, "VFVT", "Helper test class A", false, {}, ClassKind::value},
    };
    for (auto const& row : classes) expectClass(row);
}

TEST_F(VfdtVfvtTest, ConstructedValues) {
    Value const d = makeVFDT(2.5, "abc", 7);
    EXPECT_EQ(get(d, "X").toDouble(), 2.5);
    EXPECT_EQ(get(d, "Str").text(), "abc");
    EXPECT_EQ(get(d, "Num").toInt64(), 7);
    Value const str2 = get(d, "Str2");
    EXPECT_EQ(str2.className(), "char");
    EXPECT_EQ(str2.numberOfElements(), 0u);
    // The integer fields start at 0 ("v8" reads as the empty char array).
    for (char const* name : {"v16", "v32", "v64", "uv8", "uv16", "uv32", "uv64"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(get(d, name).toInt64(), 0);
    }
    EXPECT_EQ(get(d, "v8").className(), "char");
    EXPECT_EQ(get(d, "v8").numberOfElements(), 0u);

    Value const nested = get(d, "vfvt");
    EXPECT_EQ(nested.className(), kVFVT);
    EXPECT_EQ(xOf(nested), 10);
    Value const vector = get(nested, "vector");
    EXPECT_EQ(vector.className(), kVFVT);
    EXPECT_EQ(velk_host::zx::dimensions(vector.get()), (std::vector<std::uint64_t>{0, 1}));

    Value const v = makeVFVT();
    EXPECT_EQ(xOf(v), 10);
    EXPECT_EQ(velk_host::zx::dimensions(get(v, "vector").get()), (std::vector<std::uint64_t>{0, 1}));
}

TEST_F(VfdtVfvtTest, NumbersAndTextsRoundTrip) {
    Value const d = makeVFDT();
    struct Row {
        char const* name;
        Value value;
        std::int64_t expected;
    };
    Row const rows[] = {
        {"Num", Value::of<std::int32_t>(std::numeric_limits<std::int32_t>::min()), std::numeric_limits<std::int32_t>::min()},
        {"v16", Value::of<std::int16_t>(-32768), -32768},
        {"v32", Value::of<std::int32_t>(-123456789), -123456789},
        {"v64", Value::of<std::int64_t>(std::numeric_limits<std::int64_t>::min()), std::numeric_limits<std::int64_t>::min()},
        {"uv8", Value::of<std::uint8_t>(255), 255},
        {"uv16", Value::of<std::uint16_t>(65535), 65535},
        {"uv32", Value::of<std::uint32_t>(4294967295u), 4294967295},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.name);
        set(d, row.name, row.value);
        EXPECT_EQ(get(d, row.name).toInt64(), row.expected);
    }
    set(d, "uv64", Value::of<std::uint64_t>(std::numeric_limits<std::uint64_t>::max()));
    EXPECT_EQ(get(d, "uv64").toUInt64(), std::numeric_limits<std::uint64_t>::max());
    set(d, "X", Value::number(-0.125));
    EXPECT_EQ(get(d, "X").toDouble(), -0.125);

    set(d, "v8", Value::chars("A"));
    EXPECT_EQ(get(d, "v8").text(), "A");
    EXPECT_EQ(get(d, "v8").numberOfElements(), 1u);
    set(d, "v8", Value::chars16(std::u16string(1, u'\0')));
    EXPECT_EQ(get(d, "v8").numberOfElements(), 0u);  // character 0 reads back as no text

    set(d, "Str", Value::chars("a longer text, more than the short-string buffer holds"));
    EXPECT_EQ(get(d, "Str").text(), "a longer text, more than the short-string buffer holds");
    set(d, "Str", Value::chars(""));
    EXPECT_EQ(get(d, "Str").numberOfElements(), 0u);
    set(d, "Str2", Value::chars("gr\xc3\xbc\xc3\x9f"));
    EXPECT_EQ(get(d, "Str2").text(), "gr\xc3\xbc\xc3\x9f");
    EXPECT_EQ(get(d, "Str").numberOfElements(), 0u);  // the two texts are separate
}

TEST_F(VfdtVfvtTest, NoTextGivesTheEmptyText) {
    // A value that holds no text, handed over without the host's checks.
    Value const d = rt().construct(kVFDT, {Value::number(1), Value::number(2), Value::of<std::int32_t>(3)}, unchecked())
                        .outputs.at(0);
    EXPECT_EQ(get(d, "Str").numberOfElements(), 0u);
    EXPECT_EQ(get(d, "Num").toInt64(), 3);
    set(d, "Str", Value::chars("abc"));
    Value const number = Value::number(5);
    rt().findProperty(kVFDT, "Str")->setValue(d.object().get(), velk::COSValue::fromArray(number.get()));
    EXPECT_EQ(get(d, "Str").numberOfElements(), 0u);
}

TEST_F(VfdtVfvtTest, EveryVfvtReadIsANewCopy) {
    Value const d = makeVFDT();
    Value const first = get(d, "vfvt");
    Value const second = get(d, "vfvt");
    EXPECT_NE(first.object().get(), second.object().get());
    EXPECT_NE(first.nativePointer(kVFVT), second.nativePointer(kVFVT));
    set(first, "x", Value::of<std::int32_t>(99));
    EXPECT_EQ(xOf(first), 99);
    EXPECT_EQ(xOf(second), 10);
    EXPECT_EQ(xOf(get(d, "vfvt")), 10);
    EXPECT_FALSE(dumpLists(first.object().get()));  // never in the registry
}

TEST_F(VfdtVfvtTest, WritingVfvtCopiesTheFirstElement) {
    Value const d = makeVFDT();
    Value const source = makeVFVT(5);
    set(source, "vector", column({makeVFVT(6)}));
    set(d, "vfvt", source);
    set(source, "x", Value::of<std::int32_t>(50));
    Value const stored = get(d, "vfvt");
    EXPECT_EQ(xOf(stored), 5);
    EXPECT_EQ(xsOf(get(stored, "vector")), (std::vector<std::int64_t>{6}));
    // The source keeps its own values: it was copied, not taken over.
    EXPECT_EQ(xOf(source), 50);
    EXPECT_EQ(xsOf(get(source, "vector")), (std::vector<std::int64_t>{6}));

    set(d, "vfvt", column({makeVFVT(1), makeVFVT(2)}));
    EXPECT_EQ(xOf(get(d, "vfvt")), 1);
    EXPECT_TRUE(xsOf(get(get(d, "vfvt"), "vector")).empty());
}

TEST_F(VfdtVfvtTest, VectorIsCopiedDeeplyBothWays) {
    std::vector<Value> elements;
    for (std::int32_t x : {1, 2, 3}) {
        Value e = makeVFVT(x);
        set(e, "vector", column({makeVFVT(10 * x)}));
        elements.push_back(e);
    }
    Value const v = makeVFVT();
    set(v, "vector", column(elements));
    for (auto const& e : elements) set(e, "vector", column({}));  // the stored copies stay as they were

    Value const read = get(v, "vector");
    EXPECT_EQ(read.className(), kVFVT);
    EXPECT_EQ(velk_host::zx::dimensions(read.get()), (std::vector<std::uint64_t>{3, 1}));
    EXPECT_EQ(xsOf(read), (std::vector<std::int64_t>{1, 2, 3}));
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(xsOf(get(elementOf(read, i), "vector")), (std::vector<std::int64_t>{10 * static_cast<std::int64_t>(i + 1)}));
    }
    // A read element is a copy of its own.
    set(elementOf(read, 0), "x", Value::of<std::int32_t>(-1));
    EXPECT_EQ(xsOf(get(v, "vector")), (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_NE(get(v, "vector").object(0).get(), read.object(0).get());
}

// A VFVT nested in itself 100 000 deep (v.vector = v, again and again)
// crosses whole both ways and is destroyed whole, each in a loop.  It is
// built natively in a host object's storage: through the host, each level
// would copy all the levels below it.
TEST_F(VfdtVfvtTest, ValuesNestedAHundredThousandDeepAreCopiedAndDestroyedWhole) {
    constexpr std::int64_t kDepth = 100000;
    // The number of levels of a value whose x counts down by one a level, or
    // -1 for a value of another shape.
    auto const levels = [](void const* native) -> std::int64_t {
        auto const* v = static_cast<VFVT const*>(native);
        std::int64_t n = 1;
        for (; !v->vector.empty(); ++n, v = &v->vector.front())
            if (v->vector.size() != 1 || v->vector.front().x != v->x - 1) return -1;
        return n;
    };
    // Bytes the heap has handed out and not got back (0 where a sanitizer
    // keeps the heap; its leak check covers these runs).
    auto const heapInUse = [] { return mallinfo2().uordblks; };
    std::size_t const heap = heapInUse();
    {
        Value const v = makeVFVT();
        auto* const native = static_cast<VFVT*>(v.nativePointer(kVFVT));
        ASSERT_NE(native, nullptr);
        native->x = 0;
        for (std::int32_t x = 1; x < kDepth; ++x) {
            VFVT outer;
            outer.x = x;
            outer.vector.push_back(std::move(*native));
            *native = std::move(outer);
        }
        ASSERT_EQ(levels(native), kDepth);

        Value const w = makeVFVT(static_cast<std::int32_t>(kDepth - 1));
        set(w, "vector", get(v, "vector"));  // copied out, then in
        EXPECT_EQ(levels(w.nativePointer(kVFVT)), kDepth);
        Value const d = makeVFDT();
        set(d, "vfvt", v);
        EXPECT_EQ(levels(get(d, "vfvt").nativePointer(kVFVT)), kDepth);
        set(d, "vfvt", makeVFVT());  // the copy held before goes
        EXPECT_EQ(levels(get(d, "vfvt").nativePointer(kVFVT)), 1);

        VFVT copy = *native;
        EXPECT_EQ(levels(&copy), kDepth);
        copy = copy.vector.front();  // from a value nested in the one assigned
        EXPECT_EQ(levels(&copy), kDepth - 1);
        EXPECT_EQ(levels(native), kDepth);
    }
    EXPECT_EQ(rt().counters().liveInstances, start_.liveInstances);
    EXPECT_LT(heapInUse(), heap + kDepth * sizeof(VFVT)) << "nested values were not destroyed";
}

TEST_F(VfdtVfvtTest, EmptyOrNoVectorEmpties) {
    Value const v = makeVFVT();
    set(v, "vector", column({makeVFVT(1)}));
    set(v, "vector", Value::emptyObjects(kVFVT));
    EXPECT_EQ(get(v, "vector").numberOfElements(), 0u);

    set(v, "vector", column({makeVFVT(1)}));
    // No value at all, as the host's property write may hand it over.
    velk::COSPropInfo* vector = rt().findProperty(kVFVT, "vector");
    vector->setValue(v.object().get(), velk::COSValue());
    EXPECT_EQ(get(v, "vector").numberOfElements(), 0u);
}

TEST_F(VfdtVfvtTest, MissingObjectsRaiseNullSelfAndChangeNothing) {
    Value const d = makeVFDT();
    set(d, "vfvt", makeVFVT(3));

    // An empty array for "vfvt".
    expectNullSelf([&] { set(d, "vfvt", Value::emptyObjects(kVFVT)); });
    EXPECT_EQ(xOf(get(d, "vfvt")), 3);

    // A VFVT host object whose storage was taken away holds no VFVT.
    Value const hollow = makeVFVT(4);
    velk::COSInterface* host = hollow.object().get();
    velk::COSInternedId const id = velk::internal::makeInterned(kVFVT);
    void* storage = host->getNativePointer(id);
    host->setNativePointer(id, nullptr);
    expectNullSelf([&] { set(d, "vfvt", hollow); });
    EXPECT_EQ(xOf(get(d, "vfvt")), 3);

    Value const v = makeVFVT();
    set(v, "vector", column({makeVFVT(8)}));
    expectNullSelf([&] { set(v, "vector", column({makeVFVT(1), hollow})); });
    EXPECT_EQ(xsOf(get(v, "vector")), (std::vector<std::int64_t>{8}));
    expectNullSelf([&] { rt().getProperty(hollow, "x"); });
    expectNullSelf([&] { set(hollow, "x", Value::of<std::int32_t>(1)); });
    host->setNativePointer(id, storage);  // its release frees it again

    // A handle object that no constructor bound.
    Value const unbound = unconstructed(kVFDT);
    for (char const* name : {"X", "Str", "Num", "v8", "uv64", "Str2", "vfvt"}) {
        SCOPED_TRACE(name);
        expectNullSelf([&] { rt().getProperty(unbound, name); });
    }
    expectNullSelf([&] { set(unbound, "Num", Value::of<std::int32_t>(1)); });
    expectNullSelf([&] { set(unbound, "vfvt", makeVFVT()); });
}

TEST_F(VfdtVfvtTest, VectorElementOfAnotherClassHoldsNoVfvt) {
    Value const v = makeVFVT();
    set(v, "vector", column({makeVFVT(8)}));
    Value const d = makeVFDT();
    // An array of the class VFVT that holds a VFDT: the element has no VFVT.
    Value const mixed = Value::objects(2, 1, kVFVT, {makeVFVT(1).object(), d.object()});
    expectNullSelf([&] { set(v, "vector", mixed); });
    EXPECT_EQ(xsOf(get(v, "vector")), (std::vector<std::int64_t>{8}));
}

TEST_F(VfdtVfvtTest, LifeCycle) {
    {
        Value const d = makeVFDT();
        velk::COSInterface* const host = d.object().get();
        EXPECT_TRUE(dumpLists(host));
        Value const v = makeVFVT();
        EXPECT_FALSE(dumpLists(v.object().get()));  // constructed values store no entry
        set(v, "vector", column({makeVFVT(1), makeVFVT(2)}));
        set(d, "vfvt", v);
        get(d, "vfvt");
        get(v, "vector");
    }
    // Every host object went (values with their nested values), and every
    // temporary array of the reads and writes.
    EXPECT_EQ(rt().counters().liveInstances, start_.liveInstances);
    EXPECT_EQ(rt().counters().liveArrays, start_.liveArrays);
    EXPECT_EQ(rt().counters().liveBuffers, start_.liveBuffers);
    std::string const dump = dumpedRegistry();
    EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 4) << dump;  // the frame, no rows

    // Storage allocated, no constructor run: released without harm.
    { Value const unconstructedValue = unconstructed(kVFVT); }
    EXPECT_EQ(rt().counters().liveInstances, start_.liveInstances);
}

TEST_F(VfdtVfvtTest, ReleaseUnbindsTheVfdt) {
    Value d = makeVFDT(1.0, "kept", 3);
    velk::COSInterface* const host = d.object().get();
    void* const native = d.nativePointer(kVFDT);
    EXPECT_TRUE(dumpLists(host));
    d = Value();
    EXPECT_FALSE(dumpLists(host));
    EXPECT_NE(native, nullptr);  // native code keeps the VFDT (it is not deleted)
}

}  // namespace
}  // namespace sample_tests
