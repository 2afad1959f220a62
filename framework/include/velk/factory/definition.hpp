// The definition API: what a class info's initializeClass declares its
// class's members with, and what a namespace adds its classes and functions
// with.
//
//   ClassDefinition def(cls);                                 // registers the string data types
//   defineConstructor(def, impl::new_operator<Adder, int, int>(), "a,b");
//   defineConstructor(def, &makeCtorFromFactor, "factor,amount");     // factory constructor
//   defineMethod(def, "getSum", &Adder::getSum);              // member: input 0 is "this"
//   defineMethod(def, "count", &count, MethodAttributes::Hidden());   // free: STATIC is added
//   defineMethod(def, "isa", &isa, forceMembership);          // free, input 0 the object (FORCE)
//   defineMethod(def, "f", &f, "a,b");                        // with parameter names
//   defineProperty(def, "Int", &Prop::getInt, &Prop::setInt); // see property.hpp for the accessor forms
//   defineSuperclass(cls, "velk_factory.Pasta");              // on the class, before or after def
//   package->addClass(new Info, nullptr, packageLoadFlags);
//   addPackageFunction(package, "dumpReg", &dumpReg, "");
//
// A callable is a function pointer, a member-function pointer (const, &,
// noexcept forms), a lambda or other function object with one call operator,
// a std::function, impl::new_operator<C, Args...>, or a factory returning C*
// or a shared pointer to C.  The helpers do only what depends on the
// callable's type (the size and the constructor of its method object); the
// allocation with COSMethodInfo's operator new, the hand-over to the class
// and the freeing when the construction fails are detail::addMethod's,
// compiled once.  A class's constructors, members and superclasses are
// checked there against its class info's native type when the class is
// initialized (requireBoundAsClass, checkMember, defineSuperclass), never
// per call.
#pragma once

#include <velk/factory/attributes.hpp>
#include <velk/factory/export.hpp>
#include <velk/factory/method_impl.hpp>
#include <velk/factory/property.hpp>
#include <velk/factory/string.hpp>

#include <velk/cos.hpp>

#include <cstddef>
#include <new>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace velk::factory {

// The load flags with which the module adds its classes and functions to a
// package (COSPackage::addClass, addFunction).
inline constexpr int packageLoadFlags = 2;

// The class being defined; creating it registers the string data types.
class VELK_FACTORY_API ClassDefinition {
public:
    ClassDefinition(velk::COSClass* cls);  // NOLINT(google-explicit-constructor)
    velk::COSClass* getClass() const noexcept { return cls_; }

private:
    velk::COSClass* cls_;
};

// The tag of the defineMethod form that adds MethodAttributes::ForceMembership().
struct ForceMembershipTag {};
inline constexpr ForceMembershipTag forceMembership{};

namespace detail {

// A bound class as a member's object (input 0) or result: a constant per class.
struct BoundForm {
    std::type_info const* type;
    char const* (*boundId)() noexcept;
    bool staticCast;                   // read at the native pointer as it stands (StaticCastPolicy)
    std::type_info const* boundAs;     // the part of its objects they are bound at (impl::BoundAs<C>)
};
template <class C>
VELK_FACTORY_LOCAL inline constexpr BoundForm boundForm{
    &typeid(C), &BindingTraits<C>::classIdText, std::is_base_of_v<StaticCastPolicy, typename BindingTraits<C>::policy>,
    &typeid(impl::BoundAs<C>)};

// The form of a parameter or result type: null when of no bound class.
template <class T>
using FormClass = typename impl::ConstructedClass<std::remove_cvref_t<T>>::type;
template <class T>
inline constexpr bool hasBoundForm = std::is_class_v<FormClass<T>> && impl::isBound<FormClass<T>>;
template <class T>
constexpr BoundForm const* boundFormOf() noexcept {
    if constexpr (hasBoundForm<T>)
        return &boundForm<FormClass<T>>;
    else
        return nullptr;
}

// What a method reads and gives (checkMember).
struct MemberForms {
    BoundForm const* object = nullptr;  // input 0's: the object of a member, or of a free function with FORCE
    BoundForm const* result = nullptr;
    bool member = false;  // a member function: input 0 is the object whatever the attributes
};
template <class Sig, bool Member>
struct MemberFormsOf;
template <class R, bool Member>
struct MemberFormsOf<R(), Member> {
    static constexpr bool any = hasBoundForm<R>;
    static constexpr MemberForms value{nullptr, boundFormOf<R>(), Member};
};
template <class R, class A0, class... A, bool Member>
struct MemberFormsOf<R(A0, A...), Member> {
    static constexpr bool any = hasBoundForm<A0> || hasBoundForm<R>;
    static constexpr MemberForms value{boundFormOf<A0>(), boundFormOf<R>(), Member};
};
template <class Sig, class F>
constexpr MemberForms memberFormsOf = MemberFormsOf<Sig, impl::isMemberCallable<F>>::value;

// What a method object is constructed from, besides its callable.
struct MethodText {
    char const* name;
    MethodAttributes attributes;
    char const* description;
    char const* parameterNames;
    MemberForms forms = {};  // none for a constructor and a package function
};

// Constructs a method object in memory from the text and the callable (moved from).
using MethodBuilder = VelkMethod* (*)(void* memory, MethodText const& text, void* callable);

// Allocates size bytes with COSMethodInfo's operator new (the host's
// bad_alloc when it gives none), builds the method object there and hands it
// to the class; when the construction throws, the memory goes back with
// COSMethodInfo's operator delete and the exception propagates.
VELK_FACTORY_API void addMethod(velk::COSClass* cls, std::size_t size, MethodBuilder build, MethodText const& text,
                                void* callable);
// The same for a package function: addFunction(method, nullptr, packageLoadFlags).
VELK_FACTORY_API void addMethod(velk::COSPackage* package, std::size_t size, MethodBuilder build,
                                MethodText const& text, void* callable);

// Refuses (velk::factory::Exception naming what to mend) a constructor
// whose objects are bound under another id than the one the class is
// registered under: its objects would be bound where the host's release
// never looks; and one whose objects are bound at another part of themselves
// than the one the class info's release reads them as.
VELK_FACTORY_API void requireBoundAsClass(velk::COSClass* cls, BoundForm const& constructed);

// Checks a member against the native type the class's class info names
// (velk::factory::Exception naming what to mend): an object (when hasObject)
// or result of that type must not be bound under an id that names no class,
// and an object of a base read with StaticCastPolicy must sit at the address
// of the class's native objects.  What names no native type passes.  A
// result is also checked against the class it goes out under, when that is
// defined: its release must read it at the part it is bound at.  A
// member that reads its object with StaticCastPolicy is recorded on the
// class info, for the subclasses that declare the class as their superclass
// (defineSuperclass).  addMethod checks a method's forms with its attributes.
VELK_FACTORY_API void checkMember(velk::COSClass* cls, char const* name, MemberForms const& forms, bool hasObject);

// A property accessor's: input 0 is its object when it has one.
template <class F>
void checkAccessor(velk::COSClass* cls, char const* name) {
    using Forms = MemberFormsOf<impl::SignatureOfT<F>, true>;
    if constexpr (Forms::any) checkMember(cls, name, Forms::value, true);
}

// The form of the class a constructor of signature Sig makes.  A result
// that makes no object of a bound class (a std::unique_ptr<C>, an unbound
// class) is refused first by its converter, whose error names the forms
// that convert.
template <class Sig>
struct ConstructedBy;
template <class R, class... A>
struct ConstructedBy<R(A...)> {
    using Class = typename impl::ConstructedClass<std::remove_cvref_t<R>>::type;
    static constexpr bool bound = std::is_class_v<Class> && impl::isBound<Class>;
    static_assert(sizeof(std::conditional_t<bound, char, impl::Converter<R>>) != 0);  // R's converter, unbound only
    static_assert(bound, "a factory constructor returns a pointer or a shared pointer of a bound class");
    static BoundForm const& form() noexcept { return boundForm<Class>; }
};

template <class M, class F>
VelkMethod* buildMethod(void* memory, MethodText const& text, void* callable) {
    return ::new (memory) M(text.name, text.attributes, text.description, std::move(*static_cast<F*>(callable)),
                            text.parameterNames);
}

// Target: the class (velk::COSClass) or the package (velk::COSPackage).
template <class M, class Target, class F>
void addMethodOf(Target* target, MethodText const& text, F& callable) {
    static_assert(alignof(M) <= alignof(std::max_align_t), "a method object fits the host allocator's alignment");
    addMethod(target, sizeof(M), &buildMethod<M, F>, text, &callable);
}

}  // namespace detail

template <class F>
void defineMethod(ClassDefinition const& def, String const& name, F callable, char const* parameterNames,
                  MethodAttributes attributes = MethodAttributes()) {
    detail::addMethodOf<impl::MethodFor<F>>(
        def.getClass(),
        {name.c_str(), attributes, "", parameterNames, detail::memberFormsOf<impl::SignatureOfT<F>, F>}, callable);
}
template <class F>
void defineMethod(ClassDefinition const& def, String const& name, F callable,
                  MethodAttributes attributes = MethodAttributes()) {
    defineMethod(def, name, std::move(callable), "", attributes);
}
// The form that adds ForceMembership(): a free callable whose first
// parameter is the object becomes an instance method.
template <class F>
void defineMethod(ClassDefinition const& def, String const& name, F callable, ForceMembershipTag,
                  char const* parameterNames = "", MethodAttributes attributes = MethodAttributes()) {
    defineMethod(def, name, std::move(callable), parameterNames, attributes + MethodAttributes::ForceMembership());
}
// With the signature named (callables whose call operator is a template).
template <class Sig, class F>
void defineMethodAs(ClassDefinition const& def, String const& name, F callable, char const* parameterNames = "",
                    MethodAttributes attributes = MethodAttributes()) {
    detail::addMethodOf<impl::MethodImpl<F, 0, Sig>>(
        def.getClass(), {name.c_str(), attributes, "", parameterNames, detail::memberFormsOf<Sig, F>}, callable);
}

VELK_FACTORY_API void defineStaticIntMethod(ClassDefinition const& def, String const& name, int (*callable)(),
                                            MethodAttributes attributes = MethodAttributes());
VELK_FACTORY_API void defineStaticVoidMethod(ClassDefinition const& def, String const& name, void (*callable)(),
                                             MethodAttributes attributes = MethodAttributes());

// Declares a superclass of the class, by its class id ("velk_factory.Sauce"),
// with the flags every class of the module declares its superclasses with
// (COSClass::addSuperclass(id, true, false, true)).  Takes the class itself,
// so that a class can name its superclasses before its ClassDefinition
// registers the string data types.  Refused (velk::factory::Exception) when
// the superclass's members read its objects with StaticCastPolicy, or its
// native type can only be read so, and that type is not at the address of
// the class's native objects.
VELK_FACTORY_API void defineSuperclass(velk::COSClass* cls, char const* classId);

// A constructor, named after the class; text is both the description and
// the parameter-name list.
template <class F>
void defineConstructor(ClassDefinition const& def, F callable, char const* text = "",
                       MethodAttributes attributes = MethodAttributes()) {
    velk::COSClass* const cls = def.getClass();
    detail::requireBoundAsClass(cls, detail::ConstructedBy<impl::SignatureOfT<F>>::form());
    detail::addMethodOf<impl::MethodFor<F, 1>>(cls, {cls->getName(), attributes, text, text}, callable);
}
template <class Sig, class F>
void defineConstructorAs(ClassDefinition const& def, F callable, char const* text = "",
                         MethodAttributes attributes = MethodAttributes()) {
    velk::COSClass* const cls = def.getClass();
    detail::requireBoundAsClass(cls, detail::ConstructedBy<Sig>::form());
    detail::addMethodOf<impl::MethodImpl<F, 1, Sig>>(cls, {cls->getName(), attributes, text, text}, callable);
}

// A package function (STATIC, as every free callable without FORCE):
// addFunction(method, nullptr, packageLoadFlags).
template <class F>
void addPackageFunction(velk::COSPackage* package, char const* name, F callable, char const* description,
                        MethodAttributes attributes = MethodAttributes()) {
    detail::addMethodOf<impl::MethodFor<F>>(package, {name, attributes, description, ""}, callable);
}

// Properties (the accessor forms are listed in property.hpp).
// Read-write.
template <impl::GetterAccessor GetterFn, impl::SetterAccessor SetterFn>
void defineProperty(ClassDefinition const& def, String const& name, GetterFn getter, SetterFn setter,
                    PropertyAttributes attributes = PropertyAttributes(),
                    impl::ReleaseFunction release = nullptr) {
    detail::checkAccessor<GetterFn>(def.getClass(), name.c_str());
    detail::checkAccessor<SetterFn>(def.getClass(), name.c_str());
    impl::property_detail::addProperty(def.getClass(), name, impl::property_detail::makeGetter(getter, release),
                                       impl::property_detail::makeSetter(setter), attributes);
}
// Read-only.
template <impl::GetterAccessor GetterFn>
void defineProperty(ClassDefinition const& def, String const& name, GetterFn getter,
                    PropertyAttributes attributes = PropertyAttributes(),
                    impl::ReleaseFunction release = nullptr) {
    detail::checkAccessor<GetterFn>(def.getClass(), name.c_str());
    impl::property_detail::addProperty(def.getClass(), name, impl::property_detail::makeGetter(getter, release),
                                       nullptr, attributes);
}
// Write-only.
template <impl::SetterAccessor SetterFn>
void defineProperty(ClassDefinition const& def, String const& name, SetterFn setter,
                    PropertyAttributes attributes = PropertyAttributes()) {
    detail::checkAccessor<SetterFn>(def.getClass(), name.c_str());
    impl::property_detail::addProperty(def.getClass(), name, nullptr, impl::property_detail::makeSetter(setter),
                                       attributes);
}

}  // namespace velk::factory
