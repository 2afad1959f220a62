// The docs show source files verbatim: a line "<!-- verbatim: PATH -->" is
// followed by a fenced block whose text must equal the file PATH (relative to
// the source tree), so that the guide's example cannot drift from the code
// the build compiles and the tests run.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string readFile(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Shown {
    std::string path;  // as the marker names it
    std::string text;  // the block's lines, each with its line end
    bool closed = false;
};

// Every marked block of a markdown text.
std::vector<Shown> shownFiles(std::string const& markdown) {
    std::vector<Shown> found;
    std::istringstream in(markdown);
    std::string const marker = "<!-- verbatim: ";
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(marker, 0) != 0 || line.size() < marker.size() + 4) continue;
        Shown shown;
        shown.path = line.substr(marker.size(), line.size() - marker.size() - 4);
        if (std::getline(in, line) && line.rfind("```", 0) == 0) {
            while (std::getline(in, line)) {
                if (line == "```") {
                    shown.closed = true;
                    break;
                }
                shown.text += line + "\n";
            }
        }
        found.push_back(shown);
    }
    return found;
}

TEST(Docs, MarkedBlocksShowTheirFilesAsTheyStand) {
    std::string const root = VELK_SOURCE_DIR;
    struct Doc {
        char const* path;
        std::vector<std::string> mustShow;  // a doc that stops showing one fails too
    };
    Doc const docs[] = {
        {"docs/binding.md",
         {"examples/greeter/greeter.cpp", "examples/greeter/stats.cpp", "examples/greeter/greeter.vh",
          "examples/greeter/greeter.expected"}},
        {"docs/host.md", {}},
        {"docs/samples.md", {}},
        {"README.md", {}},
    };
    for (Doc const& doc : docs) {
        std::string const markdown = readFile(root + "/" + doc.path);
        ASSERT_FALSE(markdown.empty()) << doc.path;
        std::vector<Shown> const shown = shownFiles(markdown);
        for (Shown const& s : shown) {
            EXPECT_TRUE(s.closed) << doc.path << ": the block of " << s.path << " is not a closed fenced block";
            EXPECT_EQ(s.text, readFile(root + "/" + s.path)) << doc.path << " shows " << s.path << " otherwise";
        }
        for (std::string const& path : doc.mustShow) {
            bool const present = std::any_of(shown.begin(), shown.end(), [&](Shown const& s) { return s.path == path; });
            EXPECT_TRUE(present) << doc.path << " no longer shows " << path;
        }
    }
}

}  // namespace
