// Console output and host-allocated memory.
#include <ut/ut.hpp>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <unordered_set>

namespace {

struct UtState {
    std::mutex mutex;
    velk_host::ut::ConsoleSink sink;
    std::unordered_set<void*> allocations;
};

// Never destroyed: output and frees may come from static destructors of other
// libraries.
UtState& state() {
    static UtState* const s = new UtState;
    return *s;
}

}  // namespace

int utPrintf(char const* format, ...) {
    if (!format) return 0;
    std::va_list args;
    va_start(args, format);
    std::va_list copy;
    va_copy(copy, args);
    int const length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length < 0) {
        va_end(args);
        return length;
    }
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    text.resize(static_cast<std::size_t>(length));

    velk_host::ut::ConsoleSink sink;
    {
        std::lock_guard lock(state().mutex);
        sink = state().sink;
    }
    if (sink) {
        sink(text);  // outside the lock: a sink may print again
    } else {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    }
    return length;
}

void utFree(void* p) {
    if (!p) return;
    {
        std::lock_guard lock(state().mutex);
        state().allocations.erase(p);
    }
    // Memory the module took zero-filled from the C heap is freed here too.
    std::free(p);
}

namespace velk_host::ut {

ConsoleSink setConsoleSink(ConsoleSink sink) {
    std::lock_guard lock(state().mutex);
    std::swap(state().sink, sink);
    return sink;
}

void* utCalloc(std::size_t size) {
    void* p = std::calloc(1, size ? size : 1);
    if (!p) return nullptr;
    std::lock_guard lock(state().mutex);
    state().allocations.insert(p);
    return p;
}

std::size_t liveAllocations() {
    std::lock_guard lock(state().mutex);
    return state().allocations.size();
}

}  // namespace velk_host::ut
