// Interning: one immortal copy per text, found under a lock.
#include <velk/interned.hpp>
#include <velk_host/faults.hpp>

#include <mutex>
#include <string>
#include <unordered_set>

namespace velk::internal {

namespace {

struct InternTable {
    std::mutex mutex;
    // Node-based: the element addresses stay stable while the set grows.
    std::unordered_set<std::string> texts;
};

// Never destroyed: identifiers are used by static destructors of any library.
InternTable& table() {
    static InternTable* const t = new InternTable;
    return *t;
}

}  // namespace

std::string const* internText(std::string_view text) {
    // The empty text is interned on paths that cannot fail (the default identifier).
    if (!text.empty()) velk_host::faults::hit(velk_host::faults::Site::interning);
    InternTable& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.texts.find(std::string(text));
    if (it == t.texts.end()) it = t.texts.emplace(text).first;
    return &*it;
}

}  // namespace velk::internal
