// BasicTypes and Person: two plain classes of one signed 32-bit value each,
// bound as handle classes whose objects belong to native code (releasing a
// host instance only unbinds it).
//
// BasicTypes takes built-in values by value and by const reference, and raw
// host arrays in and out.  Person takes and returns other Persons by
// reference, by const reference and by pointer; every copy of a Person adds
// 100 to its value, so a reference result (which goes to the host as a new
// copy) can be told from the object it refers to.
#pragma once

#include <cstdint>

namespace velk::factory {
class zxArrayProxy;
}

class BasicTypes {
public:
    BasicTypes() noexcept = default;

    // Adds x to the value (32-bit wrap) and answers the new value.
    std::int32_t UseInt(std::int32_t x);
    // Sets the value to x + 1 and answers a reference to it.
    std::int32_t const& UseIntConstRef(std::int32_t const& x);
    // Whether the host array holds more than one element (the product of
    // its dimensions).  The object is not read.
    bool hasMultipleElements(velk::factory::zxArrayProxy const& a);
    // A new host char array "I have returned a char"; the host owns it.
    velk::factory::zxArrayProxy IReturnAny();

    std::int32_t value = 500;
};

class Person {
public:
    Person() noexcept = default;
    // A copy holds the source's value plus 100 (32-bit wrap).
    Person(Person const& other) noexcept;
    Person& operator=(Person const& other) noexcept = default;

    // The object takes p's value + 1, then p loses 5; answers p.
    Person& UsePersonRef(Person& p);
    // The object takes p's value + 10000, then p loses 1; answers p.  A
    // missing p raises null_self before anything changes.
    Person* UsePersonPtr(Person* p);
    // The object's value becomes 12345; answers the object.  p is not read.
    Person const& UsePersonConstRef(Person const& p);

    std::int32_t value = 0;
};
