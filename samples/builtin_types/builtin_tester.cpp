// The top-level class "VelkFactoryBuiltInTester", outside the package.
#include "builtin_types/builtin_tester.hpp"

#include "common/registrars.hpp"

#include <velk/factory/binding.hpp>
#include <velk/factory/class_info.hpp>
#include <velk/factory/convert_numbers.hpp>
#include <velk/factory/convert_objects.hpp>
#include <velk/factory/convert_text.hpp>
#include <velk/factory/definition.hpp>
#include <velk/factory/method_impl.hpp>
#include <velk/factory/property.hpp>

#include <velk/cos.hpp>

#include <string>
#include <type_traits>

// Bound through its full::Wrappable part; a top-level class id.
VELK_FACTORY_BIND_CLASS(VelkFactoryBuiltInTester, "VelkFactoryBuiltInTester",
                        velk::factory::TypedDynamicCastCppManagedPolicy<velk::factory::full::Wrappable>);

namespace {

using namespace velk::factory;
using Tester = VelkFactoryBuiltInTester;

// One row of the tester: the property P over Field, read as R by "get"+P and
// written by "set"+P as R without its top-level const.
template <auto Field, class R>
struct Row {
    // The bare property name, without "get" or "set"; the field and the visible type live only in
    // the template arguments.
    char const* name;
};

// The three names of a row (built once, not per row type).
struct RowNames {
    explicit RowNames(char const* name);
    // The order matters: members are initialized as declared, and getter and setter are both built
    // from property, so it must stay first.
    String property, getter, setter;
};
// For "Short" this gives "Short", "getShort" and "setShort".
RowNames::RowNames(char const* name)
    : property(name), getter("get" + property.str()), setter("set" + property.str()) {}

// Field and R are deduced from the row's type, so the row object itself carries nothing but the
// name.
template <auto Field, class R>
void declare(ClassDefinition const& definition, Row<Field, R> row) {
    auto const getter = &Tester::get<Field, R>;
    // Only a top-level const goes: char* const becomes char*, and char const* const becomes char
    // const*. In int const& the const lies beneath the reference, so that type passes unchanged
    // and the setter takes a reference.
    auto const setter = &Tester::set<Field, std::remove_const_t<R>>;
    RowNames const names(row.name);
    // The property and the two methods receive the same pair of accessors, so a value written
    // through one form is read back through the other.
    defineProperty(definition, names.property, getter, setter);
    defineMethod(definition, names.getter, getter);
    defineMethod(definition, names.setter, setter);
}

// The fold over the comma operator runs from left to right, so the members are declared in the
// order the rows are listed.
template <class... Rows>
void declareRows(ClassDefinition const& definition, Rows... rows) {
    (declare(definition, rows), ...);
}

// Native code owns the testers: releasing a host instance only unbinds it.
class VelkFactoryBuiltInTesterClassInfo : public HandleClassInfo<full::Wrappable, 0> {
public:
    VelkFactoryBuiltInTesterClassInfo()
        : HandleClassInfo<full::Wrappable, 0>("VelkFactoryBuiltInTester", "Tests all sorts of built-in types") {}
    ~VelkFactoryBuiltInTesterClassInfo() override = default;

    void initializeClass(velk::COSClass* cls, velk::COSClient const*) override {
        ClassDefinition const definition(cls);
        // A new tester starts from the field initializers of its class, so the host can read
        // "uninitialized char *" or '?' before it has set anything.
        defineConstructor(definition, impl::new_operator<Tester>());
        // Each row yields one property and two methods, so these 30 rows declare 30 properties and
        // 60 methods. Rows that name the same field share its state: after setInt(7), IntCref also
        // reads 7, and a text set through CString2 shows up in CString, CString1 and CString3. A
        // new row needs a name of its own, and its R must suit the field, because a pointer type
        // makes the accessors call data() and assign() on it.
        declareRows(definition,
                    Row<&Tester::cstringValue, char*>{"CString"},
                    Row<&Tester::charValue, char>{"Char"},
                    Row<&Tester::charValue, char const&>{"CharCref"},
                    Row<&Tester::shortValue, short>{"Short"},
                    Row<&Tester::shortValue, short const&>{"ShortCref"},
                    Row<&Tester::intValue, int>{"Int"},
                    Row<&Tester::intValue, int const&>{"IntCref"},
                    Row<&Tester::longValue, std::int32_t>{"Long"},
                    Row<&Tester::longValue, std::int32_t const&>{"LongCref"},
                    Row<&Tester::hugeValue, std::int64_t>{"Huge"},
                    Row<&Tester::hugeValue, std::int64_t const&>{"HugeCref"},
                    Row<&Tester::ucharValue, unsigned char>{"Uchar"},
                    Row<&Tester::ucharValue, unsigned char const&>{"UcharCref"},
                    Row<&Tester::ushortValue, unsigned short>{"Ushort"},
                    Row<&Tester::ushortValue, unsigned short const&>{"UshortCref"},
                    Row<&Tester::uintValue, unsigned int>{"Uint"},
                    Row<&Tester::uintValue, unsigned int const&>{"UintCref"},
                    Row<&Tester::ulongValue, std::uint32_t>{"Ulong"},
                    Row<&Tester::ulongValue, std::uint32_t const&>{"UlongCref"},
                    Row<&Tester::uhugeValue, std::uint64_t>{"Uhuge"},
                    Row<&Tester::uhugeValue, std::uint64_t const&>{"UhugeCref"},
                    Row<&Tester::doubleValue, double>{"Double"},
                    Row<&Tester::doubleValue, double const&>{"DoubleCref"},
                    Row<&Tester::singleValue, float>{"Single"},
                    Row<&Tester::singleValue, float const&>{"SingleCref"},
                    Row<&Tester::stringValue, std::string>{"String"},
                    Row<&Tester::stringValue, std::string const&>{"StringCref"},
                    Row<&Tester::cstringValue, char const*>{"CString1"},
                    Row<&Tester::cstringValue, char* const>{"CString2"},
                    Row<&Tester::cstringValue, char const* const>{"CString3"});
    }
};

}  // namespace

// A top-level class: the package is not used.
void registerVelkFactoryBuiltInTester(velk::COSPackage*) {
    // The static addClass takes no package, which is why the id bound above has no "velk_factory."
    // prefix; the two names must stay equal. The info is handed over and not kept here.
    velk::COSClass::addClass(new VelkFactoryBuiltInTesterClassInfo);
}
