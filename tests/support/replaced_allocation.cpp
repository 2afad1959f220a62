// See replaced_allocation.hpp.
#include "replaced_allocation.hpp"

#include <cstdlib>
#include <new>

void* operator new(std::size_t size) {
    if (void* p = velk_test::tryAllocate(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = velk_test::tryAllocate(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::nothrow_t const&) noexcept { return velk_test::tryAllocate(size ? size : 1); }
void* operator new[](std::size_t size, std::nothrow_t const&) noexcept { return velk_test::tryAllocate(size ? size : 1); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::nothrow_t const&) noexcept { std::free(p); }
void operator delete[](void* p, std::nothrow_t const&) noexcept { std::free(p); }
