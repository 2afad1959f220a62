// The definition API's code compiled once: the class definition, the common
// part of adding a method object, and the non-template helpers.
#include <velk/factory/definition.hpp>

#include <velk/factory/convert_numbers.hpp>
#include <velk/factory/data_types.hpp>
#include <velk/factory/errors.hpp>

#include <foundation/core/except/exception.hpp>

#include <string>

namespace velk::factory {

ClassDefinition::ClassDefinition(velk::COSClass* cls) : cls_(cls) { detail::initStringDataTypes(); }

void defineSuperclass(velk::COSClass* cls, char const* classId) {
    cls->addSuperclass(velk::internal::makeInterned(classId), true, false, true);
}

namespace detail {

namespace {

// Storage for a method object from COSMethodInfo's operator new; the host's
// bad_alloc when there is none.
void* allocateMethod(std::size_t size) {
    void* const memory = velk::COSMethodInfo::operator new(size);
    if (memory == nullptr) throw foundation::core::except::bad_alloc();
    return memory;
}

VelkMethod* constructMethod(std::size_t size, MethodBuilder build, MethodText const& text, void* callable) {
    void* const memory = allocateMethod(size);
    try {
        return build(memory, text, callable);
    } catch (...) {
        velk::COSMethodInfo::operator delete(memory);
        throw;
    }
}

}  // namespace

void requireBoundAsClass(velk::COSClass* cls, char const* boundId) {
    std::string const registered = cls->getClassID().str();
    if (registered == boundId) return;
    throw Exception("The class '" + registered + "' has a constructor of objects bound as '" + boundId +
                    "': the binding macro must name the id the class is registered under, '" + registered + "'.");
}

void addMethod(velk::COSClass* cls, std::size_t size, MethodBuilder build, MethodText const& text, void* callable) {
    cls->addMethod(constructMethod(size, build, text, callable));
}

void addMethod(velk::COSPackage* package, std::size_t size, MethodBuilder build, MethodText const& text,
               void* callable) {
    package->addFunction(constructMethod(size, build, text, callable), nullptr, packageLoadFlags);
}

}  // namespace detail

void defineStaticIntMethod(ClassDefinition const& def, String const& name, int (*callable)(),
                           MethodAttributes attributes) {
    defineMethod(def, name, callable, attributes);
}

void defineStaticVoidMethod(ClassDefinition const& def, String const& name, void (*callable)(),
                            MethodAttributes attributes) {
    defineMethod(def, name, callable, attributes);
}

}  // namespace velk::factory
