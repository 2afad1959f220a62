// Property descriptors: the property object that the host asks for a
// property's type, access and attributes and calls to get, set and release
// values, and the accessor objects that read and write the native object.
//
// Ownership: a property object owns its getter and setter and deletes them
// when the host destroys it.  A property object is therefore not copyable;
// moving one hands its accessors over and leaves the source without any.
//
// A property without a getter answers getInterfaces with an empty
// enumeration, in line with canContainInterfaces answering false; it never
// calls through the missing getter.
//
// Accessors (T: the property's native type, which fixes the conversion and
// the host type name; C: the native class behind the host object):
//   ClassGetter<T, C, G, Ret>        (object->*getter)()
//   ClassSetter<T, C, S>             (object->*setter)(value)
//   AdaptedClassGetter<T, C, F, Ret> getter(object)
//   AdaptedClassSetter<T, C, F>      setter(object, value)
//   ClasslessGetter<T, Ret>          getter(), no object
// A class accessor fetches the native object of C behind the host object and
// raises null_self when there is none; a setter converts the value first.
// Pointers of classes bound as themselves or as full::Wrappable report the
// host object bound to the value (getInterfaces); every other type reports
// none without reading the value (the object is still fetched and checked).
#pragma once

#include <velk/factory/attributes.hpp>
#include <velk/factory/binding.hpp>
#include <velk/factory/convert_objects.hpp>
#include <velk/factory/detail/callable_traits.hpp>
#include <velk/factory/detail/converter.hpp>
#include <velk/factory/errors.hpp>
#include <velk/factory/export.hpp>
#include <velk/factory/string.hpp>

#include <velk/cos.hpp>
#include <zx/zx_array.hpp>

#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

namespace velk::factory {

// The host objects behind native objects, as getters report them
// (getInterfaces) and as native objects that keep them by plain pointer
// count them.

// For native objects that keep host objects by plain pointer: they count
// their references with these (both ignore null).
class VELK_FACTORY_API H_ck {
public:
    H_ck& operator=(H_ck const&) noexcept { return *this; }

protected:
    static void incrementRefCount(velk::COSInterface* object);
    static void decrementRefCount(velk::COSInterface* object);
};

// A one-element enumeration of host objects: yields its element once.
// Allocated zero-filled from the C heap, freed with utFree.
class VELK_FACTORY_API InterfaceEnumeration : public velk::EnumerationUtil<velk::COSInterface*> {
public:
    explicit InterfaceEnumeration(velk::COSInterface* element) noexcept : element_(element) {}
    ~InterfaceEnumeration() override;
    bool hasMoreElements() override;
    velk::COSInterface* nextElement() override;

private:
    velk::COSInterface* element_;
};

class VELK_FACTORY_API RawClassPointerMarshaler {
public:
    RawClassPointerMarshaler& operator=(RawClassPointerMarshaler const&) noexcept { return *this; }

    // An enumeration of the host object bound to the object (empty when none).
    // The host's bad_alloc when the enumeration cannot be allocated.
    static velk::Enumeration<velk::COSInterface*> toCosi(void const* const object);
};

namespace impl {

// The read accessor of a property.
class VELK_FACTORY_API Getter {
public:
    Getter() noexcept = default;
    Getter(Getter const&) = delete;
    Getter& operator=(Getter const&) = delete;

    virtual velk::COSValue getValue(velk::COSInterface* object) const = 0;
    // The host type name of the value (static text).
    virtual char const* getTypeName() const = 0;
    virtual ~Getter();
    // Frees what getValue handed out for the value.
    virtual void releaseValue(velk::COSInterface* object, velk::COSValue value) const = 0;
    // The host objects the value holds.
    virtual velk::Enumeration<velk::COSInterface*> getInterfaces(velk::COSInterface* object) const = 0;
    virtual bool canContainInterfaces() const = 0;
};

// The write accessor of a property.
class VELK_FACTORY_API Setter {
public:
    Setter() noexcept = default;
    Setter(Setter const&) = delete;
    Setter& operator=(Setter const&) = delete;

    virtual void setValue(velk::COSInterface* object, velk::COSValue value) const = 0;
    virtual char const* getTypeName() const = 0;
    virtual ~Setter();
};

// A property object without accessors: name, description and attributes.
class VELK_FACTORY_API PropertyImplBase : public velk::COSPropInfo {
public:
    PropertyImplBase(String const& name, PropertyAttributes attributes, char const* description);
    ~PropertyImplBase() override;

    char const* getName() const override;
    char const* getDescription() const override;
    char const* getDetailedDescription() const override;
    velk::COSValue getDefaultValue() const override;
    velk::MemberAccess getMemberGetAccess() const override;
    velk::MemberAccess getMemberSetAccess() const override;
    bool isSealed() const override;
    bool isInitAllowed() const override;
    bool isDefaultAllowed() const override;
    bool isResetAllowed() const override;
    bool isAbstract() const override;
    bool isTransient() const override;
    bool isCopyAllowed() const override;
    bool isListenerGetAllowed() const override;
    bool isListenerSetAllowed() const override;
    bool isInspectAllowed() const override;
    bool isAbortSet() const override;
    bool isVisible() const override;
    bool isStatic() const override;
    bool isDependent() const override;
    bool isGrandfathered() const override;
    bool canContainInterfaces() const override;

    PropertyAttributes attributes() const noexcept { return attributes_; }

protected:
    PropertyImplBase(PropertyImplBase const&) = default;
    PropertyImplBase(PropertyImplBase&&) = default;
    PropertyImplBase& operator=(PropertyImplBase const&) = default;
    PropertyImplBase& operator=(PropertyImplBase&&) = default;

private:
    String name_;
    String description_;
    PropertyAttributes attributes_;
};

// The framework's property object: owns its getter and setter (either may be
// null, not both).
class VELK_FACTORY_API PropertyImpl : public PropertyImplBase {
public:
    // Read-write.
    PropertyImpl(String const& name, Getter* getter, Setter* setter, PropertyAttributes attributes);
    // Read-only.
    PropertyImpl(String const& name, Getter* getter, PropertyAttributes attributes);
    // Write-only.
    PropertyImpl(String const& name, Setter* setter, PropertyAttributes attributes);
    PropertyImpl(PropertyImpl const&) = delete;
    PropertyImpl& operator=(PropertyImpl const&) = delete;
    // Hands the accessors over; the source keeps none.
    PropertyImpl(PropertyImpl&& other) noexcept;
    PropertyImpl& operator=(PropertyImpl&& other) noexcept;
    // Deletes the getter and the setter.
    ~PropertyImpl() override;

    velk::COSDataTypePtr getDataType() const override;
    velk::MemberAccess getMemberGetAccess() const override;
    velk::MemberAccess getMemberSetAccess() const override;
    bool isTransient() const override;
    velk::COSValue getValue(velk::COSInterface* object) override;
    void setValue(velk::COSInterface* object, velk::COSValue value) override;
    void releaseValue(velk::COSInterface* object, velk::COSValue value) override;
    bool canContainInterfaces() const override;
    velk::Enumeration<velk::COSInterface*> getInterfaces(velk::COSClient const* client, velk::COSInterface* object) override;
    velk::Enumeration<zxArray*> getVPArrays(velk::COSClient const* client, velk::COSInterface* object) override;

    Getter const* getter() const noexcept { return getter_; }
    Setter const* setter() const noexcept { return setter_; }

private:
    Getter* getter_ = nullptr;
    Setter* setter_ = nullptr;
};

// ---------------------------------------------------------------------------
// Accessor templates

// Called by a getter's releaseValue with the host object and the value,
// before the value's host array is destroyed.
using ReleaseFunction = void (*)(velk::COSInterface* object, velk::COSValue value);

namespace property_detail {

// Whether a value of T reports the host object bound to it: a pointer of a
// class bound as itself or through full::Wrappable.
template <class T>
struct ReportsInterfaces : std::false_type {};
template <class C>
    requires(std::is_class_v<C> && isBound<C>)
struct ReportsInterfaces<C*> {
    using Policy = typename BindingTraits<std::remove_cv_t<C>>::policy;
    static constexpr bool value = std::is_same_v<Policy, StaticCastPolicy> ||
                                  std::is_same_v<Policy, TypedDynamicCastCppManagedPolicy<full::Wrappable>>;
};
template <class T>
inline constexpr bool reportsInterfaces = ReportsInterfaces<Normalize<T>>::value;

// The native object of class C behind a host object (null when none).
template <class C>
C* nativeObject(velk::COSInterface* object) {
    if (object == nullptr) return nullptr;
    using M = std::remove_cv_t<C>;
    return fromNative<C>(object->getNativePointer(classIdOf<M>()));
}

// The value of a getter call as a slot.
template <class T, class Value>
velk::COSValue toSlot(Value&& value) {
    velk::COSValue slot;
    Converter<T>::toSlot(slot, std::forward<Value>(value));
    return slot;
}

// The host objects a getter's value holds.
template <class T, class Value>
velk::Enumeration<velk::COSInterface*> interfacesOf(Value&& value) {
    if constexpr (reportsInterfaces<T>) {
        using M = std::remove_cv_t<std::remove_pointer_t<Normalize<T>>>;
        return RawClassPointerMarshaler::toCosi(toNative<M>(const_cast<M*>(value)));
    } else {
        (void)value;
        return velk::Enumeration<velk::COSInterface*>();
    }
}

// Converts the slot to T, fetches and checks the object, then hands both to call.
template <class T, class C, class Call>
void writeValue(velk::COSInterface* object, velk::COSValue value, Call&& call) {
    typename Converter<T>::In in(value);
    C* self = validatedPointer(nativeObject<C>(object));
    if constexpr (Converter<T>::In::mayBeNull) validateSelfPointer(in.address());
    std::forward<Call>(call)(self, argument<T>(in));
}

// The release step common to the getters.
template <class T>
void releaseValue(ReleaseFunction release, velk::COSInterface* object, velk::COSValue value) {
    if (release != nullptr) release(object, value);
    if constexpr (Converter<T>::isArray) matrix::destroyArray(value.array());
}

// What every getter form does with the value its Derived::call(object)
// reads: the slot, the type name, the release, the host objects in it.
template <class T, class Derived>
class GetterSteps : public Getter {
public:
    explicit GetterSteps(ReleaseFunction release) noexcept : release_(release) {}

    velk::COSValue getValue(velk::COSInterface* object) const override { return toSlot<T>(derived().call(object)); }
    char const* getTypeName() const override { return Converter<T>::typeNameText(); }
    ~GetterSteps() override = default;
    void releaseValue(velk::COSInterface* object, velk::COSValue value) const override {
        property_detail::releaseValue<T>(release_, object, value);
    }
    // Only a value that can hold a host object is read; for any other the
    // object is found and checked as a read does, and the native getter does
    // not run.
    velk::Enumeration<velk::COSInterface*> getInterfaces(velk::COSInterface* object) const override {
        if constexpr (reportsInterfaces<T>) {
            return interfacesOf<T>(derived().call(object));
        } else {
            derived().check(object);
            return velk::Enumeration<velk::COSInterface*>();
        }
    }
    bool canContainInterfaces() const override { return reportsInterfaces<T>; }

private:
    Derived const& derived() const noexcept { return static_cast<Derived const&>(*this); }

    ReleaseFunction release_;
};

// What every setter form of a class does: converts the slot and the object,
// then has Derived::assign(self, value) store the value.
template <class T, class C, class Derived>
class SetterSteps : public Setter {
public:
    void setValue(velk::COSInterface* object, velk::COSValue value) const override {
        writeValue<T, C>(object, value, [this](C* self, auto&& v) {
            static_cast<Derived const&>(*this).assign(self, std::forward<decltype(v)>(v));
        });
    }
    char const* getTypeName() const override { return Converter<T>::typeNameText(); }
    ~SetterSteps() override = default;
};

}  // namespace property_detail

template <class T, class C, class GetterFn, class Ret = T>
class ClassGetter : public property_detail::GetterSteps<T, ClassGetter<T, C, GetterFn, Ret>> {
public:
    explicit ClassGetter(GetterFn accessor, ReleaseFunction release = nullptr) noexcept
        : ClassGetter::GetterSteps(release), accessor_(accessor) {}

private:
    friend property_detail::GetterSteps<T, ClassGetter>;
    Ret call(velk::COSInterface* object) const { return (check(object)->*accessor_)(); }
    static C* check(velk::COSInterface* object) { return validatedPointer(property_detail::nativeObject<C>(object)); }

    GetterFn accessor_;
};

template <class T, class C, class SetterFn>
class ClassSetter : public property_detail::SetterSteps<T, C, ClassSetter<T, C, SetterFn>> {
public:
    explicit ClassSetter(SetterFn accessor) noexcept : accessor_(accessor) {}

private:
    friend property_detail::SetterSteps<T, C, ClassSetter>;
    template <class V>
    void assign(C* self, V&& v) const {
        (self->*accessor_)(std::forward<V>(v));
    }

    SetterFn accessor_;
};

template <class T, class C, class Fn, class Ret = T>
class AdaptedClassGetter : public property_detail::GetterSteps<T, AdaptedClassGetter<T, C, Fn, Ret>> {
public:
    explicit AdaptedClassGetter(Fn accessor, ReleaseFunction release = nullptr) noexcept
        : AdaptedClassGetter::GetterSteps(release), accessor_(accessor) {}

private:
    friend property_detail::GetterSteps<T, AdaptedClassGetter>;
    Ret call(velk::COSInterface* object) const { return accessor_(check(object)); }
    static C* check(velk::COSInterface* object) { return validatedPointer(property_detail::nativeObject<C>(object)); }

    Fn accessor_;
};

template <class T, class C, class Fn>
class AdaptedClassSetter : public property_detail::SetterSteps<T, C, AdaptedClassSetter<T, C, Fn>> {
public:
    explicit AdaptedClassSetter(Fn accessor) noexcept : accessor_(accessor) {}

private:
    friend property_detail::SetterSteps<T, C, AdaptedClassSetter>;
    template <class V>
    void assign(C* self, V&& v) const {
        accessor_(self, std::forward<V>(v));
    }

    Fn accessor_;
};

template <class T, class Ret = T, class Fn = Ret (*)()>
class ClasslessGetter : public property_detail::GetterSteps<T, ClasslessGetter<T, Ret, Fn>> {
public:
    explicit ClasslessGetter(Fn accessor, ReleaseFunction release = nullptr) noexcept
        : ClasslessGetter::GetterSteps(release), accessor_(accessor) {}

private:
    friend property_detail::GetterSteps<T, ClasslessGetter>;
    Ret call(velk::COSInterface*) const { return accessor_(); }
    static void check(velk::COSInterface*) noexcept {}

    Fn accessor_;
};

// Declaring properties (defineProperty, velk/factory/definition.hpp).  Each
// form makes the accessor objects for its native accessors, hands them to a
// new PropertyImpl (which owns them) and that to the host class (which owns
// it):
//
//   ClassDefinition def(cls);
//   defineProperty(def, "Int", &Prop::getInt, &Prop::setInt);        // read-write members
//   defineProperty(def, "allocator", &Prop::allocator, PropertyAttributes(), &release);  // read-only
//   defineProperty(def, "setOnly", &Prop::setOnly);                   // write-only member
//   defineProperty(def, "index", &getPropIndex, &setPropIndex);       // adapted: int f(Prop*), void g(Prop*, int)
//   defineProperty(def, "aConst", &propAConst);                       // classless: int f()
//
// A native accessor is any callable of the method objects' callable traits
// (const, &, noexcept members; function pointers; lambdas and other function
// objects with one call operator), of one of these shapes:
//   getters  R (C::*)()        ClassGetter<R, C, F, R>
//            R (C*)            AdaptedClassGetter<R, C, F, R>   (C a bound class, may be const)
//            R ()              ClasslessGetter<R, R, F>
//   setters  R (C::*)(A)       ClassSetter<A, C, F>
//            R (C*, A)         AdaptedClassSetter<A, C, F>
// The value type is the getter's result, and the setter's parameter.  The
// release function, where a form has a getter, goes to the getter.

namespace property_detail {

// The accessor object for the native accessor F: Getter or Setter (see above),
// chosen on its signature (impl::SignatureOfT) and whether it is a member.
template <class F, class Sig, bool Member = isMemberCallable<F>>
struct AccessorFor {};
template <class F, class R, class C>
struct AccessorFor<F, R(C*), true> {
    using Getter = ClassGetter<R, MemberClassOfT<F>, F, R>;
};
template <class F, class R, class C, class A>
struct AccessorFor<F, R(C*, A), true> {
    using Setter = ClassSetter<A, MemberClassOfT<F>, F>;
};
template <class F, class R>
struct AccessorFor<F, R(), false> {
    using Getter = ClasslessGetter<R, R, F>;
};
template <class F, class R, class C>
    requires isBound<C>
struct AccessorFor<F, R(C*), false> {
    using Getter = AdaptedClassGetter<R, C, F, R>;
};
template <class F, class R, class C, class A>
    requires isBound<C>
struct AccessorFor<F, R(C*, A), false> {
    using Setter = AdaptedClassSetter<A, C, F>;
};

template <class F, class = void>
struct AccessorOf {};
template <class F>
struct AccessorOf<F, std::void_t<SignatureOfT<F>>> : AccessorFor<F, SignatureOfT<F>> {};

// Hands a new property object that owns the accessors (either may be null,
// not both) to the class.
VELK_FACTORY_API void addProperty(velk::COSClass* cls, String const& name, std::unique_ptr<Getter> getter,
                                  std::unique_ptr<Setter> setter, PropertyAttributes attributes);

template <class F>
std::unique_ptr<Getter> makeGetter(F getter, ReleaseFunction release) {
    return std::make_unique<typename AccessorOf<F>::Getter>(getter, release);
}
template <class F>
std::unique_ptr<Setter> makeSetter(F setter) {
    return std::make_unique<typename AccessorOf<F>::Setter>(setter);
}

}  // namespace property_detail

template <class F>
concept GetterAccessor = requires { typename property_detail::AccessorOf<F>::Getter; };
template <class F>
concept SetterAccessor = requires { typename property_detail::AccessorOf<F>::Setter; };

}  // namespace impl

}  // namespace velk::factory
