// VelkFactoryBuiltInTester: one field of every character, integer,
// floating-point and narrow-string type.  The host sees each field as a
// property P and through the methods "get"+P and "set"+P, once by value and
// once by const reference ("Cref"); the text field behind the C-string forms
// is shown as char*, char const*, char* const and char const* const.
//
// The accessors are one template pair over (field, type the host sees):
//   get<&VelkFactoryBuiltInTester::intValue, int const&>()   the field itself
//   get<&VelkFactoryBuiltInTester::cstringValue, char*>()    its text, valid until the field next changes
//   set<&VelkFactoryBuiltInTester::cstringValue, char const*>(text)   copies the text up to its NUL
// The widths are those of the host's platform: "Long" and "Ulong" are 32 bits,
// "Huge" and "Uhuge" 64.
#pragma once

#include <velk/factory/wrappable.hpp>

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

class VelkFactoryBuiltInTester : public velk::factory::full::Wrappable {
public:
    VelkFactoryBuiltInTester() = default;

    // R by value: a copy of the field; R a const reference: the field itself;
    // R a pointer: the field's NUL-terminated text.
    template <auto Field, class R>
    R get() {
        if constexpr (std::is_pointer_v<R>)
            return (this->*Field).data();
        else
            return this->*Field;
    }
    // A pointer: the text up to its NUL is copied (the pointer is not kept);
    // otherwise the value is stored.
    template <auto Field, class A>
    void set(A value) {
        if constexpr (std::is_pointer_v<A>)
            (this->*Field).assign(value);
        else
            this->*Field = std::forward<A>(value);
    }

    char charValue = '?';
    short shortValue = 0;
    int intValue = 0;
    std::int32_t longValue = 0;
    std::int64_t hugeValue = 0;
    unsigned char ucharValue = 0;
    unsigned short ushortValue = 0;
    unsigned int uintValue = 0;
    std::uint32_t ulongValue = 0;
    std::uint64_t uhugeValue = 0;
    // The float 68.4321 widened: 68.432098388671875 exactly.
    double doubleValue = static_cast<double>(68.4321f);
    float singleValue = 68.4321f;
    std::string stringValue = "uninitialized std::string";
    // The text of all four C-string forms.
    std::string cstringValue = "uninitialized char *";
};
