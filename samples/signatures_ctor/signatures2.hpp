// Signatures2: callables beyond plain functions and members, each answering a
// constant: a noexcept member, a member of 50 doubles, a member of three
// results, and (bound as instance methods in its class info) a lambda and a
// std::function made with std::bind.  Its host object owns it.
#pragma once

#include <velk/factory/wrappable.hpp>

#include <tuple>

class Signatures2 : public velk::factory::full::Wrappable {
public:
    double noexceptMethod() noexcept { return 0.0; }
    // 50.0 whatever the arguments.
    double longMethod(double, double, double, double, double, double, double, double, double, double,  //
                      double, double, double, double, double, double, double, double, double, double,  //
                      double, double, double, double, double, double, double, double, double, double,  //
                      double, double, double, double, double, double, double, double, double, double,  //
                      double, double, double, double, double, double, double, double, double, double) {
        return 50.0;
    }
    std::tuple<double, double, double> multiReturn() { return {1.0, 2.0, 3.0}; }
    // Its argument, unchanged.
    double boundMethod(double value) { return value; }
};
