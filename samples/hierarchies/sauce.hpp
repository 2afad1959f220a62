// The Sauce hierarchy: the abstract Sauce, Pasta, and Alfredo and Marinara,
// whose objects name their own host class (getClassName), so that an object
// always reaches the host under its most derived class, also as an element of
// a heterogeneous array.
//
// The objects belong to the native side (HandleClassInfo<Sauce, 0>): a host
// release only unbinds one, and nothing in the module deletes one.
#pragma once

#include <velk/factory/binding.hpp>
#include <velk/factory/wrappable.hpp>

#include <string>
#include <vector>

class Sauce : public velk::factory::full::Wrappable {
public:
    virtual Sauce* pureVirtual() = 0;
    virtual std::string whoAmI();
    // The host class of the object's dynamic type (static text).
    virtual char const* getClassName();
};

class Pasta : public Sauce {
public:
    // The object itself.
    Sauce* pureVirtual() override;
    std::string whoAmI() override;
    char const* getClassName() override;
};

class Alfredo : public Pasta {
public:
    std::string whoAmI() override;
    char const* getClassName() override;
    // A new Pasta, a new Alfredo and a new Marinara, in this order.
    virtual std::vector<Sauce*> createSauceArray();
    // "Array Types are " followed by ": " and whoAmI of each element, in
    // order; an element that holds no sauce raises null_self.
    virtual std::string getArrayTypes(std::vector<Sauce*> const& sauces);
};

class Marinara : public Pasta {
public:
    std::string whoAmI() override;
    char const* getClassName() override;
};

// Bound as Sauce pointers; announced under the class the object reports.
VELK_FACTORY_BIND_SELF_REPORTING_CLASS(Sauce, "velk_factory.Sauce", velk::factory::TypedDynamicCastCppManagedPolicy<Sauce>);
VELK_FACTORY_BIND_SELF_REPORTING_CLASS(Pasta, "velk_factory.Pasta", velk::factory::TypedDynamicCastCppManagedPolicy<Sauce>);
VELK_FACTORY_BIND_SELF_REPORTING_CLASS(Alfredo, "velk_factory.Alfredo",
                                       velk::factory::TypedDynamicCastCppManagedPolicy<Sauce>);
VELK_FACTORY_BIND_SELF_REPORTING_CLASS(Marinara, "velk_factory.Marinara",
                                       velk::factory::TypedDynamicCastCppManagedPolicy<Sauce>);
