// Classes in namespaces of their own below the package: C1 in
// "velk_factory.P1", C2 in "velk_factory.P1.P2" and C3 in "velk_factory.P3".
// Each answers "normal" with a prefix naming its namespace and class, passes
// an object of the next class of the ring C1 -> C2 -> C3 -> C1 through
// "cross", and answers its number from the static "staticCall".
//
// The namespaces are hand-written namespace infos, each added at the top level
// under its full dotted name; "velk_factory.P1.P2" is added only when the host
// fills "velk_factory.P1".  The objects are native-owned
// (HandleClassInfo<full::Wrappable, 0>): releasing a host instance only
// unbinds its object, and nothing deletes it.
#include "module_registrars.hpp"

#include <velk/factory/binding.hpp>
#include <velk/factory/class_info.hpp>
#include <velk/factory/convert_numbers.hpp>
#include <velk/factory/convert_objects.hpp>
#include <velk/factory/convert_text.hpp>
#include <velk/factory/definition.hpp>
#include <velk/factory/method_impl.hpp>
#include <velk/factory/wrappable.hpp>

#include <velk/cos.hpp>

#include <string>

class C1;
class C2;
class C3;

class C1 : public velk::factory::full::Wrappable {
public:
    std::string normal(std::string text) { return "p1 c1 " + text; }
    C2* cross(C2* other) { return other; }
    static int staticCall() { return 1; }
};

class C2 : public velk::factory::full::Wrappable {
public:
    std::string normal(std::string text) { return "p1 p2 c2 " + text; }
    C3* cross(C3* other) { return other; }
    static int staticCall() { return 2; }
};

class C3 : public velk::factory::full::Wrappable {
public:
    std::string normal(std::string text) { return "p3 c3 " + text; }
    C1* cross(C1* other) { return other; }
    static int staticCall() { return 3; }
};

// Bound through their full::Wrappable part, as the class infos declare them.
VELK_FACTORY_BIND_CLASS(C1, "velk_factory.P1.C1",
                        velk::factory::TypedDynamicCastCppManagedPolicy<velk::factory::full::Wrappable>);
VELK_FACTORY_BIND_CLASS(C2, "velk_factory.P1.P2.C2",
                        velk::factory::TypedDynamicCastCppManagedPolicy<velk::factory::full::Wrappable>);
VELK_FACTORY_BIND_CLASS(C3, "velk_factory.P3.C3",
                        velk::factory::TypedDynamicCastCppManagedPolicy<velk::factory::full::Wrappable>);

namespace {

using namespace velk::factory;

constexpr char const* kDescription = "Dealing with namespaces";

// The class info of C: a constructor and the three members, after the string
// data types.
template <class C>
class NamespaceClassWrapper : public HandleClassInfo<full::Wrappable, 0> {
public:
    explicit NamespaceClassWrapper(char const* name) : HandleClassInfo<full::Wrappable, 0>(name, kDescription) {}
    ~NamespaceClassWrapper() override = default;

    void initializeClass(velk::COSClass* cls, velk::COSClient const*) override {
        ClassDefinition definition(cls);  // registers the string data types first
        defineConstructor(definition, impl::new_operator<C>(), "", MethodAttributes());
        defineMethod(definition, "normal", &C::normal, MethodAttributes());
        defineMethod(definition, "cross", &C::cross, MethodAttributes());
        defineMethod(definition, "staticCall", &C::staticCall, MethodAttributes());  // STATIC: no FORCE
    }
};

class C1Wrapper : public NamespaceClassWrapper<C1> {
public:
    C1Wrapper() : NamespaceClassWrapper<C1>("C1") {}
};
class C2Wrapper : public NamespaceClassWrapper<C2> {
public:
    C2Wrapper() : NamespaceClassWrapper<C2>("C2") {}
};
class C3Wrapper : public NamespaceClassWrapper<C3> {
public:
    C3Wrapper() : NamespaceClassWrapper<C3>("C3") {}
};

class P2NamespaceWrapper : public velk::COSNamespaceInfo {
public:
    ~P2NamespaceWrapper() override = default;
    char const* getName() const override { return "velk_factory.P1.P2"; }
    void initializeNamespace(velk::COSPackage* package) override {
        package->addClass(new C2Wrapper, nullptr, velk::factory::packageLoadFlags);
    }
};

class P1NamespaceWrapper : public velk::COSNamespaceInfo {
public:
    ~P1NamespaceWrapper() override = default;
    char const* getName() const override { return "velk_factory.P1"; }
    void initializeNamespace(velk::COSPackage* package) override {
        package->addClass(new C1Wrapper, nullptr, velk::factory::packageLoadFlags);
        // At the top level under its full name, not as an inner namespace.
        velk::COSPackage::addNamespace(new P2NamespaceWrapper);
    }
};

class P3NamespaceWrapper : public velk::COSNamespaceInfo {
public:
    ~P3NamespaceWrapper() override = default;
    char const* getName() const override { return "velk_factory.P3"; }
    void initializeNamespace(velk::COSPackage* package) override {
        package->addClass(new C3Wrapper, nullptr, velk::factory::packageLoadFlags);
    }
};

}  // namespace

// The package is not used: both namespaces go to the top level.
void registerP1AndP3Namespaces(velk::COSPackage* /*package*/) {
    velk::COSPackage::addNamespace(new P1NamespaceWrapper);
    velk::COSPackage::addNamespace(new P3NamespaceWrapper);
}
