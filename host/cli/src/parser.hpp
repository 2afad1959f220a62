// Statements of a velk-host script: one per line.
#pragma once

#include "lexer.hpp"

#include <memory>
#include <string>
#include <vector>

namespace velk_host::cli {

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

struct Expr {
    Expr() = default;
    Expr(Expr const&) = delete;
    Expr& operator=(Expr const&) = delete;
    // A postfix chain nests through base however long it is: freed link by
    // link, without recursion.
    ~Expr();

    enum class Kind {
        Number,   // number
        Logical,  // flag
        Chars,    // text (UTF-8)
        String,   // text (UTF-8)
        Matrix,   // [rows]
        Cell,     // {rows}
        Name,     // text
        Member,   // base.text
        Call,     // base(args)
        Brace,    // base{args}
    };
    Kind kind = Kind::Number;
    double number = 0;
    bool flag = false;
    std::string text;
    std::vector<std::vector<ExprPtr>> rows;
    ExprPtr base;
    std::vector<ExprPtr> args;
    std::size_t column = 0;
};

struct Statement {
    enum class Kind {
        Empty,
        Expression,   // value
        Assign,       // names[0] = value
        MultiAssign,  // [names...] = value
        SetProperty,  // target.text = value (target is a Member expression)
        Clear,        // clear names... (none: all)
        Vvm,          // vvm number
        Terminate,
        Describe,     // describe [names[0]]
    };
    Kind kind = Kind::Empty;
    bool quiet = false;  // ended in ';'
    std::vector<std::string> names;
    ExprPtr target;
    ExprPtr value;
    int number = 0;
};

// Parses one line.  Throws SyntaxError with a message that names the column.
Statement parseStatement(std::string const& line);

// "a.b.c" when the expression is a chain of names, "" otherwise (linear in
// the chain's length).
std::string dottedName(Expr const& e);

}  // namespace velk_host::cli
