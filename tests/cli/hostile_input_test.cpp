// Scripts a hostile user might write: chains of a hundred thousand links,
// calls with a million arguments, objects carried across VVMs and kept past
// the end of their package.  Each ends with its result or one clear error
// line, in time linear in its length and without deep recursion.
#include "script.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <sstream>
#include <string>

namespace velk_host::cli {
namespace {

constexpr std::size_t kLinks = 100000;

// The separator goes between pieces only: repeat("1", 3, ",") is 1,1,1, and n = 0 gives an empty
// text.
std::string repeat(std::string const& piece, std::size_t n, std::string const& separator = "") {
    std::string s;
    s.reserve(n * (piece.size() + separator.size()));
    for (std::size_t i = 0; i < n; ++i) s += (i ? separator : "") + piece;
    return s;
}

class HostileInput : public ::testing::Test {
protected:
    // Runs once for the suite, so the tests share one started host and what a script does to it
    // can outlast that script. The scripts that call terminate each select a VVM number of their
    // own, 7 to 10.
    static void SetUpTestSuite() { startHost(VELK_MODULE_PATH); }

    struct Case {
        char const* name;
        std::string script;
        std::string output;
    };
    // Runs each script through runScript and compares everything it wrote, so an extra line fails
    // a case as much as a missing one. Statements ending in a semicolon are expected to print
    // nothing. EXPECT_EQ lets the remaining cases run after a failure.
    static void expectTranscripts(std::initializer_list<Case> cases) {
        for (Case const& c : cases) {
            std::istringstream in(c.script);
            std::ostringstream out;
            runScript(in, out, "-", false);
            EXPECT_EQ(out.str(), c.output) << c.name;
        }
    }
};

TEST_F(HostileInput, PostfixChainsOfAHundredThousandLinksRunLinkByLink) {
    // Each chain needs links that can follow one another. Indexing a scalar with 1 gives the
    // scalar again, and a node set as its own left child returns itself from getLeft(). In the
    // brace chain the first {1} takes the number out of the cell and the second finds a double, so
    // one error ends the statement with the other links unused.
    expectTranscripts({
        {"indexing a scalar again and again", "x = int32(7);\nx" + repeat("(1)", kLinks) + "\n", "7 (int32)\n"},
        {"a brace chain stops at its first bad link",
         "c = {1};\nc" + repeat("{1}", kLinks) + "\n", "error: velk-host:index: x{i} needs a cell, not a 1x1 double\n"},
        {"calls through a node that is its own left child",
         "n = velk_factory.BinaryGraphNode();\nn.setLeft(n)\nsame(n" + repeat(".getLeft()", kLinks) + ", n)\n", "true\n"},
        {"a chain starting with a constructor call",
         "same(velk_factory.CppClass(int32(1))" + repeat(".foo(int32(2))", kLinks) + ", 1)\n", "false\n"},
    });
}

// c = {1}, then c = {c} a hundred thousand times: the cell is refused for
// display, and released when cleared or at the end, without a recursion per level.
TEST_F(HostileInput, ACellNestedInItselfIsNeitherShownNorReleasedLevelByLevel) {
    // The first cell and kLinks wrappings make 100001 levels. c{1}{1}{1} takes off three and
    // leaves 99998, still far past the display limit of 200, so both statements are refused with
    // the same line.
    std::string const nested = "c = {1};\n" + repeat("c = {c};\n", kLinks);
    std::string const refused = "error: velk-host:display: cells nested more than 200 deep are not displayed\n";
    expectTranscripts({
        {"shown whole and three levels in, then released at the end", nested + "c\nc{1}{1}{1}\n", refused + refused},
        {"cleared", nested + "clear\nc = {{1}}\n", "c = {{1} (1x1 cell)} (1x1 cell)\n"},
    });
}

TEST_F(HostileInput, DottedChainsResolveInOnePass) {
    // The text is 7 + 2 * 100000 = 200007 characters long, which is the size the error reports.
    // Its first 39 characters are the word and 16 links.
    std::string const undefined = "nothing" + repeat(".x", kLinks);
    // Without parentheses a member name still calls the method. The first getSum of the Adder
    // gives an int32, so the second link is the one refused, and the error quotes that link alone.
    // After a class name the first link already fails, as a static method is looked for there.
    expectTranscripts({
        {"a dotted chain of methods without arguments",
         "n = velk_factory.BinaryGraphNode();\nn.setLeft(n)\nm = n" + repeat(".getLeft", kLinks) + ";\nsame(m, n)\n", "true\n"},
        {"a dotted chain whose second link has no object",
         "a = velk_factory.Adder(int32(1));\na" + repeat(".getSum", kLinks) + "\n",
         "error: velk-host:type: '.getSum' needs an object, not a 1x1 int32\n"},
        {"a dotted chain after a class name",
         "velk_factory.Adder" + repeat(".getSum", kLinks) + "\n",
         "error: VELK:host:UnknownMethod: The class 'velk_factory.Adder' has no static method 'getSum'.\n"},
        {"a dotted chain that names nothing",
         undefined + "\n",
         "error: velk-host:undefined: '" + undefined.substr(0, 39) + "... (1x" + std::to_string(undefined.size()) +
             " char) is not a variable, class, static method or package function\n"},
    });
}

// Each argument would print "success!" if it were built.
TEST_F(HostileInput, ArgumentCountsAreCheckedBeforeTheArgumentsAreBuilt) {
    // 21 arguments are one more than the largest constructor takes. If the count were checked
    // after building them, the transcript would begin with lines of output instead of the error.
    std::string const noisy = repeat("velk_factory.testPkgStuff()", 21, ", ");
    expectTranscripts({
        {"a million arguments to a constructor", "velk_factory.Adder(" + repeat("1", 1000000, ",") + ")\n",
         "error: VELK:host:WrongInputCount: The constructor of velk_factory.Adder takes 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, "
         "13, 14, 15, 16, 17, 18, 19 or 20 inputs, not 1000000.\n"},
        {"a constructor", "velk_factory.Adder(" + noisy + ")\n",
         "error: VELK:host:WrongInputCount: The constructor of velk_factory.Adder takes 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, "
         "13, 14, 15, 16, 17, 18, 19 or 20 inputs, not 21.\n"},
        {"a method", "a = velk_factory.Adder();\na.getSum(" + noisy + ")\n",
         "error: VELK:host:WrongInputCount: The method 'getSum' of velk_factory.Adder takes 0 inputs, not 21.\n"},
        {"a static method", "velk_factory.Item.getCount(" + noisy + ")\n",
         "error: VELK:host:WrongInputCount: The static method 'getCount' of velk_factory.Item takes 0 inputs, not 21.\n"},
        {"a package function", "velk_factory.SomeTestMethod(" + noisy + ")\n",
         "error: VELK:host:WrongInputCount: The function 'SomeTestMethod' of velk_factory takes 0 inputs, not 21.\n"},
        {"a conversion", "int32(" + noisy + ")\n", "error: velk-host:arguments: int32 takes 1 argument, not 21\n"},
        {"an index", "x = 1;\nx(" + noisy + ")\n", "error: velk-host:index: x(i) takes one index\n"},
    });
}

// A refused value is shown by its head, size and class, however large.
TEST_F(HostileInput, ARefusedValueIsShownByItsHead) {
    std::string const text(10000000, 'a');
    expectTranscripts({
        {"a large matrix as an index", "x = 1;\nz = zeros(4000, 4000);\nx(z)\n",
         "error: velk-host:index: an index is a whole number from 1, not [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, ... "
         "(4000x4000 double)\n"},
        {"a long text as a size", "zeros(1, '" + text + "')\n",
         "error: velk-host:arguments: zeros needs sizes that are whole numbers from 0, not '" + text.substr(0, 39) +
             "... (1x10000000 char)\n"},
    });
}

// A name or a text that an error quotes, velk-host's own or the host's, is
// shown as the display shows it: whole up to a NUL and past it, and by its
// head when it is long.
TEST_F(HostileInput, NamesAndTextsInErrorsAreShownAsTheDisplayShowsThem) {
    std::string const nul(1, '\0');
    std::string const text(10000000, 'a');
    std::string const name(1000000, 'b');
    std::string const digits(1000000, '9');
    // Mirrors the display's cut: the opening quote and 39 characters make 40, and the size is that
    // of the whole text. It holds only for ASCII texts too long to be shown whole, because size()
    // counts bytes while the display reports char elements.
    auto head = [](std::string const& s) {
        return "'" + s.substr(0, 39) + "... (1x" + std::to_string(s.size()) + " char)";
    };
    // Columns count from 1: in x = 1 followed by a space and the NUL, the NUL is at column 7. A
    // refused member of a number is quoted with its dot, so its head holds the dot and 38 letters,
    // and its size is 1000001.
    expectTranscripts({
        {"a class name holding a NUL", "empty('velk_factory.Adder" + nul + "')\n",
         "error: velk-host:undefined: 'velk_factory.Adder" + nul + "' is not a class\n"},
        {"a long class name", "empty('" + text + "')\n",
         "error: velk-host:undefined: " + head(text) + " is not a class\n"},
        {"a long name", name + "\n",
         "error: velk-host:undefined: " + head(name) + " is not a variable, class, static method or package function\n"},
        {"a long name in a package", "velk_factory." + name + "\n",
         "error: velk-host:undefined: package 'velk_factory' has no class " + head(name) + "\n"},
        {"a long member of a number", "x = 1;\nx." + name + "\n",
         "error: velk-host:type: " + head("." + name) + " needs an object, not a 1x1 double\n"},
        {"a NUL outside a text", "x = 1 " + nul + " 2\n",
         "error: velk-host:syntax: line 1, column 7: unexpected character '" + nul + "'\n"},
        {"a long number", "x = " + digits + "\n",
         "error: velk-host:syntax: line 1, column 5: number out of range " + head(digits) + "\n"},
        {"a long name where a number belongs", "vvm " + name + "\n",
         "error: velk-host:syntax: line 1, column 5: vvm needs a VVM number (1, 2, ...), not " + head(name) + "\n"},
        {"the host's refusals of a long member name", "a = velk_factory.Adder(int32(1));\na." + name + "()\na." + name +
             " = 1\nvelk_factory.Adder." + name + "()\n",
         "error: VELK:host:UnknownMethod: The class 'velk_factory.Adder' has no method " + head(name) + ".\n"
         "error: VELK:host:UnknownProperty: The class 'velk_factory.Adder' has no property " + head(name) + ".\n"
         "error: VELK:host:UnknownMethod: The class 'velk_factory.Adder' has no static method " + head(name) + ".\n"},
    });
}

// An object array and a cell alike refuse an object of another VVM, in
// either position; objects of the current VVM join as before.
TEST_F(HostileInput, ObjectsOfAnotherVvmAreNotJoined) {
    // VVM 6 is current when this prefix ends, so a is the foreign object and b the local one until
    // a script switches back.
    std::string const twoVvms = "vvm 5\na = velk_factory.Adder(int32(1));\nvvm 6\nb = velk_factory.Adder(int32(2));\n";
    // The element number in the error tells which position was refused. In {b, 1; aa, 2} the
    // elements count down the columns as b, aa, 1, 2, so the foreign array aa is element 2;
    // counted along the rows it would be 3. The statements with b alone print nothing, which shows
    // that local objects still join.
    expectTranscripts({
        {"an object array, either order", twoVvms + "[a, b]\n[b, a]\n[b, b];\n",
         "error: VELK:host:ForeignObject: Concatenation: element 1: the object belongs to another VVM.\n"
         "error: VELK:host:ForeignObject: Concatenation: element 2: the object belongs to another VVM.\n"},
        {"a cell, either order", twoVvms + "{a, b}\n{b, a}\n{b, b};\n",
         "error: VELK:host:ForeignObject: Cell: element 1: the object belongs to another VVM.\n"
         "error: VELK:host:ForeignObject: Cell: element 2: the object belongs to another VVM.\n"},
        {"a cell row after row, object arrays inside (elements in column order)",
         twoVvms + "vvm 5\naa = [a, a];\nvvm 6\nc = {b; [b, b]};\nsame(c{1}, b)\n{b, 1; aa, 2};\n",
         "true\nerror: VELK:host:ForeignObject: Cell: element 2: the object belongs to another VVM.\n"},
        {"a cell of another VVM's objects only", twoVvms + "vvm 5\n{b};\nc = {a};\nsame(c{1}, a)\n",
         "error: VELK:host:ForeignObject: Cell: element 1: the object belongs to another VVM.\ntrue\n"},
    });
}

TEST_F(HostileInput, PropertiesOfAClassNoLongerRegisteredAreRefused) {
    // Reading and writing share this one text, so the transcript holds it twice after terminate.
    std::string const gone = "error: VELK:host:UnregisteredClass: The property 'Int': the class 'velk_factory.Prop' of the "
                             "object is no longer registered.\n";
    // Assigning a property prints nothing even without a semicolon, so 3 (int32) comes from the
    // read after it. It also shows that the double 3 was stored as an int32.
    expectTranscripts({{"read and write after terminate",
                        "vvm 7\np = velk_factory.Prop();\np.Int = 3\np.Int\nterminate\np.Int\np.Int = 4\n",
                        "3 (int32)\n" + gone + gone}});
}

// After terminate an object of a removed class is still held, shown, copied,
// joined and compared; every call and every property, its own or inherited,
// gives the one refusal that names the cause.
TEST_F(HostileInput, ObjectsOfARemovedClassRefuseEveryMemberAsSuch) {
    // cls is the class of the object itself, also when the member is inherited: t.left is refused
    // in the name of TreeNodeDerived.
    auto gone = [](std::string const& subject, std::string const& cls) {
        return "error: VELK:host:UnregisteredClass: " + subject + ": the class 'velk_factory." + cls +
               "' of the object is no longer registered.\n";
    };
    // The registration has to be checked before the member is looked up: p.nothing(1, 2) must name
    // the removed class, not report an unknown method. The last script uses p only in ways that
    // need no member: assigning, comparing, joining, indexing the joined array and clearing.
    expectTranscripts({
        {"a method with and without parentheses, and one the class does not have",
         "vvm 8\np = velk_factory.Prop();\nterminate\np.getInt()\np.getInt\np.nothing(1, 2)\n",
         gone("The method 'getInt'", "Prop") + gone("The method 'getInt'", "Prop") + gone("The method 'nothing'", "Prop")},
        {"inherited properties read and written",
         "vvm 9\nt = velk_factory.TreeNodeDerived();\nd = velk_factory.SharedDerived();\nterminate\n"
         "t.left\nt.left = t\nd.id\nd.id = int32(1)\n",
         gone("The property 'left'", "TreeNodeDerived") + gone("The property 'left'", "TreeNodeDerived") +
             gone("The property 'id'", "SharedDerived") + gone("The property 'id'", "SharedDerived")},
        {"what still works", "vvm 10\np = velk_factory.Prop();\nterminate\nq = p;\nsame(q, p)\nsame([p, q](2), p)\nclear p q\n",
         "true\ntrue\n"},
    });
}

}  // namespace
}  // namespace velk_host::cli
