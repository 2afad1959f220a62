// Host-side record of interning requests (velk_host/interning_log.hpp).
#include <velk_host/interning_log.hpp>

namespace velk_host::interning {

std::atomic<Recording*> current{nullptr};

Recording::Recording() noexcept : previous_(current.exchange(this)) {}

Recording::~Recording() { current.store(previous_); }

}  // namespace velk_host::interning
