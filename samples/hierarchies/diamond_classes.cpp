// The classes "Z" (abstract), "A", "B", "C" and "D" of the package
// "velk_factory", with D's hand-written static method "handwrapped".
#include "hierarchies/diamond.hpp"

#include "common/registrars.hpp"

#include <velk/factory/attributes.hpp>
#include <velk/factory/class_info.hpp>
#include <velk/factory/convert_numbers.hpp>
#include <velk/factory/convert_objects.hpp>
#include <velk/factory/convert_text.hpp>
#include <velk/factory/definition.hpp>
#include <velk/factory/method.hpp>

#include <velk/cos.hpp>
#include <velk/interned.hpp>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace {

using namespace velk::factory;

// Describes the diamond to the host with one class info per class, and adds a static method that
// makes an object by index. All five class infos work on the full::Wrappable part, from which each
// call finds the part its member function needs. Members are bound by pointer, and because whoAmI
// and pureVirtual are virtual, an entry bound on a base still runs the override of the object's
// real class. Registration adds every base before the classes that name it as superclass.
int getAdaptedPropertyInAbstractClass(Z const*) { return 5; }

// A method object written on VelkMethod itself: it makes a diamond object by
// index and hands it to the host under the object's most derived class,
// although its signature declares "velk_factory.A".  Output 0 is written
// whatever count the host asks for, and the count becomes at least 1.
class HandWrappedMethod : public VelkMethod {
public:
    HandWrappedMethod()
        : VelkMethod("handwrapped", MethodAttributes::Static(),
                     "make sure classes returned in hand wrapped code still give the most derived type") {
        // The signature only describes the call, one int32 scalar in and one object out; invoke
        // reads and writes the slots itself and has to keep to it.
        signature = velk::COSMethodSignature::createMethodSignature();
        signature->addNamedInput(velk::internal::makeInterned("int32 scalar"), velk::internal::makeInterned("index"));
        signature->addNamedOutput(velk::internal::makeInterned("velk_factory.A"),
                                  velk::internal::makeInterned("result"));
    }

    // The first parameter, the instance, is ignored because the method is static. For index 3 a C
    // is made, and its virtual getClassName reports "velk_factory.C", so the host gets that class
    // rather than the declared "velk_factory.A".
    void invoke(void*, int* nOut, velk::COSValue* out, int, velk::COSValue* in) override {
        // Holds the object until it is bound: if the conversion throws, it is deleted here instead
        // of leaking. Deleting through A* is sound because full::Wrappable has a virtual
        // destructor.
        std::unique_ptr<A> object(makeDiamondObject(in[0].as<std::int32_t>()));
        impl::Converter<A*>::toSlot(out[0], object.get());
        object.release();  // bound now; the native side keeps it
        *nOut = std::max(*nOut, 1);
    }
};

// Instances are handled as full::Wrappable, the one part shared by the whole diamond. The 0 leaves
// the objects with the native side, unlike the 1 used for the graph and tree nodes.
class ZWrapper : public HandleClassInfo<full::Wrappable, 0> {
public:
    ZWrapper() : HandleClassInfo<full::Wrappable, 0>("Z", "Whatever") {}
    void initializeClass(velk::COSClass* cls, velk::COSClient const*) override {
        // No constructor is defined, as Z has a pure virtual member and cannot be created.
        ClassDefinition const def(cls);
        defineMethod(def, "pureVirtual", &Z::pureVirtual);
        // The getter is the same virtual function as the method above, so reading the property on
        // an object of A to D gives that object itself, as its Z part. No setter is passed.
        defineProperty(def, "propertyInAbstractClass", &Z::pureVirtual);
        // A free function taking the object serves as getter here, so a property can be added
        // without touching Z.
        defineProperty(def, "adaptedPropertyInAbstractClass", &getAdaptedPropertyInAbstractClass);
    }
    bool isAbstract() const override { return true; }
};

class AWrapper : public HandleClassInfo<full::Wrappable, 0> {
public:
    AWrapper() : HandleClassInfo<full::Wrappable, 0>("A", "Whatever") {}
    void initializeClass(velk::COSClass* cls, velk::COSClient const*) override {
        ClassDefinition const def(cls);
        defineSuperclass(cls, "velk_factory.Z");
        defineConstructor(def, impl::new_operator<A>());
        defineMethod(def, "buzz", &A::buzz);
        defineMethod(def, "whoAmI", &A::whoAmI);
        // Bound again on A although Z has it already; both entries end in A::pureVirtual, the only
        // override.
        defineMethod(def, "pureVirtual", &A::pureVirtual);
        defineProperty(def, "abstractClassTypedProperty", &A::pureVirtual);
    }
};

class BWrapper : public HandleClassInfo<full::Wrappable, 0> {
public:
    BWrapper() : HandleClassInfo<full::Wrappable, 0>("B", "Whatever") {}
    void initializeClass(velk::COSClass* cls, velk::COSClient const*) override {
        defineSuperclass(cls, "velk_factory.A");
        ClassDefinition const def(cls);
        defineConstructor(def, impl::new_operator<B>());
        // The parameter type decides which letter is read: given the same D, barA reads "a" and
        // barB reads "b".
        defineMethod(def, "barA", &B::barA);
        defineMethod(def, "barB", &B::barB);
        defineMethod(def, "whoAmI", &B::whoAmI);
    }
};

class CWrapper : public HandleClassInfo<full::Wrappable, 0> {
public:
    CWrapper() : HandleClassInfo<full::Wrappable, 0>("C", "Whatever") {}
    // whoAmI is not bound here, unlike in B and D. The entry inherited from A still answers "C"
    // for a C object, since the call through &A::whoAmI is virtual.
    void initializeClass(velk::COSClass* cls, velk::COSClient const*) override {
        defineSuperclass(cls, "velk_factory.A");
        ClassDefinition const def(cls);
        defineConstructor(def, impl::new_operator<C>());
        defineMethod(def, "bazA", &C::bazA);
        defineMethod(def, "bazB", &C::bazB);
        defineMethod(def, "bazC", &C::bazC);
    }
};

class DWrapper : public HandleClassInfo<full::Wrappable, 0> {
public:
    DWrapper() : HandleClassInfo<full::Wrappable, 0>("D", "Whatever") {}
    void initializeClass(velk::COSClass* cls, velk::COSClient const*) override {
        // Both superclasses are named to mirror the native inheritance; A's members arrive through
        // either of them.
        defineSuperclass(cls, "velk_factory.B");
        defineSuperclass(cls, "velk_factory.C");
        ClassDefinition const def(cls);
        defineConstructor(def, impl::new_operator<D>());
        defineMethod(def, "fooA", &D::fooA);
        defineMethod(def, "fooB", &D::fooB);
        defineMethod(def, "fooC", &D::fooC);
        defineMethod(def, "fooD", &D::fooD);
        defineMethod(def, "whoAmI", &D::whoAmI);
        defineMethod(def, "wasHidden", &A::wasHidden);
        cls->addMethod(new HandWrappedMethod);
    }
};

}  // namespace

// The order follows the superclass names: Z before A, A before B and C, and those two before D. A
// class added to the hierarchy belongs after the ones it names.
void registerDiamondHierarchy(velk::COSPackage* package) {
    package->addClass(new ZWrapper, nullptr, packageLoadFlags);
    package->addClass(new AWrapper, nullptr, packageLoadFlags);
    package->addClass(new BWrapper, nullptr, packageLoadFlags);
    package->addClass(new CWrapper, nullptr, packageLoadFlags);
    package->addClass(new DWrapper, nullptr, packageLoadFlags);
}
