// velk::factory::String: the text value in which descriptors keep their names
// and descriptions.
#pragma once

#include <velk/factory/export.hpp>

#include <string>

namespace velk::factory {

class VELK_FACTORY_API String {
public:
    // The text must not be null.
    // Out of line: a name passed to a define* helper costs its caller one call.
    String(char const* text);                                 // NOLINT(google-explicit-constructor)
    String(std::string const& text);                          // NOLINT(google-explicit-constructor)
    String(String const& other);
    String& operator=(String const& other);
    ~String();

    operator char const*() const noexcept { return text_.c_str(); }  // NOLINT(google-explicit-constructor)
    char const* c_str() const noexcept { return text_.c_str(); }
    std::string const& str() const noexcept { return text_; }

private:
    std::string text_;
};

}  // namespace velk::factory
