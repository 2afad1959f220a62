// Host-side fault injection (velk_host/faults.hpp).
#include <velk_host/faults.hpp>

#include <foundation/core/except/exception.hpp>

#include <atomic>

namespace velk_host::faults {

namespace {
struct Counter {
    std::atomic<std::size_t> calls{0};
    std::atomic<std::size_t> countdown{0};  // 0: not armed
};
Counter counters[3];
Counter& of(Site site) noexcept { return counters[static_cast<int>(site)]; }
}  // namespace

void failNth(Site site, std::size_t n) noexcept { of(site).countdown.store(n); }

bool armed(Site site) noexcept { return of(site).countdown.load() != 0; }

std::size_t calls(Site site) noexcept { return of(site).calls.load(); }

void hit(Site site) {
    Counter& c = of(site);
    c.calls.fetch_add(1);
    std::size_t left = c.countdown.load();
    while (left != 0 && !c.countdown.compare_exchange_weak(left, left - 1)) {
    }
    if (left == 1) throw foundation::core::except::bad_alloc();
}

}  // namespace velk_host::faults
