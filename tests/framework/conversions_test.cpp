// The value conversions, both ways, applied directly to value slots.
#include "counted.hpp"
#include "framework_message.hpp"
#include "method_test_support.hpp"

#include <velk/factory/convert_arrays.hpp>
#include <velk/factory/convert_numbers.hpp>
#include <velk/factory/convert_objects.hpp>
#include <velk/factory/convert_shared.hpp>
#include <velk/factory/convert_text.hpp>
#include <velk/factory/registry.hpp>

#include <cmath>
#include <functional>
#include <cstdint>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace convtest {
// Two classes at one address: an Outer's first member is an Inner.
struct Inner {
    int n = 0;
};
struct Outer {
    Inner in;
    int m = 0;
};
}  // namespace convtest

VELK_FACTORY_BIND_CLASS(convtest::Inner, "F1Inner", velk::factory::StaticCastPolicy);
VELK_FACTORY_BIND_CLASS(convtest::Outer, "F1Outer", velk::factory::StaticCastPolicy);

namespace velk::factory::detail {
// Reaches the private element-class-id rule of enumeration arrays.
struct MarshalerAccess {
    static ClassId scalarClassId(ClassId const& id) { return Marshaler<EnumClassArrayPolicy>::getScalarClassID(id); }
};
}  // namespace velk::factory::detail

namespace convtest {
// Objects of classes whose host instances cannot be made.
struct Unmade : test_support::Counted {};
struct UnmadeKept : Unmade {};
}  // namespace convtest

VELK_FACTORY_BIND_CLASS(convtest::Unmade, "F1Unmade", velk::factory::StaticCastPolicy);
VELK_FACTORY_BIND_CLASS(convtest::UnmadeKept, "F1UnmadeKept", velk::factory::StaticCastPolicy);

namespace convtest {
// Objects that their host objects own (HandleClassInfo<T, 1>) once they reach them.
struct Handed : test_support::Counted {};
// A holder whose first member is one: the member's address is the holder's.
struct HandedHolder {
    Handed first;
};
// A self-reporting one, which may report a class that is not defined.
struct Audit : velk::factory::full::Wrappable, test_support::Counted {
    explicit Audit(char const* reported = "F1Audit") : name(reported) {}
    char const* getClassName() { return name; }
    char const* name;
};
// One of a class whose instances keep storage of their own.
struct InStorage : test_support::Counted {};
// A bound holder whose first member is a value.
struct PointHolder {
    Point at;
};
}  // namespace convtest

VELK_FACTORY_BIND_CLASS(convtest::Handed, "F1Handed", velk::factory::StaticCastPolicy);
VELK_FACTORY_BIND_CLASS(convtest::PointHolder, "F1PointHolder", velk::factory::StaticCastPolicy);
VELK_FACTORY_BIND_CLASS(convtest::HandedHolder, "F1HandedHolder", velk::factory::StaticCastPolicy);
VELK_FACTORY_BIND_SELF_REPORTING_CLASS(convtest::Audit, "F1Audit",
                                       velk::factory::TypedDynamicCastCppManagedPolicy<velk::factory::full::Wrappable>);
VELK_FACTORY_BIND_CLASS(convtest::InStorage, "F1InStorage", velk::factory::StaticCastPolicy);

namespace convtest {
namespace {

using vf::impl::Converter;

template <class T>
std::string nameOf() {
    return Converter<T>::typeName().str();
}

TEST(ConversionTypeNames, EveryNativeFormHasItsHostName) {
    struct Case {
        std::string actual;
        char const* expected;
    };
    std::vector<Case> const cases = {
        {nameOf<bool>(), "logical scalar"},
        {nameOf<char>(), "char"},
        {nameOf<signed char>(), "char"},
        {nameOf<unsigned char>(), "uint8 scalar"},
        {nameOf<short>(), "int16 scalar"},
        {nameOf<unsigned short>(), "uint16 scalar"},
        {nameOf<int>(), "int32 scalar"},
        {nameOf<std::int32_t const&>(), "int32 scalar"},
        {nameOf<unsigned int>(), "uint32 scalar"},
        {nameOf<std::uint32_t>(), "uint32 scalar"},
        {nameOf<long long>(), "int64 scalar"},
        {nameOf<unsigned long long>(), "uint64 scalar"},
        {nameOf<float>(), "single scalar"},
        {nameOf<double const>(), "double scalar"},
        {nameOf<char*>(), "char"},
        {nameOf<char const*>(), "char"},
        {nameOf<std::string const&>(), "char"},
        {nameOf<std::u16string>(), "VelkFactoryString scalar"},
        {nameOf<std::vector<std::string>>(), "VelkFactoryString vector"},
        {nameOf<std::vector<std::u16string> const&>(), "VelkFactoryString vector"},
        {nameOf<std::set<std::u16string>>(), "VelkFactoryString vector"},
        {nameOf<Color>(), "char vector"},
        {nameOf<Thing*>(), "F1Thing"},
        {nameOf<Thing const&>(), "F1Thing"},
        {nameOf<Thing>(), "F1Thing"},
        {nameOf<boost::shared_ptr<Shared> const&>(), "F1Shared"},
        {nameOf<std::shared_ptr<StdShared>&>(), "F1StdShared"},
        {nameOf<std::vector<Point>>(), "F1Point vector"},
        {nameOf<std::vector<Shape*>>(), "F1Shape vector"},
        {nameOf<std::vector<boost::shared_ptr<Shared>>>(), "F1Shared vector"},
        {nameOf<vf::zxArrayProxy>(), "any"},
        {nameOf<vf::zxConstArrayProxy>(), "any"},
        {nameOf<void>(), "void"},
    };
    for (auto const& c : cases) EXPECT_EQ(c.actual, c.expected);
    // The static text is the interned one's.
    EXPECT_STREQ(Converter<std::vector<Point>>::typeNameText(), "F1Point vector");
}

// ---------------------------------------------------------------------------
// Numbers and logical values

template <class T>
std::uint64_t outBits(T v) {
    velk::COSValue s;
    s.setRaw(0xDEADBEEFDEADBEEFull);
    Converter<T>::toSlot(s, v);
    return s.raw();
}

template <class T>
T inFromBits(std::uint64_t bits) {
    velk::COSValue s;
    s.setRaw(bits);
    typename Converter<T>::In in(s);
    return in.get();
}

TEST(NumberConversion, ResultsAreWidenedToTheWholeSlot) {
    struct Case {
        char const* what;
        std::uint64_t actual;
        std::uint64_t expected;
    };
    std::vector<Case> const cases = {
        {"short -2", outBits<short>(-2), static_cast<std::uint64_t>(std::int64_t{-2})},
        {"ushort 65535", outBits<unsigned short>(65535), 65535u},
        {"uint32 max", outBits<std::uint32_t>(4294967295u), 4294967295u},
        {"int -1", outBits<int>(-1), ~std::uint64_t{0}},
        {"uint8 255", outBits<unsigned char>(255), 255u},
        {"int64 min", outBits<long long>(std::numeric_limits<long long>::min()), std::uint64_t{1} << 63},
        {"bool true", outBits<bool>(true), 1u},
        {"bool false", outBits<bool>(false), 0u},
    };
    for (auto const& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;

    velk::COSValue s;
    Converter<float>::toSlot(s, 1.5f);
    EXPECT_EQ(s.as<double>(), 1.5);
    Converter<double>::toSlot(s, -0.25);
    EXPECT_EQ(s.as<double>(), -0.25);
}

TEST(NumberConversion, InputsReadTheLowBytesInTheNativeWidth) {
    std::uint64_t const high = 0xAB00000000000000ull;
    EXPECT_EQ(inFromBits<unsigned char>(high | 0x1FF), 0xFF);
    EXPECT_EQ(inFromBits<short>(high | 0xFFFE), -2);
    EXPECT_EQ(inFromBits<unsigned short>(high | 0x1FFFF), 0xFFFF);
    EXPECT_EQ(inFromBits<int>(high | 0xFFFFFFFF), -1);
    EXPECT_EQ(inFromBits<std::uint32_t>(high | 0x100000002ull), 2u);
    EXPECT_EQ(inFromBits<long long>(0x8000000000000001ull), std::numeric_limits<long long>::min() + 1);
    // bool: any set bit, the highest included.
    EXPECT_TRUE(inFromBits<bool>(std::uint64_t{1} << 63));
    EXPECT_TRUE(inFromBits<bool>(0x100));
    EXPECT_FALSE(inFromBits<bool>(0));

    velk::COSValue s = velk::COSValue::from(0.1);
    Converter<float>::In f(s);
    EXPECT_EQ(f.get(), 0.1f);  // the float nearest to 0.1
    Converter<double const&>::In d(s);
    EXPECT_EQ(d.get(), 0.1);
    EXPECT_NE(d.address(), nullptr);
    EXPECT_FALSE(Converter<double const&>::In::mayBeNull);
}

// ---------------------------------------------------------------------------
// Characters, text and string collections

class TextConversion : public HostTest {};

TEST_F(TextConversion, CharIsTheFirstCharacterAndGoesOutAsOneCharacter) {
    {
        Value const text = Value::chars("xyz");
        Converter<char>::In in(slot(text));
        EXPECT_EQ(in.get(), 'x');
        Value const empty = Value::chars("");
        Converter<signed char>::In zero(slot(empty));
        EXPECT_EQ(zero.get(), 0);
    }
    velk::COSValue s;
    Converter<char>::toSlot(s, 'x');
    Value const out = taken(s);
    EXPECT_EQ(out.className(), "char");
    EXPECT_EQ(out.text(), "x");
    EXPECT_EQ(buffersSinceStart(), 0u);
}

TEST_F(TextConversion, CStringIsHeldForTheCallAndReleased) {
    {
        Value const text = Value::chars("h\xC3\xA9llo");
        Converter<char const*>::In in(slot(text));
        EXPECT_STREQ(in.get(), "h\xC3\xA9llo");
        EXPECT_EQ(buffersSinceStart(), 1u);
    }
    EXPECT_EQ(buffersSinceStart(), 0u);

    velk::COSValue s;
    Converter<char const*>::toSlot(s, "h\xC3\xA9llo");
    EXPECT_EQ(taken(s).text(), "h\xC3\xA9llo");
    Converter<char*>::toSlot(s, nullptr);
    EXPECT_EQ(taken(s).text(), "");
}

TEST_F(TextConversion, AValueWithoutTextPassesAsTheEmptyCString) {
    // Only a raw call can bring one: the host checks "char" inputs.
    Value const number = Value::number(3);
    Converter<char const*>::In in(slot(number));
    ASSERT_NE(in.get(), nullptr);
    EXPECT_STREQ(in.get(), "");
    EXPECT_EQ(buffersSinceStart(), 0u);
}

TEST_F(TextConversion, StringsBothWays) {
    Value const text = Value::chars("h\xC3\xA9llo");
    Converter<std::string const&>::In in(slot(text));
    EXPECT_EQ(in.get(), "h\xC3\xA9llo");

    Value const text16 = Value::chars16(u"\u00e9t\u00e9");
    Converter<std::u16string>::In in16(slot(text16));
    EXPECT_EQ(in16.get(), u"\u00e9t\u00e9");

    velk::COSValue s;
    Converter<std::string>::toSlot(s, std::string("abc"));
    EXPECT_EQ(taken(s).text(), "abc");
    Converter<std::u16string const&>::toSlot(s, u"\u00e9t\u00e9");
    EXPECT_EQ(taken(s).text16(), u"\u00e9t\u00e9");
    EXPECT_EQ(buffersSinceStart(), 0u);
}

TEST_F(TextConversion, StringCollectionsBothWays) {
    Value const strings = Value::string(u"one");
    Converter<std::vector<std::string>>::In v(slot(strings));
    EXPECT_EQ(v.get(), std::vector<std::string>{"one"});

    velk::COSValue s;
    Converter<std::vector<std::string>>::toSlot(s, {"b", "a"});
    Value const cell = taken(s);
    EXPECT_EQ(cell.className(), "cell");
    EXPECT_EQ(velk_host::zx::dimensions(cell.get()), (std::vector<std::uint64_t>{2, 1}));

    Converter<std::set<std::u16string>>::In set(slot(cell));
    EXPECT_EQ(set.get(), (std::set<std::u16string>{u"a", u"b"}));
    Converter<std::vector<std::u16string> const&>::In v16(slot(cell));
    EXPECT_EQ(v16.get(), (std::vector<std::u16string>{u"b", u"a"}));

    Converter<std::set<std::u16string>>::toSlot(s, set.get());
    Value const sorted = taken(s);
    EXPECT_EQ(velk_host::zx::charText(velk_host::zx::cellElement(sorted.get(), 0)), u"a");
    Converter<std::vector<std::u16string>>::toSlot(s, {});
    EXPECT_EQ(velk_host::zx::dimensions(taken(s).get()), (std::vector<std::uint64_t>{0, 1}));
}

// ---------------------------------------------------------------------------
// Enumerations

TEST_F(TextConversion, EnumerationsCrossAsTheirNames) {
    velk::COSValue s;
    Converter<Color>::toSlot(s, Color::Green);
    EXPECT_EQ(taken(s).text(), "Green");
    Converter<Color>::toSlot(s, Color::Blue);  // no name: the empty text
    EXPECT_EQ(taken(s).text(), "");

    Value const red = Value::chars("Red");
    Converter<Color const&>::In in(slot(red));
    EXPECT_EQ(in.get(), Color::Red);
    for (char const* bad : {"red", "", "Purple"}) {
        Value const v = Value::chars(bad);
        EXPECT_THROW(Converter<Color>::In{slot(v)}, std::out_of_range) << bad;
    }
}

TEST(EnumerationArrays, ScalarClassIdDropsOnlyATrailingVectorSuffix) {
    using Access = vf::detail::MarshalerAccess;
    EXPECT_EQ(Access::scalarClassId(id("velk_factory.Week vector")), id("velk_factory.Week"));
    EXPECT_EQ(Access::scalarClassId(id("velk_factory.Week")), id("velk_factory.Week"));
    // Contains the words without ending in them: unchanged.
    EXPECT_EQ(Access::scalarClassId(id("a vector of days")), id("a vector of days"));
    EXPECT_EQ(Access::scalarClassId(id(" vector")), id(""));
    EXPECT_EQ(Access::scalarClassId(id("")), id(""));
}

// ---------------------------------------------------------------------------
// Objects of bound classes

class ObjectConversion : public HostTest {};

TEST_F(ObjectConversion, PointerInIsTheBoundObjectOrNull) {
    Thing t(5);
    Value const host = bound(&t, "F1Thing");
    Converter<Thing const*>::In p(slot(host));
    EXPECT_EQ(p.get(), &t);
    Converter<Thing&>::In r(slot(host));
    EXPECT_EQ(&r.get(), &t);
    EXPECT_TRUE(Converter<Thing&>::In::mayBeNull);
    EXPECT_FALSE(Converter<Thing*>::In::mayBeNull);

    Value const empty = Value::emptyObjects("F1Thing");
    Converter<Thing*>::In none(slot(empty));
    EXPECT_EQ(none.get(), nullptr);
    Converter<Thing const&>::In missing(slot(empty));
    EXPECT_EQ(missing.address(), nullptr);  // the method objects raise null_self on it
}

TEST_F(ObjectConversion, DynamicCastPolicyRefusesAForeignObject) {
    Square sq;
    Shape base;
    Value const square = bound(static_cast<Shape*>(&sq), "F1Square");
    Value const shape = bound(static_cast<Shape*>(&base), "F1Shape");
    Converter<Square*>::In ok(slot(square));
    EXPECT_EQ(ok.get(), &sq);
    Converter<Shape*>::In asBase(slot(square));  // read under the superclass id
    EXPECT_EQ(asBase.get(), &sq);
    Converter<Square*>::In refused(velk::COSValue::fromArray(shape.get()));
    EXPECT_EQ(refused.get(), nullptr);  // a Shape is not a Square: the id finds nothing or the cast fails
}

TEST_F(ObjectConversion, PointerOutReusesTheHostObjectReferenceOutCopies) {
    Thing t(7);
    velk::COSValue s;
    Converter<Thing*>::toSlot(s, &t);
    Value const first = taken(s);
    Converter<Thing const*>::toSlot(s, &t);
    Value const second = taken(s);
    EXPECT_EQ(first.object(), second.object());

    int const copiesBefore = Thing::copies;
    Converter<Thing const&>::toSlot(s, t);
    Value const copy1 = taken(s);
    Converter<Thing&>::toSlot(s, t);
    Value const copy2 = taken(s);
    EXPECT_EQ(Thing::copies, copiesBefore + 2);
    EXPECT_NE(copy1.object(), copy2.object());
    EXPECT_NE(copy1.object(), first.object());
    auto* c1 = static_cast<Thing*>(copy1.nativePointer("F1Thing"));
    ASSERT_NE(c1, nullptr);
    EXPECT_NE(c1, &t);
    EXPECT_EQ(c1->value, 7);
    // The copies are the bindings' own: releasing copy1 and copy2 frees them
    // (class_info_test.cpp counts that), so nothing here deletes them.

    Converter<Thing*>::toSlot(s, nullptr);
    Value const null = taken(s);
    EXPECT_EQ(null.numberOfElements(), 0u);
    EXPECT_EQ(null.className(), "F1Thing");
}

// A class info whose host instances cannot be made.
template <class Base>
class RefusingClassInfo : public TestClassInfo<Base> {
public:
    using TestClassInfo<Base>::TestClassInfo;
    void* allocateInstanceData() override { throw std::runtime_error("no instance"); }
};

// A result whose host object cannot be made leaves nothing behind that the
// framework or the host instance would have owned: a pointer result of a
// class whose host instances own their objects, and the framework's copy of a
// reference result, are deleted; an object that native code owns is kept.
TEST_F(ObjectConversion, AResultThatCannotReachTheHostLeavesNothingBehind) {
    velk::COSClass::addClass(new RefusingClassInfo<vf::HandleClassInfo<Unmade, 1>>("F1Unmade"));
    velk::COSClass::addClass(new RefusingClassInfo<vf::HandleClassInfo<UnmadeKept, 0>>("F1UnmadeKept"));
    static UnmadeKept kept;
    static Unmade referred;
    struct Case {
        char const* name;
        std::function<void(velk::COSValue&)> write;
        int aliveAfter;  // the objects alive after the failure, over those before
    };
    Case const cases[] = {
        {"a pointer result that the host instance would own",
         [](velk::COSValue& s) { Converter<Unmade*>::toSlot(s, new Unmade); }, 0},
        {"a pointer result in a vector", [](velk::COSValue& s) {
             Converter<std::vector<Unmade*>>::toSlot(s, {new Unmade});
         }, 0},
        {"the framework's copy of a reference result",
         [](velk::COSValue& s) { Converter<Unmade const&>::toSlot(s, referred); }, 0},
        {"a pointer result that native code owns", [](velk::COSValue& s) {
             Converter<UnmadeKept*>::toSlot(s, &kept);
         }, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        int const before = Unmade::alive;
        velk::COSValue out;
        EXPECT_THROW(c.write(out), std::runtime_error);
        EXPECT_EQ(Unmade::alive - before, c.aliveAfter);
        EXPECT_EQ(arraysSinceStart(), 0u);
        EXPECT_FALSE(vf::basic::BindingRegistry::contains(&kept));
    }
}

// A class info of objects handed to the host whose instances hold storage
// of their own (no object is ever built in it here).
class InStorageInfo : public TestClassInfo<vf::HandleClassInfo<InStorage, 1>> {
public:
    using TestClassInfo::TestClassInfo;
    void* allocateInstanceData() override { return ::operator new(sizeof(InStorage)); }
    void releaseInstanceData(void*, void* data) override { ::operator delete(data); }
};

// Every object that a pointer result hands the framework and that reaches no
// host object is deleted once, as its release would have: alone or in a
// vector, before or after the refused element, named twice, and through the
// class it is bound as when the class it reports is not defined.  An object
// at an address bound to another class's host object belongs to that host
// object or to native code, and stays.
TEST_F(ObjectConversion, APointerResultThatReachesNoHostObjectIsDeletedOnceUnlessItIsBoundElsewhere) {
    velk::COSClass::addClass(new TestClassInfo<vf::HandleClassInfo<Handed, 1>>("F1Handed"));
    velk::COSClass::addClass(new TestClassInfo<vf::HandleClassInfo<HandedHolder, 0>>("F1HandedHolder"));
    velk::COSClass::addClass(new TestClassInfo<vf::HandleClassInfo<vf::full::Wrappable, 1>>("F1Audit"));
    velk::COSClass::addClass(new InStorageInfo("F1InStorage"));
    HandedHolder holder;
    velk::COSValue s;
    Converter<HandedHolder*>::toSlot(s, &holder);
    Value const holderObject = taken(s);
    Handed* const bound = &holder.first;  // at the address of the holder's host object
    struct Case {
        char const* name;
        std::function<void(velk::COSValue&)> write;
    };
    Case const cases[] = {
        {"a self-reporting object whose class is not defined",
         [](velk::COSValue& out) { Converter<Audit*>::toSlot(out, new Audit("F1AuditUndefined")); }},
        {"an object at an address bound to another class",
         [bound](velk::COSValue& out) { Converter<Handed*>::toSlot(out, bound); }},
        {"a vector refused at such an address",
         [bound](velk::COSValue& out) {
             Converter<std::vector<Handed*>>::toSlot(out, {new Handed, bound, new Handed});
         }},
        {"a vector naming an object twice after the refused element",
         [bound](velk::COSValue& out) {
             auto* const twice = new Handed;
             Converter<std::vector<Handed*>>::toSlot(out, {bound, twice, twice});
         }},
        {"a vector naming an object before and after the refused element",
         [bound](velk::COSValue& out) {
             auto* const twice = new Handed;
             Converter<std::vector<Handed*>>::toSlot(out, {twice, bound, twice});
         }},
        {"a vector of a class whose instances keep storage of their own",
         [](velk::COSValue& out) {
             Converter<std::vector<InStorage*>>::toSlot(out, {new InStorage, new InStorage, new InStorage});
         }},
        {"a vector of self-reporting objects, one of a class that is not defined",
         [](velk::COSValue& out) {
             Converter<std::vector<Audit*>>::toSlot(out, {new Audit, new Audit("F1AuditUndefined"), new Audit});
         }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        int const before = test_support::Counted::alive;
        std::size_t const arrays = arraysSinceStart();
        velk::COSValue out;
        EXPECT_ANY_THROW(c.write(out));
        EXPECT_EQ(test_support::Counted::alive, before);
        EXPECT_EQ(arraysSinceStart(), arrays);
        EXPECT_EQ(vf::basic::BindingRegistry::find(bound), holderObject.object().get());
    }
}

TEST_F(ObjectConversion, SelfReportingObjectsGoOutUnderTheirOwnClass) {
    Square sq;
    velk::COSValue s;
    Converter<Shape*>::toSlot(s, &sq);
    Value const out = taken(s);
    EXPECT_EQ(out.object()->getClass()->getClassID(), id("F1Square"));
    EXPECT_EQ(out.nativePointer("F1Square"), static_cast<void*>(static_cast<Shape*>(&sq)));
}

TEST_F(ObjectConversion, ValueClassResultsAreUnregisteredCopies) {
    Point const p(1.5, -2);
    velk::COSValue s;
    Converter<Point>::toSlot(s, p);
    Value const a = taken(s);
    Converter<Point const&>::toSlot(s, p);
    Value const b = taken(s);
    EXPECT_NE(a.object(), b.object());
    auto const* copy = static_cast<Point const*>(a.nativePointer("F1Point"));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &p);
    EXPECT_EQ(copy->x, 1.5);
    EXPECT_EQ(copy->y, -2);
    EXPECT_FALSE(vf::basic::BindingRegistry::contains(copy));
}

// A value class has value semantics whatever the result's form: each goes
// out as a copy in a new host object's own storage, registered nowhere (a
// null pointer as the empty array of the class, a null element empty).
TEST_F(ObjectConversion, EveryResultFormOfAValueClassGoesOutAsCopies) {
    Point p(1.5, -2);
    Point q(3, 4);
    struct Case {
        char const* name;
        std::function<void(velk::COSValue&)> write;
        std::vector<std::uint64_t> dimensions;
        std::vector<Point const*> elements;  // the sources of the copies; null for an empty element
    };
    std::vector<Case> const cases = {
        {"a value", [&](velk::COSValue& s) { Converter<Point>::toSlot(s, p); }, {1, 1}, {&p}},
        {"a reference", [&](velk::COSValue& s) { Converter<Point&>::toSlot(s, p); }, {1, 1}, {&p}},
        {"a const reference", [&](velk::COSValue& s) { Converter<Point const&>::toSlot(s, p); }, {1, 1}, {&p}},
        {"a pointer", [&](velk::COSValue& s) { Converter<Point*>::toSlot(s, &p); }, {1, 1}, {&p}},
        {"a const pointer", [&](velk::COSValue& s) { Converter<Point const*>::toSlot(s, &q); }, {1, 1}, {&q}},
        {"a null pointer", [&](velk::COSValue& s) { Converter<Point*>::toSlot(s, nullptr); }, {0, 0}, {}},
        {"a vector of values", [&](velk::COSValue& s) { Converter<std::vector<Point>>::toSlot(s, {p, q}); }, {2, 1},
         {&p, &q}},
        {"a vector of pointers",
         [&](velk::COSValue& s) { Converter<std::vector<Point*>>::toSlot(s, {&q, nullptr, &p}); }, {1, 3},
         {&q, nullptr, &p}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        {
            velk::COSValue s;
            c.write(s);
            Value const out = taken(s);
            EXPECT_EQ(out.className(), "F1Point");
            EXPECT_EQ(velk_host::zx::dimensions(out.get()), c.dimensions);
            for (std::size_t i = 0; i < c.elements.size(); ++i) {
                Point const* const source = c.elements[i];
                if (!source) {
                    EXPECT_FALSE(out.object(i)) << i;
                    continue;
                }
                auto const* copy = static_cast<Point const*>(out.nativePointer("F1Point", i));
                ASSERT_NE(copy, nullptr) << i;
                EXPECT_NE(copy, source) << i;
                EXPECT_EQ(copy->x, source->x) << i;
                EXPECT_EQ(copy->y, source->y) << i;
                EXPECT_FALSE(vf::basic::BindingRegistry::contains(copy)) << i;
            }
            EXPECT_FALSE(vf::basic::BindingRegistry::contains(&p));
            EXPECT_FALSE(vf::basic::BindingRegistry::contains(&q));
        }
        // Released with their own storage; the sources are untouched.
        EXPECT_EQ(arraysSinceStart(), 0u);
        EXPECT_EQ(p.x, 1.5);
        EXPECT_EQ(q.y, 4);
    }
}

// The storage of a constructed instance (its constructor bound it) is that
// instance: a pointer to it goes out as the instance itself, alone or in a
// vector; a reference to it, as any value, is copied.
TEST_F(ObjectConversion, APointerToAConstructedValueInstancesStorageIsThatInstance) {
    velk::COSClass* const cls = velk::COSClass::getClass(id("F1Point"));
    Value const target(omCreateVELKScalar(cls->createInstance()));
    auto* const storage = static_cast<Point*>(target.nativePointer("F1Point"));
    ASSERT_NE(storage, nullptr);
    vf::basic::BindingRegistry::announceForConstructor(storage, id("F1Point"), target.get(), true);
    velk::COSValue s;
    Converter<Point*>::toSlot(s, storage);
    EXPECT_EQ(taken(s).object(), target.object());
    Converter<Point const*>::toSlot(s, storage);
    EXPECT_EQ(taken(s).object(), target.object());
    Converter<std::vector<Point*>>::toSlot(s, {storage});
    EXPECT_EQ(taken(s).object(), target.object());
    Converter<Point const&>::toSlot(s, *storage);
    Value const copy = taken(s);
    EXPECT_NE(copy.object(), target.object());
    EXPECT_NE(copy.nativePointer("F1Point"), storage);
}

// A value class has value semantics at any address: a point that is the
// first member of a bound holder shares the address of the holder's host
// object, and goes out as a copy all the same, alone or in a vector.
TEST_F(ObjectConversion, AValuePointerAtTheAddressOfAnotherClassesHostObjectGoesOutAsACopy) {
    velk::COSClass::addClass(new TestClassInfo<vf::HandleClassInfo<PointHolder, 0>>("F1PointHolder"));
    PointHolder holder{{2.5, -1}};
    velk::COSValue s;
    Converter<PointHolder*>::toSlot(s, &holder);
    Value const holderObject = taken(s);
    Converter<Point*>::toSlot(s, &holder.at);
    Value const single = taken(s);
    Converter<std::vector<Point*>>::toSlot(s, {&holder.at});
    Value const inVector = taken(s);
    for (Value const* out : {&single, &inVector}) {
        EXPECT_NE(out->object(), holderObject.object());
        EXPECT_EQ(out->object()->getClass()->getClassID(), id("F1Point"));
        auto const* copy = static_cast<Point const*>(out->nativePointer("F1Point"));
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, &holder.at);
        EXPECT_EQ(copy->x, 2.5);
        EXPECT_EQ(copy->y, -1);
    }
    EXPECT_EQ(vf::basic::BindingRegistry::find(&holder), holderObject.object().get());
}

// An Outer's first member is at the Outer's address: handing it out as an
// Inner (`Inner* inner(Outer* o) { return &o->in; }`) is refused, alone or in
// a vector, since the address is bound to the Outer's host object; the Outer
// keeps it.
TEST_F(ObjectConversion, AMemberAtItsOwnersAddressIsNotHandedOutAsTheOwnersHostObject) {
    velk::COSClass::addClass(new TestClassInfo<vf::HandleClassInfo<Inner, 0>>("F1Inner"));
    velk::COSClass::addClass(new TestClassInfo<vf::HandleClassInfo<Outer, 0>>("F1Outer"));
    Outer outer;
    velk::COSValue s;
    Converter<Outer*>::toSlot(s, &outer);
    Value const bound = taken(s);
    std::size_t const arrays = arraysSinceStart();
    std::string const refusal =
        "The native object at this address is bound to a host object of class 'F1Outer', which is no 'F1Inner': the "
        "same native address cannot be two host objects.";
    EXPECT_EQ(host_test::frameworkMessage([&] { Converter<Inner*>::toSlot(s, &outer.in); }), refusal);
    EXPECT_EQ(host_test::frameworkMessage([&] { Converter<std::vector<Inner*>>::toSlot(s, {&outer.in}); }), refusal);
    EXPECT_EQ(arraysSinceStart(), arrays);
    Converter<Outer const*>::toSlot(s, &outer);
    EXPECT_EQ(taken(s).object(), bound.object());
}

TEST_F(ObjectConversion, VectorOfValuesGoesOutAsNBy1Copies) {
    std::vector<Point> const points = {{1, 2}, {3, 4}, {5, 6}};
    velk::COSValue s;
    Converter<std::vector<Point>>::toSlot(s, points);
    Value const out = taken(s);
    EXPECT_EQ(velk_host::zx::dimensions(out.get()), (std::vector<std::uint64_t>{3, 1}));
    EXPECT_EQ(out.className(), "F1Point");
    for (std::size_t i = 0; i < 3; ++i) {
        auto const* p = static_cast<Point const*>(out.nativePointer("F1Point", i));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->x, points[i].x);
    }
    // And back: copies.
    Converter<std::vector<Point> const&>::In in(slot(out));
    ASSERT_EQ(in.get().size(), 3u);
    EXPECT_EQ(in.get()[2].y, 6);
}

TEST_F(ObjectConversion, VectorOfValuesRefusesAnElementOfAnotherClass) {
    Point const p(1, 2);
    velk::COSValue s;
    Converter<Point>::toSlot(s, p);
    Value const point = taken(s);
    Thing t(3);
    Value const thing = bound(&t, "F1Thing");
    Value const mixed = Value::objects(2, 1, "F1Point", {point.object(), thing.object()});
    EXPECT_TRUE(raisesNullSelf([&] { Converter<std::vector<Point>>::In{slot(mixed)}; }));
}

TEST_F(ObjectConversion, VectorOfSelfReportingObjectsIsHeterogeneous1ByN) {
    Shape base;
    Square sq;
    std::vector<Shape*> const shapes = {&sq, &base};
    velk::COSValue s;
    Converter<std::vector<Shape*>>::toSlot(s, shapes);
    Value const out = taken(s);
    EXPECT_EQ(velk_host::zx::dimensions(out.get()), (std::vector<std::uint64_t>{1, 2}));
    EXPECT_EQ(out.object(0)->getClass()->getClassID(), id("F1Square"));
    EXPECT_EQ(out.object(1)->getClass()->getClassID(), id("F1Shape"));
    EXPECT_EQ(out.className(), "F1Shape");  // settled to the common class

    Converter<std::vector<Shape*>>::In in(slot(out));
    EXPECT_EQ(in.get(), shapes);
}

TEST_F(ObjectConversion, ANullPointerInAVectorLeavesItsElementEmpty) {
    Square sq;
    std::vector<Shape*> const shapes = {nullptr, &sq};
    velk::COSValue s;
    Converter<std::vector<Shape*>>::toSlot(s, shapes);
    Value const out = taken(s);
    EXPECT_EQ(velk_host::zx::dimensions(out.get()), (std::vector<std::uint64_t>{1, 2}));
    EXPECT_FALSE(out.object(0));
    EXPECT_EQ(out.object(1)->getClass()->getClassID(), id("F1Square"));

    Converter<std::vector<Shape*>>::In in(slot(out));
    EXPECT_EQ(in.get(), shapes);
}

TEST_F(ObjectConversion, VectorInReadsEveryElementWhateverTheShape) {
    Thing a(1), b(2), c(3), d(4);
    std::vector<velk::COSInterfacePtr> elements;
    for (Thing* t : {&a, &b, &c, &d}) elements.push_back(bound(t, "F1Thing").object());
    Value const twoByTwo = Value::objects(2, 2, "F1Thing", elements);
    Converter<std::vector<Thing*>>::In in(slot(twoByTwo));
    EXPECT_EQ(in.get().size(), 4u);
    Value const empty = Value::emptyObjects("F1Thing");
    Converter<std::vector<Thing*>>::In none(slot(empty));
    EXPECT_TRUE(none.get().empty());
}

// ---------------------------------------------------------------------------
// Shared pointers

class SharedConversion : public HostTest {};

TEST_F(SharedConversion, BoostSharedPointerOutIsAnnouncedAndHeldInBack) {
    auto object = boost::make_shared<Shared>(3);
    velk::COSValue s;
    Converter<boost::shared_ptr<Shared> const&>::toSlot(s, object);
    Value const out = taken(s);
    EXPECT_EQ(object.use_count(), 2);  // the shared registry holds one
    Converter<boost::shared_ptr<Shared>>::toSlot(s, object);
    Value const again = taken(s);
    EXPECT_EQ(again.object(), out.object());
    EXPECT_EQ(object.use_count(), 2);

    Converter<boost::shared_ptr<Shared>&>::In in(slot(out));
    EXPECT_EQ(in.get(), object);
    EXPECT_EQ(object.use_count(), 3);

    Converter<boost::shared_ptr<Shared>>::toSlot(s, boost::shared_ptr<Shared>());
    EXPECT_EQ(taken(s).numberOfElements(), 0u);
}

TEST_F(SharedConversion, AnObjectNoSharedPointerOwnsGivesBadWeakPtr) {
    Shared loose(1);
    Value const host = bound(static_cast<vf::full::Shareable*>(&loose), "F1Shared");
    EXPECT_THROW(Converter<boost::shared_ptr<Shared>>::In{slot(host)}, boost::bad_weak_ptr);
    StdShared looseStd(1);
    Value const hostStd = bound(static_cast<vf::full::StdShareable*>(&looseStd), "F1StdShared");
    EXPECT_THROW(Converter<std::shared_ptr<StdShared>>::In{slot(hostStd)}, std::bad_weak_ptr);
    Value const empty = Value::emptyObjects("F1Shared");
    Converter<boost::shared_ptr<Shared> const&>::In none(slot(empty));
    EXPECT_FALSE(none.get());
}

// A shared pointer must share the ownership of an object of its class: a host
// object without one (no native object, or one of another class) raises
// null_self, in a single value and as an element of a vector alike.  Only an
// empty array stands for "no object".
TEST_F(SharedConversion, AHostObjectWithoutAnObjectOfTheClassRaisesNullSelf) {
    Thing thing(1);
    auto const shared = boost::make_shared<Shared>(2);
    Value const good = bound(static_cast<vf::full::Shareable*>(shared.get()), "F1Shared");
    Value const foreign = bound(&thing, "F1Thing");
    Value const mixed = Value::objects(1, 2, "F1Shared", {good.object(), foreign.object()});
    Value const withHole = Value::objects(1, 2, "F1Shared", {good.object(), nullptr});
    struct Case {
        char const* what;
        std::function<void()> convert;
    };
    Case const cases[] = {
        {"a boost pointer from an object of another class",
         [&] { Converter<boost::shared_ptr<Shared>>::In{slot(foreign)}; }},
        {"a std pointer from an object of another class",
         [&] { Converter<std::shared_ptr<StdShared> const&>::In{slot(foreign)}; }},
        {"a vector element of another class",
         [&] { Converter<std::vector<boost::shared_ptr<Shared>>>::In{slot(mixed)}; }},
        {"an empty vector element", [&] { Converter<std::vector<boost::shared_ptr<Shared>>>::In{slot(withHole)}; }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        host_test::expectNullSelf(c.convert);
    }
    EXPECT_EQ(shared.use_count(), 1);  // no failed conversion kept an owner
    Converter<std::vector<boost::shared_ptr<Shared>>>::In none(slot(Value::emptyObjects("F1Shared")));
    EXPECT_TRUE(none.get().empty());
}

TEST_F(SharedConversion, AnEmptyPointerInAVectorResultLeavesItsElementEmpty) {
    auto const object = boost::make_shared<Shared>(5);
    std::vector<boost::shared_ptr<Shared>> const objects = {boost::shared_ptr<Shared>(), object};
    velk::COSValue s;
    Converter<std::vector<boost::shared_ptr<Shared>>>::toSlot(s, objects);
    Value const out = taken(s);
    EXPECT_EQ(velk_host::zx::dimensions(out.get()), (std::vector<std::uint64_t>{1, 2}));
    EXPECT_FALSE(out.object(0));
    EXPECT_EQ(out.object(1)->getClass()->getClassID(), id("F1Shared"));
    EXPECT_EQ(object.use_count(), 3);  // here, in the vector and held for the host
}

TEST_F(SharedConversion, StdSharedVectorBothWays) {
    std::vector<std::shared_ptr<StdShared>> const objects = {std::make_shared<StdShared>(1),
                                                             std::make_shared<StdShared>(2)};
    velk::COSValue s;
    Converter<std::vector<std::shared_ptr<StdShared>>>::toSlot(s, objects);
    Value const out = taken(s);
    EXPECT_EQ(velk_host::zx::dimensions(out.get()), (std::vector<std::uint64_t>{1, 2}));
    EXPECT_EQ(objects[0].use_count(), 2);
    Converter<std::vector<std::shared_ptr<StdShared>>>::In in(slot(out));
    EXPECT_EQ(in.get(), objects);
}

TEST_F(SharedConversion, RawPointerOfKindZeroIsAcquired) {
    auto object = boost::make_shared<Shared>(9);
    velk::COSValue s;
    Converter<Shared*>::toSlot(s, object.get());
    Value const out = taken(s);
    EXPECT_EQ(object.use_count(), 2);
    // A shared object by reference is the referred object itself.
    Converter<Shared&>::toSlot(s, *object);
    EXPECT_EQ(taken(s).object(), out.object());
}

// ---------------------------------------------------------------------------
// Raw host arrays

TEST_F(TextConversion, ArrayProxiesPassTheArrayUnchanged) {
    Value const number = Value::number(4);
    Converter<vf::zxArrayProxy>::In in(slot(number));
    EXPECT_EQ(in.get()(), number.get());
    Converter<vf::zxConstArrayProxy const&>::In cin(slot(number));
    EXPECT_EQ(cin.get()(), number.get());

    zxArray* fresh = velk_host::zx::createDoubleScalar(2);
    velk::COSValue s;
    Converter<vf::zxArrayProxy>::toSlot(s, vf::zxArrayProxy(fresh));
    EXPECT_EQ(s.array(), fresh);
    Value const owned = taken(s);  // the host owns it now

    std::size_t const live = runtime().counters().liveArrays;
    {
        vf::zxArrayReferenceCountedProxy counted(velk_host::zx::createDoubleScalar(3));
        Converter<vf::zxArrayReferenceCountedProxy>::toSlot(s, counted);
        matrix::destroyArray(counted());  // the creator's reference
    }
    Value const handed = taken(s);  // the host's own reference survives the proxy
    EXPECT_EQ(handed.toDouble(), 3);
    EXPECT_EQ(runtime().counters().liveArrays, live + 1);
}

}  // namespace
}  // namespace convtest
