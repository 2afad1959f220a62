// The native functions, the class "BenchCounter" with its framework method
// objects and its hand-written method infos, and the prepared slots.
#include "call_cases.hpp"

#include <velk/factory/binding.hpp>
#include <velk/factory/class_info.hpp>
#include <velk/factory/convert_arrays.hpp>
#include <velk/factory/convert_numbers.hpp>
#include <velk/factory/convert_objects.hpp>
#include <velk/factory/convert_text.hpp>
#include <velk/factory/definition.hpp>
#include <velk/factory/errors.hpp>
#include <velk/factory/method_impl.hpp>
#include <velk/factory/registry.hpp>

#include <velk/cos.hpp>
#include <zx/host_arrays.hpp>
#include <zx/zx_array.hpp>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace bench {

// The attribute keeps StepCMI::invoke, which is in this same file, from inlining the body. Without
// it the hand-written path could lose its call while the direct path, called from other files,
// still pays for one.
__attribute__((noinline)) int Counter::step(int x) const noexcept { return base_ + x; }
// A null other counts as 0, so with the setup's counters a.combine(&b) gives 40 + 2 = 42 and
// a.combine(nullptr) gives 40.
__attribute__((noinline)) int Counter::combine(Counter const* other) const noexcept {
    return base_ + (other ? other->base_ : 0);
}
// The prepared slots hold 1.5, 2.0 and 3.0, so the framework and hand-written paths both compute
// 1.5 * 2.0 + 3.0 = 6.0.
__attribute__((noinline)) double mix(double a, double b, double c) noexcept { return a * b + c; }
// Returns a fresh 12-character string on each call. The direct path adds its size() to the sink,
// so that path adds 12 per call.
__attribute__((noinline)) std::string label() { return "velk_factory"; }

// The body ignores its arguments, so a compiler that sees through the call could drop the passing
// of the doubles, which is the cost being measured. GCC's noipa forbids inlining and the other
// optimizations across the call. The result is the number of arguments: 20 doubles give 20.0.
template <class... D>
__attribute__((noipa)) double matrixStatic(D...) noexcept {
    return static_cast<double>(sizeof...(D));
}
// The same as matrixStatic but called on an object, so the member cells differ from the static
// ones by the self pointer and the work of finding it.
template <class... D>
__attribute__((noipa)) double MatrixSelf::method(D...) noexcept {
    return static_cast<double>(sizeof...(D));
}
// The header only declares the two templates, so the benchmark sources cannot generate their
// bodies. Naming them here instantiates them where the bodies are visible. MatrixDouble<I> is
// double for any I, so an index sequence of length K becomes K double parameters.
template <std::size_t... I>
void instantiateMatrix(std::index_sequence<I...>) {
    (void)&matrixStatic<MatrixDouble<I>...>;
    (void)&MatrixSelf::method<MatrixDouble<I>...>;
}
// These four sizes have to cover the K values that CallSetup::call uses. A new K needs a line here
// as well as a MatrixCell in MatrixInfo, new Fn values and an entry in matrixInputs.
template void instantiateMatrix(std::make_index_sequence<0>);
template void instantiateMatrix(std::make_index_sequence<1>);
template void instantiateMatrix(std::make_index_sequence<10>);
template void instantiateMatrix(std::make_index_sequence<20>);

// The text becomes the middle part of a benchmark's name, as in "call/int(int) member/a_direct",
// so two cases must not share one.
char const* fnName(Fn f) {
    switch (f) {
        case Fn::IntMember: return "int(int) member";
        case Fn::Static3: return "double(double,double,double) static";
        case Fn::String: return "std::string() static";
        case Fn::ObjectPtr: return "int(Counter const*) member";
        case Fn::TesterInt: return "int() tester getter";
        case Fn::TesterIntCref: return "int const&() tester getter";
        case Fn::TesterString: return "std::string() tester getter";
        case Fn::TesterStringCref: return "std::string const&() tester getter";
        case Fn::MatrixStatic0: return "matrix staticMethod0";
        case Fn::MatrixStatic1: return "matrix staticMethod1";
        case Fn::MatrixStatic10: return "matrix staticMethod10";
        case Fn::MatrixStatic20: return "matrix staticMethod20";
        case Fn::MatrixMember0: return "matrix method0";
        case Fn::MatrixMember1: return "matrix method1";
        case Fn::MatrixMember10: return "matrix method10";
        case Fn::MatrixMember20: return "matrix method20";
    }
    // Reached only for a value that is none of the enumerators. With no default label, a compiler
    // can warn when a new Fn has no name.
    return "?";
}

char const* pathName(Path p) {
    switch (p) {
        case Path::Direct: return "a_direct";
        case Path::Framework: return "b_framework";
        case Path::HandWritten: return "c_hand_written";
        case Path::Dispatch: return "d_dispatch";
    }
    return "?";
}

}  // namespace bench

// The pointer bound for a Counter is the address of the Counter itself: CallSetup announces &a and
// &b as void*, and counterOf casts straight back. The matrix class differs, since its bound
// pointer is that of a base part.
VELK_FACTORY_BIND_CLASS(bench::Counter, "BenchCounter", velk::factory::StaticCastPolicy);
// Bound as the matrix's Signatures1 is.
VELK_FACTORY_BIND_CLASS(bench::MatrixSelf, "BenchMatrix",
                        velk::factory::TypedDynamicCastCppManagedPolicy<velk::factory::full::Wrappable>);

namespace bench {

namespace {

using velk::factory::impl::validateSelfPointer;

// The host object in element 0 of an object array (the null-self error for
// none), as CppClass reads it.
velk::COSInterface* firstObject(zxArray const* array) {
    // A null array and an empty one both leave object null, so one check covers them and a null
    // element. The count is tested first because element 0 exists only in a non-empty array.
    velk::COSInterface* object = nullptr;
    if (array && velk::factory::countArrayElements(array) > 0) object = cosiGetArrayElement(array, 0);
    validateSelfPointer(object);
    return object;
}

// The native counter of an object array; must be present for the object of
// a call, may be absent for an argument taken by pointer.
Counter* counterOf(zxArray const* array, velk::COSInternedId const& classId, bool required) {
    // For an optional argument, nothing passed means null, which combine adds as 0. Past this
    // line, an optional array is known to have an element 0.
    if (!required && (!array || velk::factory::countArrayElements(array) == 0)) return nullptr;
    velk::COSInterface* object = required ? firstObject(array) : cosiGetArrayElement(array, 0);
    // An object with no native pointer for classId gives null too. For the object of the call that
    // ends in the null-self error below; for an optional argument it is returned as null.
    void* native = object ? object->getNativePointer(classId) : nullptr;
    if (required) validateSelfPointer(native);
    return static_cast<Counter*>(native);
}

// The common part of the hand-written methods: name, static flag and signature. Derived
// constructors fill the signature in the order in which their invoke reads the inputs, with the
// object, if there is one, as input 0.
class HandMethod : public velk::COSMethodInfo {
public:
    HandMethod(char const* name, bool isStatic) : name_(name), static_(isStatic),
          signature_(velk::COSMethodSignature::createMethodSignature()) {}
    char const* getName() const override { return name_; }
    velk::COSMethodSignature const* getMethodSignature() const override { return signature_.get(); }
    bool isStatic() const override { return static_; }

protected:
    // Only the pointer is kept, so the text must outlive the method object. String literals do,
    // and names built at run time need static storage, as in MatrixCell::defineIn.
    char const* name_;
    bool static_;
    velk::COSMethodSignaturePtr signature_;
};

// int step(int): inputs the class and "int32 scalar", output "int32 scalar".
class StepCMI : public HandMethod {
public:
    explicit StepCMI(velk::COSInternedId classId) : HandMethod("stepByHand", false), classId_(classId) {
        signature_->addNamedInput(classId, velk::internal::makeInterned("this"));
        signature_->addNamedInput(velk::internal::makeInterned("int32 scalar"), velk::internal::makeInterned("x"));
        signature_->addNamedOutput(velk::internal::makeInterned("int32 scalar"), velk::internal::makeInterned("result"));
    }
    // The object is input 0 and x is input 1. With the prepared slots, base 40 and x = 5 give 45.
    void invoke(void*, int* nOut, velk::COSValue* out, int, velk::COSValue* in) override {
        int const x = in[1].as<std::int32_t>();  // the argument before the object
        Counter const* self = counterOf(in[0].array(), classId_, true);
        int const r = self->step(x);
        // A caller that asks for 0 outputs still gets one, so out needs room for one value even
        // then. A negative count passes the first test and leaves at the second, after the native
        // call but with nothing written.
        if (*nOut == 0) *nOut = 1;
        if (*nOut < 1) return;
        // The slot carries a 64-bit integer although the signature names int32. CallSetup::invoke
        // reads it back as int.
        out[0].set<std::int64_t>(r);
    }

private:
    velk::COSInternedId classId_;
};

// int combine(Counter const*): inputs the class twice, output "int32 scalar".
class CombineCMI : public HandMethod {
public:
    explicit CombineCMI(velk::COSInternedId classId) : HandMethod("combineByHand", false), classId_(classId) {
        signature_->addNamedInput(classId, velk::internal::makeInterned("this"));
        signature_->addNamedInput(classId, velk::internal::makeInterned("other"));
        signature_->addNamedOutput(velk::internal::makeInterned("int32 scalar"), velk::internal::makeInterned("result"));
    }
    void invoke(void*, int* nOut, velk::COSValue* out, int, velk::COSValue* in) override {
        // The argument is resolved before the object, as in StepCMI. It may be missing, while a
        // missing object in the next line is an error.
        Counter const* other = counterOf(in[1].array(), classId_, false);
        Counter const* self = counterOf(in[0].array(), classId_, true);
        int const r = self->combine(other);
        if (*nOut == 0) *nOut = 1;
        if (*nOut < 1) return;
        out[0].set<std::int64_t>(r);
    }

private:
    velk::COSInternedId classId_;
};

// double mix(double, double, double), static.
class MixCMI : public HandMethod {
public:
    // A static method has no "this" input, so a, b and c are inputs 0 to 2 and invoke needs no
    // class ID.
    MixCMI() : HandMethod("mixByHand", true) {
        velk::COSInternedId const d = velk::internal::makeInterned("double scalar");
        signature_->addNamedInput(d, velk::internal::makeInterned("a"));
        signature_->addNamedInput(d, velk::internal::makeInterned("b"));
        signature_->addNamedInput(d, velk::internal::makeInterned("c"));
        signature_->addNamedOutput(d, velk::internal::makeInterned("result"));
    }
    void invoke(void*, int* nOut, velk::COSValue* out, int, velk::COSValue* in) override {
        double const r = mix(in[0].as<double>(), in[1].as<double>(), in[2].as<double>());
        if (*nOut == 0) *nOut = 1;
        if (*nOut < 1) return;
        out[0].set<double>(r);
    }
};

// std::string label(), static: a new char array.
class LabelCMI : public HandMethod {
public:
    LabelCMI() : HandMethod("labelByHand", true) {
        signature_->addNamedOutput(velk::internal::makeInterned("char"), velk::internal::makeInterned("result"));
    }
    // There are no inputs, so the input parameter has no name and is not read.
    void invoke(void*, int* nOut, velk::COSValue* out, int, velk::COSValue*) override {
        std::string const r = label();
        if (*nOut == 0) *nOut = 1;
        if (*nOut < 1) return;
        // The new array passes to the caller, and CallSetup::invoke destroys it after each call.
        // It is created only after the output count is checked, so the early return leaves no
        // array behind.
        out[0].setArray(matrix::zxCreateString_UTF8(r.c_str()));
    }
};

// A getter of the tester written by hand: the object found in input 0 as the
// module's binding finds it (the native pointer of its full::Wrappable part,
// cast down), checked, then the result as the method object writes it.
template <class Getter>
class TesterGetterCMI : public HandMethod {
public:
    // The getter is held as a member-function pointer and called through it, as on the direct
    // path, so both pay for the same indirect call.
    TesterGetterCMI(char const* name, Getter getter, char const* resultType)
        : HandMethod(name, false), getter_(getter), classId_(velk::internal::makeInterned("VelkFactoryBuiltInTester")) {
        signature_->addNamedInput(classId_, velk::internal::makeInterned("this"));
        signature_->addNamedOutput(velk::internal::makeInterned(resultType), velk::internal::makeInterned("result"));
    }
    void invoke(void*, int* nOut, velk::COSValue* out, int, velk::COSValue* in) override {
        Tester* self = testerOf(in[0].array());
        validateSelfPointer(self);
        // decltype(auto) keeps the getter's return type. For a const& getter r refers to the
        // tester's own field; plain auto would copy it, and the string const& row would then
        // include the copy that only the by-value row should have.
        decltype(auto) r = (self->*getter_)();
        if (*nOut == 0) *nOut = 1;
        if (*nOut < 1) return;
        // The reference and const are stripped first, so both string getters take the char array
        // branch and both int getters the other. The choice is made at compile time, which leaves
        // the unused branch uninstantiated.
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(r)>, std::string>)
            out[0].setArray(matrix::zxCreateString_UTF8(r.c_str()));
        else
            out[0].set<std::int64_t>(r);
    }

private:
    // Each kind of missing tester (no array, no element, no native pointer, an object of another
    // type) comes back as null, and invoke turns them into one error.
    Tester* testerOf(zxArray const* array) const {
        if (!array || velk::factory::countArrayElements(array) == 0) return nullptr;
        velk::COSInterface* object = cosiGetArrayElement(array, 0);
        void* native = object ? object->getNativePointer(classId_) : nullptr;
        // A void* may only be cast back to the type it was made from, here Wrappable. The dynamic
        // cast then finds the Tester around that part and gives null if there is none.
        return native ? dynamic_cast<Tester*>(static_cast<velk::factory::full::Wrappable*>(native)) : nullptr;
    }

    Getter getter_;
    velk::COSInternedId classId_;
};

// A matrix cell of K doubles: the object (Member) and the doubles, as the
// host's slots hold them; the native object behind a Wrappable is found by
// dynamic cast, as for any class bound through that base.
template <bool Member, std::size_t... I>
class MatrixCMI : public HandMethod {
public:
    MatrixCMI(char const* name, velk::COSInternedId classId)
        : HandMethod(name, !Member), classId_(classId) {
        velk::COSInternedId const d = velk::internal::makeInterned("double scalar");
        if (Member) signature_->addNamedInput(classId, velk::internal::makeInterned("this"));
        (signature_->addNamedInput(d, velk::internal::makeInterned("p" + std::to_string(I))), ...);
        signature_->addNamedOutput(d, velk::internal::makeInterned("result"));
    }
    void invoke(void*, int* nOut, velk::COSValue* out, int, velk::COSValue* in) override {
        double r;
        if constexpr (Member) {
            // firstObject reports a missing object before the next line calls through it. The null
            // tests that follow cover the native pointer and the cast.
            velk::COSInterface* object = firstObject(in[0].array());
            auto* base = static_cast<velk::factory::full::Wrappable*>(object->getNativePointer(classId_));
            MatrixSelf* self = base ? dynamic_cast<MatrixSelf*>(base) : nullptr;
            validateSelfPointer(self);
            r = self->method(in[1 + I].as<double>()...);
        } else {
            r = matrixStatic(in[I].as<double>()...);
        }
        if (*nOut == 0) *nOut = 1;
        if (*nOut < 1) return;
        out[0].set<double>(r);
    }

private:
    velk::COSInternedId classId_;
};

template <std::size_t K>
struct MatrixCell {
    // Adds four methods to the class for one K, for example "staticMethod10", "method10" and the
    // two with "ByHand" appended. CallSetup builds the same names from matrixInputs, so both
    // places must agree.
    template <std::size_t... I>
    static void defineIn(velk::factory::ClassDefinition const& def, std::index_sequence<I...>) {
        using namespace velk::factory;
        velk::COSClass* const cls = def.getClass();
        velk::COSInternedId const id = cls->getClassID();
        defineMethod(def, "staticMethod" + std::to_string(K), &matrixStatic<MatrixDouble<I>...>);
        defineMethod(def, "method" + std::to_string(K), &MatrixSelf::method<MatrixDouble<I>...>);
        // HandMethod keeps only the character pointer, so these strings are static. Each K
        // instantiates its own function and so has its own pair; with one pair for all, later
        // cells would keep the first cell's names.
        static std::string const staticName = "staticMethod" + std::to_string(K) + "ByHand";
        static std::string const memberName = "method" + std::to_string(K) + "ByHand";
        cls->addMethod(new MatrixCMI<false, I...>(staticName.c_str(), id));
        cls->addMethod(new MatrixCMI<true, I...>(memberName.c_str(), id));
    }
};

class MatrixInfo : public velk::factory::HandleClassInfo<velk::factory::full::Wrappable, 0> {
public:
    MatrixInfo() : HandleClassInfo("BenchMatrix", "call-overhead benchmark of the matrix's cells") {}
    // The same four K values as in instantiateMatrix. If one were left out, onlyMethod would throw
    // while CallSetup is being built.
    void initializeClass(velk::COSClass* cls, velk::COSClient const*) override {
        velk::factory::ClassDefinition def(cls);
        MatrixCell<0>::defineIn(def, std::make_index_sequence<0>());
        MatrixCell<1>::defineIn(def, std::make_index_sequence<1>());
        MatrixCell<10>::defineIn(def, std::make_index_sequence<10>());
        MatrixCell<20>::defineIn(def, std::make_index_sequence<20>());
    }
};

class CounterInfo : public velk::factory::HandleClassInfo<Counter, 0> {
public:
    CounterInfo() : HandleClassInfo<Counter, 0>("BenchCounter", "call-overhead benchmark") {}
    void initializeClass(velk::COSClass* cls, velk::COSClient const*) override {
        using namespace velk::factory;
        ClassDefinition def(cls);
        // Each function is registered under its plain name here and under a "ByHand" name below.
        // The names have to differ, since a shared one would make two overloads and onlyMethod
        // accepts exactly one.
        defineMethod(def, "step", &Counter::step);
        defineMethod(def, "combine", &Counter::combine);
        defineMethod(def, "mix", &mix);
        defineMethod(def, "label", &label);
        velk::COSInternedId const id = cls->getClassID();
        cls->addMethod(new StepCMI(id));
        cls->addMethod(new CombineCMI(id));
        cls->addMethod(new MixCMI);
        cls->addMethod(new LabelCMI);
    }
};

// Fails on no match and on several, so a misspelled name or an added overload stops the setup
// before anything is measured. The caller gets a plain pointer and does not delete it.
velk::COSMethodInfo* onlyMethod(std::string const& name, char const* classId = "BenchCounter") {
    std::vector<velk::COSMethodInfo*> const found = velk_host::Runtime::instance().findMethods(classId, name);
    if (found.size() != 1) throw std::runtime_error(std::string(classId) + " has no single method " + name);
    return found[0];
}

}  // namespace

CallSetup::CallSetup() {
    // Set once so that invoke can choose how to consume an output with one load: text arrays are
    // destroyed, while doubles and ints are added to the sinks.
    for (Fn f : allFunctions)
        slots(f).out = isText(f) ? Slots::Out::Text
                       : f == Fn::Static3 || isMatrix(f) ? Slots::Out::Double
                                                          : Slots::Out::Int;
    velk_host::Runtime& rt = velk_host::Runtime::instance();
    // The previous VVM is remembered before the switch so that the destructor can restore it. The
    // classes, objects and lookups below come after the switch, so they are made with the new VVM
    // current.
    previousVvm_ = rt.currentVvm();
    vvm_ = rt.createVvm();
    rt.switchVvm(vvm_);
    velk::COSClass::addClass(new CounterInfo);
    velk::COSClass::addClass(new MatrixInfo);

    velk::COSInternedId const id = velk::internal::makeInterned("BenchCounter");
    // The host objects point at the members a and b of this CallSetup, so their addresses must
    // stay fixed; the class cannot be copied for that reason among others.
    objectA_ = velk_host::Value(velk::factory::basic::BindingRegistry::announce(static_cast<void*>(&a), id));
    objectB_ = velk_host::Value(velk::factory::basic::BindingRegistry::announce(static_cast<void*>(&b), id));

    Slots& step = slots(Fn::IntMember);
    step.framework = onlyMethod("step");
    step.handWritten = onlyMethod("stepByHand");
    // The framework and hand-written paths reuse these slots on every call, so the inputs must not
    // be changed by a call. The dispatch path takes object and args instead, where args leaves the
    // object out.
    step.in.resize(2);
    step.in[0].setArray(objectA_.get());
    step.in[1].set<std::int64_t>(5);
    step.method = "step";
    step.args.push_back(velk_host::Value::of<std::int32_t>(5));

    Slots& mixSlots = slots(Fn::Static3);
    mixSlots.framework = onlyMethod("mix");
    mixSlots.handWritten = onlyMethod("mixByHand");
    mixSlots.in.resize(3);
    mixSlots.in[0].set<double>(1.5);
    mixSlots.in[1].set<double>(2.0);
    mixSlots.in[2].set<double>(3.0);
    mixSlots.method = "mix";
    mixSlots.isStatic = true;
    for (double v : {1.5, 2.0, 3.0}) mixSlots.args.push_back(velk_host::Value::number(v));

    Slots& labelSlots = slots(Fn::String);
    labelSlots.framework = onlyMethod("label");
    labelSlots.handWritten = onlyMethod("labelByHand");
    labelSlots.in.resize(1);  // unused; keeps data() non-null
    // pop_back keeps the capacity, so invoke passes an input count of 0.
    labelSlots.in.pop_back();
    labelSlots.method = "label";
    labelSlots.isStatic = true;

    Slots& combine = slots(Fn::ObjectPtr);
    combine.framework = onlyMethod("combine");
    combine.handWritten = onlyMethod("combineByHand");
    combine.in.resize(2);
    combine.in[0].setArray(objectA_.get());
    combine.in[1].setArray(objectB_.get());
    combine.method = "combine";
    combine.args.push_back(objectB_);
    // Only members need an object for the dispatch. Static cases go through callStatic, which
    // takes the class ID.
    for (Fn f : {Fn::IntMember, Fn::ObjectPtr}) slots(f).object = objectA_;

    // The module, with one tester that holds 40 and "velk_factory".
    rt.loadModule(velk_host::Runtime::defaultModulePath());
    rt.initializeModule();
    testerObject_ = rt.construct("VelkFactoryBuiltInTester", {}).outputs.at(0);
    // The path from host object to Tester is the one testerOf takes. A failed cast gives null,
    // which is checked before the fields are set.
    tester_ = dynamic_cast<Tester*>(
        static_cast<velk::factory::full::Wrappable*>(testerObject_.nativePointer("VelkFactoryBuiltInTester")));
    if (!tester_) throw std::runtime_error("the module's tester has no native object");
    tester_->intValue = 40;
    tester_->stringValue = "velk_factory";
    // Two fields, each read by value and by const reference. The direct path and the hand-written
    // methods share these pointers, so they run the same getters.
    testerInt_ = &Tester::get<&Tester::intValue, int>;
    testerIntCref_ = &Tester::get<&Tester::intValue, int const&>;
    testerString_ = &Tester::get<&Tester::stringValue, std::string>;
    testerStringCref_ = &Tester::get<&Tester::stringValue, std::string const&>;
    auto tester = [&](Fn f, char const* method, velk::COSMethodInfo* handWritten) {
        // Ownership is taken first, so the method object is freed even if onlyMethod throws below.
        // These methods are not added to the tester's class, so this vector is their only owner
        // and the slot just points at them.
        handWrittenTesterMethods_.emplace_back(handWritten);
        Slots& s = slots(f);
        s.framework = onlyMethod(method, "VelkFactoryBuiltInTester");
        s.handWritten = handWritten;
        s.in.resize(1);
        s.in[0].setArray(testerObject_.get());
        s.method = method;
        s.object = testerObject_;
    };
    tester(Fn::TesterInt, "getInt", new TesterGetterCMI<TesterInt>("getIntByHand", testerInt_, "int32 scalar"));
    tester(Fn::TesterIntCref, "getIntCref",
           new TesterGetterCMI<TesterIntCref>("getIntCrefByHand", testerIntCref_, "int32 scalar"));
    tester(Fn::TesterString, "getString",
           new TesterGetterCMI<TesterString>("getStringByHand", testerString_, "char"));
    tester(Fn::TesterStringCref, "getStringCref",
           new TesterGetterCMI<TesterStringCref>("getStringCrefByHand", testerStringCref_, "char"));

    // The address announced is that of the Wrappable part, not of the MatrixSelf, because invoke
    // casts the void* back to Wrappable. Casting &self directly to void* would break that pairing
    // if the two addresses differed.
    velk::COSInternedId const matrixId = velk::internal::makeInterned("BenchMatrix");
    matrixObject_ = velk_host::Value(velk::factory::basic::BindingRegistry::announce(
        static_cast<void*>(static_cast<velk::factory::full::Wrappable*>(&self)), matrixId));
    for (Fn f : allFunctions) {
        if (!isMatrix(f)) continue;
        Slots& m = slots(f);
        bool const member = isMatrixMember(f);
        std::size_t const k = matrixInputs(f);
        m.classId = "BenchMatrix";
        // For MatrixMember10 this gives "method10" and "method10ByHand", 11 slots (the object,
        // then 1.0 to 10.0) and 10 dispatch arguments.
        m.method = (member ? "method" : "staticMethod") + std::to_string(k);
        m.framework = onlyMethod(m.method, "BenchMatrix");
        m.handWritten = onlyMethod(m.method + "ByHand", "BenchMatrix");
        m.isStatic = !member;
        if (member) m.object = matrixObject_;
        // The object has to go in before the loop adds the doubles, since a member's invoke
        // expects it in slot 0.
        if (member) m.in.emplace_back().setArray(matrixObject_.get());
        for (std::size_t i = 0; i < k; ++i) {
            m.in.emplace_back().set<double>(static_cast<double>(i + 1));
            m.args.push_back(velk_host::Value::number(static_cast<double>(i + 1)));
        }
        if (m.in.empty()) m.in.reserve(1);  // keeps data() non-null
    }
}

CallSetup::~CallSetup() {
    // The slots hold further references to the bound objects, so they are cleared along with the
    // members below, while the VVM is still current. Values left over would outlive the VVM they
    // belong to.
    for (Slots& s : slots_) {
        s.args.clear();
        s.object = velk_host::Value();
    }
    handWrittenTesterMethods_.clear();
    objectA_ = velk_host::Value();
    objectB_ = velk_host::Value();
    matrixObject_ = velk_host::Value();
    testerObject_ = velk_host::Value();
    delete tester_;  // native code owns the testers (the release only unbinds)
    velk_host::Runtime& rt = velk_host::Runtime::instance();
    // Switching back comes first, so the VVM being destroyed is no longer the current one.
    rt.switchVvm(previousVvm_);
    rt.destroyVvm(vvm_);
}

}  // namespace bench
