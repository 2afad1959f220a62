// Host-side record of interning requests for tests: while a Recording is
// alive, every text that velk::internal::internText is asked for (every
// makeInterned but that of the empty text) is appended to it, in order.  The
// latest Recording made records; while none is alive, a request costs one
// load and a test.  Modules never see this header.
#pragma once

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

namespace velk_host::interning {

class Recording {
public:
    Recording() noexcept;
    ~Recording();
    Recording(Recording const&) = delete;
    Recording& operator=(Recording const&) = delete;

    std::vector<std::string> texts;

private:
    Recording* previous_;
};

// The Recording that records (null: none).
extern std::atomic<Recording*> current;

// Called by the host for each request, under the interning table's lock.
inline void note(std::string_view text) {
    if (Recording* r = current.load(std::memory_order_relaxed)) r->texts.emplace_back(text);
}

}  // namespace velk_host::interning
