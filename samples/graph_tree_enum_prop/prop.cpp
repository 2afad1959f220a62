// The class "Prop", written directly on the host's class info.
#include "prop.hpp"

#include "registrars.hpp"

#include <velk/factory/conversions.hpp>
#include <velk/factory/errors.hpp>
#include <velk/factory/method_impl.hpp>
#include <velk/factory/property.hpp>
#include <velk/factory/registry.hpp>

#include <foundation/usm/detail.hpp>
#include <velk/cos.hpp>
#include <zx/zx_array.hpp>

#include <cstring>
#include <memory>

namespace {

constexpr char kAllocatorText[] =
    "This is not working the way I expect. ReleaseValueFunction is being called, but I am not getting the data I "
    "expect from it.";
constexpr std::size_t kAllocatorSize = 1000;
static_assert(sizeof kAllocatorText <= kAllocatorSize);

}  // namespace

Prop::~Prop() = default;

void Prop::setPtr(Prop* other) {
    // An empty host value gives no object: refuse it instead of reading it.
    velk::factory::impl::validateSelfPointer(other);
    value = other->value;
}

char* Prop::allocator() {
    auto buffer = std::make_unique<char[]>(kAllocatorSize);
    std::memcpy(buffer.get(), kAllocatorText, sizeof kAllocatorText);
    allocatorBuffer_ = std::move(buffer);  // frees the one of an earlier read
    return allocatorBuffer_.get();
}

char const* Prop::tossCookies(char const* text) {
    std::size_t const length = std::strlen(text);
    if (length < 5)
        throw velk::factory::Exception("Jorvel");
    if (length < 10)
        velk::factory::errorNullSelf();
    return text;
}

// Bound through its full::Wrappable part.
VELK_FACTORY_BIND_CLASS(Prop, "velk_factory.Prop",
                        velk::factory::TypedDynamicCastCppManagedPolicy<velk::factory::full::Wrappable>);

namespace {

using namespace velk::factory;
using PerVvmStorage = foundation::usm::Detail<foundation::usm::scope::Vvm>;

int propAConst() { return 5; }
int propBConst() { return 10; }
int getPropIndex(Prop* prop) { return prop->value + 1; }
void setPropIndex(Prop* prop, int index) { prop->value = index - 1; }

// The host hands the allocator text back: read it once more as the host
// gives it, then free the buffer the read allocated.
void releaseAllocatorValue(velk::COSInterface* object, velk::COSValue value) {
    char* text = matrix::zxArrayToString_UTF8(value.array());
    matrix::zxFreeEx(text);
    if (object) {
        auto* prop = dynamic_cast<Prop*>(static_cast<full::Wrappable*>(
            object->getNativePointer(velk::internal::makeInterned("velk_factory.Prop"))));
        if (prop)
            prop->freeAllocatorBuffer();
    }
}

// Hands a property object with the given accessors (either may be null, not
// both) to the class.
void addProperty(velk::COSClass* cls, char const* name, std::unique_ptr<impl::Getter> getter,
                 std::unique_ptr<impl::Setter> setter) {
    std::unique_ptr<impl::PropertyImpl> property;
    if (getter && setter)
        property = std::make_unique<impl::PropertyImpl>(name, getter.get(), setter.get(), PropertyAttributes());
    else if (getter)
        property = std::make_unique<impl::PropertyImpl>(name, getter.get(), PropertyAttributes());
    else
        property = std::make_unique<impl::PropertyImpl>(name, setter.get(), PropertyAttributes());
    getter.release();  // the property owns its accessors now
    setter.release();
    cls->addProperty(property.get());
    property.release();  // the host owns the property
}

class PropWrapper : public velk::COSClassInfo {
public:
    ~PropWrapper() override = default;
    char const* getName() const override { return "Prop"; }
    void initializeClass(velk::COSClass* cls, velk::COSClient const* client) override;
    void* allocateInstanceData() override { return nullptr; }
    // Deleting the Prop retracts its binding.  While the required context
    // is not active the entry cannot go: the Prop is kept then rather than
    // freed under it.
    void releaseInstanceData(void*, void* data) override {
        if (!data)
            return;
        if (basic::BindingRegistry::contains(data) && !PerVvmStorage::isRequiredContextActive())
            return;
        delete static_cast<Prop*>(static_cast<full::Wrappable*>(data));
    }
    bool isClassValid() override { return true; }
    bool isHandleClass() override { return true; }
};

void PropWrapper::initializeClass(velk::COSClass* cls, velk::COSClient const*) {
    ClassDefinition definition(cls);
    defineConstructor(definition, impl::new_operator<Prop>(), "", MethodAttributes());
    defineProperty(cls, "Bool", &Prop::getBool, &Prop::setBool);
    defineProperty(cls, "Int", &Prop::getInt, &Prop::setInt);
    defineProperty(cls, "Char", &Prop::getChar, &Prop::setChar);
    defineProperty(cls, "Ptr", &Prop::getPtr, &Prop::setPtr);
    addProperty(cls, "aConst", std::make_unique<impl::ClasslessGetter<int>>(&propAConst), nullptr);
    addProperty(cls, "bConst", std::make_unique<impl::ClasslessGetter<int>>(&propBConst), nullptr);
    addProperty(cls, "index", std::make_unique<impl::AdaptedClassGetter<int, Prop, int (*)(Prop*)>>(&getPropIndex),
                std::make_unique<impl::AdaptedClassSetter<int, Prop, void (*)(Prop*, int)>>(&setPropIndex));
    addProperty(cls, "allocator",
                std::make_unique<impl::ClassGetter<char*, Prop, char* (Prop::*)()>>(&Prop::allocator,
                                                                                    &releaseAllocatorValue),
                nullptr);
    addProperty(cls, "setOnly", nullptr, std::make_unique<impl::ClassSetter<double, Prop, void (Prop::*)(double)>>(&Prop::setOnly));
    defineMethod(definition, "getInt", &Prop::getInt, MethodAttributes());
    defineMethod(definition, "setInt", &Prop::setInt, MethodAttributes());
    defineMethod(definition, "getBool", &Prop::getBool, MethodAttributes());
    defineMethod(definition, "setBool", &Prop::setBool, MethodAttributes());
    defineMethod(definition, "getChar", &Prop::getChar, MethodAttributes());
    defineMethod(definition, "setChar", &Prop::setChar, MethodAttributes());
    defineMethod(definition, "tossCookies", &Prop::tossCookies, MethodAttributes());
}

}  // namespace

void registerProp(velk::COSPackage* package) { package->addClass(new PropWrapper, nullptr, 2); }
