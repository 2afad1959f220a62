// Allocation failure on demand: module_tests replaces the global allocation
// functions (they use malloc and free) so that a test can make one allocation
// fail with std::bad_alloc.
#pragma once

#include <cstddef>

namespace module_tests {
// The next allocation of exactly `size` bytes throws std::bad_alloc (once).
void failNextAllocationOf(std::size_t size) noexcept;
// Disarms a failure that has not happened yet.
void disarmAllocationFailure() noexcept;
// How many allocations failed on demand so far.
int allocationFailures() noexcept;
}  // namespace module_tests
