// velk-host: the command-line host.
#include "display.hpp"
#include "script.hpp"

#include <velk_host/runtime.hpp>

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

char const kUsage[] =
    "usage: velk-host [--module PATH] [FILE...]\n"
    "       velk-host [--module PATH] --describe [NAME]\n"
    "       velk-host --help\n"
    "\n"
    "  FILE...          run each script (none: read stdin, prompting on a terminal)\n"
    "\n"
    "  --module PATH    the module to load, one only: a second --module is a usage\n"
    "                   error (default: ../lib/libvelk_factory.so relative to the\n"
    "                   program)\n"
    "  --describe [NAME]\n"
    "                   load the module, initialize a VVM and print what it\n"
    "                   registered (everything, or one package, namespace or class);\n"
    "                   NAME is a dotted name (pkg.Class) that is not the path of a\n"
    "                   file; with a FILE too it is a usage error\n"
    "  --help           print this text\n";

// What follows --describe is its NAME when it is a dotted name (pkg.Class)
// and no file has that path; anything else is a script FILE.
bool isName(std::string const& arg) {
    bool start = true;  // at the start of a part
    for (char const c : arg) {
        unsigned char const u = static_cast<unsigned char>(c);
        if (c == '.' && !start)
            start = true;
        else if (std::isalpha(u) || c == '_' || (!start && std::isdigit(u)))
            start = false;
        else
            return false;
    }
    return !start && access(arg.c_str(), F_OK) != 0;
}

int usageError(std::string const& why) {
    std::fprintf(stderr, "velk-host: %s\n%s", why.c_str(), kUsage);
    return 2;
}

// The error in flight on standard error, as a script shows it; 1.
int reportError() {
    std::string const line = velk_host::cli::errorLine(std::current_exception());
    std::fprintf(stderr, "velk-host: ");
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    return 1;
}

// Loads the module and initializes the current VVM: 0, else 2 when either fails.
int startHost(std::string const& module) {
    try {
        velk_host::cli::startHost(module.empty() ? velk_host::Runtime::defaultModulePath() : module);
        return 0;
    } catch (...) {
        reportError();
        return 2;
    }
}

// Runs the scripts (standard input when there are none): 0 when every
// statement ran without error, 1 when one raised an error, 2 when a file
// cannot be read or the module cannot be loaded.
int runScripts(std::string const& module, std::vector<std::string> const& files) {
    std::vector<std::unique_ptr<std::ifstream>> inputs;
    for (auto const& file : files) {
        inputs.push_back(std::make_unique<std::ifstream>(file));
        if (!*inputs.back()) {
            std::fprintf(stderr, "velk-host: cannot read '%s'\n", file.c_str());
            return 2;
        }
    }
    if (int const status = startHost(module)) return status;
    if (files.empty()) return velk_host::cli::runScript(std::cin, std::cout, "-", isatty(STDIN_FILENO) == 1);
    int status = 0;
    for (std::size_t i = 0; i < files.size(); ++i)
        if (velk_host::cli::runScript(*inputs[i], std::cout, files[i], false) != 0) status = 1;
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    std::string module;
    bool describe = false;
    std::string name;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string const arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            std::fputs("\n", stdout);
            std::fputs(velk_host::cli::languageHelp(), stdout);
            return 0;
        } else if (arg == "--module") {
            if (++i >= argc) return usageError("--module needs a path");
            if (!module.empty()) return usageError("--module is given twice ('" + module + "', '" + argv[i] + "')");
            module = argv[i];
        } else if (arg == "--describe") {
            describe = true;
            if (i + 1 < argc && isName(argv[i + 1])) name = argv[++i];
        } else if (!arg.empty() && arg[0] != '-') {
            files.push_back(arg);
        } else {
            return usageError("unknown argument " + velk_host::textInError(arg));
        }
    }
    if (!describe) return runScripts(module, files);
    if (!files.empty()) return usageError("--describe takes no script FILE ('" + files.front() + "')");
    if (int const status = startHost(module)) return status;
    try {
        std::string const text = velk_host::Runtime::instance().describe(name);
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    } catch (...) {
        return reportError();
    }
}
