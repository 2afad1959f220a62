// The diamond: A derives from the abstract Z, B and C derive virtually from A,
// and D virtually from B and C, so that every object holds one A part, which
// is also its full::Wrappable part and the address it is bound under.  A
// virtual call through any part reaches the most derived override; objects
// of A to D name their own host class (getClassName), Z cannot.
//
// The members taking `other` read the letter of other's part of the
// parameter's class; an `other` that holds no object raises null_self.
//
// The objects belong to the native side (HandleClassInfo<full::Wrappable, 0>):
// a host release only unbinds one, and nothing in the module deletes one.
#pragma once

#include <velk/factory/binding.hpp>
#include <velk/factory/wrappable.hpp>

#include <string>

class Z : public velk::factory::full::Wrappable {
public:
    virtual Z* pureVirtual() = 0;
};

class A : public Z {
public:
    // The object itself, as its Z part.
    Z* pureVirtual() override;
    virtual std::string whoAmI();
    virtual char const* getClassName();

    std::string buzz(A* other);
    std::string wasHidden();

    std::string letter = "a";
};

class B : public virtual A {
public:
    std::string whoAmI() override;
    char const* getClassName() override;

    std::string barA(A* other);
    std::string barB(B* other);

    std::string letter = "b";
};

class C : public virtual A {
public:
    std::string whoAmI() override;
    char const* getClassName() override;

    std::string bazA(A* other);
    std::string bazB(B* other);
    std::string bazC(C* other);

    std::string letter = "c";
};

class D : public virtual B, public virtual C {
public:
    std::string whoAmI() override;
    char const* getClassName() override;

    std::string fooA(A* other);
    std::string fooB(B* other);
    std::string fooC(C* other);
    std::string fooD(D* other);

    std::string letter = "d";
};

// The A part of a new object: 1 an A, 2 a B, 3 a C, any other index a D.
A* makeDiamondObject(int index);

// Every class is bound through its full::Wrappable part and read back with a
// dynamic cast, which finds the right part across the virtual base.
VELK_FACTORY_BIND_CLASS(Z, "velk_factory.Z",
                        velk::factory::TypedDynamicCastCppManagedPolicy<velk::factory::full::Wrappable>);
VELK_FACTORY_BIND_SELF_REPORTING_CLASS(A, "velk_factory.A",
                                       velk::factory::TypedDynamicCastCppManagedPolicy<velk::factory::full::Wrappable>);
VELK_FACTORY_BIND_SELF_REPORTING_CLASS(B, "velk_factory.B",
                                       velk::factory::TypedDynamicCastCppManagedPolicy<velk::factory::full::Wrappable>);
VELK_FACTORY_BIND_SELF_REPORTING_CLASS(C, "velk_factory.C",
                                       velk::factory::TypedDynamicCastCppManagedPolicy<velk::factory::full::Wrappable>);
VELK_FACTORY_BIND_SELF_REPORTING_CLASS(D, "velk_factory.D",
                                       velk::factory::TypedDynamicCastCppManagedPolicy<velk::factory::full::Wrappable>);
