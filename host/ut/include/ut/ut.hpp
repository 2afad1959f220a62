// Console output and freeing of host-allocated memory.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

// printf-style output to the host console (standard output unless captured).
int utPrintf(char const* format, ...) __attribute__((format(printf, 1, 2)));
// Frees memory the host allocated (and zero-filled storage of host objects).
void utFree(void* p);

namespace velk_host::ut {
// Redirects console output to sink (empty function: back to standard output).
// Returns the previous sink.
using ConsoleSink = std::function<void(std::string_view)>;
ConsoleSink setConsoleSink(ConsoleSink sink);
// Zero-filled memory released with utFree (null on failure); counted.
void* utCalloc(std::size_t size);
std::size_t liveAllocations();
}  // namespace velk_host::ut
