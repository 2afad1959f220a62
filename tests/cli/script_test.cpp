// Scripts run in-process without the module: builders, indexing, errors and
// the exit status.
#include "interpreter.hpp"
#include "script.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>

namespace velk_host::cli {
namespace {

struct Transcript {
    int status;
    std::string output;
};

Transcript run(std::string const& script, bool interactive = false) {
    std::istringstream in(script);
    std::ostringstream out;
    int const status = runScript(in, out, "-", interactive);
    return {status, out.str()};
}

TEST(Script, BuildersConversionsAndIndexing) {
    Transcript const r = run(R"(x = 3
y = [1, 2; 3, 4];
y
y(3)
int8(300)
uint64(18446744073709551615)
int64(uint64(18446744073709551615))
int32([1.5, -2.5])
single(0.1)
logical(2)
a = int32(5);
[a, int32(6)]
[a, 1.5]
c = {'a', "b"; 1, []}
c{2}
c(3)
s = strings("x", missing, 'y')
s(2)
'abc'(2)
zeros(2, 3)
cell(1, 2)
strings()
{}
[]
-Inf
NaN
true
x = 'quiet';
x
clear x
x
)");
    EXPECT_EQ(r.output, R"(x = 3
[1, 2; 3, 4] (2x2 double)
2
127 (int8)
18446744073709551615 (uint64)
9223372036854775807 (int64)
[2, -3] (1x2 int32)
0.1 (single)
true
[5, 6] (1x2 int32)
[5, 1.5] (1x2 double)
c = {'a', "b"; 1, [] (0x0 double)} (2x2 cell)
1
{"b"} (1x1 cell)
s = ["x", <missing>, "y"] (1x3 string)
<missing>
'b'
[0, 0, 0; 0, 0, 0] (2x3 double)
{[] (0x0 double), [] (0x0 double)} (1x2 cell)
[] (1x0 string)
{} (0x0 cell)
[] (0x0 double)
-Inf
NaN
true
'quiet'
error: velk-host:undefined: 'x' is not a variable, class, static method or package function
)");
    EXPECT_EQ(r.status, 1);
}

TEST(Script, EveryBadLineGivesOneErrorAndTheScriptGoesOn) {
    Transcript const r = run(R"(x = [1, 2
ok = 1
y = x(3)
z = [1, 2; 3]
w = int32('a')
v = zeros(-1, 2)
u = logical(NaN)
t = ok(0)
s = ok(2)
q = ok{1}
p = ok.name
o = strings(1)
n = [ok, 'a']
m = int8(1, 2)
[a, b] = 3
nothing.here(1)
x = 5
)");
    EXPECT_EQ(r.output, R"(error: velk-host:syntax: line 1, column 10: expected ',', ';' or ']', found the end of the line
ok = 1
error: velk-host:undefined: 'x' is not a variable, class, static method or package function
error: velk-host:concatenate: the rows of [...] differ in length
error: velk-host:type: int32(x) needs a number or logical, not a 1x1 char
error: velk-host:arguments: zeros needs sizes that are whole numbers from 0, not -1
error: velk-host:type: NaN cannot be converted to logical
error: velk-host:index: an index is a whole number from 1, not 0
error: velk-host:index: index 2 is out of range for a 1x1 double
error: velk-host:index: x{i} needs a cell, not a 1x1 double
error: velk-host:type: '.name' needs an object, not a 1x1 double
error: velk-host:type: strings takes texts and missing, not a 1x1 double
error: velk-host:concatenate: [...] joins numbers or single objects; element 2 is a 1x1 char
error: velk-host:arguments: int8 takes 1 argument, not 2
error: velk-host:outputs: 2 outputs asked for, 1 given
error: velk-host:undefined: 'nothing.here' is not a variable, class, static method or package function
x = 5
)");
    EXPECT_EQ(r.status, 1);
}

TEST(Script, CleanRunExitsZeroAndPromptsWhenInteractive) {
    EXPECT_EQ(run("x = 1;\n# comment\n\n").status, 0);
    Transcript const r = run("x = 2\n", true);
    EXPECT_EQ(r.output, ">> x = 2\n>> \n");
    EXPECT_EQ(r.status, 0);
}

// A syntax error names its line as counted, past what 32 bits hold too.
TEST(Script, SyntaxErrorsNameLinesPastAnyThirtyTwoBitCount) {
    struct Case {
        char const* name;
        std::uint64_t line;
        char const* shown;
    };
    for (Case const c : {Case{"the last line a signed 32-bit count holds", 2147483647u, "2147483647"},
                         Case{"the line after it", 2147483648u, "2147483648"},
                         Case{"past an unsigned 32-bit count", 4294967297u, "4294967297"},
                         Case{"the last line 64 bits count", UINT64_MAX, "18446744073709551615"}}) {
        std::ostringstream out;
        Interpreter interpreter(out);
        EXPECT_FALSE(interpreter.runLine("x = [1, 2", c.line)) << c.name;
        EXPECT_EQ(out.str(), std::string("error: velk-host:syntax: line ") + c.shown +
                                 ", column 10: expected ',', ';' or ']', found the end of the line\n")
            << c.name;
    }
}

}  // namespace
}  // namespace velk_host::cli
