// The definition helpers that act on the host class directly, and the
// checks a class's members and superclasses meet when it is initialized.
#include "binding_fixture.hpp"

#include <velk/factory/convert_numbers.hpp>
#include <velk/factory/convert_objects.hpp>
#include <velk/factory/definition.hpp>
#include <velk/factory/errors.hpp>

#include <velk/cos.hpp>
#include <velk/interned.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A host class that records the superclasses declared to it.
class RecordingClass : public velk::COSClass {
public:
    struct Superclass {
        std::string id;
        bool a, b, c;
        friend bool operator==(Superclass const&, Superclass const&) = default;
    };
    std::vector<Superclass> superclasses;

    char const* getName() const override { return "Recording"; }
    velk::COSInterfacePtr createInstance() override { return {}; }
    void initializeInstance(velk::COSInterfacePtr) override {}
    velk::COSInternedId getClassID() const override { return velk::internal::makeInterned("test.Recording"); }
    void addSuperclass(velk::COSInternedId const& name, bool a, bool b, bool c) override {
        superclasses.push_back({name.str(), a, b, c});
    }
    void addProperty(velk::COSPropInfo*) override {}
    void addMethod(velk::COSMethodInfo*) override {}
    velk::COSClassInfo* getClassInfo() const override { return nullptr; }
};

TEST(DefineSuperclass, DeclaresEachSuperclassInOrderWithTheModulesFlags) {
    RecordingClass cls;
    velk::factory::defineSuperclass(&cls, "velk_factory.B");
    velk::factory::defineSuperclass(&cls, "velk_factory.C");
    std::vector<RecordingClass::Superclass> const expected = {{"velk_factory.B", true, false, true},
                                                             {"velk_factory.C", true, false, true}};
    EXPECT_EQ(cls.superclasses, expected);
}

}  // namespace

namespace defcheck {
// Bound under an id that names no class (its classes are "F9Dial...").
struct Dial {
    int get() const { return value; }
    int value = 42;
};
// A non-polymorphic base, under a polymorphic class, after another base, and
// alone at the start of a class.
struct Plain {
    int get() const { return value; }
    int value = 42;
};
struct Dynamic : Plain {
    virtual ~Dynamic() = default;
};
struct Other {
    int other = 1;
};
struct Second : Other, Plain {};
struct Single : Plain {
    int more = 0;
};
// Two polymorphic bases: the second read with StaticCastPolicy, after
// another and first, and the same read through a dynamic-cast policy.
struct Pad {
    virtual ~Pad() = default;
    int pad = 1;
};
struct Polymorphic {
    virtual ~Polymorphic() = default;
    int get() const { return value; }
    int value = 42;
};
struct PolymorphicSecond : Pad, Polymorphic {};
struct PolymorphicFirst : Polymorphic, Pad {};
struct DynamicRead {
    virtual ~DynamicRead() = default;
    int get() const { return value; }
    int value = 42;
};
struct DynamicReadSecond : Pad, DynamicRead {};
// A hierarchy whose class info names its root.
struct Root {
    virtual ~Root() = default;
    int get() const { return 7; }
};
struct Leaf : Root {};
}  // namespace defcheck

VELK_FACTORY_BIND_CLASS(defcheck::Dial, "Dial", velk::factory::StaticCastPolicy);
VELK_FACTORY_BIND_CLASS(defcheck::Plain, "F9Plain", velk::factory::StaticCastPolicy);
VELK_FACTORY_BIND_CLASS(defcheck::Dynamic, "F9Dynamic", velk::factory::StaticCastPolicy);
VELK_FACTORY_BIND_CLASS(defcheck::Second, "F9Second", velk::factory::StaticCastPolicy);
VELK_FACTORY_BIND_CLASS(defcheck::Single, "F9Single", velk::factory::StaticCastPolicy);
VELK_FACTORY_BIND_CLASS(defcheck::Polymorphic, "F9Polymorphic", velk::factory::StaticCastPolicy);
VELK_FACTORY_BIND_CLASS(defcheck::DynamicRead, "F9DynamicRead",
                        velk::factory::TypedDynamicCastCppManagedPolicy<defcheck::DynamicRead>);
VELK_FACTORY_BIND_CLASS(defcheck::Root, "F9Root", velk::factory::TypedDynamicCastCppManagedPolicy<defcheck::Root>);
VELK_FACTORY_BIND_CLASS(defcheck::Leaf, "F9Leaf", velk::factory::TypedDynamicCastCppManagedPolicy<defcheck::Root>);

namespace defcheck {
namespace {

namespace vf = velk::factory;
using binding_test::id;

// A class info whose initializeClass runs define.
template <class T>
class DefinedBy : public vf::HandleClassInfo<T, 1> {
public:
    using Define = void (*)(velk::COSClass* cls);
    DefinedBy(char const* name, Define define) : vf::HandleClassInfo<T, 1>(name, ""), define_(define) {}
    void initializeClass(velk::COSClass* cls, velk::COSClient const*) override { define_(cls); }

private:
    Define define_;
};

// The class info of a case, for the class id it is registered under.
using MakeInfo = std::function<velk::COSClassInfo*(char const* classId)>;
template <class T>
MakeInfo definedBy(typename DefinedBy<T>::Define define) {
    return [define](char const* classId) { return new DefinedBy<T>(classId, define); };
}

struct Case {
    char const* name;
    char const* classId;
    MakeInfo info;
    std::string refusal;  // the framework's message when the class is initialized ("" for none)
};

class MemberCheckTest : public binding_test::VvmTest {
protected:
    void SetUp() override {
        VvmTest::SetUp();
        hostClass<binding_test::EmptyClassInfo<vf::HandleClassInfo<Plain, 1>>>("F9Plain");
        hostClass<binding_test::EmptyClassInfo<vf::HandleClassInfo<Root, 0>>>("F9Root");
    }

    // Registers each case's class and initializes it.
    static void expectCases(std::vector<Case> const& cases) {
        for (Case const& c : cases) {
            SCOPED_TRACE(c.name);
            velk::COSClass::addClass(c.info(c.classId));
            std::string message;
            try {
                velk::COSClass::getClass(id(c.classId))->createInstance();
            } catch (vf::Exception const& e) {
                message = e.message();
            }
            EXPECT_EQ(message, c.refusal);
        }
    }
};

std::string boundIdRefusal(std::string const& classId, char const* member) {
    return "The class '" + classId + "' has a member '" + member +
           "' of objects bound as 'Dial': the binding macro must name the id the class is registered under, '" +
           classId + "'.";
}

// A member whose object or result is of the class info's type, bound under
// an id that names no class, refuses the class: its objects could never
// reach the host or come back.  A type bound under a class that exists (the
// root of a hierarchy that a subclass's members read) passes.
TEST_F(MemberCheckTest, AMemberOfObjectsBoundUnderAnIdThatNamesNoClassRefusesTheClass) {
    expectCases({
        {"a static factory", "F9DialMake", definedBy<Dial>([](velk::COSClass* cls) {
             vf::defineMethod(vf::ClassDefinition(cls), "make", +[] { return new Dial; });
         }), boundIdRefusal("F9DialMake", "make")},
        {"a member function", "F9DialGet", definedBy<Dial>([](velk::COSClass* cls) {
             vf::defineMethod(vf::ClassDefinition(cls), "get", &Dial::get);
         }), boundIdRefusal("F9DialGet", "get")},
        {"a free function forced onto the object", "F9DialPeek", definedBy<Dial>([](velk::COSClass* cls) {
             vf::defineMethod(vf::ClassDefinition(cls), "peek", +[](Dial const& d) { return d.value; },
                              vf::forceMembership);
         }), boundIdRefusal("F9DialPeek", "peek")},
        {"a property", "F9DialValue", definedBy<Dial>([](velk::COSClass* cls) {
             vf::defineProperty(vf::ClassDefinition(cls), "value", &Dial::get);
         }), boundIdRefusal("F9DialValue", "value")},
        {"the root of a hierarchy, bound under its own class", "F9Leaf", definedBy<Root>([](velk::COSClass* cls) {
             vf::defineSuperclass(cls, "F9Root");
             vf::defineMethod(vf::ClassDefinition(cls), "get", &Root::get);
         }), ""},
    });
}

std::string staticCastRefusal(char const* classId, std::string const& what) {
    return std::string("The class '") + classId + "' " + what +
           ", but that part of its native objects is not at their address: bind the hierarchy with "
           "TypedDynamicCastCppManagedPolicy<Root>, Root its common polymorphic base.";
}
std::string memberReads(char const* member) {
    return std::string("has a member '") + member + "' that reads its objects as 'F9Plain' with StaticCastPolicy";
}
std::string superclassReads(char const* superclass = "F9Plain") {
    return std::string("declares the superclass '") + superclass +
           "', whose members read its objects with StaticCastPolicy";
}

// A base read with StaticCastPolicy at the native pointer as it stands must
// be at the address of the class's native objects: a member reading it, or a
// superclass whose native type can only be read so, refuses the class when it
// is not.
TEST_F(MemberCheckTest, ABaseReadWithStaticCastPolicyOffTheObjectsAddressRefusesTheClass) {
    expectCases({
        {"a member of a non-polymorphic base under a polymorphic class", "F9Dynamic", definedBy<Dynamic>([](velk::COSClass* cls) {
             vf::defineMethod(vf::ClassDefinition(cls), "get", &Plain::get);
         }), staticCastRefusal("F9Dynamic", memberReads("get"))},
        {"a member of a base after another base", "F9Second", definedBy<Second>([](velk::COSClass* cls) {
             vf::defineProperty(vf::ClassDefinition(cls), "value", &Plain::get);
         }), staticCastRefusal("F9Second", memberReads("value"))},
        {"a superclass of a non-polymorphic base under a polymorphic class", "F9DynamicSub", definedBy<Dynamic>([](velk::COSClass* cls) {
             vf::defineSuperclass(cls, "F9Plain");
         }), staticCastRefusal("F9DynamicSub", superclassReads())},
        {"a superclass of a base after another base", "F9SecondSub", definedBy<Second>([](velk::COSClass* cls) {
             vf::defineSuperclass(cls, "F9Plain");
         }), staticCastRefusal("F9SecondSub", superclassReads())},
        {"a member and a superclass of a base at the object's address", "F9Single", definedBy<Single>([](velk::COSClass* cls) {
             vf::defineSuperclass(cls, "F9Plain");
             vf::defineMethod(vf::ClassDefinition(cls), "get", &Plain::get);
         }), ""},
    });
}

// A polymorphic superclass is refused by what its members read: its class
// remembers that they read its objects with StaticCastPolicy (the superclass
// is initialized when it is declared), and then its part of the native
// objects must be at their address.  Read through a dynamic-cast policy, it
// may be anywhere in them.
TEST_F(MemberCheckTest, APolymorphicSuperclassWhoseMembersReadItWithStaticCastPolicyMustBeAtTheObjectsAddress) {
    velk::COSClass::addClass(new DefinedBy<Polymorphic>("F9Polymorphic", [](velk::COSClass* cls) {
        vf::defineMethod(vf::ClassDefinition(cls), "get", &Polymorphic::get);
    }));
    velk::COSClass::addClass(new DefinedBy<DynamicRead>("F9DynamicRead", [](velk::COSClass* cls) {
        vf::defineProperty(vf::ClassDefinition(cls), "value", &DynamicRead::get);
    }));
    expectCases({
        {"read with StaticCastPolicy, after another polymorphic base", "F9PolymorphicSecond",
         definedBy<PolymorphicSecond>([](velk::COSClass* cls) { vf::defineSuperclass(cls, "F9Polymorphic"); }),
         staticCastRefusal("F9PolymorphicSecond", superclassReads("F9Polymorphic"))},
        {"read with StaticCastPolicy, first", "F9PolymorphicFirst",
         definedBy<PolymorphicFirst>([](velk::COSClass* cls) { vf::defineSuperclass(cls, "F9Polymorphic"); }), ""},
        {"read through a dynamic-cast policy, after another polymorphic base", "F9DynamicReadSecond",
         definedBy<DynamicReadSecond>([](velk::COSClass* cls) { vf::defineSuperclass(cls, "F9DynamicRead"); }), ""},
    });
}

}  // namespace
}  // namespace defcheck
