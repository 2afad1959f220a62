// Runs parsed statements against the host runtime.
#pragma once

#include "parser.hpp"

#include <ut/ut.hpp>
#include <velk_host/runtime.hpp>

#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velk_host::cli {

class Interpreter {
public:
    // Shows the module's console output on out while it lives.
    explicit Interpreter(std::ostream& out);
    ~Interpreter();
    Interpreter(Interpreter const&) = delete;
    Interpreter& operator=(Interpreter const&) = delete;

    // Runs one line (lineNumber, from 1, for syntax errors).  Shows its output
    // and any error; returns false when it raised an error.
    bool runLine(std::string const& line, std::uint64_t lineNumber);

private:
    using Values = std::vector<Value>;

    void execute(Statement const& s);
    // The values of an expression; the outermost host call asks for nOut outputs.
    Values evaluate(Expr const& e, int nOut);
    Value value(Expr const& e);  // exactly one value
    Values arguments(std::vector<ExprPtr> const& args);

    Values chain(Expr const& outer, int nOut);
    Values hostChain(Expr const& root, Expr const* const* names, std::size_t count, std::vector<ExprPtr> const* args,
                     int nOut);
    Values member(Value const& object, std::string const& name, std::vector<ExprPtr> const* args, int nOut);
    Value builtin(std::string const& name, std::vector<ExprPtr> const& args);
    Value matrix(std::vector<std::vector<ExprPtr>> const& rows);
    Value cellLiteral(std::vector<std::vector<ExprPtr>> const& rows);
    Value index(Value const& v, Values const& args, bool brace);
    void selectVvm(int number);

    bool isVariable(std::string const& name) const { return vars_.count(name) != 0; }
    void show(std::string const& text);  // one line, after any unfinished console line
    void endConsoleLine();

    std::ostream& out_;
    std::map<std::string, Value> vars_;
    bool consoleOpen_ = false;  // console output so far ends inside a line
    ut::ConsoleSink previousSink_;
};

}  // namespace velk_host::cli
