// The classes "VFDT" and "VFVT" of the package "velk_factory".
#include "vfdt_vfvt.hpp"

#include "registrars.hpp"

#include <velk/factory/binding.hpp>
#include <velk/factory/class_info.hpp>
#include <velk/factory/convert_numbers.hpp>
#include <velk/factory/convert_objects.hpp>
#include <velk/factory/convert_text.hpp>
#include <velk/factory/method_impl.hpp>
#include <velk/factory/property.hpp>

#include <velk/cos.hpp>

VFDT::VFDT(double x, char* str, int num) : x_(x), str_(str), num_(num) {}

// VFDT is bound by its address; VFVT is a value class whose constructor
// stores no registry entry.
VELK_FACTORY_BIND_CLASS(VFDT, "velk_factory.VFDT", velk::factory::StaticCastPolicy);
VELK_FACTORY_BIND_VALUE_CLASS_UNSTORED(VFVT, "velk_factory.VFVT");

namespace {

using namespace velk::factory;

constexpr char kDescription[] = "Helper test class A";

// Native code owns VFDT objects: releasing a host instance only unbinds it.
class VFDTCI : public HandleClassInfo<VFDT, 0> {
public:
    VFDTCI() : HandleClassInfo<VFDT, 0>("VFDT", kDescription) {}
    ~VFDTCI() override = default;

    void initializeClass(velk::COSClass* cls, velk::COSClient const*) override {
        ClassDefinition const definition(cls);
        defineConstructor(definition, impl::new_operator<VFDT, double, char*, int>());
        defineProperty(cls, "X", &VFDT::getX, &VFDT::setX);
        defineProperty(cls, "Str", &VFDT::getStr, &VFDT::setStr);
        defineProperty(cls, "Num", &VFDT::getNum, &VFDT::setNum);
        defineProperty(cls, "v8", &VFDT::getV8, &VFDT::setV8);
        defineProperty(cls, "v16", &VFDT::getV16, &VFDT::setV16);
        defineProperty(cls, "v32", &VFDT::getV32, &VFDT::setV32);
        defineProperty(cls, "v64", &VFDT::getV64, &VFDT::setV64);
        defineProperty(cls, "uv8", &VFDT::getUV8, &VFDT::setUV8);
        defineProperty(cls, "uv16", &VFDT::getUV16, &VFDT::setUV16);
        defineProperty(cls, "uv32", &VFDT::getUV32, &VFDT::setUV32);
        defineProperty(cls, "uv64", &VFDT::getUV64, &VFDT::setUV64);
        defineProperty(cls, "Str2", &VFDT::getStr2, &VFDT::setStr2);
        defineProperty(cls, "vfvt", &VFDT::getVfvt, &VFDT::setVfvt);
    }
};

// The host instance's storage holds the VFVT and owns it.
class VFVTCI : public NonHandleClassInfo<VFVT, VFVT> {
public:
    VFVTCI() : NonHandleClassInfo<VFVT, VFVT>("VFVT", kDescription) {}
    ~VFVTCI() override = default;

    void initializeClass(velk::COSClass* cls, velk::COSClient const*) override {
        ClassDefinition const definition(cls);
        defineConstructor(definition, impl::new_operator<VFVT>());
        defineProperty(cls, "x", &VFVT::getX, &VFVT::setX);
        defineProperty(cls, "vector", &VFVT::getVector, &VFVT::setVector);
    }
};

}  // namespace

void registerVFDTAndVFVT(velk::COSPackage* package) {
    package->addClass(new VFDTCI, nullptr, 2);
    package->addClass(new VFVTCI, nullptr, 2);
}
