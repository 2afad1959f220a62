// VelkMethod: the framework's base of every method descriptor that it hands to
// the host (methods, static methods, constructors and package functions).
#pragma once

#include <velk/factory/attributes.hpp>
#include <velk/factory/string.hpp>

#include <velk/cos.hpp>
#include <velk/interned.hpp>

#include <cstddef>
#include <initializer_list>

namespace velk::factory {

using COSInternedBase = velk::COSInternedBase<velk::internal::IdEmptyPolicy>;

class VelkMethod : public velk::COSMethodInfo {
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
    // The same on ranges (the method objects use this form).
    static void createSignatureImpl(velk::COSMethodSignaturePtr& signature, bool objectFirst,
                                    char const* parameterNames, COSInternedBase const* outputs,
                                    std::size_t outputCount, COSInternedBase const* inputs,
                                    std::size_t inputCount);

protected:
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
