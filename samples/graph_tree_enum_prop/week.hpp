// Week: a native enumeration that crosses the host boundary as the text of
// the day's name ("char vector").
#pragma once

#include <cstdint>
#include <string>

class Week {
public:
    enum WeekDay : std::int32_t { Monday = 0, Tuesday, Wednesday, Thursday, Friday, Saturday, Sunday };

    // The description of the day; throws the C string "I don't know what
    // you're talking about" for a value that names no day.
    std::string describe(WeekDay day) const;
    // The remainder of date divided by 7, with the sign of date (so -1 gives
    // the value -1, which names no day).
    WeekDay dayFromDate(int date) const;

    // The name of a day; the empty text for a value that names no day.
    static char const* nameOf(WeekDay day) noexcept;
    // The day of an exact (case-sensitive) name; std::out_of_range with the
    // text "invalid map<K, T> key" for any other text.
    static WeekDay dayNamed(std::string const& name);
};
