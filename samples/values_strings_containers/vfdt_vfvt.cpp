// The classes "VFDT" and "VFVT" of the package "velk_factory".
#include "values_strings_containers/vfdt_vfvt.hpp"

#include "common/registrars.hpp"

#include <velk/factory/binding.hpp>
#include <velk/factory/class_info.hpp>
#include <velk/factory/convert_numbers.hpp>
#include <velk/factory/convert_objects.hpp>
#include <velk/factory/convert_text.hpp>
#include <velk/factory/definition.hpp>
#include <velk/factory/method_impl.hpp>
#include <velk/factory/property.hpp>

#include <velk/cos.hpp>

// Sets just these three members; the others start with whatever their declarations in the class
// give them.
VFDT::VFDT(double x, char* str, int num) : x_(x), str_(str), num_(num) {}

// VFDT is bound by its address; VFVT is a value class whose constructor
// stores no registry entry.
VELK_FACTORY_BIND_CLASS(VFDT, "velk_factory.VFDT", velk::factory::StaticCastPolicy);
// The two classes differ in where the native object lives: a VFDT is a separate heap object
// reached through its address, while a VFVT sits inside the host instance and ends with it.
VELK_FACTORY_BIND_VALUE_CLASS_UNSTORED(VFVT, "velk_factory.VFVT");

namespace {

using namespace velk::factory;

// Shared by both class infos, so the host shows the same description for VFDT and VFVT.
constexpr char kDescription[] = "Helper test class A";

// Native code owns VFDT objects: releasing a host instance only unbinds it.
class VFDTCI : public HandleClassInfo<VFDT, 0> {
public:
    VFDTCI() : HandleClassInfo<VFDT, 0>("VFDT", kDescription) {}
    ~VFDTCI() override = default;

    void initializeClass(velk::COSClass* cls, velk::COSClient const*) override {
        ClassDefinition const definition(cls);
        // The types after the class name select the constructor and fix the order of the host's
        // inputs: 1.5, "a" and 3 arrive as x, str and num. They have to match a constructor of
        // VFDT, or the file does not compile.
        defineConstructor(definition, impl::new_operator<VFDT, double, char*, int>());
        // Every property here has a getter and a setter, so the host can both read and assign it.
        // The string is the name the host uses, and it is independent of the C++ names: "v8" goes
        // with getV8 and setV8.
        defineProperty(definition, "X", &VFDT::getX, &VFDT::setX);
        defineProperty(definition, "Str", &VFDT::getStr, &VFDT::setStr);
        defineProperty(definition, "Num", &VFDT::getNum, &VFDT::setNum);
        defineProperty(definition, "v8", &VFDT::getV8, &VFDT::setV8);
        defineProperty(definition, "v16", &VFDT::getV16, &VFDT::setV16);
        defineProperty(definition, "v32", &VFDT::getV32, &VFDT::setV32);
        defineProperty(definition, "v64", &VFDT::getV64, &VFDT::setV64);
        defineProperty(definition, "uv8", &VFDT::getUV8, &VFDT::setUV8);
        defineProperty(definition, "uv16", &VFDT::getUV16, &VFDT::setUV16);
        defineProperty(definition, "uv32", &VFDT::getUV32, &VFDT::setUV32);
        defineProperty(definition, "uv64", &VFDT::getUV64, &VFDT::setUV64);
        defineProperty(definition, "Str2", &VFDT::getStr2, &VFDT::setStr2);
        defineProperty(definition, "vfvt", &VFDT::getVfvt, &VFDT::setVfvt);
    }
};

// The host instance's storage holds the VFVT and owns it.
class VFVTCI : public NonHandleClassInfo<VFVT, VFVT> {
public:
    // The base takes no ownership number, unlike that of VFDTCI: a value held in the instance's
    // own storage leaves no separate object whose deletion would need deciding.
    VFVTCI() : NonHandleClassInfo<VFVT, VFVT>("VFVT", kDescription) {}
    ~VFVTCI() override = default;

    void initializeClass(velk::COSClass* cls, velk::COSClient const*) override {
        ClassDefinition const definition(cls);
        // Listing no input types selects the default constructor, so the host makes a VFVT without
        // inputs and fills it through the two properties below.
        defineConstructor(definition, impl::new_operator<VFVT>());
        defineProperty(definition, "x", &VFVT::getX, &VFVT::setX);
        defineProperty(definition, "vector", &VFVT::getVector, &VFVT::setVector);
    }
};

}  // namespace

// Adds both classes in one call, VFDT first. Each call makes new class infos, so a second call on
// the same package would add the same two names again.
void registerVFDTAndVFVT(velk::COSPackage* package) {
    package->addClass(new VFDTCI, nullptr, velk::factory::packageLoadFlags);
    package->addClass(new VFVTCI, nullptr, velk::factory::packageLoadFlags);
}
