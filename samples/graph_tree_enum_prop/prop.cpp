// The class "Prop", written directly on the host's class info.
#include "graph_tree_enum_prop/prop.hpp"

#include "common/integers.hpp"
#include "common/registrars.hpp"

#include <velk/factory/binding.hpp>
#include <velk/factory/convert_numbers.hpp>
#include <velk/factory/convert_objects.hpp>
#include <velk/factory/convert_text.hpp>
#include <velk/factory/definition.hpp>
#include <velk/factory/errors.hpp>
#include <velk/factory/method_impl.hpp>
#include <velk/factory/property.hpp>
#include <velk/factory/registry.hpp>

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

void Prop::setOnly(double d) { value = saturatingTruncate<int>(d); }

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

int propAConst() { return 5; }
int propBConst() { return 10; }
// The value plus one (32-bit wrap).
int getPropIndex(Prop* prop) { return wrappingAdd(prop->value, 1); }
void setPropIndex(Prop* prop, int index) { prop->value = wrappingAdd(index, -1); }

// The host hands the allocator text back: read it once more as the host
// gives it, then free the buffer the read allocated.
void releaseAllocatorValue(velk::COSInterface* object, velk::COSValue value) {
    char* text = matrix::zxArrayToString_UTF8(value.array());
    matrix::zxFreeEx(text);
    if (!object)
        return;
    if (Prop* prop = impl::fromNative<Prop>(object->getNativePointer(impl::classIdOf<Prop>())))
        prop->freeAllocatorBuffer();
}

class PropWrapper : public velk::COSClassInfo {
public:
    ~PropWrapper() override = default;
    char const* getName() const override { return "Prop"; }
    void initializeClass(velk::COSClass* cls, velk::COSClient const* client) override;
    void* allocateInstanceData() override { return nullptr; }
    // Deleting the Prop retracts its binding; a pinned Prop is kept, and its
    // entry (which forgets the released host object) deletes it when it goes.
    void releaseInstanceData(void*, void* data) override {
        if (!data) return;
        if (basic::BindingRegistry::isPinned(data))
            basic::BindingRegistry::removeEntry(data, &deleteProp);
        else
            deleteProp(data);
    }
    bool isClassValid() override { return true; }
    bool isHandleClass() override { return true; }

private:
    static void deleteProp(void* data) noexcept { delete static_cast<Prop*>(static_cast<full::Wrappable*>(data)); }
};

void PropWrapper::initializeClass(velk::COSClass* cls, velk::COSClient const*) {
    ClassDefinition const definition(cls);
    defineConstructor(definition, impl::new_operator<Prop>(), "", MethodAttributes());
    defineProperty(definition, "Bool", &Prop::getBool, &Prop::setBool);
    defineProperty(definition, "Int", &Prop::getInt, &Prop::setInt);
    defineProperty(definition, "Char", &Prop::getChar, &Prop::setChar);
    defineProperty(definition, "Ptr", &Prop::getPtr, &Prop::setPtr);
    defineProperty(definition, "aConst", &propAConst);
    defineProperty(definition, "bConst", &propBConst);
    defineProperty(definition, "index", &getPropIndex, &setPropIndex);
    defineProperty(definition, "allocator", &Prop::allocator, PropertyAttributes(), &releaseAllocatorValue);
    defineProperty(definition, "setOnly", &Prop::setOnly);
    defineMethod(definition, "getInt", &Prop::getInt, MethodAttributes());
    defineMethod(definition, "setInt", &Prop::setInt, MethodAttributes());
    defineMethod(definition, "getBool", &Prop::getBool, MethodAttributes());
    defineMethod(definition, "setBool", &Prop::setBool, MethodAttributes());
    defineMethod(definition, "getChar", &Prop::getChar, MethodAttributes());
    defineMethod(definition, "setChar", &Prop::setChar, MethodAttributes());
    defineMethod(definition, "tossCookies", &Prop::tossCookies, MethodAttributes());
}

}  // namespace

void registerProp(velk::COSPackage* package) {
    package->addClass(new PropWrapper, nullptr, velk::factory::packageLoadFlags);
}
