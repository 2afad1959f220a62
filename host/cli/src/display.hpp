// How velk-host shows values and errors: one line each.
#pragma once

#include <zx/zx_array.hpp>

#include <cstddef>
#include <exception>
#include <stdexcept>
#include <string>

namespace velk_host::cli {

// An error of the script itself (a name that does not resolve, a bad index,
// ...): shown as "error: velk-host:KEY: TEXT".
class ScriptError : public std::runtime_error {
public:
    ScriptError(std::string key, std::string const& text) : std::runtime_error(text), key_(std::move(key)) {}
    std::string identifier() const { return "velk-host:" + key_; }

private:
    std::string key_;
};

// The shortest text that reads back to the same value ("3", "0.1", "1e+16",
// "Inf", "-Inf", "NaN").
std::string formatDouble(double v);
std::string formatSingle(float v);

// The one-line display of a value (null: no value, shown as "[] (0x0 double)").
std::string display(zxArray const* a);

// What an error shows of a value it refuses: the display when it is at most
// kErrorHead characters long, else its first kErrorHead characters, "..." and
// the value's size and class ("[0, 0, 0, ... (10000x10000 double)").
constexpr std::size_t kErrorHead = 40;
std::string displayInError(zxArray const* a);

// "error: IDENTIFIER: TEXT" for the exception in flight: host exceptions by
// their identifier and message text, script errors by theirs, any other
// exception by its demangled type name and what().
std::string errorLine(std::exception_ptr error);

}  // namespace velk_host::cli
