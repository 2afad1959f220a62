// Ctor: one double, made by constructors of 0 to 10 doubles and by factory
// functions that parse a factor, shown through a read-only property, a const
// member, free functions bound as instance methods, a static method that
// shares its host name with an instance method, and a custom display on the
// host console.  Its host object owns it.
#pragma once

#include <velk/factory/wrappable.hpp>

#include <cstddef>
#include <string>
#include <type_traits>

class Ctor : public velk::factory::full::Wrappable {
public:
    Ctor() noexcept = default;
    explicit Ctor(double a1) noexcept : value_(a1) {}
    // 2 to 10 values: their sum, added from left to right.
    template <class... D>
        requires(sizeof...(D) >= 1 && sizeof...(D) <= 9 && (std::is_same_v<D, double> && ...))
    Ctor(double a1, D... rest) noexcept : value_((a1 + ... + rest)) {}

    double getValue() const { return value_; }

private:
    double value_ = 0.0;
};

// The free functions bound to the host class.  A null object gives -1,
// "0x0 Ctor" and false.

// The value truncated toward zero; -2^31 when that lies outside the int range
// or the value is NaN.
int getAdaptedValue(Ctor* ctor);
// "Custom display of Ctor: (Value => %lf)" on the host console, no newline.
void customDisplay(Ctor* ctor);
// Whether the text begins with an upper-case C.
bool isa(Ctor* ctor, std::string const& className);
std::string staticDisplay();

// A new Ctor of amount / factor, the factor read as atoi reads it but
// saturated to the int range (IEEE division: a factor 0 gives an infinity or
// NaN).
Ctor* makeCtorFromFactor(char const* factor, double amount);
// A new Ctor of amount / factor + second / factor.
Ctor* makeCtorFromFactor2(char const* factor, double amount, double second);
