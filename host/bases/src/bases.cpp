// The framework's base library: holds the registry operations that the
// modules install at load and forwards every Wrappable's retract to the ones
// in effect.
#include <velk/factory/full/bases.hpp>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace velk::factory::full {

namespace {

struct Installation {
    void const* owner;  // null: made by setRetract or setContains
    std::function<bool(Wrappable*)> retract;
    std::function<bool(Wrappable const*)> contains;
};

struct Installed {
    std::mutex mutex;
    std::vector<Installation> installations;  // in order of installation: the last one is in effect
    std::atomic<std::size_t> retractCalls{0};
};

// Never destroyed: Wrappables may die in static destructors of any library,
// after this library's own statics would be gone.
Installed& installed() {
    static Installed* const s = new Installed;
    return *s;
}

void eraseOwner(std::vector<Installation>& installations, void const* owner) noexcept {
    std::erase_if(installations, [owner](Installation const& i) { return i.owner == owner; });
}

// The installation in effect, made without an owner when there is none
// (the caller holds the lock).
Installation& inEffect() {
    std::vector<Installation>& installations = installed().installations;
    if (installations.empty()) installations.push_back(Installation{nullptr, {}, {}});
    return installations.back();
}

}  // namespace

void installOperations(void const* owner, std::function<bool(Wrappable*)> retract,
                       std::function<bool(Wrappable const*)> contains) {
    std::lock_guard lock(installed().mutex);
    eraseOwner(installed().installations, owner);
    installed().installations.push_back(Installation{owner, std::move(retract), std::move(contains)});
}

void withdrawOperations(void const* owner) noexcept {
    std::lock_guard lock(installed().mutex);
    eraseOwner(installed().installations, owner);
}

void setRetract(std::function<bool(Wrappable*)> const& retract) {
    std::lock_guard lock(installed().mutex);
    inEffect().retract = retract;
}

void setContains(std::function<bool(Wrappable const*)> const& contains) {
    std::lock_guard lock(installed().mutex);
    inEffect().contains = contains;
}

std::function<bool(Wrappable*)> installedRetract() {
    std::lock_guard lock(installed().mutex);
    std::vector<Installation> const& installations = installed().installations;
    return installations.empty() ? nullptr : installations.back().retract;
}

std::function<bool(Wrappable const*)> installedContains() {
    std::lock_guard lock(installed().mutex);
    std::vector<Installation> const& installations = installed().installations;
    return installations.empty() ? nullptr : installations.back().contains;
}

bool retract(Wrappable* object) noexcept {
    installed().retractCalls.fetch_add(1, std::memory_order_relaxed);
    try {
        // Called outside the lock: a retract may destroy further Wrappables.
        std::function<bool(Wrappable*)> const fn = installedRetract();
        return fn ? fn(object) : false;
    } catch (...) {
        return false;  // nothing leaves a destructor's retract
    }
}

bool contains(Wrappable const* object) {
    std::function<bool(Wrappable const*)> const fn = installedContains();
    return fn ? fn(object) : false;
}

std::size_t retractCallCount() noexcept { return installed().retractCalls.load(std::memory_order_relaxed); }

}  // namespace velk::factory::full
