// Rules the framework owns, checked on every class and member the module has
// registered, as the host runtime lists them: a sample registered later gets
// these checks without a test of its own.
//   - A method or property called on an object that holds no native object
//     (an empty object array, a host instance whose constructor never ran)
//     raises "null_self", after the legacy error path.
//   - Asked for 0 outputs, a member with results reports 1 and writes it, one
//     without keeps 0; asked for -1, nothing is written (seen in output slots
//     of the test's own, since the runtime drops what is written past the
//     count).
// Members that legitimately differ are listed in the tables below, each with
// its reason.
#include "registered_classes.hpp"
#include "sample_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sample_tests {
namespace {

using velk_host::Runtime;
using velk_host::Value;

// "Class member" (a class id and a member name), or "package function".
struct Exception {
    std::string_view member;
    std::string_view reason;
};

// Members whose call on a well-formed object does not return normally.
constexpr Exception kThrowsWhenCalled[] = {
    {"velk_factory.Prop tossCookies", "the short text of its inputs raises an error on purpose"},
    {"velk_factory.SharedBase getNewInstance", "its object has no shared owner: the host cannot take it over"},
    {"velk_factory.StdSharedBase getNewInstance", "its object has no shared owner: the host cannot take it over"},
};

// Members that write output 0 and report at least one output whatever count
// they are asked for.
constexpr Exception kWritesAlways[] = {
    {"velk_factory.D handwrapped", "written by hand on VelkMethod with that output rule"},
};

// Members that write output 0 whatever count they are asked for, and leave
// a negative count as it is.
constexpr Exception kWritesOutputZero[] = {
    {"velk_factory.CppClass foo", "written by hand on the host's method info: its new object always goes to output 0"},
};

// Properties read and written without the object.
constexpr Exception kNeedsNoObject[] = {
    {"velk_factory.Prop aConst", "a constant read by a function of no object"},
    {"velk_factory.Prop bConst", "a constant read by a function of no object"},
};

// Text inputs that must name something (the general text is "text").
struct NamingText {
    std::string_view member;
    char const* text;
};
constexpr NamingText kNamingTexts[] = {
    {"velk_factory.Week describe", "Friday"},  // a day of the enumeration
};

bool listed(std::span<Exception const> table, std::string const& member) {
    return std::any_of(table.begin(), table.end(), [&](Exception const& e) { return e.member == member; });
}

bool isConstructor(Runtime::RegisteredClass const& c, velk::COSMethodInfo const* m) {
    return std::string_view(c.cls->getName()) == m->getName();
}

// What an input of a class type gets: an empty array of the class, or a new
// object of it (when a constructor without inputs makes one).
enum class Objects { empty, made };

// A value the host converts for an input of the type, so that a call fails
// for its object rather than its inputs: numbers 1, text "text", objects as
// asked.
Value inputFor(std::string const& type, Objects objects = Objects::empty, char const* text = "text") {
    if (type == "double scalar" || type == "any") return Value::number(1);
    if (type == "single scalar") return Value::of<float>(1);
    if (type == "int8 scalar") return Value::of<std::int8_t>(1);
    if (type == "uint8 scalar") return Value::of<std::uint8_t>(1);
    if (type == "int16 scalar") return Value::of<std::int16_t>(1);
    if (type == "uint16 scalar") return Value::of<std::uint16_t>(1);
    if (type == "int32 scalar" || type == "int32") return Value::of<std::int32_t>(1);
    if (type == "uint32 scalar") return Value::of<std::uint32_t>(1);
    if (type == "int64 scalar") return Value::of<std::int64_t>(1);
    if (type == "uint64 scalar") return Value::of<std::uint64_t>(1);
    if (type == "logical scalar") return Value::logical(true);
    if (type == "char" || type == "char vector" || type == "VelkFactoryString scalar") return Value::chars(text);
    if (type.ends_with(" vector")) {
        // A vector of objects of a class: an empty array of the class.
        std::string const element = type.substr(0, type.size() - std::string_view(" vector").size());
        return rt().findClass(element) ? Value::emptyObjects(element) : textCell({u"text"});
    }
    if (objects == Objects::made && rt().findClass(type)) {
        try {
            return rt().construct(type, {}).outputs.at(0);
        } catch (std::exception const&) {
        }
    }
    return Value::emptyObjects(type);
}

// The inputs of a method's signature, from the first (the object's own
// input, when the method has one, is left out).
std::vector<Value> inputsFor(std::string const& member, velk::COSMethodInfo const* m, std::size_t first,
                             Objects objects = Objects::empty) {
    char const* text = "text";
    for (NamingText const& n : kNamingTexts)
        if (n.member == member) text = n.text;
    std::vector<Value> inputs;
    velk::COSMethodSignature const* sig = m->getMethodSignature();
    for (std::size_t i = first; sig && i < sig->inputCount(); ++i)
        inputs.push_back(inputFor(sig->input(i).type.str(), objects, text));
    return inputs;
}

// Runs one member's checks; an exception out of them fails the member.
template <class F>
void forMember(std::string const& member, F&& checks) {
    SCOPED_TRACE(member);
    try {
        checks();
    } catch (std::exception const& e) {
        ADD_FAILURE() << member << ": " << e.what();
    }
}

std::size_t outputCount(velk::COSMethodInfo const* m) {
    velk::COSMethodSignature const* sig = m->getMethodSignature();
    return sig ? sig->outputCount() : 0;
}

class RegisteredMembersTest : public SampleTest {
protected:
    // Every sweep runs over the module's whole list: a class that stopped
    // registering fails them all.
    void SetUp() override {
        SampleTest::SetUp();
        registered = rt().registered();
        EXPECT_EQ(host_test::registrationMismatch(registered), "");
    }
    Runtime::Registered registered;
};

TEST_F(RegisteredMembersTest, TheModuleRegisteredClassesAndFunctions) {
    EXPECT_FALSE(registered.classes.empty());
    EXPECT_FALSE(registered.functions.empty());
    EXPECT_EQ(registered.classes.size(), std::size(host_test::kRegisteredClasses));
}

// Whether the class has more than one member method of the name: the host
// then chooses among them by the types of the inputs.
bool overloaded(Runtime::RegisteredClass const& c, velk::COSMethodInfo const* m) {
    return std::count_if(c.methods.begin(), c.methods.end(), [&](velk::COSMethodInfo const* other) {
               return std::string_view(other->getName()) == m->getName() && !other->isStatic();
           }) > 1;
}

TEST_F(RegisteredMembersTest, MethodsOnAnEmptyObjectRaiseNullSelf) {
    for (auto const& c : registered.classes)
        for (velk::COSMethodInfo* m : c.methods) {
            if (m->isStatic() || isConstructor(c, m)) continue;
            std::string const member = c.id + " " + m->getName();
            forMember(member, [&] {
                std::vector<Value> const inputs = inputsFor(member, m, 1);
                int const nOut = static_cast<int>(outputCount(m));
                Value const object = Value::emptyObjects(c.id);
                if (!overloaded(c, m)) {
                    expectNullSelf([&] { rt().callMethod(object, m->getName(), inputs, unchecked(nOut)); });
                    return;
                }
                // The host chooses the overload by the inputs' types (its
                // checks let an empty object pass); a conversion it tries on
                // the way may tell the legacy error path too.
                resource_core::BaseMsgID const id =
                    thrownId([&] { rt().callMethod(object, m->getName(), inputs, outputs(nOut)); });
                EXPECT_EQ(id.component(), "velk_factory:velk_factory");
                EXPECT_EQ(id.key(), "null_self");
            });
        }
}

TEST_F(RegisteredMembersTest, PropertiesOfAnUnconstructedObjectRaiseNullSelf) {
    for (auto const& c : registered.classes) {
        if (!c.cls->getClassInfo()->isHandleClass()) continue;  // a value class's instance holds its storage
        for (velk::COSPropInfo* p : c.properties) {
            std::string const member = c.id + " " + p->getName();
            if (p->isStatic() || listed(kNeedsNoObject, member)) continue;
            forMember(member, [&] {
                Value const object = unconstructed(c.id);
                if (p->getMemberGetAccess() != velk::MemberAccessNone)
                    expectNullSelf([&] { rt().getProperty(object, p->getName()); });
                if (p->getMemberSetAccess() != velk::MemberAccessNone) {
                    Value const value = inputFor(p->getDataType().name().str());
                    expectNullSelf([&] { rt().setProperty(object, p->getName(), value); });
                }
            });
        }
    }
}

// A numeric scalar input travels by value (a single as a double, a logical
// as 0 or 1); none for a type or value of another kind.
std::optional<velk::COSValue> numberSlot(std::string const& type, Value const& value) {
    namespace zx = velk_host::zx;
    std::uint32_t const cls = zx::classId(value.get());
    bool const numeric = (cls >= zxDOUBLE_CLASS && cls <= zxUINT64_CLASS) || cls == zxLOGICAL_CLASS;
    if (!numeric || zx::numberOfElements(value.get()) != 1) return std::nullopt;
    double const d = zx::numericElement(value.get(), 0);
    if (type == "double scalar" || type == "single scalar") return velk::COSValue::from<double>(d);
    if (type == "logical scalar") return velk::COSValue::from<std::uint64_t>(d != 0);
    if (type == "int8 scalar") return velk::COSValue::from(static_cast<std::int8_t>(d));
    if (type == "uint8 scalar") return velk::COSValue::from(static_cast<std::uint8_t>(d));
    if (type == "int16 scalar") return velk::COSValue::from(static_cast<std::int16_t>(d));
    if (type == "uint16 scalar") return velk::COSValue::from(static_cast<std::uint16_t>(d));
    if (type == "int32 scalar") return velk::COSValue::from(static_cast<std::int32_t>(d));
    if (type == "uint32 scalar") return velk::COSValue::from(static_cast<std::uint32_t>(d));
    if (type == "int64 scalar") return velk::COSValue::from(static_cast<std::int64_t>(d));
    if (type == "uint64 scalar") return velk::COSValue::from(static_cast<std::uint64_t>(d));
    return std::nullopt;
}

// The input slot the host fills for a value of the type: a number by value
// for a numeric scalar, what the type's conversion from "any" makes of the
// value when it has one (an array it makes is kept in `made`, to be freed
// after the call), else the value's array.
velk::COSValue slotFor(velk::COSInternedId const& type, Value const& value, std::vector<Value>& made) {
    if (std::optional<velk::COSValue> const number = numberSlot(type.str(), value)) return *number;
    velk::COSValue const given = velk::COSValue::fromArray(value.get());
    if (velk::COSTypeConversion* conversion =
            velk::COSTypeRepository::getConversion(velk::internal::makeInterned("any"), type)) {
        velk::COSValue const converted = conversion->convert(given);
        if (converted.array() && converted.array() != value.get()) made.emplace_back(converted.array());
        return converted;
    }
    return given;
}

// A raw call of the member asked for -1 outputs, on output slots of its own
// marked beforehand (one per output of the signature, at least one): the
// count and every slot as the member left them.
struct RawMinusOne {
    int nOut;
    std::vector<velk::COSValue> out;
};
RawMinusOne callRawForMinusOne(velk::COSMethodInfo* m, Value const* object, std::vector<Value> const& inputs) {
    velk::COSMethodSignature const* sig = m->getMethodSignature();
    std::vector<Value> made;
    std::vector<velk::COSValue> in;
    if (object) in.push_back(velk::COSValue::fromArray(object->get()));
    for (Value const& input : inputs) in.push_back(slotFor(sig->input(in.size()).type, input, made));
    RawMinusOne call{-1, std::vector<velk::COSValue>(std::max<std::size_t>(outputCount(m), 1))};
    for (velk::COSValue& slot : call.out) slot.setRaw(kUntouched);
    Runtime::invokeRaw(m, &call.nOut, call.out.data(), static_cast<int>(in.size()), in.data());
    return call;
}

// One member called with each output count: 0 reports what was written
// (1 with results, 0 without), -1 writes nothing (called raw, `raw`).
void expectOutputCounts(std::string const& member, std::size_t outputs,
                        std::function<velk_host::CallResult(velk_host::CallOptions)> const& call,
                        std::function<RawMinusOne()> const& raw) {
    if (listed(kThrowsWhenCalled, member)) return;
    if (listed(kWritesAlways, member)) {
        forMember(member, [&] {
            for (int const n : {0, -1}) {
                velk_host::CallResult const r = call(host_test::outputs(n));
                EXPECT_EQ(r.nOut, 1) << n;
                ASSERT_EQ(r.outputs.size(), 1u) << n;
                EXPECT_TRUE(r.outputs[0]) << n;
            }
        });
        return;
    }
    forMember(member, [&] {
        velk_host::CallResult const zero = call(host_test::outputs(0));
        EXPECT_EQ(zero.nOut, outputs > 0 ? 1 : 0);
        if (outputs > 0) {
            ASSERT_EQ(zero.outputs.size(), 1u);
            EXPECT_TRUE(zero.outputs[0]);
        }
        velk_host::CallResult const none = call(host_test::outputs(-1));
        EXPECT_EQ(none.nOut, -1);
        EXPECT_TRUE(std::none_of(none.outputs.begin(), none.outputs.end(), [](Value const& v) { return bool(v); }));
        RawMinusOne const rawNone = raw();
        EXPECT_EQ(rawNone.nOut, -1);
        bool const writesZero = listed(kWritesOutputZero, member);
        for (std::size_t k = 0; k < rawNone.out.size(); ++k) {
            if (k == 0 && writesZero) {
                ASSERT_NE(rawNone.out[0].raw(), kUntouched);
                Value const taken(rawNone.out[0].array());  // released here
                continue;
            }
            EXPECT_EQ(rawNone.out[k].raw(), kUntouched) << "output " << k;
        }
    });
}

TEST_F(RegisteredMembersTest, OutputCountsZeroAndMinusOne) {
    ConsoleCapture console;  // some members and functions print
    for (auto const& c : registered.classes) {
        // The object's inputs: those of its first constructor, or none when
        // one constructor takes none.
        std::optional<std::vector<Value>> objectInputs;
        for (velk::COSMethodInfo* m : c.methods)
            if (isConstructor(c, m) && (!objectInputs || inputsFor(c.id, m, 0).empty()))
                objectInputs = inputsFor(c.id + " " + m->getName(), m, 0, Objects::made);
        for (velk::COSMethodInfo* m : c.methods) {
            std::string const member = c.id + " " + m->getName();
            if (isConstructor(c, m)) {
                // Output 0 always comes back: the new object.
                forMember(member, [&] {
                    std::vector<Value> const inputs = inputsFor(member, m, 0, Objects::made);
                    for (int const n : {0, -1})
                        EXPECT_EQ(rt().construct(c.id, inputs, outputs(n)).outputs.size(), 1u) << n;
                });
            } else if (m->isStatic()) {
                std::vector<Value> const inputs = inputsFor(member, m, 0, Objects::made);
                expectOutputCounts(
                    member, outputCount(m),
                    [&](auto options) { return rt().callStatic(c.id, m->getName(), inputs, options); },
                    [&] { return callRawForMinusOne(m, nullptr, inputs); });
            } else if (objectInputs) {
                std::vector<Value> const inputs = inputsFor(member, m, 1, Objects::made);
                auto const object = [&] { return rt().construct(c.id, *objectInputs).outputs.at(0); };
                expectOutputCounts(
                    member, outputCount(m),
                    [&](auto options) { return rt().callMethod(object(), m->getName(), inputs, options); },
                    [&] {
                        Value const target = object();
                        return callRawForMinusOne(m, &target, inputs);
                    });
            }
        }
    }
    for (auto const& f : registered.functions) {
        std::string const member = f.package + " " + f.function->getName();
        std::vector<Value> const inputs = inputsFor(member, f.function, 0, Objects::made);
        expectOutputCounts(
            member, outputCount(f.function),
            [&](auto options) { return rt().callFunction(f.package, f.function->getName(), inputs, options); },
            [&] { return callRawForMinusOne(f.function, nullptr, inputs); });
    }
}

}  // namespace
}  // namespace sample_tests
