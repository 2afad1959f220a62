// The classes "BasicTypes" and "Person" of the package "velk_factory".
#include "values_strings_containers/basic_types_person.hpp"

#include "common/integers.hpp"
#include "common/registrars.hpp"

#include <velk/factory/binding.hpp>
#include <velk/factory/class_info.hpp>
#include <velk/factory/convert_arrays.hpp>
#include <velk/factory/convert_numbers.hpp>
#include <velk/factory/convert_objects.hpp>
#include <velk/factory/convert_text.hpp>
#include <velk/factory/definition.hpp>
#include <velk/factory/errors.hpp>
#include <velk/factory/method_impl.hpp>
#include <velk/factory/wrappable.hpp>

#include <velk/cos.hpp>
#include <zx/zx_array.hpp>

#include <cstdint>

// The value accumulates over calls: a new object starts at 500, so UseInt(3) answers 503 and a
// second UseInt(3) answers 506. wrappingAdd matters because plain signed overflow is undefined;
// here 2147483647 plus 1 becomes -2147483648.
std::int32_t BasicTypes::UseInt(std::int32_t x) {
    value = wrappingAdd(value, x);
    return value;
}

// Unlike UseInt this drops the old value: x = 7 leaves 8. The result refers to the member itself,
// so it follows later changes and is valid only as long as the object.
std::int32_t const& BasicTypes::UseIntConstRef(std::int32_t const& x) {
    value = wrappingAdd(x, 1);
    return value;
}

// Exactly one element is not enough: a scalar gives false, as does an empty array with its count
// of 0, while a 1-by-3 array gives true.
bool BasicTypes::hasMultipleElements(velk::factory::zxArrayProxy const& a) {
    return velk::factory::countArrayElements(a()) > 1;
}

velk::factory::zxArrayProxy BasicTypes::IReturnAny() {
    return velk::factory::zxArrayProxy(matrix::zxCreateString("I have returned a char"));
}

// Copying a Person of 5 gives one of 105. Declaring this constructor suppresses the implicit move
// constructor, so constructing from a temporary adds 100 as well. Assignment is defaulted and
// copies the value unchanged.
Person::Person(Person const& other) noexcept : value(wrappingAdd(other.value, 100)) {}

// With p another Person of 10, this object becomes 11 and p becomes 5; the copy that the host
// receives for the reference then holds 105.
Person& Person::UsePersonRef(Person& p) {
    value = wrappingAdd(p.value, 1);  // the object first: p may be the object itself
    // Works on p's current value: if p is this object and held 10, the line above made it 11 and
    // this one leaves 6.
    p.value = wrappingAdd(p.value, -5);
    return p;
}

Person* Person::UsePersonPtr(Person* p) {
    // An empty host value gives no Person: refuse it before anything changes.
    velk::factory::impl::validateSelfPointer(p);
    // With p at 10 this object becomes 10010 and p drops to 9. If both are the same object, it
    // ends at 10009.
    value = wrappingAdd(p->value, 10000);
    p->value = wrappingAdd(p->value, -1);
    return p;
}

// Answers this object, not the argument. It keeps 12345, while the copy made for the host holds
// 12445.
Person const& Person::UsePersonConstRef(Person const& /*p*/) {
    value = 12345;
    return *this;
}

// Plain classes, bound by their own address.
VELK_FACTORY_BIND_CLASS(BasicTypes, "velk_factory.BasicTypes", velk::factory::StaticCastPolicy);
VELK_FACTORY_BIND_CLASS(Person, "velk_factory.Person", velk::factory::StaticCastPolicy);

namespace {

using namespace velk::factory;

// Shared by both class infos below, so Person carries this text too.
constexpr char kDescription[] = "Tests the C++ built-in types, with all their flavors";

// Native code owns the objects: releasing a host instance only unbinds it.
class BasicTypesWrapper : public HandleClassInfo<full::Wrappable, 0> {
public:
    BasicTypesWrapper() : HandleClassInfo<full::Wrappable, 0>("BasicTypes", kDescription) {}
    ~BasicTypesWrapper() override = default;

    void initializeClass(velk::COSClass* cls, velk::COSClient const*) override {
        ClassDefinition const definition(cls);
        // Each construction by the host makes a new heap object whose value is 500; because native
        // code owns it, the host's release does not delete it.
        defineConstructor(definition, impl::new_operator<BasicTypes>());
        // The texts are parameter names (their blanks removed), not descriptions.
        defineMethod(definition, "UseInt", &BasicTypes::UseInt, "Uses an automatic variable");
        defineMethod(definition, "UseIntConstRef", &BasicTypes::UseIntConstRef, "Uses an const variable reference");
        defineMethod(definition, "hasMultipleElements", &BasicTypes::hasMultipleElements);
        defineMethod(definition, "IReturnAny", &BasicTypes::IReturnAny);
    }
};

class PersonWrapper : public HandleClassInfo<full::Wrappable, 0> {
public:
    PersonWrapper() : HandleClassInfo<full::Wrappable, 0>("Person", kDescription) {}
    ~PersonWrapper() override = default;

    void initializeClass(velk::COSClass* cls, velk::COSClient const*) override {
        ClassDefinition const definition(cls);
        defineConstructor(definition, impl::new_operator<Person>());
        // Here too the texts name parameters: the single input of this method becomes
        // "Usesareferencevariable".
        defineMethod(definition, "UsePersonRef", &Person::UsePersonRef, "Uses a reference variable");
        defineMethod(definition, "UsePersonPtr", &Person::UsePersonPtr, "Uses an pointer variable");
        defineMethod(definition, "UsePersonConstRef", &Person::UsePersonConstRef, "Uses an const variable reference");
    }
};

}  // namespace

void registerBasicTypesAndPerson(velk::COSPackage* package) {
    package->addClass(new BasicTypesWrapper, nullptr, velk::factory::packageLoadFlags);
    package->addClass(new PersonWrapper, nullptr, velk::factory::packageLoadFlags);
}
