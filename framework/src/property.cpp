// Property objects.
#include <velk/factory/property.hpp>

#include <velk/factory/registry.hpp>

#include <foundation/core/except/exception.hpp>
#include <ut/ut.hpp>

#include <memory>
#include <new>
#include <utility>

namespace velk::factory::impl {

Getter::~Getter() = default;
Setter::~Setter() = default;

// ---------------------------------------------------------------------------
// PropertyImplBase

PropertyImplBase::PropertyImplBase(String const& name, PropertyAttributes attributes, char const* description)
    : name_(name), description_(description != nullptr ? description : ""), attributes_(attributes) {}

PropertyImplBase::~PropertyImplBase() = default;

char const* PropertyImplBase::getName() const { return name_; }
char const* PropertyImplBase::getDescription() const { return description_; }
char const* PropertyImplBase::getDetailedDescription() const { return getDescription(); }
velk::COSValue PropertyImplBase::getDefaultValue() const { return velk::COSValue(); }
velk::MemberAccess PropertyImplBase::getMemberGetAccess() const { return attributes_.getMemberGetAccess(); }
velk::MemberAccess PropertyImplBase::getMemberSetAccess() const { return attributes_.getMemberSetAccess(); }
bool PropertyImplBase::isSealed() const { return attributes_.isSealed(); }
bool PropertyImplBase::isInitAllowed() const { return attributes_.isInitAllowed(); }
bool PropertyImplBase::isDefaultAllowed() const { return attributes_.isDefaultAllowed(); }
bool PropertyImplBase::isResetAllowed() const { return attributes_.isResetAllowed(); }
bool PropertyImplBase::isAbstract() const { return attributes_.isAbstract(); }
bool PropertyImplBase::isTransient() const { return attributes_.isTransient(); }
bool PropertyImplBase::isCopyAllowed() const { return attributes_.isCopyAllowed(); }
bool PropertyImplBase::isListenerGetAllowed() const { return attributes_.isListenerGetAllowed(); }
bool PropertyImplBase::isListenerSetAllowed() const { return attributes_.isListenerSetAllowed(); }
bool PropertyImplBase::isInspectAllowed() const { return attributes_.isInspectAllowed(); }
bool PropertyImplBase::isAbortSet() const { return attributes_.isAbortSet(); }
bool PropertyImplBase::isVisible() const { return attributes_.isVisible(); }
bool PropertyImplBase::isStatic() const { return attributes_.isStatic(); }
bool PropertyImplBase::isDependent() const { return attributes_.isDependent(); }
bool PropertyImplBase::isGrandfathered() const { return attributes_.isGrandfathered(); }
bool PropertyImplBase::canContainInterfaces() const { return attributes_.canContainInterfaces(); }

// ---------------------------------------------------------------------------
// PropertyImpl

PropertyImpl::PropertyImpl(String const& name, Getter* getter, Setter* setter, PropertyAttributes attributes) try
    : PropertyImplBase(name, attributes, ""), getter_(getter), setter_(setter) {
} catch (...) {
    // The property owns its accessors from the call on, also when it cannot be built.
    delete getter;
    delete setter;
}

PropertyImpl::PropertyImpl(String const& name, Getter* getter, PropertyAttributes attributes)
    : PropertyImpl(name, getter, nullptr, attributes) {}

PropertyImpl::PropertyImpl(String const& name, Setter* setter, PropertyAttributes attributes)
    : PropertyImpl(name, nullptr, setter, attributes) {}

PropertyImpl::PropertyImpl(PropertyImpl&& other) noexcept
    : PropertyImplBase(std::move(other)),
      getter_(std::exchange(other.getter_, nullptr)),
      setter_(std::exchange(other.setter_, nullptr)) {}

PropertyImpl& PropertyImpl::operator=(PropertyImpl&& other) noexcept {
    if (this != &other) {
        PropertyImplBase::operator=(std::move(other));
        std::swap(getter_, other.getter_);
        std::swap(setter_, other.setter_);
        // other now holds this object's former accessors and deletes them.
    }
    return *this;
}

PropertyImpl::~PropertyImpl() {
    delete getter_;
    delete setter_;
}

velk::COSDataTypePtr PropertyImpl::getDataType() const {
    if (getter_ != nullptr) {
        if (char const* name = getter_->getTypeName()) return velk::COSDataTypePtr(name);
    }
    if (setter_ != nullptr) return velk::COSDataTypePtr(setter_->getTypeName());
    return velk::COSDataTypePtr();
}

velk::MemberAccess PropertyImpl::getMemberGetAccess() const {
    return getter_ == nullptr ? velk::MemberAccessNone : PropertyImplBase::getMemberGetAccess();
}

velk::MemberAccess PropertyImpl::getMemberSetAccess() const {
    return setter_ == nullptr ? velk::MemberAccessNone : PropertyImplBase::getMemberSetAccess();
}

bool PropertyImpl::isTransient() const {
    return getter_ == nullptr || setter_ == nullptr || PropertyImplBase::isTransient();
}

velk::COSValue PropertyImpl::getValue(velk::COSInterface* object) {
    if (getter_ == nullptr) errorNullFcnPtr();
    return getter_->getValue(object);
}

void PropertyImpl::setValue(velk::COSInterface* object, velk::COSValue value) {
    if (setter_ == nullptr) errorNullFcnPtr();
    setter_->setValue(object, value);
}

void PropertyImpl::releaseValue(velk::COSInterface* object, velk::COSValue value) {
    if (getter_ == nullptr) errorNullFcnPtr();
    getter_->releaseValue(object, value);
}

bool PropertyImpl::canContainInterfaces() const { return getter_ != nullptr && getter_->canContainInterfaces(); }

velk::Enumeration<velk::COSInterface*> PropertyImpl::getInterfaces(velk::COSClient const*, velk::COSInterface* object) {
    // Without a getter there is nothing to report (canContainInterfaces is false).
    if (getter_ == nullptr) return velk::Enumeration<velk::COSInterface*>();
    return getter_->getInterfaces(object);
}

velk::Enumeration<zxArray*> PropertyImpl::getVPArrays(velk::COSClient const*, velk::COSInterface*) {
    return velk::Enumeration<zxArray*>();
}

// ---------------------------------------------------------------------------
// defineProperty

void property_detail::addProperty(velk::COSClass* cls, String const& name, std::unique_ptr<Getter> getter,
                                  std::unique_ptr<Setter> setter, PropertyAttributes attributes) {
    auto property = std::make_unique<PropertyImpl>(name, getter.get(), setter.get(), attributes);
    getter.release();  // the property owns its accessors now
    setter.release();
    cls->addProperty(property.get());
    property.release();  // the host owns the property
}

}  // namespace velk::factory::impl

namespace velk::factory {

// H_ck ---------------------------------------------------------------------

void H_ck::incrementRefCount(velk::COSInterface* object) {
    if (!object) return;
    object->incrementRefCount();
    velk::COSInterfacePtr temporary(object);
    temporary.setReferenceType(1);
}

void H_ck::decrementRefCount(velk::COSInterface* object) {
    if (object) object->decrementRefCount();
}

// Enumeration --------------------------------------------------------------

InterfaceEnumeration::~InterfaceEnumeration() = default;

bool InterfaceEnumeration::hasMoreElements() { return element_ != nullptr; }

velk::COSInterface* InterfaceEnumeration::nextElement() {
    velk::COSInterface* element = element_;
    element_ = nullptr;
    return element;
}

namespace {

void destroyInterfaceEnumeration(velk::EnumerationUtil<velk::COSInterface*>* enumeration) {
    auto* e = static_cast<InterfaceEnumeration*>(enumeration);
    e->~InterfaceEnumeration();
    utFree(e);
}

}  // namespace

velk::Enumeration<velk::COSInterface*> RawClassPointerMarshaler::toCosi(void const* const object) {
    void* storage = velk_host::ut::utCalloc(sizeof(InterfaceEnumeration));
    if (!storage) throw foundation::core::except::bad_alloc();
    velk::COSInterface* host = nullptr;
    try {
        host = basic::BindingRegistry::find(object);
    } catch (...) {
        utFree(storage);
        throw;
    }
    auto* enumeration = ::new (storage) InterfaceEnumeration(host);
    return velk::Enumeration<velk::COSInterface*>(enumeration, &destroyInterfaceEnumeration);
}

}  // namespace velk::factory
