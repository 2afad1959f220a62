#include "lexer.hpp"

#include "display.hpp"

#include <cctype>
#include <charconv>

namespace velk_host::cli {

namespace {

bool isIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

[[noreturn]] void fail(std::size_t column, std::string const& what) {
    throw SyntaxError("column " + std::to_string(column) + ": " + what);
}

}  // namespace

std::vector<Token> tokenize(std::string const& line) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    std::size_t const n = line.size();
    while (i < n) {
        char const c = line[i];
        std::size_t const column = i + 1;
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '#') break;
        Token t;
        t.column = column;
        if (isIdentStart(c)) {
            std::size_t j = i;
            while (j < n && isIdentChar(line[j])) ++j;
            t.kind = Tok::Ident;
            t.text = line.substr(i, j - i);
            i = j;
        } else if (isDigit(c)) {
            std::size_t j = i;
            while (j < n && isDigit(line[j])) ++j;
            if (j < n && line[j] == '.' && j + 1 < n && isDigit(line[j + 1])) {
                ++j;
                while (j < n && isDigit(line[j])) ++j;
            }
            if (j < n && (line[j] == 'e' || line[j] == 'E')) {
                std::size_t k = j + 1;
                if (k < n && (line[k] == '+' || line[k] == '-')) ++k;
                if (k >= n || !isDigit(line[k])) fail(column, "malformed number " + textInError(line.substr(i, k - i)));
                while (k < n && isDigit(line[k])) ++k;
                j = k;
            }
            if (j < n && isIdentChar(line[j]))
                fail(column, "malformed number " + textInError(line.substr(i, j + 1 - i)));
            t.kind = Tok::Number;
            t.text = line.substr(i, j - i);
            auto const r = std::from_chars(line.data() + i, line.data() + j, t.number);
            if (r.ec == std::errc::result_out_of_range) fail(column, "number out of range " + textInError(t.text));
            i = j;
        } else if (c == '\'' || c == '"') {
            // '' inside a char array and "" inside a string stand for the quote.
            std::size_t j = i + 1;
            for (;;) {
                if (j >= n) fail(column, c == '\'' ? "unterminated char array" : "unterminated string");
                if (line[j] == c) {
                    if (j + 1 < n && line[j + 1] == c) {
                        t.text += c;
                        j += 2;
                        continue;
                    }
                    break;
                }
                t.text += line[j++];
            }
            t.kind = c == '\'' ? Tok::Chars : Tok::String;
            i = j + 1;
        } else {
            switch (c) {
            case '(': t.kind = Tok::LParen; break;
            case ')': t.kind = Tok::RParen; break;
            case '[': t.kind = Tok::LBracket; break;
            case ']': t.kind = Tok::RBracket; break;
            case '{': t.kind = Tok::LBrace; break;
            case '}': t.kind = Tok::RBrace; break;
            case ',': t.kind = Tok::Comma; break;
            case ';': t.kind = Tok::Semicolon; break;
            case '=': t.kind = Tok::Assign; break;
            case '.': t.kind = Tok::Dot; break;
            case '-': t.kind = Tok::Minus; break;
            default: fail(column, "unexpected character " + textInError(std::string(1, c)));
            }
            t.text = std::string(1, c);
            ++i;
        }
        tokens.push_back(std::move(t));
    }
    Token end;
    end.column = n + 1;
    tokens.push_back(end);
    return tokens;
}

std::string describeToken(Token const& token) {
    switch (token.kind) {
    case Tok::End: return "the end of the line";
    case Tok::Ident: return textInError(token.text);
    case Tok::Number: return "the number " + token.text;
    case Tok::Chars: return "a char array";
    case Tok::String: return "a string";
    default: return "'" + token.text + "'";
    }
}

}  // namespace velk_host::cli
