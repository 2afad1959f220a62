// The shared-ownership classes as the host sees them: class infos, the order
// of their members, every signature and every property.
#include "shared_fixture.hpp"

#include "declaration_order.hpp"

#include <sstream>

namespace shared_tests {
namespace {

// Checks the declarations of the base and derived classes by comparing what the runtime reports
// with lists built here. The suite is typed, so each test runs once for the Boost form and once
// for the Std form, taking class names from the form. Method names come from the fixture's holder
// lists, which both forms share. One test reads the order from the class's description text,
// another from the declaration order, and the two orders differ.
template <class Form>
class SharedDeclarations : public SharedTest<Form> {};
TYPED_TEST_SUITE(SharedDeclarations, Forms, FormNames);

// The "superclass", "method" and "property" lines of the class's description,
// in order, without their details.
std::vector<std::string> members(std::string const& classId) {
    // Keeps the lines indented by exactly two spaces; a line starting with four is a detail of the
    // member above it. Each kept line ends before its first " [" or " :", so a line "  method
    // clone [x] : y" would become "method clone".
    std::vector<std::string> lines;
    std::istringstream text(rt().describe(classId));
    for (std::string line; std::getline(text, line);) {
        if (line.rfind("  ", 0) != 0 || line.rfind("    ", 0) == 0) continue;
        line = line.substr(2);
        if (std::size_t const cut = line.find(" ["); cut != std::string::npos) line.resize(cut);
        if (std::size_t const cut = line.find(" :"); cut != std::string::npos) line.resize(cut);
        lines.push_back(line);
    }
    return lines;
}

TYPED_TEST(SharedDeclarations, ClassInfosAreNamedHandleClassesWithoutStorage) {
    using F = TypeParam;
    sample_tests::ClassRow const classes[] = {
        {F::base, F::baseName, "", false, {"vopsal.mixin.Heterogeneous"}},
        {F::derived, F::derivedName, "", false, {F::base}},
    };
    for (auto const& row : classes) host_test::expectClass(row);
}

TYPED_TEST(SharedDeclarations, MembersComeInTheirOrder) {
    using F = TypeParam;
    std::string const b = F::base;
    std::vector<std::string> expected = {"superclass vopsal.mixin.Heterogeneous", std::string("method ") + F::baseName,
                                         "method clone"};
    // Getter and setter of the same passing form are neighbours: i = 1 gives getSharedBaseRef,
    // then setSharedBaseRef. The bound must match the number of forms in holderMethods, since the
    // index is unchecked.
    for (std::size_t i = 0; i < 6; ++i) {
        expected.push_back("method " + baseHolder().getters[i]);
        expected.push_back("method " + baseHolder().setters[i]);
    }
    expected.push_back("method getNewInstance");
    // The description lists properties after all methods, unlike the declaration order tested
    // below.
    for (char const* p : {"id", "child", "children"}) expected.push_back(std::string("property ") + p);
    EXPECT_EQ(members(F::base), expected);

    expected = {"superclass " + b, std::string("method ") + F::derivedName};
    for (std::size_t i = 0; i < 6; ++i) {
        expected.push_back("method " + derivedHolder().getters[i]);
        expected.push_back("method " + derivedHolder().setters[i]);
    }
    EXPECT_EQ(members(F::derived), expected);  // everything else is inherited
}

// How the base class's members interleave: the superclass, the constructor,
// the three properties, then the fourteen methods.
TYPED_TEST(SharedDeclarations, BaseDeclarationsInterleaveAsDefined) {
    using F = TypeParam;
    // Here methods appear by bare name and the constructor as "ctor", so the same expectation
    // serves both forms.
    std::vector<std::string> expected = {"superclass vopsal.mixin.Heterogeneous", "ctor", "property id",
                                         "property child", "property children", "clone"};
    for (std::size_t i = 0; i < 6; ++i) {
        expected.push_back(baseHolder().getters[i]);
        expected.push_back(baseHolder().setters[i]);
    }
    expected.push_back("getNewInstance");
    EXPECT_EQ(host_test::declarationOrder(F::base), expected);
}

TYPED_TEST(SharedDeclarations, Signatures) {
    using F = TypeParam;
    std::vector<MethodRow> rows;
    // The holder is a reference, which stays valid because baseHolder and derivedHolder return
    // function-local statics.
    struct ClassRow {
        char const* classId;
        char const* name;
        HolderMethods const& holder;
    };
    for (ClassRow const c : {ClassRow{F::base, F::baseName, baseHolder()},
                             ClassRow{F::derived, F::derivedName, derivedHolder()}}) {
        Arg const self{c.classId, "this"};
        Arg const result{c.classId, "result"};
        // The constructor takes no input and yields an object of its own class.
        rows.push_back({c.classId, c.name, false, {}, {result}});
        for (std::string const& g : c.holder.getters) rows.push_back({c.classId, g, false, {self}, {result}});
        // Setters take the object and one argument of the same class, and return nothing.
        for (std::string const& s : c.holder.setters)
            rows.push_back({c.classId, s, false, {self, {c.classId, "p0"}}, {}});
    }
    Arg const self{F::base, "this"};
    // These two are expected on the base class only, with the base class as result type.
    rows.push_back({F::base, "clone", false, {self}, {{F::base, "result"}}});
    rows.push_back({F::base, "getNewInstance", false, {self}, {{F::base, "result"}}});
    for (MethodRow const& row : rows) expectMethod(row);

    std::string const vector = std::string(F::base) + " vector";
    PropertyRow const properties[] = {
        {F::base, "id", "int32 scalar"},
        {F::base, "child", F::base},
        {F::base, "children", vector},
        // The subclass answers its superclass's properties.
        {F::derived, "children", vector},
    };
    for (PropertyRow const& row : properties) expectProperty(row);
}

}  // namespace
}  // namespace shared_tests
