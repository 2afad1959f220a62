// Method attribute flags and the parameter-name list of method descriptors.
#pragma once

#include <velk/factory/export.hpp>

#include <velk/cos.hpp>
#include <velk/interned.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace velk::factory {

// The attribute flags of a method, combined at the call site:
//     MethodAttributes::Static() + MethodAttributes::Hidden()
class VELK_FACTORY_API MethodAttributes {
public:
    MethodAttributes() noexcept = default;
    MethodAttributes(MethodAttributes const& other) noexcept = default;
    virtual ~MethodAttributes() = default;                        // 1
    virtual bool isLocked() const noexcept;                       // 2: UNLOCKED clear
    virtual bool doesMethodOverrideAllSignatures() const noexcept;  // 3: OVERRIDE set

    static MethodAttributes Unlocked() noexcept { return MethodAttributes(UNLOCKED); }
    static MethodAttributes Hidden() noexcept { return MethodAttributes(HIDDEN); }
    static MethodAttributes Sealed() noexcept { return MethodAttributes(SEALED); }
    static MethodAttributes Static() noexcept { return MethodAttributes(STATIC); }
    static MethodAttributes Abstract() noexcept { return MethodAttributes(ABSTRACT); }
    static MethodAttributes Indestructable() noexcept { return MethodAttributes(NODESTRUCT); }
    static MethodAttributes NoAccess() noexcept { return MethodAttributes(NOACCESS); }
    static MethodAttributes Protected() noexcept { return MethodAttributes(_PROTECT); }
    static MethodAttributes Private() noexcept { return MethodAttributes(_PRIVATE); }
    static MethodAttributes OverridesAll() noexcept { return MethodAttributes(OVERRIDE); }
    static MethodAttributes ForceMembership() noexcept { return MethodAttributes(FORCE); }

    bool isStatic() const noexcept { return (flags_ & STATIC) != 0; }
    bool isAbstract() const noexcept { return (flags_ & ABSTRACT) != 0; }
    bool isSealed() const noexcept { return (flags_ & SEALED) != 0; }
    bool isVisible() const noexcept { return (flags_ & HIDDEN) == 0; }
    // The NODESTRUCT flag itself: default attributes answer false.
    bool isDestructible() const noexcept { return (flags_ & NODESTRUCT) != 0; }
    bool forceMemberMethod() const noexcept { return (flags_ & FORCE) != 0; }
    // _PROTECT gives protected, else _PRIVATE private, else NOACCESS none, else public.
    velk::MemberAccess getMemberAccess() const noexcept;

    // The raw flag word.
    std::uint32_t flags() const noexcept { return flags_; }

    friend MethodAttributes operator+(MethodAttributes const& a, MethodAttributes const& b) noexcept {
        return MethodAttributes(a.flags_ | b.flags_);
    }
    friend MethodAttributes operator|(MethodAttributes const& a, MethodAttributes const& b) noexcept {
        return MethodAttributes(a.flags_ | b.flags_);
    }
    friend MethodAttributes operator-(MethodAttributes const& a, MethodAttributes const& b) noexcept {
        return MethodAttributes(a.flags_ & ~b.flags_);
    }
    MethodAttributes& operator+=(MethodAttributes const& b) noexcept {
        flags_ |= b.flags_;
        return *this;
    }
    MethodAttributes& operator|=(MethodAttributes const& b) noexcept {
        flags_ |= b.flags_;
        return *this;
    }
    MethodAttributes& operator-=(MethodAttributes const& b) noexcept {
        flags_ &= ~b.flags_;
        return *this;
    }
    MethodAttributes& operator=(MethodAttributes const& b) noexcept {
        flags_ = b.flags_;
        return *this;
    }

private:
    explicit MethodAttributes(std::uint32_t flags) noexcept : flags_(flags) {}

    static constexpr std::uint32_t UNLOCKED = 0x1;
    static constexpr std::uint32_t HIDDEN = 0x2;
    static constexpr std::uint32_t SEALED = 0x4;
    static constexpr std::uint32_t STATIC = 0x8;
    static constexpr std::uint32_t ABSTRACT = 0x10;
    static constexpr std::uint32_t NODESTRUCT = 0x20;
    static constexpr std::uint32_t NOACCESS = 0x40;
    static constexpr std::uint32_t _PROTECT = 0x80;
    static constexpr std::uint32_t _PRIVATE = 0x100;
    static constexpr std::uint32_t OVERRIDE = 0x200;
    static constexpr std::uint32_t FORCE = 0x1000;

    std::uint32_t flags_ = 0;
};

// The names of a method's inputs, from one comma-separated text:
// "a, b,c" names the inputs after the object a, b and c; inputs without a
// name are p0, p1, ... by position; every output is "result".
class VELK_FACTORY_API ParameterNamer {
public:
    explicit ParameterNamer(std::string const& names);
    explicit ParameterNamer(char const* names);  // null: no names
    ParameterNamer(ParameterNamer const&) = default;
    ParameterNamer(ParameterNamer&&) noexcept = default;
    ParameterNamer& operator=(ParameterNamer const&) = default;
    ParameterNamer& operator=(ParameterNamer&&) noexcept = default;
    ~ParameterNamer() = default;

    // Input i, counted from 1 after the object input.
    velk::COSString const getInputParameter(unsigned index) const;
    velk::COSString const getOutputParameter(unsigned index) const;

private:
    std::vector<std::string> names_;
};

}  // namespace velk::factory
