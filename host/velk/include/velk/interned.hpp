// Interned identifiers of the class-object system.
//
// makeInterned gives one identifier per text: the same text always yields the
// same pointer, so identifiers compare by address.  A null or empty text gives
// the empty identifier.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace velk {

namespace internal {

// The policy of identifiers whose default value is the empty text.
struct IdEmptyPolicy {};

// The unique interned copy of the text (never null; "" for empty text).
std::string const* internText(std::string_view text);
// The interned copy of the text when there is one, else null; interns
// nothing (lookups by names that may not exist).
std::string const* findInterned(std::string_view text);

}  // namespace internal

template <class Policy>
class COSInternedBase {
public:
    COSInternedBase() noexcept : text_(emptyText()) {}
    explicit COSInternedBase(std::string const* interned) noexcept : text_(interned ? interned : emptyText()) {}

    char const* c_str() const noexcept { return text_->c_str(); }
    std::string const& str() const noexcept { return *text_; }
    bool empty() const noexcept { return text_->empty(); }
    std::size_t size() const noexcept { return text_->size(); }
    std::string const* get() const noexcept { return text_; }

    friend bool operator==(COSInternedBase a, COSInternedBase b) noexcept { return a.text_ == b.text_; }
    friend bool operator!=(COSInternedBase a, COSInternedBase b) noexcept { return a.text_ != b.text_; }
    // Ordering by text, so that sorted listings are stable across runs.
    friend bool operator<(COSInternedBase a, COSInternedBase b) noexcept { return *a.text_ < *b.text_; }

private:
    static std::string const* emptyText() noexcept {
        static std::string const* const empty = internal::internText({});
        return empty;
    }
    std::string const* text_;
};

using COSInternedId = COSInternedBase<internal::IdEmptyPolicy>;

namespace internal {
inline COSInternedId makeInterned(std::string_view text) { return COSInternedId(internText(text)); }
inline COSInternedId makeInterned(std::string const& text) { return COSInternedId(internText(text)); }
inline COSInternedId makeInterned(char const* text) { return COSInternedId(internText(text ? std::string_view(text) : std::string_view())); }
}  // namespace internal

// A host string value holding an interned name.
class COSString : public COSInternedId {
public:
    COSString() = default;
    COSString(COSInternedId id) noexcept : COSInternedId(id) {}  // NOLINT(google-explicit-constructor)
    explicit COSString(char const* text) : COSInternedId(internal::makeInterned(text)) {}
    explicit COSString(std::string const& text) : COSInternedId(internal::makeInterned(text)) {}
};

}  // namespace velk

template <class Policy>
struct std::hash<velk::COSInternedBase<Policy>> {
    std::size_t operator()(velk::COSInternedBase<Policy> id) const noexcept { return std::hash<void const*>()(id.get()); }
};
