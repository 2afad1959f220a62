// Regular expressions over UTF-16 text.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

// Storage of regular-expression objects.
class RE_Memory {
public:
    static void* operator new(std::size_t size);
    static void operator delete(void* p) noexcept;
};

namespace velk_host::regexp {
// Regular-expression objects allocated through RE_Memory and not yet freed.
std::size_t liveObjects() noexcept;
}  // namespace velk_host::regexp

// The result of a match: where the whole match lies.
class RE_Results : public RE_Memory {
public:
    RE_Results(std::size_t start, std::size_t end) noexcept : start_(start), end_(end) {}
    ~RE_Results();
    std::size_t start() const noexcept { return start_; }
    std::size_t end() const noexcept { return end_; }

private:
    std::size_t start_;
    std::size_t end_;
};

// A compiled pattern.  An invalid pattern raises a host user error.
class RE_Tree : public RE_Memory {
public:
    RE_Tree(std::u16string const& pattern, bool caseInsensitive);
    ~RE_Tree();
    RE_Tree(RE_Tree const&) = delete;
    RE_Tree& operator=(RE_Tree const&) = delete;
    // The first match at or after start, or null; the caller deletes it.
    RE_Results* match(std::u16string const& text, std::size_t start) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
