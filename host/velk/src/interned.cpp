// Interning: one immortal copy per text, found under a lock.
#include <velk/interned.hpp>
#include <velk_host/faults.hpp>
#include <velk_host/interning_log.hpp>

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>

namespace velk::internal {

namespace {

// Looked up by std::string_view: asking never copies the text.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>()(text); }
};

struct InternTable {
    std::mutex mutex;
    // Node-based: the element addresses stay stable while the set grows.
    std::unordered_set<std::string, TextHash, std::equal_to<>> texts;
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
    if (!text.empty()) velk_host::interning::note(text);
    auto it = t.texts.find(text);
    if (it == t.texts.end()) it = t.texts.emplace(text).first;
    return &*it;
}

std::string const* findInterned(std::string_view text) {
    InternTable& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.texts.find(text);
    return it == t.texts.end() ? nullptr : &*it;
}

}  // namespace velk::internal
