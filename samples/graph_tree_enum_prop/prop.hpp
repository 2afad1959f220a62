// Prop: one integer shown through every accessor family of the property
// descriptors.
#pragma once

#include <velk/factory/wrappable.hpp>

#include <velk/cos.hpp>

#include <cstdint>
#include <memory>

class Prop : public velk::factory::full::Wrappable {
public:
    Prop() noexcept = default;
    Prop(Prop const&) = delete;
    Prop& operator=(Prop const&) = delete;
    ~Prop() override;

    // True when the value is even; writing gives 66 for true, 67 for false.
    bool getBool() { return value % 2 == 0; }
    void setBool(bool b) { value = b ? 66 : 67; }
    int getInt() { return value; }
    void setInt(int v) { value = v; }
    // The low 8 bits of the value; writing sign-extends.
    char getChar() { return static_cast<char>(value); }
    void setChar(char c) { value = static_cast<signed char>(c); }
    // This object itself; writing copies the value of the other Prop, which
    // must be there ("null_self" otherwise).
    Prop* getPtr() { return this; }
    void setPtr(Prop* other);
    // The value truncated toward zero; outside the int range the nearer
    // limit, NaN 0.
    void setOnly(double d);

    // A new 1000-byte buffer holding the allocator text.  The object keeps it
    // until the host releases the value read (releaseAllocatorValue), the
    // next read, or its own end, whichever comes first.
    char* allocator();
    void freeAllocatorBuffer() noexcept { allocatorBuffer_.reset(); }

    // Fewer than 5 bytes: velk::factory::Exception "Jorvel"; 5 to 9:
    // "null_self"; 10 or more: the text itself.
    char const* tossCookies(char const* text);

    int value = 65;

private:
    std::unique_ptr<char[]> allocatorBuffer_;
};
