// The class "Signatures2" of the package "velk_factory".
#include "signatures_ctor/signatures2.hpp"

#include "common/registrars.hpp"

#include <velk/factory/binding.hpp>
#include <velk/factory/class_info.hpp>
#include <velk/factory/convert_numbers.hpp>
#include <velk/factory/convert_objects.hpp>
#include <velk/factory/definition.hpp>
#include <velk/factory/method_impl.hpp>

#include <velk/cos.hpp>

#include <functional>

// Bound through its full::Wrappable part.
VELK_FACTORY_BIND_CLASS(Signatures2, "velk_factory.Signatures2",
                        velk::factory::TypedDynamicCastCppManagedPolicy<velk::factory::full::Wrappable>);

namespace {

using namespace velk::factory;

// The host object owns its Signatures2: the host's release deletes it.
class Signatures2MetaData : public HandleClassInfo<full::Wrappable, 1> {
public:
    Signatures2MetaData() : HandleClassInfo<full::Wrappable, 1>("Signatures2", "a class for testing constructors") {}
    ~Signatures2MetaData() override = default;

    void initializeClass(velk::COSClass* cls, velk::COSClient const*) override {
        ClassDefinition const definition(cls);
        // With no input types listed, this binds the default constructor. The class has no data
        // members of its own, so the methods below answer the same constants for any object.
        defineConstructor(definition, impl::new_operator<Signatures2>());
        // Since C++17 noexcept is part of a member function's type, so this pointer has a
        // different type from that of a plain double() member, and defineMethod has to accept it
        // too.
        defineMethod(definition, "noexceptMethod", &Signatures2::noexceptMethod);
        defineMethod(definition, "longMethod", &Signatures2::longMethod);
        defineMethod(definition, "multiReturn", &Signatures2::multiReturn);
        // The lambda ignores its parameter, but the parameter has to be there: forceMembership
        // takes input 0 as the object.
        defineMethod(definition, "lambdaMethod", [](Signatures2 const&) { return 1.0; }, forceMembership);
        // std::bind fixes the value at 2.0 and leaves the object open as _1, so bound(object)
        // calls object.boundMethod(2.0) and answers 2.0. A bind result has a templated call
        // operator and thus no single signature; std::function gives it the definite one,
        // double(Signatures2&), from which inputs and result can be read.
        std::function<double(Signatures2&)> const bound =
            std::bind(&Signatures2::boundMethod, std::placeholders::_1, 2.0);
        defineMethod(definition, "bindMethod", bound, forceMembership);
    }
};

}  // namespace

void registerSignatures2(velk::COSPackage* package) {
    package->addClass(new Signatures2MetaData, nullptr, packageLoadFlags);
}
