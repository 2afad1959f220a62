// The parser of velk-host scripts: statement forms and syntax errors.
#include "parser.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace velk_host::cli {
namespace {

using K = Statement::Kind;

TEST(ScriptParser, StatementForms) {
    struct Case {
        char const* line;
        K kind;
        bool quiet;
        std::vector<std::string> names;
    };
    Case const cases[] = {
        {"", K::Empty, false, {}},
        {"   # only a comment", K::Empty, false, {}},
        {"x = 3", K::Assign, false, {"x"}},
        {"x = 3;  # quiet", K::Assign, true, {"x"}},
        {"velk_factory.Adder(1, 2)", K::Expression, false, {}},
        {"[a, b, c] = obj.three()", K::MultiAssign, false, {"a", "b", "c"}},
        {"obj.prop = 'text';", K::SetProperty, true, {}},
        {"clear", K::Clear, false, {}},
        {"clear x y", K::Clear, false, {"x", "y"}},
        {"vvm 2", K::Vvm, false, {}},
        {"terminate", K::Terminate, false, {}},
        {"describe", K::Describe, false, {}},
        {"describe velk_factory.P1.P2", K::Describe, false, {"velk_factory.P1.P2"}},
        {"clear = 4", K::Assign, false, {"clear"}},  // the command words are names elsewhere
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.line);
        Statement const s = parseStatement(c.line);
        EXPECT_EQ(s.kind, c.kind);
        EXPECT_EQ(s.quiet, c.quiet);
        EXPECT_EQ(s.names, c.names);
    }
}

TEST(ScriptParser, LiteralsAndChains) {
    Statement s = parseStatement("x = [1, -2.5; 1e16, -Inf]");
    ASSERT_EQ(s.value->kind, Expr::Kind::Matrix);
    ASSERT_EQ(s.value->rows.size(), 2u);
    EXPECT_EQ(s.value->rows[0][1]->number, -2.5);
    EXPECT_EQ(s.value->rows[1][0]->number, 1e16);
    EXPECT_TRUE(std::isinf(s.value->rows[1][1]->number) && s.value->rows[1][1]->number < 0);

    s = parseStatement("'it''s' ");
    EXPECT_EQ(s.value->kind, Expr::Kind::Chars);
    EXPECT_EQ(s.value->text, "it's");
    s = parseStatement("\"say \"\"hi\"\"\"");
    EXPECT_EQ(s.value->kind, Expr::Kind::String);
    EXPECT_EQ(s.value->text, "say \"hi\"");

    // c.find(uint64(2)).getName(): Call(Member(Call(Member(c, find), [..]), getName), [])
    s = parseStatement("c.find(uint64(2)).getName()");
    Expr const& outer = *s.value;
    ASSERT_EQ(outer.kind, Expr::Kind::Call);
    EXPECT_TRUE(outer.args.empty());
    ASSERT_EQ(outer.base->kind, Expr::Kind::Member);
    EXPECT_EQ(outer.base->text, "getName");
    Expr const& find = *outer.base->base;
    ASSERT_EQ(find.kind, Expr::Kind::Call);
    ASSERT_EQ(find.args.size(), 1u);
    EXPECT_EQ(dottedName(*find.base), "c.find");
    EXPECT_EQ(dottedName(outer), "");

    s = parseStatement("x{2}");
    EXPECT_EQ(s.value->kind, Expr::Kind::Brace);
    s = parseStatement("{}");
    EXPECT_EQ(s.value->kind, Expr::Kind::Cell);
    EXPECT_TRUE(s.value->rows.empty());
}

TEST(ScriptParser, ErrorsNameTheColumnAndTheProblem) {
    struct Case {
        char const* line;
        char const* message;
    };
    Case const cases[] = {
        {"x = ", "column 5: expected a value, found the end of the line"},
        {"x = (1)", "column 5: expected a value, found '('"},
        {"f(1, 2", "column 7: expected ',' or ')', found the end of the line"},
        {"[1, 2; 3", "column 9: expected ',', ';' or ']', found the end of the line"},
        {"x = 'abc", "column 5: unterminated char array"},
        {"x = \"abc", "column 5: unterminated string"},
        {"x = 3 4", "column 7: unexpected the number 4"},
        {"x = 1 + 2", "column 7: unexpected character '+'"},
        {"x = 12abc", "column 5: malformed number '12a'"},
        {"x = 1e", "column 5: malformed number '1e'"},
        {"x = -y", "column 6: '-' must be followed by a number"},
        {"x. = 2", "column 4: expected a name after '.', found '='"},
        {"3 = x", "column 1: cannot assign to this expression"},
        {"[a, 2] = f()", "column 5: [...] = needs variable names on the left"},
        {"vvm x", "column 5: vvm needs a VVM number (1, 2, ...), not 'x'"},
        {"vvm 0", "column 5: vvm needs a VVM number (1, 2, ...), not the number 0"},
        {"clear 3", "column 7: unexpected the number 3"},
        {"x = 1;;", "column 7: unexpected ';'"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.line);
        try {
            parseStatement(c.line);
            ADD_FAILURE() << "no error";
        } catch (SyntaxError const& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(ScriptParser, DeepNestingIsAnErrorNotACrash) {
    std::string const line = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_THROW(parseStatement(line), SyntaxError);
    std::string calls = "x = ";
    for (int i = 0; i < 5000; ++i) calls += "f(";
    EXPECT_THROW(parseStatement(calls), SyntaxError);
}

}  // namespace
}  // namespace velk_host::cli
