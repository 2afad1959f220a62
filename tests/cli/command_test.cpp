// The velk-host command: files, standard input, exit status, help.
#include "host_test_support.hpp"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct Result {
    int status;
    std::string output;  // standard output, then standard error when asked for
};

// Every file gets a name of its own (ctest runs these tests in parallel
// processes), in the build tree's scratch folder rather than the system's
// temporary one.
std::string uniquePath(std::string const& name) {
    static int counter = 0;
    std::filesystem::create_directories(VELK_TEST_SCRATCH_DIR);
    return std::string(VELK_TEST_SCRATCH_DIR) + "/velk_host_" + std::to_string(::getpid()) + "_" +
           std::to_string(++counter) + "_" + name;
}

// velk-host run with `arguments` and `input` on standard input; in
// `directory` when one is given, with standard error after standard output
// when `errorsToo` is set.
Result velkHost(std::string const& arguments, std::string const& input = "", std::string const& directory = "",
                bool errorsToo = false) {
    std::string const stdinFile = uniquePath("stdin.txt");
    std::ofstream(stdinFile) << input;
    std::string const command = (directory.empty() ? "" : "cd '" + directory + "' && ") + VELK_HOST_PATH + " " +
                                arguments + " < " + stdinFile + (errorsToo ? " 2>&1" : " 2>/dev/null");
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, ""};
    std::string output;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    int const status = pclose(pipe);
    std::remove(stdinFile.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// A script file, removed when the test is done with it.
class Script {
public:
    Script(std::string const& name, std::string const& text) : path_(uniquePath(name)) { std::ofstream(path_) << text; }
    ~Script() { std::remove(path_.c_str()); }
    Script(Script const&) = delete;
    Script& operator=(Script const&) = delete;
    std::string const& path() const { return path_; }

private:
    std::string path_;
};

TEST(VelkHostCommand, RunsEachFileInOrderAndReportsAnyError) {
    Script const good("good.vh", "a = velk_factory.Adder(2, 3);\na.getSum()\n");
    Script const bad("bad.vh", "x = 1\nnope\ny = 2\n");
    Result r = velkHost(good.path() + " " + good.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "5 (int32)\n5 (int32)\n");
    r = velkHost(bad.path() + " " + good.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output,
              "x = 1\nerror: velk-host:undefined: 'nope' is not a variable, class, static method or package function\n"
              "y = 2\n5 (int32)\n");
}

TEST(VelkHostCommand, ReadsStandardInputWithoutPromptWhenPiped) {
    Result const r = velkHost("", "velk_factory.SomeTestMethod()\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "'correct answer'\n");
}

TEST(VelkHostCommand, UsageErrorsAndUnreadableFilesExitWithTwo) {
    Script const good("good2.vh", "1\n");
    EXPECT_EQ(velkHost("--no-such-option").status, 2);
    EXPECT_EQ(velkHost("--module").status, 2);
    Result const r = velkHost(good.path() + " " + uniquePath("does_not_exist.vh"));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.output, "");  // nothing runs when a file cannot be read
    EXPECT_EQ(velkHost("--module /nonexistent/libnothing.so " + good.path()).status, 2);
}

// A long argument that an error quotes is shown by its head: an unknown
// option, a name to describe that names nothing.
TEST(VelkHostCommand, LongArgumentsInErrorsAreShownByTheirHead) {
    std::string const option = "--" + std::string(100000, 'o');
    std::string const name = "velk_factory." + std::string(100000, 'n');
    auto head = [](std::string const& s) { return "'" + s.substr(0, 39) + "... (1x" + std::to_string(s.size()) + " char)"; };
    Result const unknown = velkHost(option, "", "", true);
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.output.substr(0, unknown.output.find('\n') + 1), "velk-host: unknown argument " + head(option) + "\n");
    Result const described = velkHost("--describe " + name, "", "", true);
    EXPECT_EQ(described.status, 1);
    EXPECT_EQ(described.output,
              "velk-host: error: VELK:host:UnknownName: There is no package, namespace or class " + head(name) + ".\n");
    EXPECT_EQ(velkHost("--no-such-option", "", "", true).output.rfind("velk-host: unknown argument '--no-such-option'\n", 0), 0u);
}

// velk-host loads one module: a second --module, the same path or another,
// is a usage error, and nothing is loaded, described or run.
TEST(VelkHostCommand, ASecondModuleIsAUsageError) {
    Script const script("two_modules.vh", "velk_factory.SomeTestMethod()\n");
    std::string const module = std::string("--module ") + VELK_MODULE_PATH + " ";
    std::string const other = std::string("--module ") + VELK_SLIPPED_GREETER_PATH + " ";
    for (std::string const& arguments : {module + module + script.path(), module + other + script.path(),
                                         module + "--describe " + other, other + module + "--describe"}) {
        Result const r = velkHost(arguments);
        EXPECT_EQ(r.status, 2) << arguments;
        EXPECT_EQ(r.output, "") << arguments;
    }
    EXPECT_NE(velkHost("--help").output.find("a second --module is a usage"), std::string::npos);
}

// --describe runs no script: with a file, in either order, it is a usage
// error, and neither describes nor runs anything.
TEST(VelkHostCommand, DescribeWithAScriptIsAUsageError) {
    Script const script("describe_and_run.vh", "1\n");
    struct Case {
        char const* name;
        std::string arguments;
    };
    // A file name that reads as a dotted name (pkg.vh) is still a file.
    std::string const dotted = std::filesystem::path(script.path()).filename().string();
    for (Case const& c : {Case{"the file first", script.path() + " --describe"},
                          Case{"the file after a name", "--describe velk_factory.Adder " + script.path()},
                          Case{"the file first, a name after", script.path() + " --describe velk_factory.Adder"},
                          Case{"the file right after --describe", "--describe " + script.path()},
                          Case{"a file whose name is a dotted name", "--describe " + dotted}}) {
        Result const r = velkHost(c.arguments, "", VELK_TEST_SCRATCH_DIR);
        EXPECT_EQ(r.status, 2) << c.name;
        EXPECT_EQ(r.output, "") << c.name;
    }
    EXPECT_NE(velkHost("--help").output.find("with a FILE too it is a usage error"), std::string::npos);
}

// A module that cannot be loaded ends either form with 2 and the host's error;
// a description that fails, with 1.  --help says so.
TEST(VelkHostCommand, AModuleThatCannotBeLoadedExitsWithTwo) {
    Script const script("unloadable_module.vh", "1\n");
    std::string const unloadable = "velk-host: error: VELK:host:LoadFailed: Cannot load '/nonexistent/libnothing.so': ";
    struct Case {
        char const* name;
        std::string arguments;
        int status;
        std::string error;
    };
    for (Case const& c :
         {Case{"a script", "--module /nonexistent/libnothing.so " + script.path(), 2, unloadable},
          Case{"a description", "--module /nonexistent/libnothing.so --describe", 2, unloadable},
          Case{"a description of a name", "--module /nonexistent/libnothing.so --describe velk_factory", 2, unloadable},
          Case{"a name that is not there", "--describe velk_factory.Nope", 1,
               "velk-host: error: VELK:host:UnknownName: There is no package, namespace or class 'velk_factory.Nope'.\n"}}) {
        Result const r = velkHost(c.arguments, "", "", true);
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.output.substr(0, c.error.size()), c.error) << c.name;
    }
    EXPECT_NE(velkHost("--help").output.find("2 a usage error, an unreadable file\n  or a module that cannot be loaded"),
              std::string::npos);
}

TEST(VelkHostCommand, HelpDocumentsTheLanguage) {
    Result const r = velkHost("--help");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.output.find("velk-host [--module PATH] [FILE...]"), std::string::npos);
    EXPECT_NE(r.output.find("[a, b] = EXPR"), std::string::npos);
    EXPECT_NE(r.output.find("Exit status"), std::string::npos);
}

// Node ids count from 1 in each process: velk-host is a fresh process, so its
// first node is the process's first.
TEST(VelkHostCommand, TheFirstGraphNodeOfAProcessHasIdOne) {
    Script const script("first_node.vh", "a = velk_factory.BinaryGraphNode();\na.id\n"
                                         "b = velk_factory.BinaryGraphNode();\nb.getId()\n");
    Result const r = velkHost(script.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "1 (int32)\n2 (int32)\n");
}

// A script that links 100 000 nodes through "left", each to the one made
// before it, then clears them or only ends: either way every node goes (the
// release of one lets the next go, without a recursion per node).
std::string const longChain = [] {
    std::string chain = "a = velk_factory.BinaryGraphNode();\n";
    for (int i = 1; i < 100000; ++i) chain += "b = a;\na = velk_factory.BinaryGraphNode();\na.left = b;\n";
    return chain + "velk_factory.BinaryGraphNode.instanceCount()\n";
}();

TEST(VelkHostCommand, ClearReleasesALongChainOfLinkedNodes) {
    Result const r = velkHost(Script("chain_cleared.vh", longChain + "clear\n" +
                                                             "velk_factory.BinaryGraphNode.instanceCount()\n").path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "100000 (int32)\n0 (int32)\n");
}

TEST(VelkHostCommand, TheEndOfAScriptReleasesALongChainOfLinkedNodes) {
    Result const r = velkHost(Script("chain_kept.vh", longChain).path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "100000 (int32)\n");
}

// A shared chain, each object the "child" or the one "children" element of
// the next, cleared or only left at the end: it goes without a recursion per
// object when its last owner, the shared registry, lets its head go.  The
// chain is longer than a recursive destruction survives in either build.
TEST(VelkHostCommand, ClearAndTheEndReleaseLongSharedChains) {
    int const length = host_test::kSanitized ? 40000 : 200000;
    struct Case {
        char const* classId;
        char const* link;
        char const* end;
    };
    for (Case const c : {Case{"velk_factory.StdSharedBase", "a.child = b", "clear\n"},
                         Case{"velk_factory.SharedBase", "a.children = b", ""}}) {
        SCOPED_TRACE(c.link);
        std::string chain = std::string("a = ") + c.classId + "();\n";
        for (int i = 1; i < length; ++i) chain += std::string("b = a;\na = ") + c.classId + "();\n" + c.link + ";\n";
        Result const r = velkHost(Script("shared_chain.vh", chain + c.end + "1\n").path());
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.output, "1\n");
    }
}

// Objects of the shared families linked into a cycle stay until the process
// ends, as docs/samples.md keeps them on purpose: the sanitizer build's leak
// check (tests/lsan.supp) lets velk-host end without a report.
TEST(VelkHostCommand, SharedObjectsKeptByACycleEndWithoutALeakReport) {
    struct Case {
        char const* what;
        char const* script;
    } const cases[] = {
        {"two objects, each the other's child",
         "a = velk_factory.SharedBase();\nb = velk_factory.SharedBase();\na.child = b;\nb.child = a;\nclear\n"},
        {"an object among its own children, std family",
         "a = velk_factory.StdSharedBase();\na.children = a;\nclear\n"},
        {"a clone and its original", "a = velk_factory.SharedBase();\nb = a.clone();\na.child = b;\nb.child = a;\n"},
        {"derived objects", "a = velk_factory.StdSharedDerived();\nb = velk_factory.StdSharedDerived();\n"
                            "a.child = b;\nb.child = a;\nclear\n"},
    };
    for (Case const& c : cases) {
        Result const r = velkHost(Script("shared_cycle.vh", std::string(c.script) + "1\n").path());
        EXPECT_EQ(r.status, 0) << c.what;
        EXPECT_EQ(r.output, "1\n") << c.what;
    }
}

// A name that finds nothing to call, or a target the call refuses, is
// refused before its arguments run: no argument writes to the console, none
// makes an object (a fresh process numbers its objects from 1).
TEST(VelkHostCommand, ANameThatFindsNothingToCallIsRefusedBeforeItsArguments) {
    struct Case {
        char const* what;
        char const* script;
        char const* output;
    } const cases[] = {
        {"a static method", "velk_factory.Adder.nosuch(velk_factory.testPkgStuff())\n",
         "error: VELK:host:UnknownMethod: The class 'velk_factory.Adder' has no static method 'nosuch'.\n"},
        {"a member", "a = velk_factory.Adder();\na.nosuch(velk_factory.testPkgStuff())\n",
         "error: VELK:host:UnknownMethod: The class 'velk_factory.Adder' has no method 'nosuch'.\n"},
        {"a member given a new object", "a = velk_factory.Adder();\na.nosuch(velk_factory.Adder(5))\nb = velk_factory.Adder()\n",
         "error: VELK:host:UnknownMethod: The class 'velk_factory.Adder' has no method 'nosuch'.\n"
         "b = <velk_factory.Adder #2>\n"},
        {"a static method given a new object", "velk_factory.Adder.nosuch(velk_factory.Adder(5))\nb = velk_factory.Adder()\n",
         "error: VELK:host:UnknownMethod: The class 'velk_factory.Adder' has no static method 'nosuch'.\n"
         "b = <velk_factory.Adder #1>\n"},
        {"a package function", "velk_factory.nosuch(velk_factory.testPkgStuff())\n",
         "error: velk-host:undefined: package 'velk_factory' has no class 'nosuch'\n"},
        {"a target of another VVM",
         "vvm 5\ng = velk_factory.Adder(int32(1));\nvvm 6\ng.getSum(velk_factory.Container())\nb = velk_factory.Adder()\n",
         "error: VELK:host:ForeignObject: The method 'getSum': the object belongs to another VVM.\n"
         "b = <velk_factory.Adder #2>\n"},
        {"a target deleted natively",
         "c = velk_factory.Container();\ni = c.find(uint64(2));\nc.scuttle(uint64(2));\n"
         "i.getName(velk_factory.Container())\nb = velk_factory.Adder()\n",
         "error: VELK:host:InvalidObject: The method 'getName': the object is not valid (deleted or detached).\n"
         "b = <velk_factory.Adder #3>\n"},
    };
    for (Case const& c : cases) {
        Result const r = velkHost(Script("nothing_to_call.vh", c.script).path());
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_EQ(r.output, c.output) << c.what;
    }
}

// The guide's example built with a binding author's slip (Greeter bound under
// its info's name, not its class id): wherever a script names the class, each
// time, it gets the error of the class's initialization, not a class missing.
TEST(VelkHostCommand, AClassWhoseInitializationThrowsReportsThatErrorEachTime) {
    std::string const error =
        "error: dserr:so:there: The class 'velk_factory.Greeter' has a constructor of objects bound as "
        "'Greeter': the binding macro must name the id the class is registered under, 'velk_factory.Greeter'.\n";
    Script const script("slipped_greeter.vh", "g = velk_factory.Greeter('Ann')\n"
                                              "g = velk_factory.Greeter('Ann')\n"
                                              "velk_factory.Greeter.made()\n"
                                              "empty('velk_factory.Greeter')\n"
                                              "velk_factory.countAndSum([1, 2])\n");
    Result const r = velkHost(std::string("--module ") + VELK_SLIPPED_GREETER_PATH + " " + script.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output, error + error + error + error + "2 (uint64)\n");
}

}  // namespace
