// A native object that counts the objects of its kind alive (copies too),
// for tests that check what a failure or a release leaves behind.
#pragma once

namespace test_support {

struct Counted {
    Counted() { ++alive; }
    Counted(Counted const&) { ++alive; }
    ~Counted() { --alive; }
    static inline int alive = 0;
};

}  // namespace test_support
