// The value class "Week": "describe" takes a day, "dayFromDate" returns one.
#include "graph_tree_enum_prop/week.hpp"

#include "common/registrars.hpp"

#include <velk/factory/binding.hpp>
#include <velk/factory/class_info.hpp>
#include <velk/factory/convert_numbers.hpp>
#include <velk/factory/convert_objects.hpp>
#include <velk/factory/convert_text.hpp>
#include <velk/factory/definition.hpp>
#include <velk/factory/method_impl.hpp>

#include <velk/cos.hpp>

#include <stdexcept>
#include <string>

namespace {

struct DayEntry {
    char const* name;
    char const* description;
};

constexpr DayEntry kDays[] = {
    {"Monday", "Named after the moon"},
    {"Tuesday", "A day for pairs"},
    {"Wednesday", "Gentle zephers come to mind"},
    {"Thursday", "Named after the god of thunder"},
    {"Friday", "This day is often anticipated"},
    {"Saturday", "Yard work"},
    {"Sunday", "Church"},
};

constexpr bool isDay(Week::WeekDay day) noexcept { return day >= Week::Monday && day <= Week::Sunday; }

}  // namespace

std::string Week::describe(WeekDay day) const {
    if (!isDay(day))
        throw "I don't know what you're talking about";
    return kDays[day].description;
}

Week::WeekDay Week::dayFromDate(int date) const { return static_cast<WeekDay>(date % 7); }

char const* Week::nameOf(WeekDay day) noexcept { return isDay(day) ? kDays[day].name : ""; }

// Seven names are searched in turn: gcc gives a std::map of the enumeration
// default visibility, so that a build that does not inline its code (the
// sanitized one) would export it.
Week::WeekDay Week::dayNamed(std::string const& name) {
    for (int i = Monday; i <= Sunday; ++i)
        if (name == kDays[i].name) return static_cast<WeekDay>(i);
    // The same text on every standard library.
    throw std::out_of_range("invalid map<K, T> key");
}

// A value class; a day crosses as the text of its name.
VELK_FACTORY_BIND_VALUE_CLASS(Week, "velk_factory.Week");
VELK_FACTORY_ENUM_NAMES(Week::WeekDay, Week::nameOf, Week::dayNamed);

namespace velk::factory {

class WeekWrapper : public NonHandleClassInfo<Week, Week> {
public:
    WeekWrapper() : NonHandleClassInfo<Week, Week>("Week", "Shows how velk wraps enumerations") {}

    void initializeClass(velk::COSClass* cls, velk::COSClient const*) override {
        ClassDefinition definition(cls);
        defineMethod(definition, "describe", &Week::describe, MethodAttributes());
        defineMethod(definition, "dayFromDate", &Week::dayFromDate, MethodAttributes());
        defineConstructor(definition, impl::new_operator<Week>(), "", MethodAttributes());
    }
};

}  // namespace velk::factory

void registerWeek(velk::COSPackage* package) {
    package->addClass(new velk::factory::WeekWrapper, nullptr, velk::factory::packageLoadFlags);
}
