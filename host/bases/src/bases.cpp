// The framework's base library: holds the registry operations that the module
// installs at load and forwards every Wrappable's retract to them.
#include <velk/factory/full/bases.hpp>

#include <atomic>
#include <mutex>

namespace velk::factory::full {

namespace {

struct Installed {
    std::mutex mutex;
    std::function<bool(Wrappable*)> retract;
    std::function<bool(Wrappable const*)> contains;
    std::atomic<std::size_t> retractCalls{0};
};

// Never destroyed: Wrappables may die in static destructors of any library,
// after this library's own statics would be gone.
Installed& installed() {
    static Installed* const s = new Installed;
    return *s;
}

}  // namespace

void setRetract(std::function<bool(Wrappable*)> const& retract) {
    std::lock_guard lock(installed().mutex);
    installed().retract = retract;
}

void setContains(std::function<bool(Wrappable const*)> const& contains) {
    std::lock_guard lock(installed().mutex);
    installed().contains = contains;
}

bool retract(Wrappable* object) noexcept {
    installed().retractCalls.fetch_add(1, std::memory_order_relaxed);
    try {
        std::function<bool(Wrappable*)> fn;
        {
            std::lock_guard lock(installed().mutex);
            fn = installed().retract;
        }
        // Called outside the lock: a retract may destroy further Wrappables.
        return fn ? fn(object) : false;
    } catch (...) {
        return false;  // nothing leaves a destructor's retract
    }
}

bool contains(Wrappable const* object) {
    std::function<bool(Wrappable const*)> fn;
    {
        std::lock_guard lock(installed().mutex);
        fn = installed().contains;
    }
    return fn ? fn(object) : false;
}

std::size_t retractCallCount() noexcept { return installed().retractCalls.load(std::memory_order_relaxed); }

std::function<bool(Wrappable*)> installedRetract() {
    std::lock_guard lock(installed().mutex);
    return installed().retract;
}

std::function<bool(Wrappable const*)> installedContains() {
    std::lock_guard lock(installed().mutex);
    return installed().contains;
}

}  // namespace velk::factory::full
