// Week from the host: a day crosses as the text of its name.
#include "sample_fixture.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace sample_tests {
namespace {

using velk_host::Value;

constexpr char const* kWeek = "velk_factory.Week";

// Days go in and come out as text, so the helpers take and return plain strings and the tests
// compare names.
class WeekTest : public SampleTest {
protected:
    static Value make() { return SampleTest::make(kWeek); }
    static std::string describe(Value const& week, std::string const& day) {
        return text(week, "describe", {Value::chars(day)});
    }
    static std::string dayFromDate(Value const& week, std::int32_t date) {
        return text(week, "dayFromDate", {Value::of<std::int32_t>(date)});
    }
};

TEST_F(WeekTest, Signatures) {
    Arg const self{kWeek, "this"};
    MethodRow const rows[] = {
        {kWeek, "describe", false, {self, {"char vector", "p0"}}, {{"char", "result"}}},
        {kWeek, "dayFromDate", false, {self, {"int32 scalar", "p0"}}, {{"char vector", "result"}}},
        {kWeek, "Week", false, {}, {{kWeek, "result"}}},
    };
    for (auto const& row : rows) expectMethod(row);
    // Week is expected as a value class, not as a handle class.
    expectClass({kWeek, "Week", "Shows how velk wraps enumerations", false, {}, ClassKind::value});
}

TEST_F(WeekTest, DescribesEveryDay) {
    struct Row {
        char const* day;
        char const* description;
    };
    Row const rows[] = {
        {"Monday", "Named after the moon"},
        {"Tuesday", "A day for pairs"},
        {"Wednesday", "Gentle zephers come to mind"},
        {"Thursday", "Named after the god of thunder"},
        {"Friday", "This day is often anticipated"},
        {"Saturday", "Yard work"},
        {"Sunday", "Church"},
    };
    Value const week = make();
    for (auto const& row : rows) EXPECT_EQ(describe(week, row.day), row.description) << row.day;
}

TEST_F(WeekTest, DayFromDate) {
    struct Row {
        std::int32_t date;
        char const* day;
    };
    // The day is the remainder of the date by 7, with Monday as 0: 9 leaves 2, Wednesday, and 13
    // leaves 6, Sunday. -7 leaves 0 and is still a Monday, but -1 leaves -1 and -13 leaves -6,
    // which match no day and give an empty text.
    Row const rows[] = {
        {0, "Monday"}, {6, "Sunday"}, {7, "Monday"}, {9, "Wednesday"}, {13, "Sunday"},
        {14, "Monday"}, {-7, "Monday"},
        {-1, ""},  // the remainder keeps the sign of the date: no day has that value
        {-13, ""},
    };
    Value const week = make();
    for (auto const& row : rows) {
        // Called without the helper because the class of the output is checked too: a date without
        // a day still gives a char array, only an empty one.
        Value const day = rt().callMethod(week, "dayFromDate", {Value::of<std::int32_t>(row.date)}).outputs.at(0);
        EXPECT_EQ(day.className(), "char") << row.date;
        EXPECT_EQ(day.text(), row.day) << row.date;
    }
}

TEST_F(WeekTest, UnknownNamesAreOutOfRangeWithTheSameText) {
    Value const week = make();
    // The lookup is exact: different case, an abbreviation or a trailing space makes a name
    // unknown, and so does an empty text.
    for (char const* name : {"monday", "", "MONDAY", "Mon", "Sunday "}) {
        EXPECT_EQ(outOfRange([&] { describe(week, name); }), "invalid map<K, T> key") << '"' << name << '"';
    }
    // The day is converted before the object is looked at.
    auto const legacy = rt().counters().legacyErrors;
    // Two errors are possible here, the unknown day and the missing object. The first one wins,
    // and the unchanged error count shows that the host's error path was not taken.
    EXPECT_EQ(outOfRange([&] {
                  rt().callMethod(Value::emptyObjects(kWeek), "describe", {Value::chars("Caturday")}, unchecked());
              }),
              "invalid map<K, T> key");
    EXPECT_EQ(rt().counters().legacyErrors, legacy);
}

TEST_F(WeekTest, MissingObjectIsNullSelf) {
    for (char const* method : {"describe", "dayFromDate"}) {
        SCOPED_TRACE(method);
        // The day must be a known one: an unknown name would raise the out-of-range error before
        // the missing object is noticed.
        Value const arg = std::string(method) == "describe" ? Value::chars("Friday") : Value::of<std::int32_t>(4);
        expectNullSelf([&] { rt().callMethod(Value::emptyObjects(kWeek), method, {arg}, unchecked()); });
    }
}

TEST_F(WeekTest, OutputCounts) {
    Value const week = make();
    // Zero requested outputs still deliver the result: date 3 is Thursday, counted from Monday as
    // 0.
    auto const zero = rt().callMethod(week, "dayFromDate", {Value::of<std::int32_t>(3)}, outputs(0));
    EXPECT_EQ(zero.nOut, 1);
    ASSERT_EQ(zero.outputs.size(), 1u);
    EXPECT_EQ(zero.outputs[0].text(), "Thursday");
    // -1 is handed back unchanged, and the output may be absent or empty.
    auto const none = rt().callMethod(week, "describe", {Value::chars("Monday")}, outputs(-1));
    EXPECT_EQ(none.nOut, -1);
    EXPECT_TRUE(none.outputs.empty() || !none.outputs[0]);
}

TEST_F(WeekTest, InstancesOwnTheirStorage) {
    {
        Value const a = make();
        Value const b = make();
        EXPECT_NE(hostObject(a), hostObject(b));
        EXPECT_NE(a.nativePointer(kWeek), nullptr);
        // Two weeks share neither the host object nor the native one, so releasing one cannot take
        // the storage of the other.
        EXPECT_NE(a.nativePointer(kWeek), b.nativePointer(kWeek));
        EXPECT_EQ(rt().counters().liveInstances, start_.liveInstances + 2);
    }
    // Both handles went at the brace; instances, arrays and text buffers must all be back at the
    // level from the start of the test.
    EXPECT_EQ(rt().counters().liveInstances, start_.liveInstances);
    EXPECT_EQ(rt().counters().liveArrays, start_.liveArrays);
    EXPECT_EQ(rt().counters().liveBuffers, start_.liveBuffers);
}

}  // namespace
}  // namespace sample_tests
