// Integer arithmetic on values that come from the host, for the samples: the
// host's input never drives a signed overflow or an out-of-range cast.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>

// a + b in 32-bit two's-complement arithmetic: wraps on overflow.
constexpr std::int32_t wrappingAdd(std::int32_t a, std::int32_t b) noexcept {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// d truncated toward zero; outside the range of I the nearer limit, NaN 0
// (the host's own conversions saturate alike, but round to nearest).
template <std::integral I>
I saturatingTruncate(double d) noexcept {
    if (std::isnan(d)) return 0;
    double const t = std::trunc(d);
    if (t <= static_cast<double>(std::numeric_limits<I>::min())) return std::numeric_limits<I>::min();
    if (t >= static_cast<double>(std::numeric_limits<I>::max())) return std::numeric_limits<I>::max();
    return static_cast<I>(t);
}

// The leading integer of a text as atoi reads it (blanks, an optional sign,
// decimal digits; the rest ignored; no digits: 0), saturated to the int range
// instead of overflowing.
constexpr int saturatingAtoi(char const* text) noexcept {
    auto const blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; };
    while (blank(*text)) ++text;
    bool const negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    // The magnitude stops growing once it passes 2^31: it never overflows.
    constexpr std::int64_t limit = std::int64_t{1} << 31;
    std::int64_t magnitude = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        if (magnitude <= limit) magnitude = magnitude * 10 + (*text - '0');
    std::int64_t const value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}
