// Item and Container from the host: native items owned by a container that
// its host object owns, handed out by index and deleted by "scuttle".
#include "sample_fixture.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace sample_tests {
namespace {

using velk_host::Value;

// The class names as the host spells them. They also serve as the key for nativePointer and as the
// class label given to object arrays.
constexpr char const* kItem = "velk_factory.Item";
constexpr char const* kContainer = "velk_factory.Container";

// Counts belong to the class, not to one container, and items outlive their container, so most
// tests read a count first and compare differences with it.
class ItemContainerTest : public SampleTest {
protected:
    static Value makeContainer() { return make(kContainer); }
    // The index is a zero-based position in the current list, so the same index names another item
    // once an earlier one has been scuttled.
    static Value find(Value const& c, std::uint64_t index) {
        return rt().callMethod(c, "find", {Value::of<std::uint64_t>(index)}).outputs.at(0);
    }
    // The method declares no result, so the call asks for zero outputs.
    static void scuttle(Value const& c, std::uint64_t index) {
        rt().callMethod(c, "scuttle", {Value::of<std::uint64_t>(index)}, outputs(0));
    }
    static std::string nameOf(Value const& item) { return text(item, "getName"); }
    static std::int64_t count(char const* classId) {
        return rt().callStatic(classId, "getCount", {}).outputs.at(0).toInt64();
    }
    // n must not exceed the number of items held: find raises an error past the end.
    static std::vector<std::string> names(Value const& c, std::uint64_t n) {
        std::vector<std::string> result;
        for (std::uint64_t i = 0; i < n; ++i) result.push_back(nameOf(find(c, i)));
        return result;
    }
};

TEST_F(ItemContainerTest, Signatures) {
    // An instance method lists its object as the first input, "this"; the static ones list no
    // input. A constructor has no input here and returns its own class as "result".
    MethodRow const rows[] = {
        {kItem, "Item", false, {}, {{kItem, "result"}}},
        {kItem, "getName", false, {{kItem, "this"}}, {{"char", "result"}}},
        {kItem, "getCount", true, {}, {{"int32 scalar", "result"}}},
        {kItem, "reset", true, {}, {}},
        {kContainer, "Container", false, {}, {{kContainer, "result"}}},
        {kContainer, "scuttle", false, {{kContainer, "this"}, {"uint64 scalar", "p0"}}, {}},
        {kContainer, "find", false, {{kContainer, "this"}, {"uint64 scalar", "p0"}}, {{kItem, "result"}}},
        {kContainer, "getCount", true, {}, {{"int32 scalar", "result"}}},
        {kContainer, "reset", true, {}, {}},
    };
    for (auto const& row : rows) expectMethod(row);
    ClassRow const classes[] = {
        {kItem, "Item", "Something to track by name and index -- represents memory managed by C++", false, {}},
        {kContainer, "Container", "Represents an V-managed object (that holds on to C managed objects)", false, {}},
    };
    for (auto const& row : classes) expectClass(row);
}

TEST_F(ItemContainerTest, NewContainerHoldsFiveNamedItems) {
    std::int64_t const containers = count(kContainer);
    std::int64_t const items = count(kItem);
    Value const c = makeContainer();
    EXPECT_EQ(count(kContainer), containers + 1);
    EXPECT_EQ(count(kItem), items + 5);
    EXPECT_EQ(names(c, 5), (std::vector<std::string>{"one", "two", "three", "four", "five"}));
    EXPECT_EQ(find(c, 0).className(), kItem);
}

TEST_F(ItemContainerTest, FindBindsOneHostObjectPerItem) {
    Value const c = makeContainer();
    // Kept outside the block so that they can be compared after both Values there have released
    // the host object.
    std::uint64_t serial = 0;
    void* native = nullptr;
    {
        // Both Values live at once, so the second find meets an item that is already bound and
        // must return the same host object.
        Value const first = find(c, 2);
        Value const second = find(c, 2);
        EXPECT_EQ(first.object().get(), second.object().get());
        EXPECT_TRUE(dumpLists(first.object().get()));
        serial = first.object()->getSerialNumber();
        native = first.nativePointer(kItem);
    }
    // Released: unbound, not deleted; the next find binds a new host object.
    std::int64_t const items = count(kItem);
    Value const again = find(c, 2);
    // Serial numbers are compared instead of addresses, because a new host object may be allocated
    // where the released one was.
    EXPECT_NE(again.object()->getSerialNumber(), serial);
    EXPECT_EQ(again.nativePointer(kItem), native);
    EXPECT_EQ(nameOf(again), "three");
    // The baseline was read after the release, so an equal count shows that find bound the
    // existing item and made no new one.
    EXPECT_EQ(count(kItem), items);
}

TEST_F(ItemContainerTest, ScuttleDeletesAndDetaches) {
    Value const c = makeContainer();
    // Taken before the deletion, so that item 0 has a bound host object to detach.
    Value const held = find(c, 0);
    std::int64_t const items = count(kItem);
    scuttle(c, 0);
    EXPECT_EQ(count(kItem), items - 1);
    // The later items move down by one: "two" goes from index 1 to index 0.
    EXPECT_EQ(names(c, 4), (std::vector<std::string>{"two", "three", "four", "five"}));

    // The raw pointer stays usable after the deletion because held still owns the host object;
    // what is gone is the native item behind it.
    velk::COSInterface* const host = held.object().get();
    EXPECT_FALSE(host->isValid());
    EXPECT_FALSE(dumpLists(host));
    EXPECT_EQ(thrownKey([&] { rt().callMethod(held, "getName", {}); }), "InvalidObject");  // the host refuses
    // Routed to the module anyway, the call never reaches the deleted item.
    expectNullSelf([&] { rt().callMethod(held, "getName", {}, unchecked()); });

    // After the first deletion the list is two, three, four, five, so index 3 is "five".
    scuttle(c, 3);  // an item that never had a host object
    EXPECT_EQ(count(kItem), items - 2);
    EXPECT_EQ(names(c, 3), (std::vector<std::string>{"two", "three", "four"}));
}

// Deleted while the host's required context is not active, an item still
// detaches its host object at once: no later call reaches the deleted item,
// neither while the context is off nor once it is back.
TEST_F(ItemContainerTest, ScuttleWhileTheRequiredContextIsInactiveDetachesToo) {
    struct Case {
        char const* name;
        bool callsWhileInactive;
    };
    // Both cases delete with the context off. They differ in whether the calls on the detached
    // object come after it is switched on again or before.
    for (Case const c : {Case{"calls once the context is back", false}, Case{"calls while it is off", true}}) {
        SCOPED_TRACE(c.name);
        Value const container = makeContainer();
        Value const held = find(container, 0);
        velk::COSInterface* const host = held.object().get();
        std::int64_t const items = count(kItem);
        // Baseline for counting setValid calls: the deletion must add exactly one, and add it
        // while the context is still off.
        std::size_t const setValid = rt().counters().setValidCalls;
        rt().setRequiredContextActive(false);
        scuttle(container, 0);
        EXPECT_EQ(rt().counters().setValidCalls, setValid + 1);
        EXPECT_FALSE(host->isValid());
        EXPECT_FALSE(dumpLists(host));
        // For callsWhileInactive false this switches the context on; for true it stays off during
        // the two calls below.
        rt().setRequiredContextActive(!c.callsWhileInactive);
        EXPECT_EQ(thrownKey([&] { rt().callMethod(held, "getName", {}); }), "InvalidObject");
        expectNullSelf([&] { rt().callMethod(held, "getName", {}, unchecked()); });
        // Both cases end with the context on, before the names are read and before the next case
        // makes its container.
        rt().setRequiredContextActive(true);
        EXPECT_EQ(count(kItem), items - 1);
        EXPECT_EQ(names(container, 4), (std::vector<std::string>{"two", "three", "four", "five"}));
        // Still one: neither the refused calls nor the return of the context invalidated the
        // object a second time.
        EXPECT_EQ(rt().counters().setValidCalls, setValid + 1);
    }
}

TEST_F(ItemContainerTest, IndexOutsideTheListIsRefused) {
    Value const c = makeContainer();
    // Removing "five" leaves indexes 0 to 3, so 4, valid a moment ago, is now the first index out
    // of range.
    scuttle(c, 4);
    std::int64_t const items = count(kItem);
    struct Row {
        std::uint64_t index;
        std::string text;
    };
    // The boundary, a far index and the largest uint64. The last would wrap to 0 in a check that
    // added one to the index.
    Row const rows[] = {
        {4, "Container index 4 is out of range: the container holds 4 items"},
        {1000, "Container index 1000 is out of range: the container holds 4 items"},
        {std::numeric_limits<std::uint64_t>::max(),
         "Container index 18446744073709551615 is out of range: the container holds 4 items"},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.index);
        EXPECT_EQ(outOfRange([&] { find(c, row.index); }), row.text);
        EXPECT_EQ(outOfRange([&] { scuttle(c, row.index); }), row.text);
        // A refused call must leave both the item count and the order of the list as they were.
        EXPECT_EQ(count(kItem), items);
        EXPECT_EQ(names(c, 4), (std::vector<std::string>{"one", "two", "three", "four"}));
    }
    // Each removal shifts the rest down, so index 0 four times empties the list.
    for (int i = 0; i < 4; ++i) scuttle(c, 0);
    EXPECT_EQ(outOfRange([&] { find(c, 0); }), "Container index 0 is out of range: the container holds 0 items");
}

TEST_F(ItemContainerTest, ReleasingTheContainerKeepsItsItems) {
    std::int64_t containers = 0;
    std::int64_t items = 0;
    Value held;
    {
        // This Value is the container's one owner here, so the container goes at the end of the
        // block while held keeps its item bound.
        Value const c = makeContainer();
        held = find(c, 1);
        containers = count(kContainer);
        items = count(kItem);
    }
    EXPECT_EQ(count(kContainer), containers - 1);
    EXPECT_EQ(count(kItem), items);
    EXPECT_TRUE(held.object()->isValid());  // still bound and valid
    EXPECT_EQ(nameOf(held), "two");
}

TEST_F(ItemContainerTest, ResetThenScuttleGoesBelowZero) {
    Value const c = makeContainer();
    // Reset sets the counter to 0 but deletes nothing: the container still holds five items, so
    // deleting one takes the count to -1.
    rt().callStatic(kItem, "reset", {}, outputs(0));
    EXPECT_EQ(count(kItem), 0);
    scuttle(c, 0);
    EXPECT_EQ(count(kItem), -1);

    rt().callStatic(kContainer, "reset", {}, outputs(0));
    EXPECT_EQ(count(kContainer), 0);
    Value const other = makeContainer();
    EXPECT_EQ(count(kContainer), 1);
    // The count goes on from -1, and the new container adds five items: -1 + 5 = 4.
    EXPECT_EQ(count(kItem), 4);
}

TEST_F(ItemContainerTest, HostConstructedItem) {
    std::int64_t const items = count(kItem);
    {
        // Construction returns its object even when zero outputs are requested, hence nOut is 1
        // below.
        auto const made = rt().construct(kItem, {}, outputs(0));
        EXPECT_EQ(made.nOut, 1);
        Value const item = made.outputs.at(0);
        EXPECT_EQ(count(kItem), items + 1);
        EXPECT_EQ(nameOf(item), "");
        EXPECT_TRUE(dumpLists(item.object().get()));
    }
    EXPECT_EQ(count(kItem), items + 1);  // releasing only unbinds it
    // The host object is gone although the native item is still counted; the two lifetimes are
    // separate.
    EXPECT_EQ(rt().counters().liveInstances, start_.liveInstances);
}

TEST_F(ItemContainerTest, MissingObjectsRaiseNullSelf) {
    // Two ways to have no native object: an array with no elements, and a host object that no
    // constructor has bound. The unchecked calls let both get past the host, so that the module
    // itself has to refuse them.
    Value const emptyContainer = Value::emptyObjects(kContainer);
    Value const emptyItem = Value::emptyObjects(kItem);
    Value const unboundItem = unconstructed(kItem);
    Value const unboundContainer = unconstructed(kContainer);
    for (Value const* c : {&emptyContainer, &unboundContainer}) {
        expectNullSelf([&] { rt().callMethod(*c, "find", {Value::of<std::uint64_t>(0)}, unchecked()); });
        expectNullSelf([&] { rt().callMethod(*c, "scuttle", {Value::of<std::uint64_t>(0)}, unchecked(0)); });
    }
    for (Value const* i : {&emptyItem, &unboundItem})
        expectNullSelf([&] { rt().callMethod(*i, "getName", {}, unchecked()); });
    // An Item is no Container.
    Value const c = makeContainer();
    // The array is labelled as a Container but its element is a bound Item, so the label alone
    // must not be enough for find to run.
    Value const item = Value::objects(1, 1, kContainer, {find(c, 0).object()});
    expectNullSelf([&] { rt().callMethod(item, "find", {Value::of<std::uint64_t>(0)}, unchecked()); });
}

}  // namespace
}  // namespace sample_tests
