// velk::factory::String: compiled once, so that the callers of the define*
// helpers do not copy and free the text inline.
#include <velk/factory/string.hpp>

namespace velk::factory {

String::String(char const* text) : text_(text) {}
String::String(std::string const& text) : text_(text) {}
String::String(String const& other) = default;
String& String::operator=(String const& other) = default;
String::~String() = default;

}  // namespace velk::factory
