// VelkMethod: what the host asks of a method descriptor, and the building of
// its host signature.
#include <velk/factory/method.hpp>

#include <cstring>
#include <string_view>
#include <vector>

namespace velk::factory {

VelkMethod::VelkMethod(char const* name_, MethodAttributes attributes_, char const* description_)
    : name(name_), description(description_), signature(), attributes(attributes_) {}

VelkMethod::VelkMethod(String const& name_, MethodAttributes attributes_, String const& description_)
    : name(name_), description(description_), signature(), attributes(attributes_) {}

VelkMethod::VelkMethod(char const* name_, MethodAttributes attributes_, char const* description_, CallableKind kind,
                       char const* parameterNames, TypeNameList const& outputs, TypeNameList const& inputs)
    : VelkMethod(name_, attributes_, description_) {
    bool const objectFirst = kind == CallableKind::member || attributes.forceMemberMethod();
    if (kind == CallableKind::function && !objectFirst) attributes += MethodAttributes::Static();
    createSignatureImpl(signature, objectFirst, parameterNames, outputs, inputs);
}

VelkMethod::~VelkMethod() = default;

char const* VelkMethod::getName() const { return name; }
char const* VelkMethod::getDescription() const { return description; }
velk::MemberAccess VelkMethod::getMemberAccess() const { return attributes.getMemberAccess(); }
velk::COSMethodSignature const* VelkMethod::getMethodSignature() const { return signature.get(); }
bool VelkMethod::isStatic() const { return attributes.isStatic(); }
bool VelkMethod::isAbstract() const { return attributes.isAbstract(); }
bool VelkMethod::isSealed() const { return attributes.isSealed(); }
bool VelkMethod::isVisible() const { return attributes.isVisible(); }
bool VelkMethod::isDestructible() const { return attributes.isDestructible(); }
bool VelkMethod::isLocked() const { return attributes.isLocked(); }
bool VelkMethod::doesMethodOverrideAllSignatures() const { return attributes.doesMethodOverrideAllSignatures(); }

void VelkMethod::createSignatureImpl(velk::COSMethodSignaturePtr& signature, bool objectFirst,
                                     char const* parameterNames, COSInternedBase const* outputs,
                                     std::size_t outputCount, COSInternedBase const* inputs, std::size_t inputCount) {
    if (signature) return;
    signature = velk::COSMethodSignature::createMethodSignature();
    ParameterNamer const namer(parameterNames);
    unsigned added = 0;
    for (std::size_t k = 0; k < outputCount; ++k) {
        if (outputs[k].str() == "void") continue;
        signature->addNamedOutput(outputs[k], namer.getOutputParameter(++added));
    }
    std::size_t first = 0;
    if (objectFirst && inputCount > 0) {
        if (!inputs[0].empty()) signature->addNamedInput(inputs[0], velk::internal::makeInterned("this"));
        first = 1;
    }
    unsigned position = 0;
    for (std::size_t k = first; k < inputCount; ++k) signature->addNamedInput(inputs[k], namer.getInputParameter(++position));
}

namespace {

// The interned names of a list (texts interned in order).
std::vector<COSInternedBase> internAll(TypeNameList const& list) {
    std::vector<COSInternedBase> names;
    names.reserve(list.count);
    for (std::size_t k = 0; k < list.count; ++k)
        names.push_back(list.interned ? list.interned[k] : velk::internal::makeInterned(list.texts[k]()));
    return names;
}

}  // namespace

void VelkMethod::createSignatureImpl(velk::COSMethodSignaturePtr& signature, bool objectFirst,
                                     char const* parameterNames, TypeNameList outputs, TypeNameList inputs) {
    if (signature) return;
    // The output names first, then the inputs in position order.
    std::vector<COSInternedBase> const outs = internAll(outputs);
    std::vector<COSInternedBase> const ins = internAll(inputs);
    createSignatureImpl(signature, objectFirst, parameterNames, outs.data(), outs.size(), ins.data(), ins.size());
}

void VelkMethod::createSignatureImpl(velk::COSMethodSignaturePtr& signature, bool objectFirst,
                                     char const* parameterNames, std::initializer_list<COSInternedBase> outputs,
                                     std::initializer_list<COSInternedBase> inputs) {
    createSignatureImpl(signature, objectFirst, parameterNames, outputs.begin(), outputs.size(), inputs.begin(),
                        inputs.size());
}

void VelkMethod::createSignatureImpl(velk::COSMethodSignaturePtr& signature, bool objectFirst,
                                     char const* parameterNames, std::initializer_list<char const*> outputs,
                                     std::initializer_list<char const*> inputs) {
    if (signature) return;
    std::vector<COSInternedBase> outs;
    outs.reserve(outputs.size());
    for (char const* type : outputs) outs.push_back(velk::internal::makeInterned(std::string_view(type)));
    std::vector<COSInternedBase> ins;
    ins.reserve(inputs.size());
    for (char const* type : inputs) ins.push_back(velk::internal::makeInterned(type));  // null: the empty name
    createSignatureImpl(signature, objectFirst, parameterNames, outs.data(), outs.size(), ins.data(), ins.size());
}

void VelkMethod::createSignature(bool objectFirst, char const* parameterNames, COSInternedBase const& output,
                                 std::initializer_list<COSInternedBase> inputs) {
    createSignatureImpl(signature, objectFirst, parameterNames, &output, 1, inputs.begin(), inputs.size());
}

void VelkMethod::createSignature(bool objectFirst, char const* parameterNames,
                                 std::initializer_list<COSInternedBase> outputs,
                                 std::initializer_list<COSInternedBase> inputs) {
    createSignatureImpl(signature, objectFirst, parameterNames, outputs, inputs);
}

}  // namespace velk::factory
