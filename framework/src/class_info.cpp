// The base of the framework's class infos.
#include <velk/factory/class_info.hpp>

#include <velk/factory/detail/converter_helpers.hpp>

#include <unordered_set>

namespace velk::factory {

VelkFactoryClassInfo::VelkFactoryClassInfo(std::string const& name, std::string const& description)
    : VelkFactoryClassInfo(name, description, NativeType{}) {}

VelkFactoryClassInfo::VelkFactoryClassInfo(std::string const& name, std::string const& description,
                                           NativeType nativeType)
    : name_(name), description_(description), nativeType_(nativeType) {}

VelkFactoryClassInfo::~VelkFactoryClassInfo() = default;

char const* VelkFactoryClassInfo::getName() const { return name_.c_str(); }

char const* VelkFactoryClassInfo::getDescription() const { return description_.c_str(); }

char const* VelkFactoryClassInfo::getDetailedDescription() const { return getDescription(); }

bool VelkFactoryClassInfo::isClassValid() { return true; }

VelkFactoryClassInfo::Removal VelkFactoryClassInfo::unbind(void const* data, basic::OwnedObjectDeleter adopt) noexcept {
    try {
        return basic::BindingRegistry::removeEntry(data, adopt);
    } catch (...) {
        return Removal::pinned;
    }
}

namespace detail::conv {

void discardUnannounced(void* native, ClassId const& classId, ClassId const& boundId) noexcept {
    try {
        if (!native || basic::BindingRegistry::contains(native)) return;
        velk::COSClass const* cls = velk::COSClass::getClass(classId);
        if (!cls) cls = velk::COSClass::getClass(boundId);
        auto const* info = cls ? dynamic_cast<VelkFactoryClassInfo const*>(cls->getClassInfo()) : nullptr;
        if (info && info->nativeType().deleteOwned) info->nativeType().deleteOwned(native);
    } catch (...) {
        // Nothing more is known of the object: it stays with native code.
    }
}

void discardUnannounced(Unannounced const* rest, std::size_t n, void const* handled, ClassId const& boundId) noexcept {
    try {
        // A vector may name an object twice: it goes once.
        std::unordered_set<void const*> seen;
        seen.insert(handled);
        for (std::size_t i = 0; i < n; ++i)
            if (seen.insert(rest[i].native).second) discardUnannounced(rest[i].native, rest[i].classId, boundId);
    } catch (...) {
        // Out of memory: the objects not reached stay with native code.
    }
}

}  // namespace detail::conv

}  // namespace velk::factory
