// The classes "Sauce" (abstract), "Pasta", "Alfredo" and "Marinara" of the
// package "velk_factory".
#include "hierarchies/sauce.hpp"

#include "common/registrars.hpp"

#include <velk/factory/class_info.hpp>
#include <velk/factory/convert_objects.hpp>
#include <velk/factory/convert_text.hpp>
#include <velk/factory/definition.hpp>
#include <velk/factory/errors.hpp>

#include <velk/cos.hpp>

// Every class reports the class id it is bound under (sauce.hpp).
using velk::factory::BindingTraits;

std::string Sauce::whoAmI() { return {}; }
char const* Sauce::getClassName() { return BindingTraits<Sauce>::classIdText(); }

Sauce* Pasta::pureVirtual() { return this; }
std::string Pasta::whoAmI() { return "Pasta"; }
char const* Pasta::getClassName() { return BindingTraits<Pasta>::classIdText(); }

std::string Alfredo::whoAmI() { return "Alfredo"; }
char const* Alfredo::getClassName() { return BindingTraits<Alfredo>::classIdText(); }

std::vector<Sauce*> Alfredo::createSauceArray() {
    std::vector<Sauce*> sauces;
    sauces.push_back(new Pasta);
    sauces.push_back(new Alfredo);
    sauces.push_back(new Marinara);
    return sauces;
}

std::string Alfredo::getArrayTypes(std::vector<Sauce*> const& sauces) {
    std::string text = "Array Types are ";
    for (Sauce* sauce : sauces) {
        velk::factory::impl::validateSelfPointer(sauce);  // an element without a sauce behind it
        text += ": ";
        text += sauce->whoAmI();
    }
    return text;
}

std::string Marinara::whoAmI() { return "Marinara"; }
char const* Marinara::getClassName() { return BindingTraits<Marinara>::classIdText(); }

namespace {

using namespace velk::factory;

class COSSauce : public HandleClassInfo<Sauce, 0> {
public:
    COSSauce() : HandleClassInfo<Sauce, 0>("Sauce", "Sauce Wrapper") {}
    void initializeClass(velk::COSClass* cls, velk::COSClient const*) override {
        defineSuperclass(cls, "vopsal.mixin.Heterogeneous");
        ClassDefinition const def(cls);
        defineMethod(def, "pureVirtual", &Sauce::pureVirtual);
        defineProperty(def, "propertyInAbstractClass", &Sauce::pureVirtual);
    }
    bool isAbstract() const override { return true; }
};

class COSPasta : public HandleClassInfo<Sauce, 0> {
public:
    COSPasta() : HandleClassInfo<Sauce, 0>("Pasta", "Pasta Wrapper") {}
    void initializeClass(velk::COSClass* cls, velk::COSClient const*) override {
        defineSuperclass(cls, "velk_factory.Sauce");
        ClassDefinition const def(cls);
        defineConstructor(def, impl::new_operator<Pasta>());
        defineMethod(def, "whoAmI", &Pasta::whoAmI);
        defineMethod(def, "pureVirtual", &Pasta::pureVirtual);
    }
};

class COSAlfredo : public HandleClassInfo<Sauce, 0> {
public:
    COSAlfredo() : HandleClassInfo<Sauce, 0>("Alfredo", "Alfredo Wrapper") {}
    void initializeClass(velk::COSClass* cls, velk::COSClient const*) override {
        defineSuperclass(cls, "velk_factory.Pasta");
        ClassDefinition const def(cls);
        defineConstructor(def, impl::new_operator<Alfredo>());
        defineMethod(def, "whoAmI", &Alfredo::whoAmI);
        defineMethod(def, "createSauceArray", &Alfredo::createSauceArray);
        defineMethod(def, "getArrayTypes", &Alfredo::getArrayTypes);
    }
};

class COSMarinara : public HandleClassInfo<Sauce, 0> {
public:
    COSMarinara() : HandleClassInfo<Sauce, 0>("Marinara", "Marinara Wrapper") {}
    void initializeClass(velk::COSClass* cls, velk::COSClient const*) override {
        defineSuperclass(cls, "velk_factory.Pasta");
        ClassDefinition const def(cls);
        defineConstructor(def, impl::new_operator<Marinara>());
        defineMethod(def, "whoAmI", &Marinara::whoAmI);
    }
};

}  // namespace

void registerSauceHierarchy(velk::COSPackage* package) {
    package->addClass(new COSSauce, nullptr, packageLoadFlags);
    package->addClass(new COSPasta, nullptr, packageLoadFlags);
    package->addClass(new COSAlfredo, nullptr, packageLoadFlags);
    package->addClass(new COSMarinara, nullptr, packageLoadFlags);
}
