// The definition API's code compiled once: the class definition, the common
// part of adding a method object, and the non-template helpers.
#include <velk/factory/definition.hpp>

#include <velk/factory/class_info.hpp>
#include <velk/factory/convert_numbers.hpp>
#include <velk/factory/data_types.hpp>
#include <velk/factory/errors.hpp>

#include <foundation/core/except/exception.hpp>

#include <cxxabi.h>

#include <cstddef>
#include <cstdlib>
#include <string>
#include <typeinfo>

namespace velk::factory {

ClassDefinition::ClassDefinition(velk::COSClass* cls) : cls_(cls) { detail::initStringDataTypes(); }

namespace detail {

namespace {

using NativeType = VelkFactoryClassInfo::NativeType;

// The framework's class info of the class (null for a class without one).
VelkFactoryClassInfo* frameworkInfoOf(velk::COSClass const* cls) {
    return cls ? dynamic_cast<VelkFactoryClassInfo*>(cls->getClassInfo()) : nullptr;
}

// What the class info of the class says of its native type (nothing for a
// class without one of the framework's class infos).
NativeType nativeTypeOf(velk::COSClass const* cls) {
    VelkFactoryClassInfo const* const info = frameworkInfoOf(cls);
    return info ? info->nativeType() : NativeType{};
}

// Where the base subobjects of type `base` of a `derived` are, as the
// compiler's type information lays them out (the Itanium C++ ABI's class
// type infos, static data: no object is needed).
enum class Placement { notABase, atItsAddress, elsewhere };

Placement placementOf(std::type_info const& derived, std::type_info const& base, std::ptrdiff_t offset,
                      bool throughVirtual) {
    if (derived == base) return offset == 0 && !throughVirtual ? Placement::atItsAddress : Placement::elsewhere;
    if (auto const* single = dynamic_cast<abi::__si_class_type_info const*>(&derived))
        return placementOf(*single->__base_type, base, offset, throughVirtual);  // a base at offset 0
    auto const* multiple = dynamic_cast<abi::__vmi_class_type_info const*>(&derived);
    if (!multiple) return Placement::notABase;
    Placement found = Placement::notABase;
    for (unsigned i = 0; i < multiple->__base_count; ++i) {
        abi::__base_class_type_info const& info = multiple->__base_info[i];
        bool const isVirtual = info.__is_virtual_p();
        Placement const here = placementOf(*info.__base_type, base, isVirtual ? 0 : offset + info.__offset(),
                                           throughVirtual || isVirtual);
        if (here == Placement::elsewhere) return here;
        if (here == Placement::atItsAddress) found = here;
    }
    return found;
}

// Whether objects read as `base` with StaticCastPolicy are wrong for the
// class whose native objects are of type `derived`: `base` is one of its
// bases, but not at its address.
bool readElsewhere(std::type_info const& derived, std::type_info const& base) {
    return placementOf(derived, base, 0, false) == Placement::elsewhere;
}

// what: how the class reads its objects as the base, with StaticCastPolicy.
[[noreturn]] void refuseStaticCast(std::string const& registered, std::string const& what) {
    throw Exception("The class '" + registered + "' " + what +
                    ", but that part of its native objects is not at their address: bind the hierarchy with "
                    "TypedDynamicCastCppManagedPolicy<Root>, Root its common polymorphic base.");
}

// A type's name as the compiler spells it in the source.
std::string typeName(std::type_info const& type) {
    int status = 0;
    char* const demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    return name;
}

// The release of the class reads each object's native pointer as a
// `releasedAs` (its class info's template, through the policy it is bound
// with): objects bound at any part of themselves that does not hold that
// type at its own address would be released at the wrong address; and a
// release that deletes them as the class info's type deletes objects of
// another type only through a virtual destructor.  what: where the objects
// come from.
void checkReleasedAs(velk::COSClass const* cls, BoundForm const& form, std::string const& what) {
    NativeType const native = nativeTypeOf(cls);
    if (!native.releasedAs) return;
    std::string const object = typeName(*form.type);
    if (placementOf(*form.boundAs, *native.releasedAs, 0, false) != Placement::atItsAddress) {
        std::string const releasedAs = typeName(*native.releasedAs);
        throw Exception("The class '" + cls->getClassID().str() + "' releases each object as the '" + releasedAs +
                        "' at the address it is bound at, but " + what + " objects of '" + object +
                        "' bound at their '" + typeName(*form.boundAs) + "' part: name '" + object +
                        "' in the class info's template, or bind it with TypedDynamicCastCppManagedPolicy<" +
                        releasedAs + ">.");
    }
    if (native.deleteOwned && !native.virtualDestructor && *form.type != *native.type) {
        std::string const deletedAs = typeName(*native.type);
        throw Exception("The class '" + cls->getClassID().str() + "' deletes each object as a '" + deletedAs +
                        "', which has no virtual destructor, but " + what + " objects of '" + object + "': name '" +
                        object + "' in the class info's template, or give '" + deletedAs + "' a virtual destructor.");
    }
}

// A result goes out under the class its form is bound as (this one, or one
// defined already).
void checkResultReleasedAs(velk::COSClass* cls, char const* name, BoundForm const& result) {
    char const* const resultId = result.boundId();
    velk::COSClass const* const target = cls->getClassID().str() == resultId
                                             ? cls
                                             : velk::COSClass::getClass(velk::internal::makeInterned(resultId));
    if (target)
        checkReleasedAs(target, result, "the member '" + std::string(name) + "' of '" + cls->getClassID().str() +
                                            "' gives");
}

[[noreturn]] void refuseBoundId(std::string const& registered, std::string const& what, char const* boundId) {
    throw Exception("The class '" + registered + "' has " + what + " of objects bound as '" + boundId +
                    "': the binding macro must name the id the class is registered under, '" + registered + "'.");
}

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

void requireBoundAsClass(velk::COSClass* cls, BoundForm const& constructed) {
    std::string const registered = cls->getClassID().str();
    char const* const boundId = constructed.boundId();
    if (registered != boundId) refuseBoundId(registered, "a constructor", boundId);
    checkReleasedAs(cls, constructed, "a constructor makes");
}

void checkMember(velk::COSClass* cls, char const* name, MemberForms const& forms, bool hasObject) {
    BoundForm const* const object = hasObject ? forms.object : nullptr;
    if (!object && !forms.result) return;
    if (forms.result) checkResultReleasedAs(cls, name, *forms.result);
    NativeType const native = nativeTypeOf(cls);
    if (!native.type) return;
    std::string const registered = cls->getClassID().str();
    // The class info's type may be the root of a hierarchy whose members a
    // subclass defines again: bound under its own class's id, that is met.
    for (BoundForm const* form : {object, forms.result}) {
        if (!form || *form->type != *native.type) continue;
        char const* const boundId = form->boundId();
        if (registered != boundId && !velk::COSClass::getClass(velk::internal::makeInterned(boundId)))
            refuseBoundId(registered, "a member '" + std::string(name) + "'", boundId);
    }
    if (object && object->staticCast) {
        if (readElsewhere(*native.type, *object->type))
            refuseStaticCast(registered, "has a member '" + std::string(name) + "' that reads its objects as '" +
                                             object->boundId() + "' with StaticCastPolicy");
        frameworkInfoOf(cls)->noteMemberReadsWithStaticCast();
    }
}

void addMethod(velk::COSClass* cls, std::size_t size, MethodBuilder build, MethodText const& text, void* callable) {
    checkMember(cls, text.name, text.forms, text.forms.member || text.attributes.forceMemberMethod());
    cls->addMethod(constructMethod(size, build, text, callable));
}

void addMethod(velk::COSPackage* package, std::size_t size, MethodBuilder build, MethodText const& text,
               void* callable) {
    package->addFunction(constructMethod(size, build, text, callable), nullptr, packageLoadFlags);
}

}  // namespace detail

// A superclass whose members read its objects with StaticCastPolicy (the
// class info remembers it; the superclass is initialized when it is looked
// up), or whose native type is read only at its own address (neither
// polymorphic nor empty: its members can only read it so), must be at the
// address of the class's native objects, polymorphic or not.
void defineSuperclass(velk::COSClass* cls, char const* classId) {
    auto const superclass = velk::internal::makeInterned(classId);
    detail::NativeType const native = detail::nativeTypeOf(cls);
    VelkFactoryClassInfo const* const info =
        native.type ? detail::frameworkInfoOf(velk::COSClass::getClass(superclass)) : nullptr;
    detail::NativeType const base = info ? info->nativeType() : detail::NativeType{};
    bool const readStatically = base.readAtItsAddress || (info && info->membersReadWithStaticCast());
    if (base.type && readStatically && detail::readElsewhere(*native.type, *base.type))
        detail::refuseStaticCast(cls->getClassID().str(), "declares the superclass '" + std::string(classId) +
                                                              "', whose members read its objects with StaticCastPolicy");
    cls->addSuperclass(superclass, true, false, true);
}

void defineStaticIntMethod(ClassDefinition const& def, String const& name, int (*callable)(),
                           MethodAttributes attributes) {
    defineMethod(def, name, callable, attributes);
}

void defineStaticVoidMethod(ClassDefinition const& def, String const& name, void (*callable)(),
                            MethodAttributes attributes) {
    defineMethod(def, name, callable, attributes);
}

}  // namespace velk::factory
