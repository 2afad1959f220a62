// The class "Ctor" of the package "velk_factory".
#include "signatures_ctor/ctor.hpp"

#include "common/constructor_rows.hpp"
#include "common/integers.hpp"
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
#include <ut/ut.hpp>

#include <cstdint>
#include <limits>

int getAdaptedValue(Ctor* ctor) {
    // The test must precede getValue(), which needs an object. The answer -1 is not unique to
    // null: a Ctor holding -1.5 also truncates to -1.
    if (!ctor) return -1;
    // Read once, so that the range test and the cast see the same number.
    double const v = ctor->getValue();
    // Every double strictly between these two truncates into the int range;
    // NaN fails both tests.
    if (v > -2147483649.0 && v < 2147483648.0) return static_cast<int>(v);
    // Reached by NaN, the infinities and values such as 3e9. Casting those to int would be
    // undefined behaviour, so they share the lowest int, which is also the honest result for
    // -2147483648.5.
    return std::numeric_limits<int>::min();
}

void customDisplay(Ctor* ctor) {
    if (!ctor) {
        utPrintf("%s", "0x0 Ctor");
        return;
    }
    utPrintf("Custom display of Ctor: (Value => %lf)", ctor->getValue());
}

// Only the first character counts: "Ctor" and "Cat" give true, "ctor" and an empty text give
// false. A null object gives false whatever the text.
bool isa(Ctor* ctor, std::string const& className) { return ctor && !className.empty() && className[0] == 'C'; }

std::string staticDisplay() { return "Ctor"; }

// The parsed int becomes a double before the division, so a factor "0" follows IEEE rules instead
// of being an integer division by zero. Factor "4" with amount 10 gives a Ctor of 2.5.
Ctor* makeCtorFromFactor(char const* factor, double amount) {
    double const n = saturatingAtoi(factor);
    return new Ctor(amount / n);
}

// Each amount is divided on its own and the quotients are added: "4", 10 and 2 give 2.5 + 0.5 = 3.
// Adding first would differ for huge inputs: 1e308 twice overflows as a sum, while the two
// quotients by 4 add up to 5e307.
Ctor* makeCtorFromFactor2(char const* factor, double amount, double second) {
    double const n = saturatingAtoi(factor);
    return new Ctor((amount / n) + (second / n));
}

// Bound through its full::Wrappable part.
VELK_FACTORY_BIND_CLASS(Ctor, "velk_factory.Ctor",
                        velk::factory::TypedDynamicCastCppManagedPolicy<velk::factory::full::Wrappable>);

namespace {

using namespace velk::factory;

// The host object owns its Ctor: the host's release deletes it.
class CtorMetaData : public HandleClassInfo<full::Wrappable, 1> {
public:
    CtorMetaData() : HandleClassInfo<full::Wrappable, 1>("Ctor", "a class for testing constructors") {}
    ~CtorMetaData() override = default;

    void initializeClass(velk::COSClass* cls, velk::COSClient const*) override {
        ClassDefinition const definition(cls);
        // The constructor without inputs needs its own definition, because the row below covers 1
        // to 10 doubles only.
        defineConstructor(definition, impl::new_operator<Ctor>(), "", MethodAttributes::Hidden());
        defineConstructorRow<Ctor, double, 1, 10>(definition);
        defineProperty(definition, "value", &Ctor::getValue);
        defineMethod(definition, "getValue", &Ctor::getValue);
        defineConstructor(definition, &makeCtorFromFactor, "factor,amount");
        defineConstructor(definition, &makeCtorFromFactor2, "factor,amount", MethodAttributes::Hidden());
        // forceMembership turns a free function into an instance method whose Ctor* parameter
        // receives the object. It is also what separates the two "disp" definitions below: the one
        // with it acts on an object, the one without it is static.
        defineMethod(definition, "getAdaptedValue", &getAdaptedValue, forceMembership);
        defineMethod(definition, "disp", &customDisplay, forceMembership);
        defineMethod(definition, "isa", &isa, forceMembership);
        defineMethod(definition, "disp", &staticDisplay);  // static: a free function without FORCE
    }
};

}  // namespace

void registerCtor(velk::COSPackage* package) { package->addClass(new CtorMetaData, nullptr, packageLoadFlags); }
