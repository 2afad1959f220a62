// Regular expressions over UTF-16 text, on ICU's regular-expression engine.
#include <regexp/re.hpp>

#include <foundation/core/except/exception.hpp>

#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/utypes.h>

#include <atomic>
#include <cstdlib>

namespace VOPSAL::regexp {
// An invalid pattern: the pattern and the engine's reason.
struct InvalidPattern : resource_core::BaseMsgID {
    InvalidPattern(std::u16string const& pattern, std::string const& reason)
        : BaseMsgID("VOPSAL:regexp", "InvalidPattern", {pattern, reason}) {}
};
}  // namespace VOPSAL::regexp

namespace {
std::atomic<std::size_t> liveRegexpObjects{0};
}

void* RE_Memory::operator new(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw foundation::core::except::bad_alloc();
    liveRegexpObjects.fetch_add(1, std::memory_order_relaxed);
    return p;
}

void RE_Memory::operator delete(void* p) noexcept {
    if (!p) return;
    liveRegexpObjects.fetch_sub(1, std::memory_order_relaxed);
    std::free(p);
}

std::size_t velk_host::regexp::liveObjects() noexcept { return liveRegexpObjects.load(std::memory_order_relaxed); }

RE_Results::~RE_Results() = default;

struct RE_Tree::Impl {
    std::unique_ptr<icu::RegexPattern> pattern;
};

RE_Tree::RE_Tree(std::u16string const& pattern, bool caseInsensitive) : impl_(std::make_unique<Impl>()) {
    UParseError parseError{};
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString const source(pattern.data(), static_cast<int32_t>(pattern.size()));
    impl_->pattern.reset(
        icu::RegexPattern::compile(source, caseInsensitive ? UREGEX_CASE_INSENSITIVE : 0, parseError, status));
    if (U_FAILURE(status) || !impl_->pattern) {
        if (status == U_MEMORY_ALLOCATION_ERROR) throw foundation::core::except::bad_alloc();
        throw foundation::core::except::Exception<VOPSAL::regexp::InvalidPattern>(
            VOPSAL::regexp::InvalidPattern(pattern, u_errorName(status)));
    }
}

RE_Tree::~RE_Tree() = default;

RE_Results* RE_Tree::match(std::u16string const& text, std::size_t start) const {
    if (start > text.size()) return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString const subject(text.data(), static_cast<int32_t>(text.size()));
    std::unique_ptr<icu::RegexMatcher> matcher(impl_->pattern->matcher(subject, status));
    if (U_FAILURE(status) || !matcher) {
        if (status == U_MEMORY_ALLOCATION_ERROR) throw foundation::core::except::bad_alloc();
        return nullptr;
    }
    if (!matcher->find(static_cast<int64_t>(start), status) || U_FAILURE(status)) return nullptr;
    int32_t const begin = matcher->start(status);
    int32_t const end = matcher->end(status);
    if (U_FAILURE(status)) return nullptr;
    return new RE_Results(static_cast<std::size_t>(begin), static_cast<std::size_t>(end));
}
