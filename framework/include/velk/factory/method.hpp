// VelkMethod: the framework's base of every method descriptor that it hands to
// the host (methods, static methods, constructors and package functions).
#pragma once

#include <velk/factory/attributes.hpp>
#include <velk/factory/export.hpp>
#include <velk/factory/string.hpp>

#include <velk/cos.hpp>
#include <velk/interned.hpp>

#include <cstddef>
#include <initializer_list>

namespace velk::factory {

using COSInternedBase = velk::COSInternedBase<velk::internal::IdEmptyPolicy>;

// A list of host type names for a signature: either texts, each read from its
// converter (a method object's constant table; interned when the signature is
// built), or names already interned (the lists a caller gives).
struct TypeNameList {
    using Text = char const* (*)();
    Text const* texts = nullptr;
    COSInternedBase const* interned = nullptr;
    std::size_t count = 0;
};

// What input 0 of a method object is: the object of a member function, of
// nothing (constructors), or of a free function (the object when FORCE is
// set, else the method is STATIC).
enum class CallableKind { member, constructor, function };

class VELK_FACTORY_API VelkMethod : public velk::COSMethodInfo {
public:
    VelkMethod(char const* name, MethodAttributes attributes, char const* description);
    VelkMethod(String const& name, MethodAttributes attributes, String const& description);
    ~VelkMethod() override;                                                   // 1

    char const* getName() const override;                                     // 2
    char const* getDescription() const override;                              // 3
    velk::MemberAccess getMemberAccess() const override;                      // 6
    velk::COSMethodSignature const* getMethodSignature() const override;      // 8
    void invoke(void* host, int* nOut, velk::COSValue* out, int nIn, velk::COSValue* in) override = 0;  // 9
    bool isStatic() const override;                                           // 11
    bool isAbstract() const override;                                         // 12
    bool isSealed() const override;                                           // 13
    bool isVisible() const override;                                          // 14
    bool isDestructible() const override;                                     // 15
    bool isLocked() const override;                                           // 16
    bool doesMethodOverrideAllSignatures() const override;                    // 18

    MethodAttributes const& getAttributes() const noexcept { return attributes; }

    // Builds the host signature once: outputs "void" are left out, the others
    // are named "result"; with objectFirst the first input is "this" (left
    // out when its type is empty) and the names of the list start after it.
    static void createSignatureImpl(velk::COSMethodSignaturePtr& signature, bool objectFirst,
                                    char const* parameterNames, std::initializer_list<COSInternedBase> outputs,
                                    std::initializer_list<COSInternedBase> inputs);
    // The same with the type names as C strings (interned as they are added).
    static void createSignatureImpl(velk::COSMethodSignaturePtr& signature, bool objectFirst,
                                    char const* parameterNames, std::initializer_list<char const*> outputs,
                                    std::initializer_list<char const*> inputs);
    // The same on ranges: every other form ends here.
    static void createSignatureImpl(velk::COSMethodSignaturePtr& signature, bool objectFirst,
                                    char const* parameterNames, COSInternedBase const* outputs,
                                    std::size_t outputCount, COSInternedBase const* inputs,
                                    std::size_t inputCount);
    // The same on type-name lists (the method objects' form, through the
    // protected constructor below); texts are interned once, here.
    static void createSignatureImpl(velk::COSMethodSignaturePtr& signature, bool objectFirst,
                                    char const* parameterNames, TypeNameList outputs, TypeNameList inputs);

protected:
    // The construction common to every method object, compiled once: the
    // fields from name, attributes and description; STATIC added to a free
    // function without FORCE; the signature built from the type-name lists
    // (input 0 is the object of a member, and of a constructor or free
    // function with FORCE).
    VelkMethod(char const* name, MethodAttributes attributes, char const* description, CallableKind kind,
               char const* parameterNames, TypeNameList const& outputs, TypeNameList const& inputs);

    void createSignature(bool objectFirst, char const* parameterNames, COSInternedBase const& output,
                         std::initializer_list<COSInternedBase> inputs);
    void createSignature(bool objectFirst, char const* parameterNames, std::initializer_list<COSInternedBase> outputs,
                         std::initializer_list<COSInternedBase> inputs);

    String name;
    String description;
    velk::COSMethodSignaturePtr signature;
    MethodAttributes attributes;
};

}  // namespace velk::factory
