// BasicB and BasicTree from the host: string lists out and in as vectors and
// sets, a tree whose children may be missing, and the package's order.
#include "sample_fixture.hpp"

#include <zx/host_arrays.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sample_tests {
namespace {

using velk_host::Value;

// Checks from the host how BasicB takes and returns lists of texts and how BasicTree keeps
// children that may be null, repeated or part of a cycle. The two fixtures wrap the calls in small
// static helpers, and the tests build their own objects with them. A node that still has its host
// object is recognised by that host object; one whose host object was released is recognised by
// its native pointer. The last test reads the package's description and checks the order of the
// classes in it.
constexpr char const* kA = "velk_factory.BasicA";
constexpr char const* kB = "velk_factory.BasicB";
constexpr char const* kTree = "velk_factory.BasicTree";
using Texts = std::vector<std::u16string>;
// The list a new BasicB holds. The error test compares with it again to show that a rejected call
// changed nothing.
Texts const kUnicode{u"uno", u"dos", u"tres", u"quatro", u"cinco"};

class BasicBTest : public SampleTest {
protected:
    static Value make() { return SampleTest::make(kB); }
    static Value list(Value const& b, char const* method) { return firstOutput(b, method); }
    // An empty optional is unequal to every list, even an empty one, so a result without texts
    // can't pass for an empty list.
    static std::optional<Texts> unicode(Value const& b) { return cellTexts(list(b, "unicodeVersion")); }
};

TEST_F(BasicBTest, ANewObjectHoldsItsLists) {
    Value const b = make();
    Value const shopping = list(b, "shoppingList");
    EXPECT_EQ(velk_host::zx::dimensions(shopping.get()), (std::vector<std::uint64_t>{5, 1}));
    EXPECT_EQ(cellTexts(shopping), (Texts{u"one", u"two", u"three", u"four", u"five"}));
    for (char const* method : {"unicodeVersion", "unicodeByValue"}) {
        Value const v = list(b, method);
        EXPECT_EQ(velk_host::zx::dimensions(v.get()), (std::vector<std::uint64_t>{5, 1})) << method;
        EXPECT_EQ(cellTexts(v), kUnicode) << method;
    }
    // Two reads are two arrays of their own.
    Value const again = list(b, "shoppingList");
    EXPECT_NE(again.get(), shopping.get());
    // Overwrites "one" in the second array only. The read below must still begin with "one", so a
    // change on the host's side does not reach the object.
    matrix::zxSetCell(again.get(), 0, velk_host::zx::createCharArray(u"changed"));
    EXPECT_EQ(cellTexts(list(b, "shoppingList")), cellTexts(shopping));
}

TEST_F(BasicBTest, InstancesCountsBasicAObjectsOnly) {
    Value const b = make();
    // Other constructions in this process may have raised the count already, so the test works
    // with differences from this value.
    std::int64_t const before = list(b, "instances").toInt64();
    EXPECT_EQ(before, rt().callStatic(kA, "count", {}).outputs.at(0).toInt64());
    make();
    EXPECT_EQ(list(b, "instances").toInt64(), before);
    // The host object is dropped at once, but the construction has been counted.
    rt().construct(kA, {});
    EXPECT_EQ(list(b, "instances").toInt64(), before + 1);
}

TEST_F(BasicBTest, ReplacingTheUnicodeList) {
    struct Row {
        char const* what;
        char const* method;
        Value value;
        Texts expected;
    };
    // The vector takes "b", "a", "b" and keeps all three, while the set takes "b", "a" and returns
    // "a", "b". A repeat given to the set is an error and has its row in the next test.
    std::vector<Row> const rows = {
        {"a vector keeps order and repeats", "replaceUnicodeVersion", textCell({u"b", u"a", u"b"}), {u"b", u"a", u"b"}},
        {"a set sorts", "replaceWithSet", textCell({u"b", u"a"}), {u"a", u"b"}},
        {"a host string array", "replaceUnicodeVersion", Value(velk_host::zx::createStringArray(1, 2, {u"y", u"x"})),
         {u"y", u"x"}},
        {"an empty vector", "replaceUnicodeVersion", cellOf(0, 1, {}), {}},
        {"an empty set", "replaceWithSet", cellOf(0, 0, {}), {}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row starts from the five initial texts, so the comparison also shows that the old
        // list is gone and was not added to.
        Value const b = make();
        rt().callMethod(b, row.method, {row.value});
        EXPECT_EQ(unicode(b), row.expected);
        EXPECT_EQ(cellTexts(list(b, "unicodeByValue")), row.expected);
        // The result is a column whatever shape went in: the 1-by-2 string array comes back as 2
        // by 1, and the 0-by-0 cell as 0 by 1.
        EXPECT_EQ(velk_host::zx::dimensions(list(b, "unicodeVersion").get()),
                  (std::vector<std::uint64_t>{row.expected.size(), 1}));
    }
}

TEST_F(BasicBTest, ListErrorsComeFirstAndChangeNothing) {
    Value const b = make();
    struct Row {
        char const* what;
        char const* method;
        Value value;
        char const* key;
        std::vector<resource_core::MsgArgument> arguments;
    };
    // The error arguments differ in kind: must_be_string carries the zero-based index of the bad
    // element, 1 in {"a", 2}, while no_duplicates carries the repeated text, "a" in {"a", "b",
    // "a"}.
    std::vector<Row> const rows = {
        {"a number", "replaceUnicodeVersion", Value::number(1), "must_be_cell_array", {}},
        {"a number as a set", "replaceWithSet", Value::number(1), "must_be_cell_array", {}},
        {"a number at 1", "replaceUnicodeVersion",
         cellOf(2, 1, {velk_host::zx::createCharArray(u"a"), velk_host::zx::createDoubleScalar(2)}), "must_be_string",
         {std::uint64_t{1}}},
        {"a repeat", "replaceWithSet", textCell({u"a", u"b", u"a"}), "no_duplicates", {u"a"}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        // The empty array has no object behind it, yet the list error is still the one raised: the
        // list is converted before the receiver is looked at.
        for (Value const& object : {b, Value::emptyObjects(kB)}) {
            host_test::expectFrameworkError([&] { rt().callMethod(object, row.method, {row.value}, unchecked()); },
                                            row.key, row.arguments);
        }
        // All rows share b, so a list stored in part by one of them would show here.
        EXPECT_EQ(unicode(b), kUnicode);
    }
    for (char const* method : {"shoppingList", "instances", "unicodeByValue"})
        expectNullSelf([&] { rt().callMethod(Value::emptyObjects(kB), method, {}, unchecked()); });
}

// A BasicB that a BasicA points at outlives its host object: the BasicA
// hands it out again in a new host object, with the same lists.
TEST_F(BasicBTest, AReleasedObjectComesBackThroughBasicA) {
    Value const a = SampleTest::make(kA);
    Value b = make();
    // Marks the object: a newly made BasicB would answer with its five initial texts and not with
    // "z".
    rt().callMethod(b, "replaceWithSet", {textCell({u"z"})});
    rt().callMethod(a, "setB", {b});
    void* const native = b.nativePointer(kB);
    b = Value();
    Value const again = rt().callMethod(a, "getB", {}).outputs.at(0);
    EXPECT_EQ(again.className(), kB);
    EXPECT_EQ(again.nativePointer(kB), native);
    EXPECT_EQ(unicode(again), Texts{u"z"});
    // Only the Unicode list was replaced, so the shopping list still has its five entries.
    EXPECT_EQ(cellTexts(list(again, "shoppingList"))->size(), 5u);
}

class BasicTreeTest : public SampleTest {
protected:
    // The declared constructor takes one int32, so a value is passed even where a test does not
    // care about it.
    static Value make(std::int32_t value = 0) { return rt().construct(kTree, {Value::of(value)}).outputs.at(0); }
    static Value child(Value const& t, std::int32_t index) {
        return firstOutput(t, "getChild", {Value::of(index)});
    }
    static void append(Value const& t, Value const& c) { rt().callMethod(t, "append", {c}); }
    static void clear(Value const& t) { rt().callMethod(t, "clear", {}); }
    static bool isEmptyTree(Value const& v) { return isEmptyOf(v, kTree); }
    // Looks at index 0 only. An empty list and a null first entry give the same answer.
    static bool hasNoChild(Value const& t) { return isEmptyTree(child(t, 0)); }
};

TEST_F(BasicTreeTest, Signatures) {
    Arg const self{kTree, "this"};
    MethodRow const rows[] = {
        {kTree, "BasicTree", false, {{"int32 scalar", "p0"}}, {{kTree, "result"}}},
        {kTree, "getChild", false, {self, {"int32 scalar", "p0"}}, {{kTree, "result"}}},
        {kTree, "append", false, {self, {kTree, "p0"}}, {}},
        {kTree, "clear", false, {self}, {}},
    };
    for (auto const& row : rows) expectMethod(row);
}

TEST_F(BasicTreeTest, GetChildAnswersEmptyOutOfRangeAndForNullEntries) {
    Value const t = make(7);
    // Without children even 0 is out of range. Negative and extreme indexes must give the same
    // empty answer and no error.
    for (std::int32_t index : {0, 1, -1, INT32_MIN, INT32_MAX}) EXPECT_TRUE(isEmptyTree(child(t, index))) << index;
    Value const c = make();
    Value const d = make();
    // The list becomes c, null, c, d. The null entry keeps its position and c may stand twice, so
    // d is at 3 and 4 is the first index past the end.
    append(t, c);
    append(t, Value::emptyObjects(kTree));  // a null entry that still counts
    append(t, c);
    append(t, d);
    EXPECT_EQ(hostObject(child(t, 0)), hostObject(c));
    EXPECT_TRUE(isEmptyTree(child(t, 1)));
    EXPECT_EQ(hostObject(child(t, 2)), hostObject(c));
    EXPECT_EQ(hostObject(child(t, 3)), hostObject(d));  // the last one
    EXPECT_TRUE(isEmptyTree(child(t, 4)));               // the number of entries
}

// An argument that holds no BasicTree (of another class, or never
// constructed) is appended as a null entry.
TEST_F(BasicTreeTest, AForeignChildIsANullEntry) {
    Value const t = make();
    Value const a = SampleTest::make(kA);
    rt().callMethod(t, "append", {a}, unchecked());
    rt().callMethod(t, "append", {unconstructed(kTree)});
    // A real node after the two foreign ones: it is found at index 2, which shows that both were
    // stored as entries and not skipped.
    rt().callMethod(t, "append", {t});
    EXPECT_TRUE(isEmptyTree(child(t, 0)));
    EXPECT_TRUE(isEmptyTree(child(t, 1)));
    EXPECT_EQ(hostObject(child(t, 2)), hostObject(t));
}

TEST_F(BasicTreeTest, ClearEmptiesTheWholeSubtree) {
    Value const t = make();
    Value const c = make();
    Value const d = make();
    // Builds a chain from t to c to d with a null entry at its end, so clear has to go down two
    // levels and pass over the null.
    append(t, c);
    append(c, d);
    append(d, Value::emptyObjects(kTree));
    clear(t);
    EXPECT_TRUE(hasNoChild(t));
    EXPECT_TRUE(hasNoChild(c));
    EXPECT_TRUE(hasNoChild(d));
    for (Value const* v : {&c, &d}) {  // emptied, not deleted
        EXPECT_TRUE(v->object()->isValid());
        // Taking a child again and returning it shows that the cleared node still works.
        append(*v, t);
        EXPECT_EQ(hostObject(child(*v, 0)), hostObject(t));
    }
}

// A node appended to itself or to a descendant makes a cycle: clear ends, and
// every node it reached is emptied.
TEST_F(BasicTreeTest, ClearEndsOnCycles) {
    Value const t = make();
    Value const c = make();
    Value const d = make();
    Value const outside = make();
    // The links are t to t and c, c to d, and d to t, c and null. Clearing c reaches d and through
    // it t, so a node above c is emptied as well. The node outside only points at c and no link
    // leads to it, so it keeps its entry.
    append(t, t);
    append(t, c);
    append(c, d);
    append(d, t);
    append(d, c);
    append(d, Value::emptyObjects(kTree));
    append(outside, c);
    clear(c);
    EXPECT_TRUE(hasNoChild(t));
    EXPECT_TRUE(hasNoChild(c));
    EXPECT_TRUE(hasNoChild(d));
    EXPECT_EQ(hostObject(child(outside, 0)), hostObject(c));  // not reachable from c
}

TEST_F(BasicTreeTest, AMissingObjectRaisesNullSelf) {
    Value const c = make();
    expectNullSelf([] { rt().callMethod(Value::emptyObjects(kTree), "clear", {}, unchecked()); });
    // The child is a valid node, so the receiver is the only thing missing.
    expectNullSelf([&] { rt().callMethod(Value::emptyObjects(kTree), "append", {c}, unchecked()); });
    expectNullSelf([] { rt().callMethod(Value::emptyObjects(kTree), "getChild", {Value::of<std::int32_t>(0)}, unchecked()); });
    expectNullSelf([] { rt().callMethod(unconstructed(kTree), "clear", {}); });
}

// A released node stays in its parent's list and comes back in a new host
// object.
TEST_F(BasicTreeTest, AReleasedChildComesBackInANewHostObject) {
    Value const t = make();
    Value c = make();
    // The link from c to t is what the returned node is checked by later, and together with the
    // next line it closes a cycle across the release.
    append(c, t);
    append(t, c);
    void* const native = c.nativePointer(kTree);
    std::size_t const instances = rt().counters().liveInstances;
    c = Value();
    // The host object of c is really gone, so the node read next needs a new one.
    EXPECT_EQ(rt().counters().liveInstances, instances - 1);
    Value const again = child(t, 0);
    EXPECT_EQ(again.nativePointer(kTree), native);
    // The node kept its own children while it had no host object.
    EXPECT_EQ(hostObject(child(again, 0)), hostObject(t));
    // The new binding is registered: a repeated read gives the same host object again.
    EXPECT_EQ(hostObject(child(t, 0)), hostObject(again));
}

// The registrars of these samples run at their places of the root
// namespace's fixed order (6, 7 and 14), each adding its classes in order.
class PackageOrderTest : public SampleTest {};

TEST_F(PackageOrderTest, TheHierarchiesAndBasicClassesSitAtTheirPlaces) {
    std::string const text = rt().describe("velk_factory");
    // Only the relative order counts: other classes may stand between these in the description
    // without failing the test.
    char const* const order[] = {"Container", "Sauce", "Pasta", "Alfredo", "Marinara",  "Z",   "A",
                                 "B",         "C",     "D",     "Prop",    "BasicA",    "BasicB",
                                 "BasicTree", "Week"};
    std::size_t at = 0;
    for (char const* name : order) {
        // The space after the name ends the match, so "A" is not found in "Alfredo" nor "B" in
        // "BasicA". The search starts at the previous hit, so a class described before its
        // predecessor in the list is not found.
        std::size_t const found = text.find(std::string("class velk_factory.") + name + " ", at);
        // Stops at the first name out of place, as npos would be no use as the start of the next
        // search.
        ASSERT_NE(found, std::string::npos) << name << " after position " << at;
        at = found;
    }
}

}  // namespace
}  // namespace sample_tests
