// Host-side fault injection for tests: a chosen call of a host operation
// fails with the host's bad_alloc (foundation::core::except::bad_alloc()), as
// it would when memory runs out.  Modules never see this header.
#pragma once

#include <cstddef>

namespace velk_host::faults {

enum class Site {
    methodInfoAllocation,  // velk::COSMethodInfo::operator new
    interning,             // velk::internal::internText (every makeInterned)
    signature,             // COSMethodSignature::createMethodSignature and adding an input or output
};

// The n-th next call at the site (1: the very next one) fails, once; 0 disarms.
void failNth(Site site, std::size_t n) noexcept;
// Whether a failure is armed at the site and has not happened yet.
bool armed(Site site) noexcept;
// The calls at the site so far, in this process (to size a sweep).
std::size_t calls(Site site) noexcept;

// Called by the host at the start of each operation of the site.
void hit(Site site);

}  // namespace velk_host::faults
