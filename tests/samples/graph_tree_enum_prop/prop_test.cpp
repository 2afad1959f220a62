// Prop from the host: every accessor family of the property descriptors on
// one integer, its methods, its errors and its release.
#include "sample_fixture.hpp"

#include <velk/cos.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace sample_tests {
namespace {

using velk_host::Value;

constexpr char const* kProp = "velk_factory.Prop";

// The tests write through one accessor and read through another. intOf and setInt go through the
// plain Int property and serve as the yardstick for the rest.
class PropTest : public SampleTest {
protected:
    // The qualified call is needed: this make hides the one of the base class, so an unqualified
    // call with an argument would not compile.
    static Value make() { return SampleTest::make(kProp); }
    static std::int64_t intOf(Value const& p) { return rt().getProperty(p, "Int").toInt64(); }
    static void setInt(Value const& p, std::int32_t v) { rt().setProperty(p, "Int", Value::of<std::int32_t>(v)); }
    static velk::COSPropInfo* property(char const* name) {
        velk::COSPropInfo* p = rt().findProperty(kProp, name);
        // A missing property is only recorded as a failure here, because the ASSERT macros of
        // GoogleTest cannot be used in a function that returns a value.
        EXPECT_NE(p, nullptr) << name;
        return p;
    }
};

TEST_F(PropTest, Signatures) {
    Arg const self{kProp, "this"};
    MethodRow const rows[] = {
        {kProp, "Prop", false, {}, {{kProp, "result"}}},
        {kProp, "getInt", false, {self}, {{"int32 scalar", "result"}}},
        {kProp, "setInt", false, {self, {"int32 scalar", "p0"}}, {}},
        {kProp, "getBool", false, {self}, {{"logical scalar", "result"}}},
        {kProp, "setBool", false, {self, {"logical scalar", "p0"}}, {}},
        {kProp, "getChar", false, {self}, {{"char", "result"}}},
        {kProp, "setChar", false, {self, {"char", "p0"}}, {}},
        {kProp, "tossCookies", false, {self, {"char", "p0"}}, {{"char", "result"}}},
    };
    for (auto const& row : rows) expectMethod(row);

    // Marks the accessor that a property lacks; the first access column is for reading and the
    // second for writing. So aConst, bConst and allocator cannot be written, and setOnly cannot be
    // read.
    constexpr int kNone = velk::MemberAccessNone;
    PropertyRow const properties[] = {
        {kProp, "Bool", "logical scalar", 0, 0, false},
        {kProp, "Int", "int32 scalar", 0, 0, false},
        {kProp, "Char", "char", 0, 0, false},
        {kProp, "Ptr", kProp, 0, 0, true},
        {kProp, "aConst", "int32 scalar", 0, kNone, false},
        {kProp, "bConst", "int32 scalar", 0, kNone, false},
        {kProp, "index", "int32 scalar", 0, 0, false},
        {kProp, "allocator", "char", 0, kNone, false},
        {kProp, "setOnly", "double scalar", kNone, 0, false},
    };
    for (auto const& row : properties) {
        expectProperty(row);
        // A property without one of its accessors is transient.
        EXPECT_EQ(property(row.name.c_str())->isTransient(), row.getAccess == kNone || row.setAccess == kNone)
            << row.name;
    }

    velk::COSClassInfo* info = rt().findClass(kProp)->getClassInfo();
    EXPECT_STREQ(info->getName(), "Prop");
    EXPECT_TRUE(info->isHandleClass());
    EXPECT_TRUE(info->isClassValid());
    EXPECT_EQ(info->allocateInstanceData(), nullptr);
}

TEST_F(PropTest, ANewPropReadsItsStartValue) {
    Value const p = make();
    // The start value 65 shows through the accessors as the character "A", as index 65 + 1 = 66,
    // and as a false Bool because it is odd. aConst and bConst have numbers of their own.
    EXPECT_EQ(intOf(p), 65);
    EXPECT_EQ(rt().getProperty(p, "Char").text(), "A");
    EXPECT_EQ(rt().getProperty(p, "Bool").toDouble(), 0);
    EXPECT_EQ(rt().getProperty(p, "index").toInt64(), 66);
    EXPECT_EQ(rt().getProperty(p, "aConst").toInt64(), 5);
    EXPECT_EQ(rt().getProperty(p, "bConst").toInt64(), 10);
    EXPECT_EQ(rt().callMethod(p, "getInt", {}).outputs.at(0).toInt64(), 65);
    EXPECT_EQ(rt().callMethod(p, "getChar", {}).outputs.at(0).text(), "A");
    EXPECT_EQ(rt().callMethod(p, "getBool", {}).outputs.at(0).toDouble(), 0);
}

TEST_F(PropTest, EveryPropertyShowsTheSameInteger) {
    Value const p = make();
    struct Write {
        char const* property;
        Value value;
        std::int64_t intAfter;
        char const* charAfter;  // null: not a printable character
        bool boolAfter;
    };
    // The rows run in order on one Prop. Writing Bool stores 66 for true and 67 for false, and
    // reading it gives true for an even integer, so both writes read back as written. Writing
    // index stores one less: 10 gives 9.
    Write const writes[] = {
        {"Bool", Value::logical(true), 66, "B", true},
        {"Bool", Value::logical(false), 67, "C", false},
        {"setOnly", Value::number(3.9), 3, nullptr, false},
        {"setOnly", Value::number(-3.9), -3, nullptr, false},
        {"index", Value::of<std::int32_t>(10), 9, nullptr, false},
        {"Int", Value::of<std::int32_t>(0x1234), 0x1234, "4", true},  // the low 8 bits
        {"Char", Value::chars("Z"), 'Z', "Z", true},
    };
    for (auto const& w : writes) {
        SCOPED_TRACE(w.property);
        rt().setProperty(p, w.property, w.value);
        EXPECT_EQ(intOf(p), w.intAfter);
        EXPECT_EQ(rt().getProperty(p, "Bool").toDouble() != 0, w.boolAfter);
        // The integers 3, -3 and 9 have no printable character to compare, so their rows skip this
        // read.
        if (w.charAfter) {
            EXPECT_EQ(rt().getProperty(p, "Char").text(), w.charAfter);
        }
        // Reading index adds the one that writing it takes away, so it stays one above the integer
        // whichever property was written.
        EXPECT_EQ(rt().getProperty(p, "index").toInt64(), w.intAfter + 1);
    }
}

// "setOnly" truncates toward zero and saturates at the int limits (NaN gives
// 0); "index" wraps at 32 bits both ways.
TEST_F(PropTest, SetOnlyAndIndexStayInTheIntRange) {
    // The limits are held in 64 bits to match what toInt64 returns.
    constexpr std::int64_t kMin = INT32_MIN;
    constexpr std::int64_t kMax = INT32_MAX;
    double const inf = std::numeric_limits<double>::infinity();
    struct Case {
        double written;
        std::int64_t intAfter;
    };
    // The values next to the limits tell truncation from saturation. 2147483647.9 truncates to the
    // largest int by itself, while 2147483648.0 is out of range and has to be clamped;
    // -2147483648.9 and -2147483649.0 are the same pair at the low end.
    Case const cases[] = {
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {inf, kMax},
        {-inf, kMin},
        {1e10, kMax},
        {-1e10, kMin},
        {2147483647.9, kMax},
        {2147483648.0, kMax},
        {-2147483648.9, kMin},
        {-2147483649.0, kMin},
        {-0.5, 0},
        {1e-300, 0},
    };
    Value const p = make();
    for (auto const& c : cases) {
        SCOPED_TRACE(c.written);
        // Without this reset a write that did nothing could pass on the result of the case before,
        // as with the neighbouring cases that expect the same limit. 7 is not an expected result
        // of any case.
        setInt(p, 7);
        rt().setProperty(p, "setOnly", Value::number(c.written));
        EXPECT_EQ(intOf(p), c.intAfter);
    }

    // Reading index here overflows: 2147483647 + 1 becomes -2147483648. Writing the smallest int
    // wraps the other way and leaves the largest in the Prop. The last write needs no wrap and
    // just stores one less.
    setInt(p, INT32_MAX);
    EXPECT_EQ(rt().getProperty(p, "index").toInt64(), kMin);
    rt().setProperty(p, "index", Value::of<std::int32_t>(INT32_MIN));
    EXPECT_EQ(intOf(p), kMax);
    rt().setProperty(p, "index", Value::of<std::int32_t>(INT32_MAX));
    EXPECT_EQ(intOf(p), kMax - 1);
}

TEST_F(PropTest, CharWritesSignExtend) {
    Value const p = make();
    rt().setProperty(p, "Char", Value::chars("\xc3\xa9"));  // U+00E9: the byte 0xE9
    // The byte 0xE9 is 233, which as a signed 8-bit character is 233 - 256 = -23. Reading takes
    // the low 8 bits, which are 0xE9 again, so the same text comes back.
    EXPECT_EQ(intOf(p), -23);
    EXPECT_EQ(rt().getProperty(p, "Char").text(), "\xc3\xa9");
    rt().callMethod(p, "setChar", {Value::chars("")});  // an empty text gives the zero character
    EXPECT_EQ(intOf(p), 0);
}

TEST_F(PropTest, MethodsRepeatTheAccessors) {
    Value const p = make();
    rt().callMethod(p, "setInt", {Value::of<std::int32_t>(40)});
    EXPECT_EQ(intOf(p), 40);
    // The 67 read next does not depend on the 40 stored before: false has a fixed number of its
    // own.
    rt().callMethod(p, "setBool", {Value::logical(false)});
    EXPECT_EQ(rt().callMethod(p, "getInt", {}).outputs.at(0).toInt64(), 67);
    rt().callMethod(p, "setChar", {Value::chars("a")});
    EXPECT_EQ(rt().callMethod(p, "getInt", {}).outputs.at(0).toInt64(), 'a');
    EXPECT_EQ(rt().callMethod(p, "getChar", {}).outputs.at(0).text(), "a");
    EXPECT_EQ(rt().callMethod(p, "getBool", {}).outputs.at(0).toDouble(), 0);  // 97 is odd
}

TEST_F(PropTest, PtrIsTheObjectItselfAndWritesCopyTheOther) {
    Value const p = make();
    Value const q = make();
    Value const self = rt().getProperty(p, "Ptr");
    EXPECT_EQ(self.className(), kProp);
    // Reading Ptr creates no second host object; the result refers to the one p already has.
    EXPECT_EQ(hostObject(self), hostObject(p));

    setInt(q, 1234);
    // The write copies the integer of q into p. It does not make p refer to q, as the next read of
    // Ptr shows.
    rt().setProperty(p, "Ptr", q);
    EXPECT_EQ(intOf(p), 1234);
    EXPECT_EQ(hostObject(rt().getProperty(p, "Ptr")), hostObject(p));

    auto e = property("Ptr")->getInterfaces(nullptr, hostObject(p));
    ASSERT_TRUE(e.hasMoreElements());
    EXPECT_EQ(e.nextElement(), hostObject(p));
}

TEST_F(PropTest, PtrWrittenWithNoObjectIsNullSelf) {
    Value const p = make();
    // 8 differs from the start value 65, so a failed write that reset the Prop would show up as
    // well.
    setInt(p, 8);
    expectNullSelf([&] { rt().setProperty(p, "Ptr", Value::emptyObjects(kProp)); });
    EXPECT_EQ(intOf(p), 8);  // unchanged
}

TEST_F(PropTest, MissingAccessorsAreNullFcnPtr) {
    Value const p = make();
    // A plain pointer that owns nothing; it stays valid because p lives to the end of the test.
    velk::COSInterface* const object = hostObject(p);
    struct Case {
        char const* property;
        bool read;
    };
    Case const cases[] = {{"setOnly", true}, {"aConst", false}, {"bConst", false}, {"allocator", false}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.property);
        velk::COSPropInfo* prop = property(c.property);
        // Read anew in each round, so that the check below demands exactly one error on the host's
        // error path per call.
        auto const legacy = rt().counters().legacyErrors;
        EXPECT_EQ(thrownKey([&] {
                      if (c.read)
                          prop->getValue(object);
                      else
                          prop->setValue(object, velk::COSValue::from<std::int64_t>(1));
                  }),
                  "null_fcn_ptr");
        EXPECT_EQ(rt().counters().legacyErrors, legacy + 1);
    }
    // Releasing a value of a property without a getter raises the same error, even when the value
    // is empty.
    EXPECT_EQ(thrownKey([&] { property("setOnly")->releaseValue(object, velk::COSValue()); }), "null_fcn_ptr");
    // The refused writes left the integer alone: it is still the start value.
    EXPECT_EQ(intOf(p), 65);
}

TEST_F(PropTest, MissingObjectIsNullSelf) {
    Value const empty = Value::emptyObjects(kProp);
    for (char const* name : {"Int", "Bool", "Char", "Ptr", "index", "allocator"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(thrownKey([&] { property(name)->getValue(nullptr); }), "null_self");
    }
    for (char const* method : {"getInt", "getBool", "getChar"}) {
        SCOPED_TRACE(method);
        EXPECT_EQ(thrownKey([&] { rt().callMethod(empty, method, {}, unchecked()); }), "null_self");
    }
    // The text must have ten or more characters. With 5 to 9 tossCookies raises null_self on a
    // valid object too, and with fewer a different error, so a shorter text would say nothing
    // about the missing object.
    EXPECT_EQ(thrownKey([&] {
                  rt().callMethod(empty, "tossCookies", {Value::chars("long enough text")}, unchecked());
              }),
              "null_self");
    // The classless getters need no object.
    EXPECT_EQ(velk::COSValue(property("aConst")->getValue(nullptr)).as<std::int64_t>(), 5);
}

TEST_F(PropTest, AllocatorReadsTheTextAndFreesWhatItAllocated) {
    Value const p = make();
    std::string const expected =
        "This is not working the way I expect. ReleaseValueFunction is being called, but I am not getting the data I "
        "expect from it.";
    // The text is read several times, so that a buffer left behind by a read would show in the
    // count below.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(rt().getProperty(p, "allocator").text(), expected);
    // The host's text buffers and arrays of the reads are all gone again.
    EXPECT_EQ(rt().counters().liveBuffers, start_.liveBuffers);
    // The count is compared around the block: whatever array the value needs while it lives has to
    // be given back at the brace.
    auto const arrays = rt().counters().liveArrays;
    {
        Value const again = rt().getProperty(p, "allocator");
        EXPECT_EQ(again.text(), expected);
    }
    EXPECT_EQ(rt().counters().liveArrays, arrays);
}

TEST_F(PropTest, TossCookiesByLength) {
    Value const p = make();
    struct Case {
        std::string text;
        char const* error;  // "" when the text comes back
    };
    // The lengths fall into three bands: up to 4 characters give the short-text error, 5 to 9 give
    // null_self, and from 10 on the text comes back. The cases sit on both sides of each border,
    // at 4 and 5 and at 9 and 10.
    Case const cases[] = {
        {"", "dserr:so:there"},
        {"abcd", "dserr:so:there"},
        {"abcde", "null_self"},
        {"abcdefghi", "null_self"},
        {"abcdefghij", ""},
        {"a much longer text of cookies", ""},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE('"' + c.text + '"');
        auto const legacy = rt().counters().legacyErrors;
        std::string result;
        // thrownKey gives an empty key when nothing is thrown, so this one comparison also covers
        // the cases that succeed. The result is declared outside the lambda to outlive the call.
        EXPECT_EQ(thrownKey([&] { result = rt().callMethod(p, "tossCookies", {Value::chars(c.text)}).outputs.at(0).text(); }),
                  c.error);
        if (*c.error == '\0') {
            EXPECT_EQ(result, c.text);
        }
        // Only null_self goes through the host's error path.
        EXPECT_EQ(rt().counters().legacyErrors, legacy + (std::string(c.error) == "null_self" ? 1 : 0));
    }
}

TEST_F(PropTest, TheFrameworkExceptionCarriesItsMessage) {
    Value const p = make();
    try {
        rt().callMethod(p, "tossCookies", {Value::chars("abc")});
        // Reached only when the call returns normally; without it the test would pass although
        // nothing was thrown.
        FAIL() << "no exception";
    } catch (foundation::core::except::IUserException const& e) {
        EXPECT_EQ(e.GetUnicodeMessageTxt(), u"Jorvel");
    }
}

TEST_F(PropTest, ReleaseDeletesTheProp) {
    // Deleting a Prop makes one retract call, so this counter tells a deleted Prop from one that
    // was kept.
    auto const retracts = rt().counters().retractCalls;
    {
        Value const p = make();
        EXPECT_EQ(rt().counters().liveInstances, start_.liveInstances + 1);
    }
    EXPECT_EQ(rt().counters().liveInstances, start_.liveInstances);
    EXPECT_EQ(rt().counters().retractCalls, retracts + 1);  // the deleted Prop detached itself
}

// While the host's required context is inactive the Prop's entry cannot go:
// a release then keeps the Prop rather than deleting it under the registry.
TEST_F(PropTest, ReleaseOutsideTheRequiredContextKeepsTheProp) {
    auto const retracts = rt().counters().retractCalls;
    Value p = make();
    void* const native = p.nativePointer(kProp);
    ASSERT_NE(native, nullptr);
    rt().setRequiredContextActive(false);
    // Asks for the release of the native Prop while p still refers to it. The Prop has to survive
    // this, because p is read again below.
    rt().findClass(kProp)->getClassInfo()->releaseInstanceData(nullptr, native);
    // The context must be active again before p is dropped, or that release would keep the Prop
    // too and the count would not move.
    rt().setRequiredContextActive(true);
    EXPECT_EQ(rt().counters().retractCalls, retracts);  // kept (the sanitizer build reports a freed Prop below)
    EXPECT_EQ(intOf(p), 65);
    p = Value();  // the host's own release deletes it
    EXPECT_EQ(rt().counters().retractCalls, retracts + 1);

    // Released by the host while the context is inactive: the Prop is kept,
    // its entry names no freed host object, and the Prop goes with the entry
    // (here with the VVM).
    Value q = make();
    rt().setRequiredContextActive(false);
    q = Value();
    rt().setRequiredContextActive(true);
    // The handle is gone but no retract was added, so the Prop of q still exists.
    EXPECT_EQ(rt().counters().retractCalls, retracts + 1);
    EXPECT_EQ(dumpedRegistry().find("(nil)") != std::string::npos, true);  // the kept entry names no host object
    // The kept Prop is deleted along with the VVM, which brings the second retract.
    discardVvm();
    EXPECT_EQ(rt().counters().retractCalls, retracts + 2);
}

}  // namespace
}  // namespace sample_tests
