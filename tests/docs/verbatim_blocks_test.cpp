// The docs show source files verbatim: a line "<!-- verbatim: PATH -->" is
// followed by a fenced block whose text must equal the file PATH (relative to
// the source tree), so that the guide's example cannot drift from the code
// the build compiles and the tests run.  A line "<!-- verbatim excerpt: PATH
// -->" marks a block that must be lines of PATH as they stand, one after the
// other (a part of a file that has more in it).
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
    bool excerpt = false;  // a run of the file's lines, not the whole file
};

// Every marked block of a markdown text.
std::vector<Shown> shownFiles(std::string const& markdown) {
    std::vector<Shown> found;
    std::istringstream in(markdown);
    std::string const whole = "<!-- verbatim: ";
    std::string const part = "<!-- verbatim excerpt: ";
    std::string line;
    while (std::getline(in, line)) {
        bool const excerpt = line.rfind(part, 0) == 0;
        std::string const& marker = excerpt ? part : whole;
        if ((!excerpt && line.rfind(whole, 0) != 0) || line.size() < marker.size() + 4) continue;
        Shown shown;
        shown.excerpt = excerpt;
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

// Whether the lines of text (each with its line end) stand one after the
// other in the file's text, each a whole line of it.
bool isRunOfLines(std::string const& text, std::string const& file) {
    if (text.empty()) return false;
    std::string const lined = "\n" + file + (file.empty() || file.back() == '\n' ? "" : "\n");
    return lined.find("\n" + text) != std::string::npos;
}

TEST(Docs, AnExcerptIsARunOfWholeLines) {
    std::string const file = "first\nsecond line\nthird\n";
    struct Case {
        char const* name;
        std::string text;
        bool run;
    };
    Case const cases[] = {
        {"the first lines", "first\nsecond line\n", true},
        {"the last line", "third\n", true},
        {"the whole file", file, true},
        {"lines out of order", "third\nfirst\n", false},
        {"a line with one left out between", "first\nthird\n", false},
        {"the end of a line", "line\n", false},
        {"the start of a line", "second\n", false},
        {"an empty block", "", false},
    };
    for (Case const& c : cases) EXPECT_EQ(isRunOfLines(c.text, file), c.run) << c.name;
    EXPECT_TRUE(isRunOfLines("third\n", "first\nthird")) << "a last line without its line end";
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
          "examples/greeter/greeter.expected", "examples/greeter/CMakeLists.txt", "examples/greeter/entry.cpp"}},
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
            std::string const file = readFile(root + "/" + s.path);
            if (s.excerpt)
                EXPECT_TRUE(isRunOfLines(s.text, file))
                    << doc.path << " shows lines of " << s.path << " that it does not have one after the other:\n"
                    << s.text;
            else
                EXPECT_EQ(s.text, file) << doc.path << " shows " << s.path << " otherwise";
        }
        for (std::string const& path : doc.mustShow) {
            bool const present = std::any_of(shown.begin(), shown.end(), [&](Shown const& s) { return s.path == path; });
            EXPECT_TRUE(present) << doc.path << " no longer shows " << path;
        }
    }
}

}  // namespace
