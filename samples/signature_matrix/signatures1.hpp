// Signatures1: the signature matrix, a class with one native callable of every
// shape that a binding offers (constructors, factories, static, member, const
// member and adapted functions, with a double result or none, with 0 to 20
// double inputs).  The callables do nothing beyond their shape: a function of
// K doubles answers K, a void one returns at once, a constructor keeps the sum
// of its inputs.
#pragma once

#include <velk/factory/wrappable.hpp>

#include <cstddef>
#include <type_traits>

class Signatures1 : public velk::factory::full::Wrappable {
public:
    Signatures1() noexcept = default;
    // The sum of the inputs in double arithmetic, added from the first to the
    // last: ((x1 + x2) + x3) + ... + xK.  One input is kept as it is.
    template <class... Rest>
        requires(sizeof...(Rest) < 20 && (std::is_same_v<Rest, double> && ...))
    explicit Signatures1(double first, Rest... rest) noexcept : value_((first + ... + rest)) {}

    double value() const noexcept { return value_; }

    // The member cells: K doubles in, K out (or nothing).
    template <class... D>
    double method(D...) {
        return static_cast<double>(sizeof...(D));
    }
    template <class... D>
    double constMethod(D...) const {
        return static_cast<double>(sizeof...(D));
    }
    template <class... D>
    void voidMethod(D...) {}
    template <class... D>
    void constVoidMethod(D...) const {}

private:
    double value_ = 0.0;
};
