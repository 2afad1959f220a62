// The armed allocation failure of module_tests; see alloc_failure.hpp.  The
// global allocation functions are replaced_allocation.cpp's.
#include "alloc_failure.hpp"

#include "replaced_allocation.hpp"

#include <atomic>
#include <cstdlib>

namespace {
std::atomic<std::size_t> armedSize{0};
std::atomic<int> failures{0};
}  // namespace

void* velk_test::tryAllocate(std::size_t size) noexcept {
    std::size_t expected = size;
    if (armedSize.compare_exchange_strong(expected, 0)) {
        failures.fetch_add(1);
        return nullptr;
    }
    return std::malloc(size);
}

namespace module_tests {
void failNextAllocationOf(std::size_t size) noexcept { armedSize.store(size); }
void disarmAllocationFailure() noexcept { armedSize.store(0); }
int allocationFailures() noexcept { return failures.load(); }
}  // namespace module_tests
