#include "parser.hpp"

#include <cmath>
#include <limits>

namespace velk_host::cli {

namespace {

class Parser {
public:
    explicit Parser(std::vector<Token> tokens) : t_(std::move(tokens)) {}

    Statement statement() {
        Statement s;
        if (peek().kind == Tok::End) return s;
        if (peek().kind == Tok::Ident && isCommand(peek().text) && !startsExpressionAfterWord()) {
            command(s);
        } else {
            ExprPtr e = expression();
            if (accept(Tok::Assign)) {
                assignment(s, std::move(e));
            } else {
                s.kind = Statement::Kind::Expression;
                s.value = std::move(e);
            }
        }
        s.quiet = accept(Tok::Semicolon);
        if (peek().kind != Tok::End) fail("unexpected " + describeToken(peek()));
        return s;
    }

private:
    static bool isCommand(std::string const& w) {
        return w == "clear" || w == "vvm" || w == "terminate" || w == "describe";
    }
    // `clear = 1` or `describe(x)` are not commands.
    bool startsExpressionAfterWord() const {
        Tok const next = t_[pos_ + 1].kind;
        return next == Tok::Assign || next == Tok::LParen || next == Tok::Dot || next == Tok::LBrace;
    }

    void command(Statement& s) {
        std::string const word = next().text;
        if (word == "clear") {
            s.kind = Statement::Kind::Clear;
            while (peek().kind == Tok::Ident) s.names.push_back(next().text);
        } else if (word == "vvm") {
            s.kind = Statement::Kind::Vvm;
            Token const& n = peek();
            if (n.kind != Tok::Number || n.number < 1 || n.number != std::floor(n.number) || n.number > 1e6)
                fail("vvm needs a VVM number (1, 2, ...), not " + describeToken(n));
            s.number = static_cast<int>(next().number);
        } else if (word == "terminate") {
            s.kind = Statement::Kind::Terminate;
        } else {
            s.kind = Statement::Kind::Describe;
            if (peek().kind == Tok::Ident) {
                std::string name = next().text;
                while (accept(Tok::Dot)) name += "." + expectIdent("a name after '.'");
                s.names.push_back(std::move(name));
            }
        }
    }

    void assignment(Statement& s, ExprPtr lhs) {
        using K = Expr::Kind;
        if (lhs->kind == K::Name) {
            s.kind = Statement::Kind::Assign;
            s.names.push_back(lhs->text);
        } else if (lhs->kind == K::Member) {
            s.kind = Statement::Kind::SetProperty;
            s.target = std::move(lhs);
        } else if (lhs->kind == K::Matrix && lhs->rows.size() == 1) {
            s.kind = Statement::Kind::MultiAssign;
            for (auto const& e : lhs->rows[0]) {
                if (e->kind != K::Name) failAt(e->column, "[...] = needs variable names on the left");
                s.names.push_back(e->text);
            }
        } else {
            failAt(lhs->column, "cannot assign to this expression");
        }
        s.value = expression();
    }

    ExprPtr expression() {
        // Deep nesting is refused before it exhausts the stack.
        struct Depth {
            int& d;
            ~Depth() { --d; }
        } depth{++depth_};
        if (depth_ > kMaxDepth) fail("expression nested too deeply");
        ExprPtr e = primary();
        for (;;) {
            std::size_t const column = peek().column;
            if (accept(Tok::Dot)) {
                auto m = make(Expr::Kind::Member, column);
                m->text = expectIdent("a name after '.'");
                m->base = std::move(e);
                e = std::move(m);
            } else if (accept(Tok::LParen)) {
                auto c = make(Expr::Kind::Call, column);
                c->base = std::move(e);
                c->args = list(Tok::RParen, "')'");
                e = std::move(c);
            } else if (accept(Tok::LBrace)) {
                auto c = make(Expr::Kind::Brace, column);
                c->base = std::move(e);
                c->args = list(Tok::RBrace, "'}'");
                e = std::move(c);
            } else {
                return e;
            }
        }
    }

    ExprPtr primary() {
        Token const& t = peek();
        std::size_t const column = t.column;
        switch (t.kind) {
        case Tok::Number: {
            auto e = make(Expr::Kind::Number, column);
            e->number = next().number;
            return e;
        }
        case Tok::Minus: {
            next();
            auto e = make(Expr::Kind::Number, column);
            if (peek().kind == Tok::Number)
                e->number = -next().number;
            else if (peek().kind == Tok::Ident && (peek().text == "Inf" || peek().text == "NaN"))
                e->number = -special(next().text);
            else
                fail("'-' must be followed by a number");
            return e;
        }
        case Tok::Chars:
        case Tok::String: {
            auto e = make(t.kind == Tok::Chars ? Expr::Kind::Chars : Expr::Kind::String, column);
            e->text = next().text;
            return e;
        }
        case Tok::LBracket:
        case Tok::LBrace: {
            bool const cell = t.kind == Tok::LBrace;
            next();
            auto e = make(cell ? Expr::Kind::Cell : Expr::Kind::Matrix, column);
            e->rows = rows(cell ? Tok::RBrace : Tok::RBracket, cell ? "'}'" : "']'");
            return e;
        }
        case Tok::Ident: {
            std::string const& w = t.text;
            if (w == "Inf" || w == "NaN") {
                auto e = make(Expr::Kind::Number, column);
                e->number = special(next().text);
                return e;
            }
            if (w == "true" || w == "false") {
                auto e = make(Expr::Kind::Logical, column);
                e->flag = next().text == "true";
                return e;
            }
            auto e = make(Expr::Kind::Name, column);
            e->text = next().text;
            return e;
        }
        default: fail("expected a value, found " + describeToken(t));
        }
    }

    static double special(std::string const& w) {
        return w == "Inf" ? std::numeric_limits<double>::infinity() : std::numeric_limits<double>::quiet_NaN();
    }

    // Elements separated by ',' up to the closing token (already past the opening one).
    std::vector<ExprPtr> list(Tok close, char const* closeText) {
        std::vector<ExprPtr> items;
        if (accept(close)) return items;
        for (;;) {
            items.push_back(expression());
            if (accept(close)) return items;
            if (!accept(Tok::Comma)) fail(std::string("expected ',' or ") + closeText + ", found " + describeToken(peek()));
        }
    }

    // Rows separated by ';', elements by ','.
    std::vector<std::vector<ExprPtr>> rows(Tok close, char const* closeText) {
        std::vector<std::vector<ExprPtr>> result;
        if (accept(close)) return result;
        result.emplace_back();
        for (;;) {
            result.back().push_back(expression());
            if (accept(close)) return result;
            if (accept(Tok::Semicolon))
                result.emplace_back();
            else if (!accept(Tok::Comma))
                fail(std::string("expected ',', ';' or ") + closeText + ", found " + describeToken(peek()));
        }
    }

    std::string expectIdent(char const* what) {
        if (peek().kind != Tok::Ident) fail(std::string("expected ") + what + ", found " + describeToken(peek()));
        return next().text;
    }

    static ExprPtr make(Expr::Kind kind, std::size_t column) {
        auto e = std::make_unique<Expr>();
        e->kind = kind;
        e->column = column;
        return e;
    }

    Token const& peek() const { return t_[pos_]; }
    Token const& next() { return t_[pos_ < t_.size() - 1 ? pos_++ : pos_]; }
    bool accept(Tok kind) {
        if (peek().kind != kind) return false;
        next();
        return true;
    }
    [[noreturn]] void fail(std::string const& what) const { failAt(peek().column, what); }
    [[noreturn]] static void failAt(std::size_t column, std::string const& what) {
        throw SyntaxError("column " + std::to_string(column) + ": " + what);
    }

    static constexpr int kMaxDepth = 200;
    std::vector<Token> t_;
    std::size_t pos_ = 0;
    int depth_ = 0;
};

}  // namespace

Expr::~Expr() {
    ExprPtr link = std::move(base);
    while (link) link = std::move(link->base);  // each link goes once its base is taken
}

Statement parseStatement(std::string const& line) { return Parser(tokenize(line)).statement(); }

std::string dottedName(Expr const& e) {
    std::size_t size = 0;
    Expr const* link = &e;
    for (; link->kind == Expr::Kind::Member && link->base; link = link->base.get()) size += link->text.size() + 1;
    if (link->kind != Expr::Kind::Name) return {};
    std::string name(size + link->text.size(), '.');
    std::size_t end = name.size();
    for (link = &e; link->kind == Expr::Kind::Member; link = link->base.get()) {
        end -= link->text.size();
        name.replace(end, link->text.size(), link->text);
        --end;  // the '.' before it
    }
    name.replace(0, link->text.size(), link->text);
    return name;
}

}  // namespace velk_host::cli
