// The method object template: signatures it builds, the attribute rules,
// the output-count rules, the order of conversion and checks, and
// constructors.
#include "method_test_support.hpp"

#include <velk/factory/definition.hpp>
#include <velk/factory/method_impl.hpp>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace convtest {
namespace {

using vf::MethodAttributes;
namespace impl = vf::impl;

// A method object owned by the test (the host would own it otherwise).
template <class F, int IsConstructor = 0>
std::unique_ptr<impl::MethodFor<F, IsConstructor>> make(F f, MethodAttributes a = MethodAttributes(),
                                                        char const* names = "") {
    // The test names every method "m" and passes an empty description; names is the
    // comma-separated list of parameter names. The callable is moved in, so move-only callables
    // work too.
    return std::make_unique<impl::MethodFor<F, IsConstructor>>("m", a, "", std::move(f), names);
}

// The signature as "out1,out2|in1:name1,in2:name2".
std::string describe(velk::COSMethodInfo const& m) {
    // The bar is written even when both sides are empty, so a callable without inputs and outputs
    // gives "|". Outputs have no names in this text.
    velk::COSMethodSignature const* s = m.getMethodSignature();
    std::string text;
    for (std::size_t i = 0; i < s->outputCount(); ++i) text += (i ? "," : "") + s->output(i).type.str();
    text += "|";
    for (std::size_t i = 0; i < s->inputCount(); ++i)
        text += (i ? "," : "") + s->input(i).type.str() + ":" + s->input(i).name.str();
    return text;
}

int answer() { return 42; }
void nothing() {}
// Shared by the whole file; a test that reads it sets it to zero first.
int calls = 0;
void countCall() { ++calls; }
std::tuple<double, int, std::string> three() { return {1.5, 2, "three"}; }
// Three different integer widths, so the signature and the slot reading are checked for each one:
// int32, int16 and uint8.
int addAll(int a, short b, unsigned char c) { return a + b + c; }
// Gives -1 for null, which lets a test see that a null object reached the call.
int thingValue(Thing* t) { return t ? t->value : -1; }
int thingRef(Thing const& t) { return t.value; }
int nullable(Thing* t, int x) { return t ? x : -x; }
// The result points into the converted argument, so it is valid only while that buffer lives.
char const* echo(char const* text) { return text; }
// Dereferences t unchecked and therefore relies on forced membership, which refuses a null object
// before the call.
std::string describeColor(Thing const* t, Color c) { return std::to_string(t->value) + colorName(c); }
// Far more parameters than a usual method, to check that each argument finds its slot at that
// length.
double sum50(double a0, double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8,
             double a9, double a10, double a11, double a12, double a13, double a14, double a15, double a16,
             double a17, double a18, double a19, double a20, double a21, double a22, double a23, double a24,
             double a25, double a26, double a27, double a28, double a29, double a30, double a31, double a32,
             double a33, double a34, double a35, double a36, double a37, double a38, double a39, double a40,
             double a41, double a42, double a43, double a44, double a45, double a46, double a47, double a48,
             double a49) {
    return a0 + a1 + a2 + a3 + a4 + a5 + a6 + a7 + a8 + a9 + a10 + a11 + a12 + a13 + a14 + a15 + a16 + a17 + a18 +
           a19 + a20 + a21 + a22 + a23 + a24 + a25 + a26 + a27 + a28 + a29 + a30 + a31 + a32 + a33 + a34 + a35 + a36 +
           a37 + a38 + a39 + a40 + a41 + a42 + a43 + a44 + a45 + a46 + a47 + a48 + a49;
}

class MethodObject : public HostTest {};

// ---------------------------------------------------------------------------
// Signatures and attributes

TEST_F(MethodObject, SignaturesFollowTheCallable) {
    auto lambda = [](Thing const& t, int k) { return t.value * k; };
    std::function<double(Thing&)> bound = [](Thing& t) { return t.value * 2.0; };
    struct Case {
        char const* what;
        std::string actual;
        char const* expected;
    };
    // Each tuple element is an output of its own, and void gives none. An object-first callable
    // names its first input "this", and automatic names count from the input after it: the forced
    // lambda has "this" and "p0". Without the object they count from the first input, so addAll
    // with "a, b" names its third input "p2"; the blank after the comma is dropped. An enum is
    // taken as text, hence "char vector". A constructor's output is the class itself.
    std::vector<Case> const cases = {
        {"static int", describe(*make(&answer)), "int32 scalar|"},
        {"void", describe(*make(&nothing)), "|"},
        {"tuple", describe(*make(&three)), "double scalar,int32 scalar,char|"},
        {"free", describe(*make(&addAll, {}, "a, b")), "int32 scalar|int32 scalar:a,int16 scalar:b,uint8 scalar:p2"},
        {"member", describe(*make(&Thing::get)), "int32 scalar|F1Thing:this"},
        {"setter", describe(*make(&Thing::set, {}, "v")), "|F1Thing:this,int32 scalar:v"},
        {"forced", describe(*make(&thingValue, MethodAttributes::ForceMembership())), "int32 scalar|F1Thing:this"},
        {"unforced", describe(*make(&thingValue)), "int32 scalar|F1Thing:p0"},
        {"lambda", describe(*make(lambda, MethodAttributes::ForceMembership())),
         "int32 scalar|F1Thing:this,int32 scalar:p0"},
        {"function", describe(*make(bound, MethodAttributes::ForceMembership())), "double scalar|F1Thing:this"},
        {"noexcept", describe(*make(&Thing::twice)), "double scalar|F1Thing:this"},
        {"constructor", describe(*make<impl::new_operator<Thing, int, int>, 1>({}, {}, "a,b")),
         "F1Thing|int32 scalar:a,int32 scalar:b"},
        {"factory", describe(*make<Thing* (*)(int), 1>([](int v) { return new Thing(v); })), "F1Thing|int32 scalar:p0"},
        {"text", describe(*make(&echo)), "char|char:p0"},
        {"enum", describe(*make(&describeColor, MethodAttributes::ForceMembership())),
         "char|F1Thing:this,char vector:p0"},
    };
    for (auto const& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
}

TEST_F(MethodObject, FreeFunctionsBecomeStaticUnlessForced) {
    auto freeFn = make(&thingValue);
    EXPECT_TRUE(freeFn->isStatic());
    EXPECT_FALSE(freeFn->isObjectFirst());
    // Attributes combine with +; membership and visibility are independent of each other.
    auto forced = make(&thingValue, MethodAttributes::ForceMembership() + MethodAttributes::Hidden());
    EXPECT_FALSE(forced->isStatic());
    EXPECT_TRUE(forced->isObjectFirst());
    EXPECT_FALSE(forced->isVisible());
    auto member = make(&Thing::get);
    EXPECT_FALSE(member->isStatic());
    EXPECT_TRUE(member->isObjectFirst());
    auto ctor = make<impl::new_operator<Thing>, 1>({});
    EXPECT_FALSE(ctor->isStatic());  // constructors never get STATIC
    EXPECT_FALSE(ctor->isObjectFirst());
    // The flag is kept on a constructor even though it has no object input, so isObjectFirst()
    // alone does not prove that an input named "this" exists.
    auto forcedCtor = make<impl::new_operator<Thing>, 1>({}, MethodAttributes::ForceMembership());
    EXPECT_TRUE(forcedCtor->isObjectFirst());
    EXPECT_EQ(describe(*forcedCtor), "F1Thing|");  // no input to name "this"
}

TEST_F(MethodObject, FullAndTypedFormsTakeTheGivenTypeNames) {
    // Type names given by the caller replace the ones derived from the signature: int() would
    // describe itself as "int32 scalar".
    impl::MethodImpl<int (*)(), 0, int()> full("full", MethodAttributes(), "d", &answer, "", {id("double scalar")});
    EXPECT_EQ(describe(full), "double scalar|");
    // The output name "void" removes the output from the signature although the callable returns
    // an int.
    impl::MethodImpl<int (*)(Thing*), 0, int(Thing*)> typed("typed", MethodAttributes::ForceMembership(), "",
                                                            &thingValue, "", {id("void")}, {id("Other")});
    EXPECT_EQ(describe(typed), "|Other:this");
    // The short form leaves out description and names; the static rule for free functions still
    // applies.
    impl::MethodImpl<void (*)(), 0, void()> shortForm("short", MethodAttributes(), &nothing);
    EXPECT_STREQ(shortForm.getDescription(), "");
    EXPECT_TRUE(shortForm.isStatic());
}

// The method objects cost no more than a hand-written descriptor with the
// same fields.
TEST(MethodObjectSize, NoMoreThanTheBaseAndTheCallable) {
    // Each bound is the size of the callable plus 8: nothing for the empty new_operator, 8 for a
    // function pointer and 16 for a member function pointer. The numbers hold for 64-bit platforms
    // with member pointers of that size. A field added to MethodImpl that does not fit into the
    // padding breaks them.
    EXPECT_EQ(sizeof(impl::MethodFor<impl::new_operator<Thing, int>, 1>), sizeof(vf::VelkMethod) + 8);
    EXPECT_EQ(sizeof(impl::MethodFor<int (*)(Thing*)>), sizeof(vf::VelkMethod) + 16);
    EXPECT_EQ(sizeof(impl::MethodFor<decltype(&Thing::get)>), sizeof(vf::VelkMethod) + 24);
}

// ---------------------------------------------------------------------------
// Output counts

TEST_F(MethodObject, OutputCountRules) {
    auto m = make(&answer);
    struct Case {
        int nOut;
        int nOutAfter;
        bool written;
    };
    // A count of 0 still produces one output and is raised to 1. A negative count asks for
    // nothing: the slot and the count stay. A count above what the callable has is left alone, so
    // 3 remains 3 although one slot is written.
    for (Case c : {Case{0, 1, true}, Case{1, 1, true}, Case{-1, -1, false}, Case{3, 3, true}}) {
        int n = c.nOut;
        velk::COSValue out[3];
        // A marker value that shows whether invoke touched the slot.
        out[0].setRaw(0x77);
        m->invoke(nullptr, &n, out, 0, nullptr);
        EXPECT_EQ(n, c.nOutAfter) << c.nOut;
        EXPECT_EQ(out[0].raw(), c.written ? 42u : 0x77u) << c.nOut;
    }

    calls = 0;
    auto v = make(&countCall);
    // With a void result there is nothing to write, so even 0 is not raised to 1, unlike the int
    // method above.
    for (int nOut : {0, -1, 2}) {
        int n = nOut;
        velk::COSValue out[1];
        out[0].setRaw(0x77);
        v->invoke(nullptr, &n, out, 0, nullptr);
        EXPECT_EQ(n, nOut);  // a void result leaves the count
        EXPECT_EQ(out[0].raw(), 0x77u);
    }
    EXPECT_EQ(calls, 3);  // the callable runs whatever the count
}

TEST_F(MethodObject, TupleFillsTheLeadingOutputs) {
    auto m = make(&three);
    // Two of three results are asked for: the text is left out and the marker in slot 2 survives.
    int n = 2;
    velk::COSValue out[3];
    out[2].setRaw(0x77);
    m->invoke(nullptr, &n, out, 0, nullptr);
    EXPECT_EQ(out[0].as<double>(), 1.5);
    EXPECT_EQ(out[1].as<std::int64_t>(), 2);
    EXPECT_EQ(out[2].raw(), 0x77u);

    // The rule of the single result applies to tuples too: 0 becomes 1 and only the first element
    // is written.
    n = 0;
    m->invoke(nullptr, &n, out, 0, nullptr);
    EXPECT_EQ(n, 1);
    n = 3;
    m->invoke(nullptr, &n, out, 0, nullptr);
    // taken() puts the slot's array into a Value that dies with the statement, which is why the
    // array count is back at its start value on the next line.
    EXPECT_EQ(taken(out[2]).text(), "three");
    EXPECT_EQ(arraysSinceStart(), 0u);
}

Shared loose(1);  // owned by no shared pointer: acquiring it fails
// The order matters: the text becomes a host array first, and only then does the conversion of the
// Shared pointer throw.
std::tuple<std::string, Shared*> textThenLoose() { return {"first", &loose}; }

TEST_F(MethodObject, AFailingOutputConversionFreesTheOutputsBeforeIt) {
    auto m = make(&textThenLoose);
    velk::COSValue out[2];
    int n = 2;
    EXPECT_THROW(m->invoke(nullptr, &n, out, 0, nullptr), boost::bad_weak_ptr);
    // The caller gets an exception and no outputs, so the array made for output 0 must already be
    // freed by invoke.
    EXPECT_EQ(arraysSinceStart(), 0u);
    EXPECT_EQ(runtime().counters().liveInstances, start_.liveInstances);
}

// A reference result with nothing to refer to: the callable raises NoObject
// and the host receives the empty object array of the class (for a handle
// class and a shared class alike); an object that is there goes out as usual.
Thing* referredThing = nullptr;
Thing& thingOrNone() {
    if (!referredThing) throw vf::NoObject();
    return *referredThing;
}
// The one long-lived owner, so its use count is 1 until the host takes a hold.
auto sharedThing = boost::make_shared<Shared>(4);
Shared* referredShared = nullptr;
Shared const& sharedOrNone() {
    if (!referredShared) throw vf::NoObject();
    return *referredShared;
}

TEST_F(MethodObject, AReferenceResultWithoutObjectGivesTheEmptyArray) {
    auto thing = make(&thingOrNone);
    auto shared = make(&sharedOrNone);
    struct Case {
        vf::VelkMethod* method;
        char const* classId;
    };
    // Both class kinds run through the same steps, as the base VelkMethod pointer hides the
    // callable's type.
    for (Case const c : {Case{thing.get(), "F1Thing"}, Case{shared.get(), "F1Shared"}}) {
        SCOPED_TRACE(c.classId);
        // The output rules hold on this path as well: 0 is raised to 1, and the -1 further down
        // leaves the slot untouched.
        int n = 0;
        velk::COSValue out[1];
        c.method->invoke(nullptr, &n, out, 0, nullptr);
        EXPECT_EQ(n, 1);
        Value const none = taken(out[0]);
        // Empty but typed: the host still learns the class of the missing object.
        EXPECT_EQ(none.numberOfElements(), 0u);
        EXPECT_EQ(none.className(), c.classId);
        n = -1;
        out[0].setRaw(0x77);
        c.method->invoke(nullptr, &n, out, 0, nullptr);
        EXPECT_EQ(out[0].raw(), 0x77u);  // no output asked for: none written
    }

    int n = 1;
    velk::COSValue out[1];
    // The reference goes out as a hold on the existing object and not as a copy, so the use count
    // rises to 2.
    referredShared = sharedThing.get();
    shared->invoke(nullptr, &n, out, 0, nullptr);
    Value const present = taken(out[0]);
    EXPECT_EQ(present.numberOfElements(), 1u);
    EXPECT_EQ(present.className(), "F1Shared");
    EXPECT_EQ(sharedThing.use_count(), 2);  // the host's hold
    // Global state: put back so that a repeated run starts with nothing to refer to.
    referredShared = nullptr;
    // `present` is still in scope and keeps its host instance alive.
    EXPECT_EQ(runtime().counters().liveInstances, start_.liveInstances + 1);
}

// ---------------------------------------------------------------------------
// Calls

TEST_F(MethodObject, MembersAndFreeFunctionsReceiveTheirArguments) {
    // Declared before the host object bound to it, so it is destroyed after that object.
    Thing t(6);
    Value const self = bound(&t, "F1Thing");
    velk::COSValue out[1];
    int n = 1;

    // The object takes input 0 and the method's own arguments follow. The new value 9 is what the
    // later calls in this test compute with.
    velk::COSValue in1[] = {slot(self), number(9)};
    make(&Thing::set)->invoke(nullptr, &n, out, 2, in1);
    EXPECT_EQ(t.value, 9);

    // 1 - 2 + 200 = 199. The 200 does not fit a signed char, so a slot read with the wrong sign
    // would give -57.
    velk::COSValue in2[] = {number(1), number<short>(-2), number<unsigned char>(200)};
    make(&addAll)->invoke(nullptr, &n, out, 3, in2);
    EXPECT_EQ(out[0].as<std::int64_t>(), 199);

    auto lambda = [](Thing const& x, int k) { return x.value * k; };
    velk::COSValue in3[] = {slot(self), number(3)};
    make(lambda, MethodAttributes::ForceMembership())->invoke(nullptr, &n, out, 2, in3);
    // 9 * 3, with the 9 that the setter stored above.
    EXPECT_EQ(out[0].as<std::int64_t>(), 27);

    // The std::function returns double although Thing::get returns int; the signature of the
    // wrapper decides the output type, so the slot holds 9.0.
    std::function<double(Thing&)> bound2 = std::bind(&Thing::get, std::placeholders::_1);
    velk::COSValue in4[] = {slot(self)};
    make(bound2, MethodAttributes::ForceMembership())->invoke(nullptr, &n, out, 1, in4);
    EXPECT_EQ(out[0].as<double>(), 9.0);

    // A bind result (its call operator is a template) names its signature.
    auto rawBind = std::bind(&Thing::twice, std::placeholders::_1);
    impl::MethodImpl<decltype(rawBind), 0, double(Thing const&)> bindMethod(
        "bind", MethodAttributes::ForceMembership(), "", rawBind, "");
    EXPECT_EQ(describe(bindMethod), "double scalar|F1Thing:this");
    bindMethod.invoke(nullptr, &n, out, 1, in4);
    EXPECT_EQ(out[0].as<double>(), 18.0);

    std::vector<velk::COSValue> in5;
    for (int i = 0; i < 50; ++i) in5.push_back(number(static_cast<double>(i)));
    make(&sum50)->invoke(nullptr, &n, out, 50, in5.data());
    // 0 + 1 + ... + 49 = 49 * 50 / 2 = 1225.
    EXPECT_EQ(out[0].as<double>(), 1225.0);
}

// Numbers by value and by const reference are read from their slots at the
// call; one by non-const reference gets a copy of its own.
double scaleAndDouble(double const& x, float f, int& k) {
    // Changes only the copy made for this parameter; the test checks that the slot still holds 10.
    k *= 2;
    return x * f + k;
}

TEST_F(MethodObject, NumbersReachTheCallableByValueAndByReference) {
    velk::COSValue out[1];
    int n = 1;
    velk::COSValue in[] = {number(1.5), number(2.0), number(10)};
    make(&scaleAndDouble)->invoke(nullptr, &n, out, 3, in);
    // 1.5 * 2.0 + 20, where the 20 is the doubled k.
    EXPECT_EQ(out[0].as<double>(), 23.0);
    EXPECT_EQ(in[2].as<std::int64_t>(), 10);  // the slot keeps what the host put there
}

TEST_F(MethodObject, NullObjectIsRefusedBeforeTheCall) {
    // An object array without elements converts to a null object pointer.
    Value const empty = Value::emptyObjects("F1Thing");
    velk::COSValue out[1];
    int n = 1;
    velk::COSValue in[] = {slot(empty), number(1)};
    // Read before the call, so the check below sees exactly the one error this call reports.
    std::size_t const errors = runtime().counters().legacyErrors;
    EXPECT_TRUE(raisesNullSelf([&] { make(&Thing::set)->invoke(nullptr, &n, out, 2, in); }));
    EXPECT_EQ(runtime().counters().legacyErrors, errors + 1);  // the host's error path saw it first

    // A forced free function is checked too; unforced it receives null.
    EXPECT_TRUE(raisesNullSelf([&] { make(&thingValue, MethodAttributes::ForceMembership())->invoke(nullptr, &n, out, 1, in); }));
    // Without forced membership the first parameter is an ordinary pointer, so null reaches
    // thingValue and it answers -1.
    make(&thingValue)->invoke(nullptr, &n, out, 1, in);
    EXPECT_EQ(out[0].as<std::int64_t>(), -1);

    // A pointer parameter passes null; a reference parameter refuses it.
    Thing t(2);
    Value const self = bound(&t, "F1Thing");
    velk::COSValue in2[] = {slot(empty), number(5)};
    make(&nullable)->invoke(nullptr, &n, out, 2, in2);
    // The minus sign shows that null arrived, since a present object would give 5.
    EXPECT_EQ(out[0].as<std::int64_t>(), -5);
    EXPECT_TRUE(raisesNullSelf([&] { make(&thingRef)->invoke(nullptr, &n, out, 1, in2); }));
}

// Both arguments are bad here: the object is null and "Purple" names no colour. The
// std::out_of_range comes from the colour, which proves that the null check runs after the
// conversions. Reversing the two steps would change which error the host reports.
TEST_F(MethodObject, ArgumentsAreConvertedBeforeTheObjectIsChecked) {
    Value const empty = Value::emptyObjects("F1Thing");
    Value const badDay = Value::chars("Purple");
    velk::COSValue out[1];
    int n = 1;
    velk::COSValue in[] = {slot(empty), slot(badDay)};
    auto m = make(&describeColor, MethodAttributes::ForceMembership());
    EXPECT_THROW(m->invoke(nullptr, &n, out, 2, in), std::out_of_range);

    Thing t(4);
    Value const self = bound(&t, "F1Thing");
    Value const green = Value::chars("Green");
    velk::COSValue ok[] = {slot(self), slot(green)};
    // The same method object is used again, so the failed call left nothing behind that disturbs
    // this one.
    m->invoke(nullptr, &n, out, 2, ok);
    EXPECT_EQ(taken(out[0]).text(), "4Green");
}

TEST_F(MethodObject, TextArgumentsAreReleasedAfterTheResult) {
    Value const text = Value::chars("same text");
    velk::COSValue in[] = {slot(text)};
    velk::COSValue out[1];
    int n = 1;
    auto m = make(&echo);
    // Taken after the input text was made, so the baseline includes it.
    std::size_t const arrays = runtime().counters().liveArrays;
    m->invoke(nullptr, &n, out, 1, in);  // returns its argument: copied before the buffer goes
    EXPECT_EQ(taken(out[0]).text(), "same text");
    // With no output the result is never converted, but the argument's buffer was still made and
    // has to go.
    n = -1;
    m->invoke(nullptr, &n, out, 1, in);
    EXPECT_EQ(buffersSinceStart(), 0u);
    EXPECT_EQ(runtime().counters().liveArrays, arrays);
}

TEST_F(MethodObject, NoexceptAndConstMembers) {
    Thing t(3);
    Value const self = bound(&t, "F1Thing");
    velk::COSValue in[] = {slot(self)};
    velk::COSValue out[1];
    // The first call raises this to 1 and the second runs with that count.
    int n = 0;
    make(&Thing::get)->invoke(nullptr, &n, out, 1, in);
    EXPECT_EQ(out[0].as<std::int64_t>(), 3);
    make(&Thing::twice)->invoke(nullptr, &n, out, 1, in);
    EXPECT_EQ(out[0].as<double>(), 6.0);
}

// ---------------------------------------------------------------------------
// Constructors

// The host object of a constructor call: a 1-by-1 array of a new instance.
Value newInstanceOf(char const* classId) {
    // The class must be registered already; the instance is created and initialized through it
    // before it is wrapped. For a class with instance storage nativePointer() then already gives
    // that storage, before any constructor has run.
    velk::COSClass* cls = velk::COSClass::getClass(id(classId));
    velk::COSInterfacePtr instance = cls->createInstance();
    cls->initializeInstance(instance);
    return Value(omCreateVELKScalar(instance));
}

// The constructor's output slot is an input in effect: the host puts the new object there, and
// invoke builds the Thing and binds it to that object.
TEST_F(MethodObject, ConstructorWithoutStorageBuildsOnTheHeapAndBinds) {
    auto ctor = make<impl::new_operator<Thing, int, int>, 1>({});
    Value const target = newInstanceOf("F1Thing");
    velk::COSValue out[] = {slot(target)};
    velk::COSValue in[] = {number(4), number(2)};
    int n = 0;
    ctor->invoke(nullptr, &n, out, 2, in);
    EXPECT_EQ(n, 1);
    auto* t = static_cast<Thing*>(target.nativePointer("F1Thing"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->value, 42);
    // The registry finds the host object from the native pointer, the reverse of nativePointer().
    EXPECT_EQ(vf::basic::BindingRegistry::find(t), target.object().get());
    // The binding does not own the Thing, so the test deletes it.
    delete t;
}

TEST_F(MethodObject, ValueClassConstructorBuildsInTheInstanceStorage) {
    Value const target = newInstanceOf("F1Point");
    // Read before the constructor runs. The pointer must be the same afterwards, because a value
    // class lives inside its instance and is not allocated separately.
    void* const storage = target.nativePointer("F1Point");
    ASSERT_NE(storage, nullptr);
    auto ctor = make<impl::new_operator<Point, double, double>, 1>({});
    velk::COSValue out[] = {slot(target)};
    velk::COSValue in[] = {number(1.0), number(2.0)};
    int n = 1;
    ctor->invoke(nullptr, &n, out, 2, in);
    EXPECT_EQ(target.nativePointer("F1Point"), storage);
    EXPECT_EQ(static_cast<Point*>(storage)->y, 2.0);
    EXPECT_TRUE(vf::basic::BindingRegistry::contains(storage));
}

TEST_F(MethodObject, FactoryConstructorsBindWhatTheyReturn) {
    // With IsConstructor set to 1, a callable that returns a pointer acts as a factory: its result
    // is bound to the host object in slot 0 and not written as a new output.
    auto raw = make<Thing* (*)(int), 1>([](int v) { return new Thing(v); });
    Value const target = newInstanceOf("F1Thing");
    velk::COSValue out[] = {slot(target)};
    velk::COSValue in[] = {number(8)};
    int n = 0;
    raw->invoke(nullptr, &n, out, 1, in);
    auto* t = static_cast<Thing*>(target.nativePointer("F1Thing"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->value, 8);
    delete t;

    // Declared before the factory that captures it by reference, and kept to read the use count
    // after the call.
    boost::shared_ptr<Shared> keep;
    auto shared = make<std::function<boost::shared_ptr<Shared>()>, 1>([&keep] {
        keep = boost::make_shared<Shared>(5);
        return keep;
    });
    Value const sharedTarget = newInstanceOf("F1Shared");
    velk::COSValue out2[] = {slot(sharedTarget)};
    shared->invoke(nullptr, &n, out2, 0, nullptr);
    // The native pointer is stored as the address of the Shareable base, which need not equal the
    // Shared address; without the cast the comparison could fail.
    EXPECT_EQ(sharedTarget.nativePointer("F1Shared"), static_cast<vf::full::Shareable*>(keep.get()));
    EXPECT_EQ(keep.use_count(), 2);  // held by the shared registry while the host holds it
}

// An output 0 without a host object is refused before any constructor or
// factory runs: nothing is made that no host object could own.
TEST_F(MethodObject, ConstructorsReadTheHostObjectBeforeMakingOne) {
    // Static so that the lambda needs no capture: only a captureless lambda converts to the
    // function pointer type used here. Set to zero separately because a static keeps its value
    // when the test is repeated.
    static int made = 0;
    made = 0;
    auto factory = make<Thing* (*)(int), 1>([](int v) {
        ++made;
        return new Thing(v);
    });
    auto ctor = make<impl::new_operator<Thing, int, int>, 1>({});
    Value const numbers = Value::number(1);
    // Two ways to have no host object: an empty slot, and an array that holds a number.
    for (velk::COSValue const target : {velk::COSValue(), slot(numbers)}) {
        velk::COSValue out[] = {target};
        velk::COSValue in[] = {number(4), number(2)};
        int n = 0;
        EXPECT_ANY_THROW(factory->invoke(nullptr, &n, out, 1, in));
        EXPECT_ANY_THROW(ctor->invoke(nullptr, &n, out, 2, in));
        // The refusal comes before the count is raised, so 0 stays 0.
        EXPECT_EQ(n, 0);
    }
    EXPECT_EQ(made, 0);
}

// ---------------------------------------------------------------------------
// Registration through a class definition, called the way the host calls

int bumpBy(Counter* c, int k) { return c->bump(k) * 100; }
int instances() { return 7; }

class CounterInfo : public vf::HandleClassInfo<Counter, 1> {
public:
    CounterInfo() : HandleClassInfo("F1Counter", "") {}
    // The definitions attach to the class object passed in. The two constructors share a name and
    // differ in their inputs.
    void initializeClass(velk::COSClass* cls, velk::COSClient const*) override {
        vf::ClassDefinition const def(cls);
        vf::defineConstructor(def, impl::new_operator<Counter>());
        vf::defineConstructor(def, impl::new_operator<Counter, int>(), "start", MethodAttributes::Hidden());
        vf::defineMethod(def, "bump", &Counter::bump, "k");
        // bumpBy is a free function; forced membership turns its Counter* into the object, so the
        // host calls it on an instance.
        vf::defineMethod(def, "bumpBy", &bumpBy, vf::forceMembership);
        vf::defineStaticIntMethod(def, "instances", &instances);
    }
};

TEST_F(MethodObject, DefinedMembersAnswerTheHost) {
    // The test never deletes the class info it hands over here.
    velk::COSClass::addClass(new CounterInfo);
    // The Counter keeps its state across the calls: it starts at 5, bump(2) gives 7, and bumpBy(1)
    // bumps to 8 and returns 800.
    auto made = runtime().construct("F1Counter", {Value::of<int>(5)});
    ASSERT_EQ(made.outputs.size(), 1u);
    Value const counter = made.outputs[0];
    auto bumped = runtime().callMethod(counter, "bump", {Value::of<int>(2)});
    EXPECT_EQ(bumped.outputs.at(0).toInt64(), 7);
    auto forced = runtime().callMethod(counter, "bumpBy", {Value::of<int>(1)});
    EXPECT_EQ(forced.outputs.at(0).toInt64(), 800);
    auto stat = runtime().callStatic("F1Counter", "instances", {});
    EXPECT_EQ(stat.outputs.at(0).toInt64(), 7);

    auto methods = runtime().findMethods("F1Counter", "bump");
    ASSERT_EQ(methods.size(), 1u);
    EXPECT_EQ(describe(*methods[0]), "int32 scalar|F1Counter:this,int32 scalar:k");
    EXPECT_STREQ(methods[0]->getDescription(), "");
    auto statics = runtime().findMethods("F1Counter", "instances");
    ASSERT_EQ(statics.size(), 1u);
    EXPECT_TRUE(statics[0]->isStatic());
    // Constructors are found under the class name, in the order they were defined.
    auto ctors = runtime().findMethods("F1Counter", "F1Counter");
    ASSERT_EQ(ctors.size(), 2u);
    // For a constructor the one text serves as description and as input name; for the method
    // "bump" the text "k" names the input and the description stays empty.
    EXPECT_STREQ(ctors[1]->getDescription(), "start");
    EXPECT_EQ(describe(*ctors[1]), "F1Counter|int32 scalar:start");
    EXPECT_FALSE(ctors[1]->isVisible());
}

// A handle class whose class info allocates the instance storage itself:
// the constructor builds the object in it.
class CellInfo : public vf::HandleClassInfo<Cell, 0> {
public:
    CellInfo() : HandleClassInfo("F1Cell", "") {}
    // Defines no members, as the test makes its own constructor object and invokes it directly.
    void initializeClass(velk::COSClass*, velk::COSClient const*) override {}
    // Raw bytes only; no Cell exists here until a constructor builds one.
    void* allocateInstanceData() override { return ::operator new(sizeof(Cell)); }
    // The order matters: the binding goes while the address still belongs to this instance, then
    // the Cell is destroyed if one was built, and only then is the memory freed. Freed first, the
    // address could be handed out again while the registry still listed it.
    void releaseInstanceData(void*, void* data) override {
        vf::basic::BindingRegistry::release(data);
        if (constructed) static_cast<Cell*>(data)->~Cell();
        ::operator delete(data);
    }
    // One flag for the whole class, set by the test after the constructor ran. It is right only
    // while a single F1Cell instance exists.
    static inline bool constructed = false;
};

// new_operator's three forms build the same object: from the arguments,
// from a tuple of them, and in storage given to it.
struct Sum3 {
    // Adds from left to right, so with doubles of very different size the result depends on the
    // order of the arguments.
    Sum3(double a, double b, double c) : value(a + b + c) {}
    double value;
};

TEST(NewOperator, TheTupleAndInPlaceFormsBuildWhatTheDirectFormBuilds) {
    impl::new_operator<Sum3, double, double, double> const make3;
    // 1 + 1e16 rounds to 1e16, so the sum in this order is 0. With a and c exchanged it would be
    // 1, which shows up arguments passed in reverse.
    double a = 1, b = 1e16, c = -1e16;
    std::unique_ptr<Sum3> const direct(make3(a, b, c));
    // std::tie makes a tuple of references, so the values are read from a, b and c when the object
    // is built.
    std::unique_ptr<Sum3> const fromTuple(make3(std::tie(a, b, c)));
    // Aligned for Sum3, as placement construction requires. The object needs no destructor call
    // because its destructor is trivial.
    alignas(Sum3) unsigned char storage[sizeof(Sum3)];
    Sum3* const inPlace = make3(storage, a, b, c);
    EXPECT_EQ(static_cast<void*>(inPlace), static_cast<void*>(storage));
    EXPECT_EQ(direct->value, 0.0);  // first to last: (1 + 1e16) - 1e16
    EXPECT_EQ(fromTuple->value, direct->value);
    EXPECT_EQ(inPlace->value, direct->value);
}

TEST(ValidatedPointer, GivesBackThePointerItLetsPass) {
    int x = 0;
    EXPECT_EQ(impl::validatedPointer(&x), &x);
}

TEST_F(MethodObject, ConstructorWithStorageBuildsInPlace) {
    velk::COSClass::addClass(new CellInfo);
    Value const target = newInstanceOf("F1Cell");
    void* const storage = target.nativePointer("F1Cell");
    ASSERT_NE(storage, nullptr);
    auto ctor = make<impl::new_operator<Cell, int>, 1>({});
    velk::COSValue out[] = {slot(target)};
    velk::COSValue in[] = {number(12)};
    int n = 0;
    ctor->invoke(nullptr, &n, out, 1, in);
    // Set only after invoke returned: had the constructor thrown, the storage would hold no Cell
    // and releaseInstanceData must not destroy one.
    CellInfo::constructed = true;
    EXPECT_EQ(target.nativePointer("F1Cell"), storage);
    EXPECT_EQ(static_cast<Cell*>(storage)->v, 12);
    EXPECT_EQ(vf::basic::BindingRegistry::find(storage), target.object().get());
}

// A callable whose move throws: its method object fails to construct.
struct ThrowsOnMove {
    // Must be declared, since a user-written move constructor suppresses the implicit default one.
    ThrowsOnMove() = default;
    ThrowsOnMove(ThrowsOnMove&&) { throw std::runtime_error("moved"); }
    int operator()() const { return 1; }
};

class FailingInfo : public vf::HandleClassInfo<Counter, 1> {
public:
    FailingInfo() : HandleClassInfo("F1Failing", "") {}
    void initializeClass(velk::COSClass* cls, velk::COSClient const*) override {
        vf::ClassDefinition const def(cls);
        // The counts go into static members because the host calls this function; the test can
        // only look at them afterwards.
        allocatedBefore = velk_host::Runtime::instance().counters().methodInfoAllocations;
        try {
            // The exception is caught here so that the class initialization continues and "works"
            // can still be defined after the failure.
            vf::defineMethod(def, "fails", ThrowsOnMove());
        } catch (std::runtime_error const&) {
            caught = true;
        }
        // Read before "works" is defined, as that method adds an allocation of its own and would
        // hide whether the failed one was returned.
        allocatedAfter = velk_host::Runtime::instance().counters().methodInfoAllocations;
        vf::defineMethod(def, "works", &instances);
    }
    static inline bool caught = false;
    static inline std::size_t allocatedBefore = 0;
    static inline std::size_t allocatedAfter = 0;
};

TEST_F(MethodObject, AMethodObjectThatFailsToConstructGivesItsMemoryBackAndIsNotAdded) {
    velk::COSClass::addClass(new FailingInfo);
    // The failed method must not be found, while the one defined after it must: the failure leaves
    // the class usable.
    EXPECT_TRUE(runtime().findMethods("F1Failing", "fails").empty());
    EXPECT_EQ(runtime().findMethods("F1Failing", "works").size(), 1u);
    EXPECT_TRUE(FailingInfo::caught) << "the constructor's exception propagates";
    EXPECT_EQ(FailingInfo::allocatedAfter, FailingInfo::allocatedBefore) << "COSMethodInfo's delete took the memory";
}

}  // namespace
}  // namespace convtest
