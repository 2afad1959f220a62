// How velk-host shows values and errors: one line each.
#pragma once

#include <velk_host/error_text.hpp>
#include <zx/zx_array.hpp>

#include <cstddef>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velk_host::cli {

// An error of the script itself (a name that does not resolve, a bad index,
// ...): shown as "error: velk-host:KEY: TEXT", the whole text (what() ends
// at a NUL the text may hold).
class ScriptError : public std::runtime_error {
public:
    ScriptError(std::string key, std::string text)
        : std::runtime_error(text), key_(std::move(key)), text_(std::move(text)) {}
    std::string identifier() const { return "velk-host:" + key_; }
    std::string const& text() const noexcept { return text_; }

private:
    std::string key_;
    std::string text_;
};

// The shortest text that reads back to the same value ("3", "0.1", "1e+16",
// "Inf", "-Inf", "NaN").
std::string formatDouble(double v);
std::string formatSingle(float v);

// The one-line display of a value (null: no value, shown as "[] (0x0 double)").
std::string display(zxArray const* a);

// What an error shows of a value it refuses: the display when it is at most
// kErrorHead characters long, else its first kErrorHead characters, "..." and
// the value's size and class ("[0, 0, 0, ... (10000x10000 double)").  A name
// or a text that an error quotes: textInError, shown as the display shows it
// as a char array, as the host runtime's errors show theirs.
using velk_host::kErrorHead;
using velk_host::textInError;
std::string displayInError(zxArray const* a);

// "error: IDENTIFIER: TEXT" for the exception in flight: host exceptions by
// their identifier and message text (the whole of it, a NUL too), script errors by theirs, any other
// exception by its demangled type name and what().
std::string errorLine(std::exception_ptr error);

}  // namespace velk_host::cli
