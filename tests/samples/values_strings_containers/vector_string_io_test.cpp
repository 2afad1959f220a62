// VectorStringIO from the host: a vector of UTF-8 strings through two
// methods, a set of UTF-16 strings through a property.
#include "sample_fixture.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace sample_tests {
namespace {

using velk_host::Value;

constexpr char const* kIO = "velk_factory.VectorStringIO";
using Texts = std::vector<std::u16string>;

// The object keeps two separate stores, one behind a pair of methods and one behind a property.
// The helpers read both as cell columns and write them without the host's checks, so that the
// module's own errors can be seen.
class VectorStringIOTest : public SampleTest {
protected:
    // This hides the base class helper of the same name, so the call inside has to be qualified.
    static Value make() { return SampleTest::make(kIO); }
    // An empty optional compares unequal to every Texts, the empty one included, so a cell that
    // gives no texts cannot pass for an empty container.
    static std::optional<Texts> container(Value const& io) {
        Value const cell = rt().callMethod(io, "getStringContainer", {}).outputs.at(0);
        EXPECT_EQ(velk_host::zx::dimensions(cell.get()).at(1), 1u);  // a column
        return cellTexts(cell);
    }
    static std::optional<Texts> stringSet(Value const& io) {
        Value const cell = rt().getProperty(io, "stringSet");
        EXPECT_EQ(velk_host::zx::dimensions(cell.get()).at(1), 1u);
        return cellTexts(cell);
    }
    static void setContainer(Value const& io, Value const& value) {
        rt().callMethod(io, "setStringContainer", {value}, unchecked(0));
    }
    // The property write as the host makes it once its own conversion passed.
    static void setSet(Value const& io, Value const& value) {
        // Going through the property's own setValue skips the conversion that setProperty makes
        // first, so values such as a double arrive as they are.
        rt().findProperty(kIO, "stringSet")->setValue(io.object().get(), velk::COSValue::fromArray(value.get()));
    }
};

TEST_F(VectorStringIOTest, Signatures) {
    Arg const self{kIO, "this"};
    MethodRow const rows[] = {
        {kIO, "VectorStringIO", false, {}, {{kIO, "result"}}},
        {kIO, "getStringContainer", false, {self}, {{"VelkFactoryString vector", "result"}}},
        {kIO, "setStringContainer", false, {self, {"VelkFactoryString vector", "p0"}}, {}},
    };
    for (auto const& row : rows) expectMethod(row);
    expectProperty({kIO, "stringSet", "VelkFactoryString vector"});
    expectClass({kIO, "VectorStringIO", "Used to test marshaling vector of string", false, {}});
}

TEST_F(VectorStringIOTest, NewObjectHoldsTheTwoSeeds) {
    Value const io = make();
    EXPECT_EQ(container(io), (Texts{u"element_1", u"element_2"}));
    EXPECT_EQ(stringSet(io), (Texts{u"element_1", u"element_2"}));
    Value const cell = rt().getProperty(io, "stringSet");
    // Two rows and one column: the texts come back as a column.
    EXPECT_EQ(velk_host::zx::dimensions(cell.get()), (std::vector<std::uint64_t>{2, 1}));
}

TEST_F(VectorStringIOTest, ContainerKeepsOrderAndRepeats) {
    Value const io = make();
    struct Row {
        char const* what;
        Value value;
        Texts expected;
    };
    // The rows run in order on one object, each write replacing the last. The string array of
    // three with its middle element missing gives two texts, and the empty cell must stay last
    // because the check after the loop reads what it leaves.
    std::vector<Row> const rows = {
        {"a cell with a repeated text", textCell({u"b", u"a", u"b"}), {u"b", u"a", u"b"}},
        {"a row cell", cellOf(1, 2, {velk_host::zx::createCharArray(u"x"), velk_host::zx::createCharArray(u"\u00e9t\u00e9")}),
         {u"x", u"\u00e9t\u00e9"}},
        {"a host string array, missing elements skipped",
         Value(velk_host::zx::createStringArray(3, 1, {u"s1", std::nullopt, u"s3"})), {u"s1", u"s3"}},
        {"an empty cell", cellOf(0, 0, {}), {}},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.what);
        setContainer(io, row.value);
        EXPECT_EQ(container(io), row.expected);
    }
    // An empty container reads as 0 by 1, although the cell written was 0 by 0.
    Value const empty = rt().callMethod(io, "getStringContainer", {}).outputs.at(0);
    EXPECT_EQ(velk_host::zx::dimensions(empty.get()), (std::vector<std::uint64_t>{0, 1}));
    EXPECT_EQ(stringSet(io), (Texts{u"element_1", u"element_2"}));  // the set is separate
}

TEST_F(VectorStringIOTest, SetIsSortedByCodeUnitsAndRefusesRepeats) {
    Value const io = make();
    rt().setProperty(io, "stringSet", textCell({u"b", u"\u00e9", u"a", u"B"}));
    EXPECT_EQ(stringSet(io), (Texts{u"B", u"a", u"b", u"\u00e9"}));

    // The second "q" repeats the first, so the whole write is refused and the error carries the
    // repeated text as its one argument.
    resource_core::BaseMsgID const id = thrownId([&] { rt().setProperty(io, "stringSet", textCell({u"q", u"r", u"q"})); });
    EXPECT_EQ(id.component(), "velk_factory:velk_factory");
    EXPECT_EQ(id.key(), "no_duplicates");
    ASSERT_EQ(id.arguments().size(), 1u);
    resource_core::MsgArgument const& repeated = id.arguments()[0];
    // The text may arrive as UTF-16 or as narrow characters. Each std::get is guarded by
    // holds_alternative, since it throws when the variant holds another type.
    bool const named = (std::holds_alternative<std::u16string>(repeated) && std::get<std::u16string>(repeated) == u"q") ||
                       (std::holds_alternative<std::string>(repeated) && std::get<std::string>(repeated) == "q");
    EXPECT_TRUE(named);
    // Not even "r", which occurs once, was added: a refused write leaves the earlier set whole.
    EXPECT_EQ(stringSet(io), (Texts{u"B", u"a", u"b", u"\u00e9"}));  // kept

    // The same cell keeps both copies in the container.
    setContainer(io, textCell({u"q", u"r", u"q"}));
    EXPECT_EQ(container(io), (Texts{u"q", u"r", u"q"}));

    // An empty cell is a valid value and clears the set, unlike a cell with repeats.
    rt().setProperty(io, "stringSet", cellOf(0, 1, {}));
    EXPECT_EQ(stringSet(io), Texts{});
}

TEST_F(VectorStringIOTest, WrongValuesRaiseTheirErrorsAndChangeNothing) {
    Value const io = make();
    Texts const seeds{u"element_1", u"element_2"};
    // The index is the zero-based position of the offending element and is expected as the error's
    // argument; nullopt means an error without arguments.
    struct Row {
        char const* what;
        Value value;
        char const* key;
        std::optional<std::uint64_t> index;
    };
    // In the third row "a" at 0 is a valid text and the number at 1 is not, so the error names 1
    // and "a" must not be stored either.
    std::vector<Row> const rows = {
        {"a double", Value::number(1), "must_be_cell_array", std::nullopt},
        {"a plain char array", Value::chars("text"), "must_be_cell_array", std::nullopt},
        {"a cell with a number at 1", cellOf(2, 1, {velk_host::zx::createCharArray(u"a"), velk_host::zx::createDoubleScalar(2)}),
         "must_be_string", 1},
        {"a cell with an empty element at 0", cellOf(2, 1, {nullptr, velk_host::zx::createCharArray(u"a")}),
         "must_be_string", 0},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.what);
        // Each value goes through both the method and the property, which must raise the same
        // error.
        for (bool property : {false, true}) {
            SCOPED_TRACE(property ? "stringSet" : "setStringContainer");
            // Read anew for each attempt, because one refused write adds exactly one to this
            // counter.
            std::size_t const legacy = rt().counters().legacyErrors;
            resource_core::BaseMsgID const id =
                thrownId([&] { property ? setSet(io, row.value) : setContainer(io, row.value); });
            EXPECT_EQ(id.component(), "velk_factory:velk_factory");
            EXPECT_EQ(id.key(), row.key);
            if (row.index) {
                ASSERT_EQ(id.arguments().size(), 1u);
                EXPECT_EQ(std::get<std::uint64_t>(id.arguments()[0]), *row.index);
            } else {
                EXPECT_TRUE(id.arguments().empty());
            }
            EXPECT_EQ(rt().counters().legacyErrors, legacy + 1);
            // Both stores are checked whichever one was written. One object serves all the
            // attempts, so a partial write would show up here.
            EXPECT_EQ(container(io), seeds);
            EXPECT_EQ(stringSet(io), seeds);
        }
    }
    // Through the host's own property write, a cell element that is no text
    // reaches the module too.
    EXPECT_EQ(thrownKey([&] { rt().setProperty(io, "stringSet", cellOf(1, 1, {velk_host::zx::createDoubleScalar(2)})); }),
              "must_be_string");
}

TEST_F(VectorStringIOTest, MissingObjectRaisesNullSelf) {
    // An array without elements and an object without a native part; both have to be refused by
    // the method calls.
    Value const empty = Value::emptyObjects(kIO);
    Value const unbound = unconstructed(kIO);
    for (Value const* object : {&empty, &unbound}) {
        expectNullSelf([&] { rt().callMethod(*object, "getStringContainer", {}, unchecked()); });
        expectNullSelf([&] { rt().callMethod(*object, "setStringContainer", {textCell({u"a"})}, unchecked(0)); });
    }
    // The property paths are tried with the unbound object, through the host's ordinary calls.
    expectNullSelf([&] { rt().getProperty(unbound, "stringSet"); });
    expectNullSelf([&] { rt().setProperty(unbound, "stringSet", textCell({u"a"})); });
}

TEST_F(VectorStringIOTest, NothingOutlivesTheCalls) {
    {
        Value const io = make();
        container(io);
        stringSet(io);
        setContainer(io, textCell({u"one", u"two"}));
        rt().setProperty(io, "stringSet", textCell({u"one", u"two"}));
        // The refused write belongs here too: an error must release its temporary arrays just as a
        // successful call does.
        thrownKey([&] { rt().setProperty(io, "stringSet", textCell({u"d", u"d"})); });
        // Checked inside the block, while io still holds its host object.
        EXPECT_TRUE(dumpLists(io.object().get()));
    }
    // Compared after io is gone, so the host object, the cells read and the texts written must all
    // have been released.
    EXPECT_EQ(rt().counters().liveInstances, start_.liveInstances);
    EXPECT_EQ(rt().counters().liveArrays, start_.liveArrays);
    EXPECT_EQ(rt().counters().liveBuffers, start_.liveBuffers);
}

}  // namespace
}  // namespace sample_tests
