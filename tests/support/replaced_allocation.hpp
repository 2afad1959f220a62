// The global allocation functions, replaced for programs that decide which
// allocations fail (module_tests: one armed failure; the fuzz target: a
// budget, as a host with bounded memory has).  replaced_allocation.cpp
// defines every non-aligned form of operator new and delete on malloc and
// free, so that allocation and release always pair up (also under the
// address sanitizer); the program defines tryAllocate.
#pragma once

#include <cstddef>

namespace velk_test {
// The storage for an allocation of size bytes (never 0), or null when this
// allocation is to fail: operator new then throws std::bad_alloc and the
// nothrow forms answer null.
void* tryAllocate(std::size_t size) noexcept;
}  // namespace velk_test
