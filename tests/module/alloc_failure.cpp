// Replaced global allocation functions for module_tests; see alloc_failure.hpp.
// Every non-aligned form goes to malloc and free, so that allocation and
// release always pair up (also under the address sanitizer).
#include "alloc_failure.hpp"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::size_t> armedSize{0};
std::atomic<int> failures{0};

void* allocate(std::size_t size) noexcept {
    std::size_t expected = size;
    if (size != 0 && armedSize.compare_exchange_strong(expected, 0)) {
        failures.fetch_add(1);
        return nullptr;
    }
    return std::malloc(size ? size : 1);
}
}  // namespace

namespace module_tests {
void failNextAllocationOf(std::size_t size) noexcept { armedSize.store(size); }
void disarmAllocationFailure() noexcept { armedSize.store(0); }
int allocationFailures() noexcept { return failures.load(); }
}  // namespace module_tests

void* operator new(std::size_t size) {
    if (void* p = allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::nothrow_t const&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, std::nothrow_t const&) noexcept { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::nothrow_t const&) noexcept { std::free(p); }
void operator delete[](void* p, std::nothrow_t const&) noexcept { std::free(p); }
