// The host runtime's own helpers (not installed).
#pragma once

#include <velk/cos.hpp>
#include <velk/errors.hpp>
#include <velk_host/cos_impl.hpp>

#include <string>
#include <string_view>

namespace velk_host::rt {

inline velk::EHostError hostError(char const* key, std::string text) {
    return velk::EHostError(velk::HostMsgID(key, std::move(text)));
}

// The current VVM's objects with every pending namespace filled.
inline VvmObjects& filledObjects() {
    VvmObjects& objects = vvm::objects();
    if (!objects.pendingFills.empty()) fillPendingNamespaces(objects);
    return objects;
}

// The registered class or namespace of a name.  Looking up interns nothing:
// a name never interned names nothing.
inline ClassImpl* classNamed(VvmObjects& objects, std::string_view id) {
    std::string const* text = velk::internal::findInterned(id);
    return text ? findClass(objects, velk::COSInternedId(text)) : nullptr;
}
inline PackageImpl* namespaceNamed(VvmObjects& objects, std::string_view name) {
    std::string const* text = velk::internal::findInterned(name);
    return text ? findNamespace(objects, velk::COSInternedId(text)) : nullptr;
}

// Whether a descriptor's name (a C string, null for none) is the name: stops
// at the first difference, as lookups by name compare against every member.
inline bool sameName(std::string const& name, char const* text) noexcept {
    if (!text) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (text[i] != name[i] || text[i] == '\0') return false;
    return text[name.size()] == '\0';
}
// The same for a name known with its length (no data: no name).
inline bool sameName(std::string const& name, std::string_view text) noexcept {
    return text.data() && text.size() == name.size() && std::char_traits<char>::compare(text.data(), name.data(), text.size()) == 0;
}

// The class's property of the name, own or inherited (nearest first), or null.
inline velk::COSPropInfo* propertyIn(ClassImpl& cls, std::string const& name) {
    for (ClassImpl* c : lineage(cls))
        for (velk::COSPropInfo* p : c->properties)
            if (sameName(name, p->getName())) return p;
    return nullptr;
}

// The numeric class a type name stands for ("double scalar" ...), or
// zxUNKNOWN_CLASS.
zxClassID numericType(velk::COSInternedId type);
std::string accessName(int access);
// "a 1x3 char" and the like.
std::string describeValue(zxArray const* a);

}  // namespace velk_host::rt
