// The attribute flags of methods (MethodAttributes) and of properties
// (PropertyAttributes), and the parameter-name list of method descriptors.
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
    // Starts from the zero flag word: locked, visible, non-static and public.
    MethodAttributes() noexcept = default;
    MethodAttributes(MethodAttributes const& other) noexcept = default;
    // The numbers beside the virtual functions give their order. Reordering them or inserting
    // another one between them moves the vtable slots that already compiled callers use.
    virtual ~MethodAttributes() = default;                        // 1
    virtual bool isLocked() const noexcept;                       // 2: UNLOCKED clear
    virtual bool doesMethodOverrideAllSignatures() const noexcept;  // 3: OVERRIDE set

    // Each of these factories returns a set with a single flag, and larger sets come from the
    // operators below: Static() + Hidden() is 0x8 | 0x2 = 0xA.
    static MethodAttributes Unlocked() noexcept { return MethodAttributes(UNLOCKED); }
    static MethodAttributes Hidden() noexcept { return MethodAttributes(HIDDEN); }
    static MethodAttributes Sealed() noexcept { return MethodAttributes(SEALED); }
    static MethodAttributes Static() noexcept { return MethodAttributes(STATIC); }
    static MethodAttributes Abstract() noexcept { return MethodAttributes(ABSTRACT); }
    static MethodAttributes Indestructable() noexcept { return MethodAttributes(NODESTRUCT); }
    static MethodAttributes NoAccess() noexcept { return MethodAttributes(NOACCESS); }
    // The access flags are separate bits, so a set can hold several at once. Protected() +
    // Private() is 0x180, which getMemberAccess() reports as protected.
    static MethodAttributes Protected() noexcept { return MethodAttributes(_PROTECT); }
    static MethodAttributes Private() noexcept { return MethodAttributes(_PRIVATE); }
    static MethodAttributes OverridesAll() noexcept { return MethodAttributes(OVERRIDE); }
    static MethodAttributes ForceMembership() noexcept { return MethodAttributes(FORCE); }

    // These inline tests compile the flag values into the calling module, so a changed constant
    // takes effect there only after a rebuild.
    bool isStatic() const noexcept { return (flags_ & STATIC) != 0; }
    bool isAbstract() const noexcept { return (flags_ & ABSTRACT) != 0; }
    bool isSealed() const noexcept { return (flags_ & SEALED) != 0; }
    // The test is inverted because the flag records the exception: a set without HIDDEN is
    // visible.
    bool isVisible() const noexcept { return (flags_ & HIDDEN) == 0; }
    // The NODESTRUCT flag itself: default attributes answer false.
    bool isDestructible() const noexcept { return (flags_ & NODESTRUCT) != 0; }
    bool forceMemberMethod() const noexcept { return (flags_ & FORCE) != 0; }
    // _PROTECT gives protected, else _PRIVATE private, else NOACCESS none, else public.
    velk::MemberAccess getMemberAccess() const noexcept;

    // The raw flag word.
    std::uint32_t flags() const noexcept { return flags_; }

    // A union of bits, not a sum, so repeating a flag is harmless: Static() + Static() stays 0x8,
    // where real addition would give 0x10, the bit of ABSTRACT.
    friend MethodAttributes operator+(MethodAttributes const& a, MethodAttributes const& b) noexcept {
        return MethodAttributes(a.flags_ | b.flags_);
    }
    // Same result as operator+; the two spellings are interchangeable.
    friend MethodAttributes operator|(MethodAttributes const& a, MethodAttributes const& b) noexcept {
        return MethodAttributes(a.flags_ | b.flags_);
    }
    // Clears the flags of b and ignores those that a does not have: 0xA minus Hidden() leaves 0x8,
    // and subtracting Hidden() again still leaves 0x8.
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
    // Like operator-, this masks bits out instead of subtracting numbers, so it cannot borrow from
    // neighbouring flags.
    MethodAttributes& operator-=(MethodAttributes const& b) noexcept {
        flags_ &= ~b.flags_;
        return *this;
    }
    // Written out by hand, unlike the defaulted copy constructor: a field added to this class must
    // be copied here as well, or assignment will silently leave it behind.
    MethodAttributes& operator=(MethodAttributes const& b) noexcept {
        flags_ = b.flags_;
        return *this;
    }

private:
    // Private and explicit, so outside code cannot turn an arbitrary integer into a flag set and
    // has to start from the named factories.
    explicit MethodAttributes(std::uint32_t flags) noexcept : flags_(flags) {}

    // Every constant is a single distinct bit, which is what lets the operators add and remove one
    // flag without touching another. A new flag has to keep to this.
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
    // The values jump from 0x200 to 0x1000; 0x400 and 0x800 have no name in this class.
    static constexpr std::uint32_t FORCE = 0x1000;

    std::uint32_t flags_ = 0;
};

// Property attribute flags in one 32-bit word.  The empty set gives a public,
// read-write, visible, non-static, non-transient property.
class PropertyAttributes {
public:
    // These bits are unrelated to those of MethodAttributes, even where the names agree: STATIC is
    // 0x1000 here and 0x8 there, where 0x1000 is FORCE. Raw words from flags() must therefore not
    // be passed between the two classes.
    static constexpr std::uint32_t SEALED = 0x1;
    static constexpr std::uint32_t INIT_ALLOWED = 0x2;
    static constexpr std::uint32_t DEFAULT_ALLOWED = 0x4;
    static constexpr std::uint32_t RESET_ALLOWED = 0x8;
    static constexpr std::uint32_t ABSTRACT = 0x10;
    static constexpr std::uint32_t TRANSIENT = 0x20;
    static constexpr std::uint32_t COPY_ALLOWED = 0x40;
    static constexpr std::uint32_t LISTENER_GET_ALLOWED = 0x80;
    static constexpr std::uint32_t LISTENER_SET_ALLOWED = 0x100;
    static constexpr std::uint32_t INSPECT_ALLOWED = 0x200;
    static constexpr std::uint32_t ABORT_SET = 0x400;
    static constexpr std::uint32_t HIDDEN = 0x800;
    static constexpr std::uint32_t STATIC = 0x1000;
    static constexpr std::uint32_t DEPENDENT = 0x2000;
    static constexpr std::uint32_t GRANDFATHERED = 0x4000;
    static constexpr std::uint32_t CAN_CONTAIN_INTERFACES = 0x8000;
    static constexpr std::uint32_t DESTRUCTIBLE = 0x10000;
    // Read and write access have three bits each, so they can be restricted independently. Each
    // write bit is the matching read bit shifted left by three: 0x100000 becomes 0x800000.
    static constexpr std::uint32_t NOACCESS_GET = 0x100000;
    static constexpr std::uint32_t _PROTECT_GET = 0x200000;
    static constexpr std::uint32_t _PRIVATE_GET = 0x400000;
    static constexpr std::uint32_t NOACCESS_SET = 0x800000;
    static constexpr std::uint32_t _PROTECT_SET = 0x1000000;
    static constexpr std::uint32_t _PRIVATE_SET = 0x2000000;
    static constexpr std::uint32_t FORCE_MEMBERSHIP = 0x4000000;

    // Construction, tests and operators are all constexpr, so a complete attribute set can be
    // built and checked at compile time.
    constexpr PropertyAttributes() noexcept = default;

    // The bit constants are public but the constructor taking a word is private, so callers build
    // sets from these factories and not from the constants.
    static constexpr PropertyAttributes Sealed() noexcept { return PropertyAttributes(SEALED); }
    static constexpr PropertyAttributes InitAllowed() noexcept { return PropertyAttributes(INIT_ALLOWED); }
    static constexpr PropertyAttributes DefaultAllowed() noexcept { return PropertyAttributes(DEFAULT_ALLOWED); }
    static constexpr PropertyAttributes ResetAllowed() noexcept { return PropertyAttributes(RESET_ALLOWED); }
    static constexpr PropertyAttributes Abstract() noexcept { return PropertyAttributes(ABSTRACT); }
    static constexpr PropertyAttributes Transient() noexcept { return PropertyAttributes(TRANSIENT); }
    static constexpr PropertyAttributes CopyAllowed() noexcept { return PropertyAttributes(COPY_ALLOWED); }
    static constexpr PropertyAttributes ListenerGetAllowed() noexcept { return PropertyAttributes(LISTENER_GET_ALLOWED); }
    static constexpr PropertyAttributes ListenerSetAllowed() noexcept { return PropertyAttributes(LISTENER_SET_ALLOWED); }
    static constexpr PropertyAttributes InspectAllowed() noexcept { return PropertyAttributes(INSPECT_ALLOWED); }
    static constexpr PropertyAttributes AbortSet() noexcept { return PropertyAttributes(ABORT_SET); }
    static constexpr PropertyAttributes Hidden() noexcept { return PropertyAttributes(HIDDEN); }
    static constexpr PropertyAttributes Static() noexcept { return PropertyAttributes(STATIC); }
    static constexpr PropertyAttributes Dependent() noexcept { return PropertyAttributes(DEPENDENT); }
    static constexpr PropertyAttributes Grandfathered() noexcept { return PropertyAttributes(GRANDFATHERED); }
    static constexpr PropertyAttributes CanContainInterfaces() noexcept { return PropertyAttributes(CAN_CONTAIN_INTERFACES); }
    static constexpr PropertyAttributes Destructible() noexcept { return PropertyAttributes(DESTRUCTIBLE); }
    static constexpr PropertyAttributes NoAccessGetter() noexcept { return PropertyAttributes(NOACCESS_GET); }
    static constexpr PropertyAttributes ProtectedGetter() noexcept { return PropertyAttributes(_PROTECT_GET); }
    static constexpr PropertyAttributes PrivateGetter() noexcept { return PropertyAttributes(_PRIVATE_GET); }
    // Affects writing alone: a set holding just NoAccessSetter() still reports public read access.
    static constexpr PropertyAttributes NoAccessSetter() noexcept { return PropertyAttributes(NOACCESS_SET); }
    static constexpr PropertyAttributes ProtectedSetter() noexcept { return PropertyAttributes(_PROTECT_SET); }
    static constexpr PropertyAttributes PrivateSetter() noexcept { return PropertyAttributes(_PRIVATE_SET); }
    static constexpr PropertyAttributes ForceMembership() noexcept { return PropertyAttributes(FORCE_MEMBERSHIP); }

    constexpr bool isSealed() const noexcept { return has(SEALED); }
    constexpr bool isInitAllowed() const noexcept { return has(INIT_ALLOWED); }
    constexpr bool isDefaultAllowed() const noexcept { return has(DEFAULT_ALLOWED); }
    constexpr bool isResetAllowed() const noexcept { return has(RESET_ALLOWED); }
    constexpr bool isAbstract() const noexcept { return has(ABSTRACT); }
    constexpr bool isTransient() const noexcept { return has(TRANSIENT); }
    constexpr bool isCopyAllowed() const noexcept { return has(COPY_ALLOWED); }
    constexpr bool isListenerGetAllowed() const noexcept { return has(LISTENER_GET_ALLOWED); }
    constexpr bool isListenerSetAllowed() const noexcept { return has(LISTENER_SET_ALLOWED); }
    constexpr bool isInspectAllowed() const noexcept { return has(INSPECT_ALLOWED); }
    constexpr bool isAbortSet() const noexcept { return has(ABORT_SET); }
    // Inverted like its counterpart for methods, so that the empty set counts as visible.
    constexpr bool isVisible() const noexcept { return !has(HIDDEN); }
    constexpr bool isStatic() const noexcept { return has(STATIC); }
    constexpr bool isDependent() const noexcept { return has(DEPENDENT); }
    constexpr bool isGrandfathered() const noexcept { return has(GRANDFATHERED); }
    constexpr bool canContainInterfaces() const noexcept { return has(CAN_CONTAIN_INTERFACES); }
    constexpr bool isDestructible() const noexcept { return has(DESTRUCTIBLE); }
    constexpr bool forceMemberProperty() const noexcept { return has(FORCE_MEMBERSHIP); }

    // Protected before private before no access; public when none is set.
    constexpr velk::MemberAccess getMemberGetAccess() const noexcept {
        // The order must be protected, private, none. All three parameters have the same integer
        // type, so swapped arguments would compile and report the wrong access.
        return access(_PROTECT_GET, _PRIVATE_GET, NOACCESS_GET);
    }
    constexpr velk::MemberAccess getMemberSetAccess() const noexcept {
        // With PrivateSetter() + NoAccessSetter() the word is 0x2800000; the private bit is tested
        // before the no-access bit, so the result is private.
        return access(_PROTECT_SET, _PRIVATE_SET, NOACCESS_SET);
    }

    // The flag word.
    constexpr std::uint32_t flags() const noexcept { return flags_; }

    // Combines by union, so order and repetition do not matter: Sealed() + Hidden() and Hidden() +
    // Sealed() are both 0x801.
    constexpr PropertyAttributes operator+(PropertyAttributes o) const noexcept { return PropertyAttributes(flags_ | o.flags_); }
    constexpr PropertyAttributes operator|(PropertyAttributes o) const noexcept { return PropertyAttributes(flags_ | o.flags_); }
    // Flags missing from the left side are ignored: 0x801 minus Hidden() is 0x1, and taking
    // Hidden() away once more changes nothing.
    constexpr PropertyAttributes operator-(PropertyAttributes o) const noexcept { return PropertyAttributes(flags_ & ~o.flags_); }
    constexpr PropertyAttributes& operator+=(PropertyAttributes o) noexcept {
        flags_ |= o.flags_;
        return *this;
    }
    constexpr PropertyAttributes& operator|=(PropertyAttributes o) noexcept {
        flags_ |= o.flags_;
        return *this;
    }
    constexpr PropertyAttributes& operator-=(PropertyAttributes o) noexcept {
        flags_ &= ~o.flags_;
        return *this;
    }
    // Compares the flag words, so two sets are equal however they were put together. The language
    // derives != from this operator.
    friend constexpr bool operator==(PropertyAttributes, PropertyAttributes) noexcept = default;

private:
    constexpr explicit PropertyAttributes(std::uint32_t flags) noexcept : flags_(flags) {}
    // True when at least one bit of the argument is set. Callers pass single flags; a combined
    // mask would not test that all of its bits are present.
    constexpr bool has(std::uint32_t bit) const noexcept { return (flags_ & bit) != 0; }
    // Shared by the read and write queries, which differ just in the bits they pass. The first
    // match wins, so the order of the tests is the precedence, and public is the result when none
    // of the three is set.
    constexpr velk::MemberAccess access(std::uint32_t prot, std::uint32_t priv, std::uint32_t none) const noexcept {
        if (has(prot)) return velk::MemberAccessProtected;
        if (has(priv)) return velk::MemberAccessPrivate;
        if (has(none)) return velk::MemberAccessNone;
        return velk::MemberAccessPublic;
    }

    // Zero is a meaningful value, the set of defaults, and not a marker for missing attributes.
    std::uint32_t flags_ = 0;
};

// The names of a method's inputs, from one comma-separated text:
// "a, b,c" names the inputs after the object a, b and c; inputs without a
// name are p0, p1, ... by position; every output is "result".
class VELK_FACTORY_API ParameterNamer {
public:
    // Explicit, so a plain string is not converted to a name list unnoticed where a ParameterNamer
    // is expected.
    explicit ParameterNamer(std::string const& names);
    // String literals select this overload. It also gives a null pointer a defined meaning, which
    // building a std::string from null would not have.
    explicit ParameterNamer(char const* names);  // null: no names
    // The name list is the whole state, so the defaulted copies are independent of each other and
    // a move hands the list over without copying the strings.
    ParameterNamer(ParameterNamer const&) = default;
    ParameterNamer(ParameterNamer&&) noexcept = default;
    ParameterNamer& operator=(ParameterNamer const&) = default;
    ParameterNamer& operator=(ParameterNamer&&) noexcept = default;
    ~ParameterNamer() = default;

    // Input i, counted from 1 after the object input.
    velk::COSString const getInputParameter(unsigned index) const;
    velk::COSString const getOutputParameter(unsigned index) const;

private:
    // Holds its own strings, so the text given to the constructor need not outlive the object.
    std::vector<std::string> names_;
};

}  // namespace velk::factory
