// Tokens of one line of a velk-host script.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace velk_host::cli {

// A statement that does not parse.  The message names the column; the
// interpreter adds the line number.  text() is the whole message (what()
// ends at a NUL it may hold).
class SyntaxError : public std::runtime_error {
public:
    explicit SyntaxError(std::string text) : std::runtime_error(text), text_(std::move(text)) {}
    std::string const& text() const noexcept { return text_; }

private:
    std::string text_;
};

enum class Tok {
    End,
    Ident,
    Number,
    Chars,   // 'text'
    String,  // "text"
    LParen,
    RParen,
    LBracket,
    RBracket,
    LBrace,
    RBrace,
    Comma,
    Semicolon,
    Assign,
    Dot,
    Minus,
};

struct Token {
    Tok kind = Tok::End;
    std::string text;    // identifier, or the UTF-8 text of a char array or string
    double number = 0;   // Number
    std::size_t column = 0;  // 1-based
};

// Splits a line into tokens; a '#' outside quotes ends the line.  The result
// always ends with a Tok::End token.  Throws SyntaxError.
std::vector<Token> tokenize(std::string const& line);

// How a token is named in error messages ("')'", "the end of the line", ...).
std::string describeToken(Token const& token);

}  // namespace velk_host::cli
