// The base of the framework's class infos.
#include <velk/factory/class_info.hpp>

namespace velk::factory {

VelkFactoryClassInfo::VelkFactoryClassInfo(std::string const& name, std::string const& description)
    : name_(name), description_(description) {}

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

}  // namespace velk::factory
