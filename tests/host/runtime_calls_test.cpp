// The host's side of calls: overload choice, checks and conversions of
// inputs, outputs, constructors, properties.
#include "velk_fixtures.hpp"

#include <velk/cos.hpp>
#include <velk/errors.hpp>
#include <velk_host/runtime.hpp>
#include <fl/i18n.hpp>
#include <zx/host_arrays.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace {

using hostfix::id;
using hostfix::Log;
using hostfix::TestClassInfo;
using hostfix::TestMethod;
using hostfix::TestNamespace;
using hostfix::TestProperty;
using velk::COSValue;
using velk_host::CallOptions;
using velk_host::Value;

velk_host::Runtime& host() { return velk_host::Runtime::instance(); }

// The refusal key of a call, or "" when it went through.
template <class F>
std::string refusal(F&& call) {
    try {
        call();
        return "";
    } catch (velk::EHostError const& e) {
        return e.GetBaseMsgID().key();
    }
}

// "key: message" of a call's refusal, or "" when it went through.
template <class F>
std::string message(F&& call) {
    try {
        call();
        return "";
    } catch (velk::EHostError const& e) {
        return e.GetBaseMsgID().key() + ": " + e.what();
    }
}

// any -> "test string": a char array goes through as a new shared copy.
class ToTestString : public velk::COSTypeConversion {
public:
    COSValue convertBack(COSValue v) override { return v; }
    COSValue convert(COSValue v) override {
        if (velk_host::zx::classId(v.array()) != zxCHAR_CLASS)
            throw velk::EHostError(velk::HostMsgID("RequireString", "not text"));
        return COSValue::fromArray(matrix::zxCreateSharedCopyNotOnArrayList(v.array()));
    }
};

class Calls : public ::testing::Test {
protected:
    void SetUp() override {
        auto log2 = log;
        auto calls2 = calls;
        velk::COSTypeRepository::addConversion(id("any"), id("test string"), new ToTestString);
        velk::COSPackage::addNamespace(new TestNamespace("t", log, [log2, calls2](velk::COSPackage* p) {
            p->addClass(new TestClassInfo("Shape", log2), nullptr, 2);
            auto* circle = new TestClassInfo("Circle", log2, [log2, calls2](velk::COSClass* c) { defineCircle(c, log2, calls2); });
            circle->onRelease = [](void* data) { delete static_cast<double*>(data); };
            p->addClass(circle, nullptr, 2);
            p->addClass(new TestClassInfo("Other", log2), nullptr, 2);
            // One echo function per numeric type: the slot goes back as it came.
            for (char const* t : {"double scalar", "single scalar", "int8 scalar", "uint8 scalar", "int16 scalar", "uint16 scalar",
                                  "int32 scalar", "uint32 scalar", "int64 scalar", "uint64 scalar", "logical scalar"})
                p->addFunction(new TestMethod(std::string("echo ") + t, {t}, {t},
                                              [](int*, COSValue* out, int, COSValue* in) { out[0] = in[0]; }),
                               nullptr, 2);
            p->addFunction(new TestMethod("text", {"test string"}, {"char"},
                                          [calls2](int*, COSValue* out, int, COSValue* in) {
                                              calls2->push_back("text");
                                              out[0].setArray(matrix::zxCreateDeepCopy(in[0].array()));
                                          }),
                           nullptr, 2);
            p->addFunction(new TestMethod("pair", {}, {"double scalar", "int16 scalar"},
                                          [](int* nOut, COSValue* out, int, COSValue*) {
                                              if (*nOut == 0) *nOut = 1;
                                              if (*nOut > 0) out[0].set(1.5);
                                              if (*nOut > 1) out[1].set<std::int64_t>(-2);
                                          }),
                           nullptr, 2);
            p->addFunction(new TestMethod("strange", {"no such type"}, {}, [](int*, COSValue*, int, COSValue*) {}), nullptr, 2);
            p->addFunction(new TestMethod("raw", {"double scalar"}, {}, [calls2](int*, COSValue*, int, COSValue* in) {
                               calls2->push_back(in[0].array() && omIsVELK(in[0].array()) ? "raw object" : "raw other");
                           }),
                           nullptr, 2);
        }));
    }

    static void defineCircle(velk::COSClass* c, std::shared_ptr<Log> log, std::shared_ptr<std::vector<std::string>> calls) {
        c->addSuperclass(id("t.Shape"), true, false, true);
        // Constructor: binds a double; a negative radius throws.
        c->addMethod(new TestMethod("Circle", {"double scalar"}, {"t.Circle"}, [calls](int*, COSValue* out, int, COSValue* in) {
            double const r = in[0].as<double>();
            if (r < 0) throw std::runtime_error("negative radius");
            cosiGetArrayElement(out[0].array(), 0)->setNativePointer(id("t.Circle"), new double(r));
            calls->push_back("Circle");
        }));
        auto member = [calls](char const* tag) {
            return [calls, tag](int*, COSValue*, int, COSValue*) { calls->push_back(tag); };
        };
        c->addMethod(new TestMethod("pick", {"t.Circle", "double scalar"}, {}, member("pick double")));
        c->addMethod(new TestMethod("pick", {"t.Circle", "char"}, {}, member("pick char")));
        c->addMethod(new TestMethod("pick", {"t.Circle", "t.Shape"}, {}, member("pick shape")));
        c->addMethod(new TestMethod("pick", {"t.Circle", "double scalar", "double scalar"}, {}, member("pick two")));
        c->addMethod(new TestMethod("many", {"t.Circle", "t.Shape vector"}, {}, member("many")));
        // Says what it got as its object.
        c->addMethod(new TestMethod("self", {"t.Circle"}, {}, [calls](int*, COSValue*, int, COSValue* in) {
            zxArray* self = in[0].array();
            calls->push_back(!omIsVELK(self) ? "self: no object array"
                             : velk_host::zx::numberOfElements(self) == 0 ? "self: empty " + omGetArrayClassID(self).str()
                                                                           : "self: object");
        }));
        c->addMethod(new TestMethod("count", {}, {"int32 scalar"}, [](int*, COSValue* out, int, COSValue*) { out[0].set<std::int64_t>(7); },
                                    true));
        auto* radius = new TestProperty("radius", "double scalar", log);
        radius->get = [](velk::COSInterface* o) { return COSValue::from(*static_cast<double*>(o->getNativePointer(id("t.Circle")))); };
        radius->set = [](velk::COSInterface* o, COSValue v) { *static_cast<double*>(o->getNativePointer(id("t.Circle"))) = v.as<double>(); };
        c->addProperty(radius);
        auto* label = new TestProperty("label", "char", log);
        label->get = [](velk::COSInterface*) { return COSValue::fromArray(velk_host::zx::createCharArray(u"round")); };
        label->release = [](velk::COSInterface*, COSValue v) { matrix::destroyArray(v.array()); };
        c->addProperty(label);
        auto* secret = new TestProperty("secret", "double scalar", log);
        secret->get = [](velk::COSInterface*) { return COSValue::from(1.0); };
        secret->getAccess = velk::MemberAccessPrivate;
        secret->setAccess = velk::MemberAccessNone;
        c->addProperty(secret);
    }

    Value circle(double r = 1) { return host().construct("t.Circle", {Value::number(r)}).outputs.at(0); }

    hostfix::ScopedVvm vvm;
    std::shared_ptr<Log> log = std::make_shared<Log>();
    std::shared_ptr<std::vector<std::string>> calls = std::make_shared<std::vector<std::string>>();
};

TEST_F(Calls, OverloadChoiceAndRefusals) {
    Value c = circle();
    Value shape = Value::objects(1, 1, "t.Circle", {c.object()});  // a subclass of t.Shape
    velk::COSInterfacePtr otherObject = velk::COSClass::getClass(id("t.Other"))->createInstance();
    Value otherValue = Value::objects(1, 1, "t.Other", {otherObject});
    struct Case {
        char const* what;
        std::vector<Value> args;
        char const* expected;  // the overload that ran, or the refusal key
    } const cases[] = {
        {"double", {Value::number(2)}, "pick double"},
        {"logical passes as a number", {Value::logical(true)}, "pick double"},
        {"int8 passes as a number", {Value::of<std::int8_t>(3)}, "pick double"},
        {"char", {Value::chars("x")}, "pick char"},
        {"empty char", {Value::chars("")}, "pick char"},
        {"subclass object", {shape}, "pick shape"},
        {"empty object array", {Value::emptyObjects("t.Other")}, "pick shape"},
        {"two numbers", {Value::number(1), Value::number(2)}, "pick two"},
        {"unrelated class (the first overload's refusal is reported)", {otherValue}, "WrongType"},
        {"string is not char", {Value::string(u"x")}, "WrongType"},
        {"matrix is not a scalar", {Value::emptyDouble()}, "WrongType"},
        {"missing value", {Value()}, "MissingInput"},
        {"three inputs", {Value::number(1), Value::number(2), Value::number(3)}, "WrongInputCount"},
    };
    for (Case const& k : cases) {
        calls->clear();
        std::string const key = refusal([&] { host().callMethod(c, "pick", k.args); });
        if (key.empty()) {
            EXPECT_EQ(*calls, std::vector<std::string>{k.expected}) << k.what;
        } else {
            EXPECT_EQ(key, k.expected) << k.what;
            EXPECT_TRUE(calls->empty()) << k.what << ": the method must not run";
        }
    }
    EXPECT_EQ(refusal([&] { host().callMethod(c, "many", {Value::objects(1, 2, "t.Circle", {c.object(), c.object()})}); }), "");
    EXPECT_EQ(refusal([&] { host().callMethod(c, "many", {otherValue}); }), "WrongClass");
    EXPECT_EQ(refusal([&] { host().callMethod(c, "nothing", {}); }), "UnknownMethod");
    EXPECT_EQ(refusal([&] { host().callMethod(Value::number(1), "pick", {Value::number(1)}); }), "NotAnObject");
    EXPECT_EQ(refusal([&] { host().callFunction("t", "strange", {Value::number(1)}); }), "UnknownType");
    EXPECT_EQ(host().callStatic("t.Circle", "count", {}).outputs.at(0).toInt64(), 7);
}

// The count checks a caller runs before it builds a call's arguments: the
// call's own WrongInputCount error when no overload takes that many, the
// call's own refusal when the name finds nothing to call or the target holds
// an invalid object, and nothing for any other fault (the call reports those
// in its order).
TEST_F(Calls, ArgumentCountsAreCheckedAgainstTheOverloadsAlone) {
    Value c = circle();
    Value const invalid = circle();
    delete static_cast<double*>(invalid.nativePointer("t.Circle"));
    invalid.object()->setValid(false);
    std::vector<Value> const three{Value::number(1), Value::number(2), Value::number(3)};
    struct Case {
        char const* what;
        std::function<void()> check;
        std::function<void()> call;  // set when the check refuses: the same error
        char const* key = "WrongInputCount";
    } const cases[] = {
        {"a method overload takes one argument", [&] { host().checkMethodCount(c, "pick", 1); }, {}},
        {"a method overload takes two", [&] { host().checkMethodCount(c, "pick", 2); }, {}},
        {"no method overload takes three", [&] { host().checkMethodCount(c, "pick", 3); },
         [&] { host().callMethod(c, "pick", three); }},
        {"an unknown method", [&] { host().checkMethodCount(c, "nothing", 3); }, [&] { host().callMethod(c, "nothing", three); },
         "UnknownMethod"},
        {"a target that is no object", [&] { host().checkMethodCount(Value::number(1), "pick", 3); },
         [&] { host().callMethod(Value::number(1), "pick", three); }, "NotAnObject"},
        {"an invalid target, as the call refuses it", [&] { host().checkMethodCount(invalid, "pick", 1); },
         [&] { host().callMethod(invalid, "pick", {Value::number(1)}); }, "InvalidObject"},
        {"an invalid target of an unknown method, as the call reports it", [&] { host().checkMethodCount(invalid, "nothing", 1); },
         [&] { host().callMethod(invalid, "nothing", {Value::number(1)}); }, "InvalidObject"},
        {"a static method", [&] { host().checkStaticCount("t.Circle", "count", 1); },
         [&] { host().callStatic("t.Circle", "count", {Value::number(1)}); }},
        {"an unknown static method", [&] { host().checkStaticCount("t.Circle", "nothing", 1); },
         [&] { host().callStatic("t.Circle", "nothing", {Value::number(1)}); }, "UnknownMethod"},
        {"an unknown class", [&] { host().checkStaticCount("t.Nowhere", "count", 1); },
         [&] { host().callStatic("t.Nowhere", "count", {Value::number(1)}); }, "UnknownClass"},
        {"a function", [&] { host().checkFunctionCount("t", "pair", 3); }, [&] { host().callFunction("t", "pair", three); }},
        {"a function taking the count", [&] { host().checkFunctionCount("t", "text", 1); }, {}},
        {"an unknown function", [&] { host().checkFunctionCount("t", "nothing", 3); }, [&] { host().callFunction("t", "nothing", three); },
         "UnknownFunction"},
        {"an unknown package", [&] { host().checkFunctionCount("nowhere", "pair", 3); },
         [&] { host().callFunction("nowhere", "pair", three); }, "UnknownPackage"},
        {"a constructor", [&] { host().checkConstructCount("t.Circle", 0); }, [&] { host().construct("t.Circle", {}); }},
        {"a constructor taking the count", [&] { host().checkConstructCount("t.Circle", 1); }, {}},
        {"a class without constructors", [&] { host().checkConstructCount("t.Other", 1); },
         [&] { host().construct("t.Other", {Value::number(1)}); }, "NoConstructor"},
        {"an unknown class to construct", [&] { host().checkConstructCount("t.Nowhere", 1); },
         [&] { host().construct("t.Nowhere", {Value::number(1)}); }, "UnknownClass"},
    };
    for (Case const& k : cases) {
        std::string const refused = message(k.check);
        if (!k.call) {
            EXPECT_EQ(refused, "") << k.what;
            continue;
        }
        EXPECT_EQ(refused.rfind(std::string(k.key) + ": ", 0), 0u) << k.what << ": " << refused;
        EXPECT_EQ(refused, message(k.call)) << k.what;
    }
}

// A caller that builds its arguments between the lookup and the call (the
// command-line host) looks up once; what the arguments' code changed in the
// meantime is seen by the call.
TEST_F(Calls, ACallSiteSeesWhatChangedBeforeItsCall) {
    Value c = circle();
    std::string const pick = "pick", nothing = "nothing";
    std::vector<Value> const three{Value::number(1), Value::number(2), Value::number(3)};

    // A method added meanwhile: the call looks its overloads up again.
    velk_host::CallSite const site = host().methodSite(c, pick);
    EXPECT_EQ(refusal([&] { site.checkCount(1); }), "");
    velk::COSClass::getClass(id("t.Circle"))
        ->addMethod(new TestMethod("pick", {"t.Circle", "double scalar", "double scalar", "double scalar"}, {},
                                   [calls = calls](int*, COSValue*, int, COSValue*) { calls->push_back("pick three"); }));
    calls->clear();
    EXPECT_EQ(refusal([&] { site.call(three); }), "");
    EXPECT_EQ(*calls, std::vector<std::string>{"pick three"});

    // The target detached meanwhile: refused as the call's own target.
    velk_host::CallSite const later = host().methodSite(c, pick);
    delete static_cast<double*>(c.nativePointer("t.Circle"));
    c.object()->setValid(false);
    EXPECT_EQ(refusal([&] { later.checkCount(9); }), "WrongInputCount");  // as it was at the lookup
    calls->clear();
    EXPECT_EQ(message([&] { later.call({Value::number(1)}); }),
              "InvalidObject: The method 'pick': the object is not valid (deleted or detached).");
    EXPECT_EQ(message([&] { later.call({Value::number(1)}); }), message([&] { host().callMethod(c, pick, {Value::number(1)}); }));
    EXPECT_TRUE(calls->empty());

    // A lookup refuses nothing itself: the count check refuses a name that
    // finds nothing to call, as the call does.
    Value const other = circle();
    velk_host::CallSite const unknown = host().methodSite(other, nothing);
    EXPECT_EQ(refusal([&] { unknown.checkCount(3); }), "UnknownMethod");
    EXPECT_EQ(refusal([&] { unknown.call(three); }), "UnknownMethod");
}

// Package "s" of a VVM: a class "s.K" with a constructor, a member "m" and a
// static "st", and a function "f", each taking `arity` arguments and noting
// `tag` when called.
void registerArities(std::size_t arity, std::string const& tag, std::shared_ptr<std::vector<std::string>> calls) {
    auto log = std::make_shared<Log>();
    velk::COSPackage::addNamespace(new TestNamespace("s", log, [=](velk::COSPackage* p) {
        std::vector<char const*> const args(arity, "double scalar");
        auto note = [=](char const* what) {
            return [=](int*, COSValue*, int, COSValue*) { calls->push_back(tag + " " + what); };
        };
        p->addClass(new TestClassInfo("K", log, [=](velk::COSClass* c) {
                        std::vector<char const*> member{"s.K"};
                        member.insert(member.end(), args.begin(), args.end());
                        c->addMethod(new TestMethod("K", args, {"s.K"}, note("K")));
                        c->addMethod(new TestMethod("m", member, {}, note("m")));
                        c->addMethod(new TestMethod("st", args, {}, note("st"), true));
                    }),
                    nullptr, 2);
        p->addFunction(new TestMethod("f", args, {}, note("f")), nullptr, 2);
    }));
}

// A site kept while its VVM is torn down: its count check and its call both
// look up again in the VVM current now, never in what went with the old one.
TEST(CallSites, ASiteKeptPastItsVvmLooksUpAgainInTheCurrentOne) {
    auto calls = std::make_shared<std::vector<std::string>>();
    hostfix::ScopedVvm now;
    registerArities(2, "now", calls);
    std::string const k = "s.K", s = "s", m = "m", st = "st", f = "f";
    Value const objects = Value::emptyObjects(k);  // the class by its id, in either VVM
    struct Case {
        char const* what;
        std::function<velk_host::CallSite()> site;
        std::function<void()> fresh;  // the same count check on a lookup of now
        char const* called;
    } const cases[] = {
        {"a constructor", [&] { return host().constructorSite(k); }, [&] { host().checkConstructCount(k, 1); }, "now K"},
        {"a member", [&] { return host().methodSite(objects, m); }, [&] { host().checkMethodCount(objects, m, 1); }, "now m"},
        {"a static method", [&] { return host().staticSite(k, st); }, [&] { host().checkStaticCount(k, st, 1); }, "now st"},
        {"a function", [&] { return host().functionSite(s, f); }, [&] { host().checkFunctionCount(s, f, 1); }, "now f"},
    };
    for (Case const& c : cases) {
        std::optional<velk_host::CallSite> site;
        {
            hostfix::ScopedVvm gone;
            registerArities(1, "gone", calls);
            site = c.site();
            EXPECT_EQ(refusal([&] { site->checkCount(1); }), "") << c.what;
            gone.destroy();
        }
        EXPECT_EQ(refusal([&] { site->checkCount(2); }), "") << c.what;
        std::string const refused = message([&] { site->checkCount(1); });
        EXPECT_EQ(refused.rfind("WrongInputCount: ", 0), 0u) << c.what << ": " << refused;
        EXPECT_EQ(refused, message(c.fresh)) << c.what;
        calls->clear();
        EXPECT_EQ(message([&] { site->call({Value::number(1), Value::number(2)}); }), "") << c.what;
        EXPECT_EQ(*calls, std::vector<std::string>{c.called}) << c.what;
    }
}

// After its package is gone an object's class is no longer registered: its
// properties are refused, though the object and its class info live on.
TEST_F(Calls, PropertiesOfAClassNoLongerRegisteredAreRefused) {
    Value c = circle(2);
    EXPECT_EQ(host().getProperty(c, "radius").toDouble(), 2);
    velk::COSPackage::removeNamespace(id("t"));
    EXPECT_EQ(host().findProperty("t.Circle", "radius"), nullptr);
    EXPECT_NE(host().findProperty(c, "radius"), nullptr);  // the object's own class has it
    EXPECT_EQ(refusal([&] { host().getProperty(c, "radius"); }), "UnregisteredClass");
    EXPECT_EQ(refusal([&] { host().setProperty(c, "radius", Value::number(3)); }), "UnregisteredClass");
    EXPECT_EQ(*static_cast<double*>(c.nativePointer("t.Circle")), 2);
}

// So are its methods, whatever the name and the inputs: each call gives the
// one refusal that names the cause, the count check leaves it to the call.
TEST_F(Calls, MethodsOfAClassNoLongerRegisteredAreRefused) {
    Value c = circle(2);
    velk::COSPackage::removeNamespace(id("t"));
    calls->clear();
    std::string const gone = "the class 't.Circle' of the object is no longer registered.";
    struct Case {
        char const* name;
        std::string method;
        std::vector<Value> args;
    };
    for (Case const& k : {Case{"a method of the class", "pick", {Value::number(1)}},
                          Case{"a static method found on the object's class", "count", {}},
                          Case{"a name the class has no method of", "nothing", {}},
                          Case{"inputs that no overload takes", "pick", {c, c, c}}}) {
        EXPECT_EQ(message([&] { host().callMethod(c, k.method, k.args); }),
                  "UnregisteredClass: The method '" + k.method + "': " + gone)
            << k.name;
        // Nothing to call: the count check refuses as the call does, before any argument.
        EXPECT_EQ(message([&] { host().checkMethodCount(c, k.method, k.args.size()); }),
                  message([&] { host().callMethod(c, k.method, k.args); }))
            << k.name;
        EXPECT_EQ(message([&] { host().methodSite(c, k.method).call(k.args); }),
                  message([&] { host().callMethod(c, k.method, k.args); }))
            << k.name;
    }
    EXPECT_TRUE(calls->empty());  // no method ran
    EXPECT_EQ(*static_cast<double*>(c.nativePointer("t.Circle")), 2);
}

// A name or a text that a refusal quotes reads as a char array of it shows:
// between single quotes, every character kept (a NUL too), and when it is
// long by its first 39 characters and its size.  Short names read as before.
TEST_F(Calls, NamesInRefusalsAreShownWholeOrByTheirHead) {
    Value c = circle();
    std::string const method(200000, 'm');
    std::string const cls = "t." + std::string(100000, 'C');
    std::string const package(100000, 'p');
    std::string const accents = [] {
        std::string s;
        for (int i = 0; i < 100; ++i) s += "\xC3\xA9";  // U+00E9, two UTF-8 bytes
        return s;
    }();
    auto head = [](std::string const& s, std::size_t units) {
        return "'" + s.substr(0, 39) + "... (1x" + std::to_string(units) + " char)";
    };
    using namespace std::string_literals;  // names holding a NUL
    // The whole message text: what() would stop at a NUL.
    auto fullMessage = [](auto&& call) -> std::string {
        try {
            call();
            return "";
        } catch (velk::EHostError const& e) {
            return e.GetBaseMsgID().key() + ": " + fl::i18n::ustring_to_utf8(e.GetUnicodeMessageTxt());
        }
    };
    struct Case {
        char const* what;
        std::function<void()> call;
        std::string expected;
    } const cases[] = {
        {"a long method name", [&] { host().callMethod(c, method, {}); },
         "UnknownMethod: The class 't.Circle' has no method " + head(method, method.size()) + "."},
        {"a long method name, counted before the arguments", [&] { host().checkMethodCount(c, method, 2); },
         "UnknownMethod: The class 't.Circle' has no method " + head(method, method.size()) + "."},
        {"a long method name on a value that is no object", [&] { host().callMethod(Value::number(1), method, {}); },
         "NotAnObject: The method " + head(method, method.size()) + ": the target is not an object (a 1x1 double)."},
        {"a long static method name", [&] { host().callStatic("t.Circle", method, {}); },
         "UnknownMethod: The class 't.Circle' has no static method " + head(method, method.size()) + "."},
        {"a long class name of a static method", [&] { host().callStatic(cls, "count", {}); },
         "UnknownClass: There is no class " + head(cls, cls.size()) + "."},
        {"a long class name to construct", [&] { host().construct(cls, {}); },
         "UnknownClass: There is no class " + head(cls, cls.size()) + "."},
        {"a long package name", [&] { host().callFunction(package, "pair", {}); },
         "UnknownPackage: There is no package " + head(package, package.size()) + "."},
        {"a long function name", [&] { host().callFunction("t", method, {}); },
         "UnknownFunction: The package 't' has no function " + head(method, method.size()) + "."},
        {"a long property name", [&] { host().getProperty(c, method); },
         "UnknownProperty: The class 't.Circle' has no property " + head(method, method.size()) + "."},
        {"a long property name on an empty object array", [&] { host().setProperty(Value::emptyObjects("t.Circle"), method, c); },
         "EmptyObject: The property " + head(method, method.size()) + ": the target object array is empty."},
        {"a long name to describe", [&] { host().describe(cls); },
         "UnknownName: There is no package, namespace or class " + head(cls, cls.size()) + "."},
        {"a long name of two-byte characters, cut between them", [&] { host().callMethod(c, accents, {}); },
         "UnknownMethod: The class 't.Circle' has no method '" + accents.substr(0, 38) + "... (1x100 char)."},
        {"a method name holding a NUL", [&] { host().callMethod(c, "pick\0x"s, {}); },
         "UnknownMethod: The class 't.Circle' has no method 'pick\0x'."s},
        {"a class name holding a NUL", [&] { host().construct("t.Circle\0"s, {}); },
         "UnknownClass: There is no class 't.Circle\0'."s},
        {"a package name holding a NUL", [&] { host().callFunction("t\0"s, "pair", {}); },
         "UnknownPackage: There is no package 't\0'."s},
        {"a name of 38 characters, whole", [&] { host().callMethod(c, std::string(38, 'n'), {}); },
         "UnknownMethod: The class 't.Circle' has no method '" + std::string(38, 'n') + "'."},
        {"a name of 39 characters, by its head", [&] { host().callMethod(c, std::string(39, 'n'), {}); },
         "UnknownMethod: The class 't.Circle' has no method '" + std::string(39, 'n') + "... (1x39 char)."},
        {"a short method name, as before", [&] { host().callMethod(c, "nothing", {}); },
         "UnknownMethod: The class 't.Circle' has no method 'nothing'."},
        {"a class without constructors, as before", [&] { host().construct("t.Other", {}); },
         "NoConstructor: The class 't.Other' has no constructor."},
        {"a private property, as before", [&] { host().getProperty(c, "secret"); },
         "NoGetAccess: The property 'secret' of t.Circle cannot be read (get access private)."},
    };
    for (Case const& k : cases) {
        std::string const text = fullMessage(k.call);
        EXPECT_EQ(text, k.expected) << k.what;
        EXPECT_LT(text.size(), 200u) << k.what;
    }
}

TEST_F(Calls, InvalidObjectsAreRefused) {
    Value c = circle();
    Value d = circle();
    delete static_cast<double*>(c.nativePointer("t.Circle"));  // detaching hands the native object back
    c.object()->setValid(false);
    calls->clear();
    EXPECT_EQ(refusal([&] { host().callMethod(c, "pick", {Value::number(1)}); }), "InvalidObject");
    EXPECT_EQ(refusal([&] { host().callMethod(d, "many", {c}); }), "InvalidObject");
    // Every element of the target counts, not only the first.
    Value both = Value::objects(1, 2, "t.Circle", {d.object(), c.object()});
    EXPECT_EQ(refusal([&] { host().callMethod(both, "self", {}); }), "InvalidObject");
    EXPECT_EQ(refusal([&] { host().getProperty(c, "radius"); }), "InvalidObject");
    EXPECT_TRUE(calls->empty());
}

TEST_F(Calls, AnEmptyObjectArrayReachesTheMethod) {
    // A checked member call on an empty object array dispatches on the array's
    // class and hands the array to the method, which reports its own error.
    calls->clear();
    EXPECT_EQ(refusal([&] { host().callMethod(Value::emptyObjects("t.Circle"), "self", {}); }), "");
    EXPECT_EQ(refusal([&] { host().callMethod(Value::emptyObjects("t.Circle"), "many", {Value::emptyObjects("t.Other")}); }), "");
    EXPECT_EQ(*calls, (std::vector<std::string>{"self: empty t.Circle", "many"}));
    calls->clear();
    // The array's class chooses the methods; input checks still apply.
    EXPECT_EQ(refusal([&] { host().callMethod(Value::emptyObjects("t.Shape"), "self", {}); }), "UnknownMethod");
    EXPECT_EQ(refusal([&] { host().callMethod(Value::emptyObjects("t.Circle"), "pick", {Value::emptyDouble()}); }), "WrongType");
    EXPECT_EQ(refusal([&] { host().callMethod(Value::emptyObjects("t.Nowhere"), "self", {}); }), "UnknownClass");
    // A property accessor is handed the object itself: there must be one.
    EXPECT_EQ(refusal([&] { host().getProperty(Value::emptyObjects("t.Circle"), "radius"); }), "EmptyObject");
    EXPECT_EQ(refusal([&] { host().setProperty(Value::emptyObjects("t.Circle"), "radius", Value::number(1)); }), "EmptyObject");
    EXPECT_TRUE(calls->empty());
}

TEST_F(Calls, ConcatenatedObjectsTakeTheirCommonClass) {
    Value c1 = circle(1), c2 = circle(2);
    Value shape(omCreateVELKScalar(velk::COSClass::getClass(id("t.Shape"))->createInstance()));
    Value other(omCreateVELKScalar(velk::COSClass::getClass(id("t.Other"))->createInstance()));
    struct Case {
        char const* what;
        std::vector<Value> items;
        char const* expected;  // the joined class, or the refusal key
    } const cases[] = {
        {"same class", {c1, c2}, "t.Circle"},
        {"a subclass and its superclass", {c1, shape}, "t.Shape"},
        {"unrelated classes", {c1, other}, "NoCommonClass"},
        {"unrelated, the first one alone", {other, c1, c2}, "NoCommonClass"},
        {"a number", {c1, Value::number(1)}, "NotAnObject"},
        {"an empty object array", {c1, Value::emptyObjects("t.Circle")}, "NotAnObject"},
    };
    std::size_t const arrays = host().counters().liveArrays;
    for (Case const& k : cases) {
        try {
            Value joined = Value::concatenateObjects(1, k.items.size(), k.items);
            EXPECT_EQ(joined.className(), k.expected) << k.what;
            ASSERT_EQ(joined.numberOfElements(), k.items.size()) << k.what;
            for (std::size_t i = 0; i < k.items.size(); ++i)
                EXPECT_EQ(joined.object(i).get(), k.items[i].object().get()) << k.what;
        } catch (velk::EHostError const& e) {
            EXPECT_EQ(e.GetBaseMsgID().key(), k.expected) << k.what;
        }
        EXPECT_EQ(host().counters().liveArrays, arrays) << k.what << ": nothing is left behind";
    }
    // Column order, m-by-n.
    Value grid = Value::concatenateObjects(2, 1, {c1, c2});
    EXPECT_EQ(velk_host::zx::dimensions(grid.get()), (std::vector<std::uint64_t>{2, 1}));
    EXPECT_EQ(refusal([&] { Value::concatenateObjects(2, 2, {c1, c2}); }), "BadValue");
}

TEST_F(Calls, NumbersAreConvertedToTheDeclaredType) {
    double const inf = std::numeric_limits<double>::infinity();
    struct Case {
        char const* type;
        Value input;
        std::optional<double> expected;  // nullopt: refused
        char const* className;
    } const cases[] = {
        {"double scalar", Value::number(0.1), 0.1, "double"},
        {"single scalar", Value::number(1.5), 1.5, "single"},
        {"int8 scalar", Value::number(300), 127, "int8"},
        {"int8 scalar", Value::number(-300), -128, "int8"},
        {"int8 scalar", Value::number(2.5), 3, "int8"},
        {"int8 scalar", Value::number(-2.5), -3, "int8"},
        {"uint8 scalar", Value::number(-5), 0, "uint8"},
        {"uint8 scalar", Value::of<std::int64_t>(1000), 255, "uint8"},
        {"int16 scalar", Value::number(std::nan("")), 0, "int16"},
        {"uint16 scalar", Value::number(65535), 65535, "uint16"},
        {"int32 scalar", Value::number(-inf), -2147483648.0, "int32"},
        {"uint32 scalar", Value::number(4294967295.0), 4294967295.0, "uint32"},
        {"int64 scalar", Value::logical(true), 1, "int64"},
        {"uint64 scalar", Value::number(-1), 0, "uint64"},
        {"logical scalar", Value::number(2), 1, "logical"},
        {"logical scalar", Value::number(std::nan("")), std::nullopt, ""},
        {"double scalar", Value::chars("1"), std::nullopt, ""},
    };
    for (Case const& k : cases) {
        std::string const label = std::string(k.type) + " from " + k.input.className();
        if (!k.expected) {
            EXPECT_EQ(refusal([&] { host().callFunction("t", std::string("echo ") + k.type, {k.input}); }), "WrongType") << label;
            continue;
        }
        Value out = host().callFunction("t", std::string("echo ") + k.type, {k.input}).outputs.at(0);
        EXPECT_EQ(out.className(), k.className) << label;
        EXPECT_EQ(out.toDouble(), *k.expected) << label;
    }
    // 64-bit integers pass exactly.
    std::int64_t const big = (std::int64_t{1} << 62) + 1;
    EXPECT_EQ(host().callFunction("t", "echo int64 scalar", {Value::of(big)}).outputs.at(0).toInt64(), big);
    std::uint64_t const top = std::numeric_limits<std::uint64_t>::max();
    EXPECT_EQ(host().callFunction("t", "echo uint64 scalar", {Value::of(top)}).outputs.at(0).toUInt64(), top);
}

// Integer-typed sources saturate at the declared type's limits, compared as
// integers: a negative value into an unsigned type gives 0, a value above a
// narrower or signed type's range gives its maximum, and nothing wraps.
TEST_F(Calls, IntegerSourcesSaturateIntoTheDeclaredType) {
    using I64 = std::numeric_limits<std::int64_t>;
    using U64 = std::numeric_limits<std::uint64_t>;
    struct Case {
        char const* type;
        Value input;
        bool isUnsigned;  // the declared type's: compare as uint64, else as int64
        std::int64_t expectedSigned;
        std::uint64_t expectedUnsigned;
    } const cases[] = {
        {"uint8 scalar", Value::of<std::int8_t>(-1), true, 0, 0},
        {"uint16 scalar", Value::of<std::int8_t>(-128), true, 0, 0},
        {"uint32 scalar", Value::of<std::int32_t>(-5), true, 0, 0},
        {"uint64 scalar", Value::of<std::int32_t>(-1), true, 0, 0},
        {"uint64 scalar", Value::of<std::int64_t>(-1), true, 0, 0},
        {"uint32 scalar", Value::of<std::int64_t>(I64::min()), true, 0, 0},
        {"uint8 scalar", Value::of<std::uint64_t>(300), true, 0, 255},
        {"uint32 scalar", Value::of<std::uint64_t>(std::uint64_t{1} << 32), true, 0, 4294967295u},
        {"uint16 scalar", Value::of<std::int32_t>(70000), true, 0, 65535},
        {"int64 scalar", Value::of<std::uint64_t>(U64::max()), false, I64::max(), 0},
        {"int32 scalar", Value::of<std::uint64_t>(std::uint64_t{1} << 32), false, 2147483647, 0},
        {"int8 scalar", Value::of<std::uint64_t>(U64::max()), false, 127, 0},
        {"int32 scalar", Value::of<std::int64_t>(I64::max()), false, 2147483647, 0},
        {"int16 scalar", Value::of<std::int64_t>(I64::min()), false, -32768, 0},
        {"int8 scalar", Value::of<std::uint8_t>(200), false, 127, 0},
        // In range: exact.
        {"int64 scalar", Value::of<std::int8_t>(-128), false, -128, 0},
        {"int64 scalar", Value::of<std::uint32_t>(4294967295u), false, 4294967295, 0},
        {"uint64 scalar", Value::of<std::uint64_t>(U64::max() - 1), true, 0, U64::max() - 1},
        {"int32 scalar", Value::of<std::int64_t>(-2147483648LL), false, -2147483648LL, 0},
    };
    for (Case const& k : cases) {
        std::string const label = std::string(k.type) + " from " + k.input.className();
        Value out = host().callFunction("t", std::string("echo ") + k.type, {k.input}).outputs.at(0);
        if (k.isUnsigned)
            EXPECT_EQ(out.toUInt64(), k.expectedUnsigned) << label;
        else
            EXPECT_EQ(out.toInt64(), k.expectedSigned) << label;
    }
}

TEST_F(Calls, RegisteredConversionsRunAndTheirResultIsReleased) {
    std::size_t const arrays = host().counters().liveArrays;
    {
        Value out = host().callFunction("t", "text", {Value::chars("hello")}).outputs.at(0);
        EXPECT_EQ(out.text(), "hello");
    }
    EXPECT_EQ(host().counters().liveArrays, arrays);
    calls->clear();
    // The conversion's own error reaches the caller unchanged.
    EXPECT_EQ(refusal([&] { host().callFunction("t", "text", {Value::number(1)}); }), "RequireString");
    EXPECT_TRUE(calls->empty());
}

TEST_F(Calls, OutputCountControl) {
    struct Case {
        int nOut;
        int reported;
        std::size_t outputs;
    } const cases[] = {{-1, -1, 0}, {0, 1, 1}, {1, 1, 1}, {2, 2, 2}};
    for (Case const& k : cases) {
        CallOptions options;
        options.nOut = k.nOut;
        velk_host::CallResult r = host().callFunction("t", "pair", {}, options);
        EXPECT_EQ(r.nOut, k.reported) << k.nOut;
        ASSERT_EQ(r.outputs.size(), k.outputs) << k.nOut;
        if (k.outputs > 0) {
            EXPECT_EQ(r.outputs[0].toDouble(), 1.5);
        }
        if (k.outputs > 1) {
            EXPECT_EQ(r.outputs[1].className(), "int16");
            EXPECT_EQ(r.outputs[1].toDouble(), -2);
        }
    }
    CallOptions three;
    three.nOut = 3;
    EXPECT_EQ(refusal([&] { host().callFunction("t", "pair", {}, three); }), "TooManyOutputs");
}

TEST_F(Calls, RawModeSkipsTheChecks) {
    CallOptions raw;
    raw.checked = false;
    calls->clear();
    host().callFunction("t", "raw", {Value::emptyObjects("t.Other")}, raw);
    EXPECT_EQ(*calls, std::vector<std::string>{"raw object"});
    EXPECT_EQ(refusal([&] { host().callFunction("t", "raw", {Value::emptyObjects("t.Other")}); }), "WrongType");
    // Too few inputs: the method still reads only slots it was given, the
    // missing one as a zero slot.
    EXPECT_EQ(host().callFunction("t", "echo int64 scalar", {}, raw).outputs.at(0).toInt64(), 0);
}

TEST_F(Calls, ConstructorGetsTheNewObjectAndAFailureReleasesIt) {
    std::size_t const instances = host().counters().liveInstances;
    {
        Value c = circle(2.5);
        EXPECT_EQ(c.className(), "t.Circle");
        EXPECT_EQ(*static_cast<double*>(c.nativePointer("t.Circle")), 2.5);
        EXPECT_EQ(*static_cast<double*>(c.nativePointer("t.Shape")), 2.5) << "inherited id answers the own pointer";
        EXPECT_EQ(host().counters().liveInstances, instances + 1);
    }
    EXPECT_EQ(host().counters().liveInstances, instances);
    std::size_t const released = log->released.size();
    EXPECT_THROW(host().construct("t.Circle", {Value::number(-1)}), std::runtime_error);
    EXPECT_EQ(log->released.size(), released + 1);
    EXPECT_EQ(host().counters().liveInstances, instances);
    EXPECT_EQ(refusal([&] { host().construct("t.Circle", {Value::chars("x")}); }), "WrongType");
    EXPECT_EQ(log->released.size(), released + 1) << "a refused call creates no instance";
    EXPECT_EQ(refusal([&] { host().construct("t.Shape", {}); }), "NoConstructor");
    EXPECT_EQ(refusal([&] { host().construct("t.Nowhere", {}); }), "UnknownClass");
}

TEST_F(Calls, PropertiesAreReleasedAfterEveryReadAndCopied) {
    Value c = circle(3);
    std::size_t const arrays = host().counters().liveArrays;
    log->events.clear();
    EXPECT_EQ(host().getProperty(c, "radius").toDouble(), 3);
    {
        Value label = host().getProperty(c, "label");
        EXPECT_EQ(label.text(), "round") << "the host keeps its own copy";
    }
    std::erase_if(log->events, [](std::string const& e) { return e.rfind("init ", 0) == 0; });
    EXPECT_EQ(log->events, (std::vector<std::string>{"get radius", "releaseValue radius", "get label", "releaseValue label"}));
    EXPECT_EQ(host().counters().liveArrays, arrays);
    host().setProperty(c, "radius", Value::of<std::int32_t>(4));
    EXPECT_EQ(host().getProperty(c, "radius").toDouble(), 4);
    EXPECT_EQ(refusal([&] { host().setProperty(c, "radius", Value::chars("x")); }), "WrongType");
    EXPECT_EQ(refusal([&] { host().getProperty(c, "secret"); }), "NoGetAccess");
    EXPECT_EQ(refusal([&] { host().setProperty(c, "secret", Value::number(1)); }), "NoSetAccess");
    EXPECT_EQ(refusal([&] { host().getProperty(c, "nothing"); }), "UnknownProperty");
}

TEST_F(Calls, TheHostsOwnTextConversion) {
    velk::COSTypeConversion* conv = velk::COSTypeRepository::getConversion(id("any"), id("unicodeString"));
    ASSERT_NE(conv, nullptr);
    auto convert = [&](Value const& v) -> std::optional<std::u16string> {
        try {
            COSValue r = conv->convert(COSValue::fromArray(v.get()));
            auto* text = r.as<std::u16string*>();
            std::u16string copy = *text;
            delete text;
            return copy;
        } catch (velk::EHostError const&) {
            return std::nullopt;
        }
    };
    EXPECT_EQ(convert(Value::chars("abc")), u"abc");
    EXPECT_EQ(convert(Value::chars("")), u"");
    EXPECT_EQ(convert(Value::string(u"\u00e9t\u00e9")), u"\u00e9t\u00e9");
    EXPECT_EQ(convert(Value(velk_host::zx::createStringArray(1, 1, {std::nullopt}))), std::nullopt);
    EXPECT_EQ(convert(Value(velk_host::zx::createStringArray(2, 1, {u"a", u"b"}))), std::nullopt);
    EXPECT_EQ(convert(Value::number(1)), std::nullopt);
    EXPECT_EQ(convert(Value()), std::nullopt);
}

}  // namespace
