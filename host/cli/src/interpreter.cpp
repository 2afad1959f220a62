/*
 * Runs scripts against a loaded module, one statement per line. runScript reads a line, runLine
 * parses and executes it, and an error becomes a printed line while the script goes on. evaluate
 * builds literals itself and sends host names, members, calls and indexing to chain, which
 * resolves a leading host name through hostChain and then applies member or index to each result.
 * Variables persist between lines in vars_, and out_ carries both results and the module's console
 * text, with consoleOpen_ marking an unfinished line. startHost has to load and initialize the
 * module before a script names its classes.
 */
#include "interpreter.hpp"

#include "display.hpp"
#include "script.hpp"

#include <fl/i18n.hpp>
#include <ut/ut.hpp>
#include <velk/cos.hpp>
#include <zx/host_arrays.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <istream>
#include <iterator>
#include <limits>
#include <ostream>

namespace velk_host::cli {

namespace zxh = velk_host::zx;

namespace {

using Values = std::vector<Value>;

bool isNumeric(std::uint32_t id) { return id >= zxDOUBLE_CLASS && id <= zxUINT64_CLASS; }
// Logical counts as a number here, unlike in isNumeric, so true can be converted, concatenated and
// used as an index.
bool isNumber(zxArray const* a) { return a && (isNumeric(zxh::classId(a)) || zxh::classId(a) == zxLOGICAL_CLASS); }
bool isScalar(zxArray const* a) { return a && zxh::dimensions(a).size() == 2 && zxh::numberOfElements(a) == 1; }
bool isObjects(zxArray const* a) { return a && zxh::classId(a) == zxOBJECT_CLASS; }
bool isUnsigned(std::uint32_t id) {
    return id == zxUINT8_CLASS || id == zxUINT16_CLASS || id == zxUINT32_CLASS || id == zxUINT64_CLASS;
}

// "a 1x3 double", for messages.
std::string kindOf(zxArray const* a) {
    if (!a) return "no value";
    std::string size;
    for (std::uint64_t d : zxh::dimensions(a)) size += (size.empty() ? "" : "x") + std::to_string(d);
    return "a " + size + " " + zxh::className(a);
}

struct Conversion {
    char const* name;
    zxClassID id;
};
// One table serves isBuiltin, the argument count in builtin and the conversion itself, so a row
// added here takes effect in all three.
constexpr Conversion kConversions[] = {
    {"int8", zxINT8_CLASS},     {"int16", zxINT16_CLASS},   {"int32", zxINT32_CLASS},   {"int64", zxINT64_CLASS},
    {"uint8", zxUINT8_CLASS},   {"uint16", zxUINT16_CLASS}, {"uint32", zxUINT32_CLASS}, {"uint64", zxUINT64_CLASS},
    {"single", zxSINGLE_CLASS}, {"double", zxDOUBLE_CLASS}, {"logical", zxLOGICAL_CLASS},
};
// Each name needs its own branch in builtin, except same, which is what remains at its end: a name
// added only here would be run as same.
constexpr char const* kBuilders[] = {"zeros", "cell", "strings", "empty", "same"};

bool isBuiltin(std::string const& name) {
    for (auto const& c : kConversions)
        if (name == c.name) return true;
    for (char const* b : kBuilders)
        if (name == b) return true;
    return false;
}

double checkedNumber(double d, zxClassID target) {
    if (target == zxLOGICAL_CLASS && std::isnan(d)) throw ScriptError("type", "NaN cannot be converted to logical");
    return target == zxLOGICAL_CLASS ? (d != 0) : d;
}

// Element i of a numeric or logical array as a 1-by-1 array of the target
// class; integers keep all their bits between the 64-bit classes.
zxArray* scalarOf(zxArray const* a, std::size_t i, zxClassID target) {
    std::uint32_t const id = zxh::classId(a);
    // Integers bound for a 64-bit class bypass double, which holds whole numbers exactly only up
    // to 2^53: 9007199254740993 would come out as 9007199254740992.
    if ((target == zxINT64_CLASS || target == zxUINT64_CLASS) && id >= zxINT8_CLASS && id <= zxUINT64_CLASS) {
        if (isUnsigned(id)) {
            std::uint64_t const u = zxh::uint64Element(a, i);
            if (target == zxUINT64_CLASS) return zxh::createScalarOf<std::uint64_t>(u);
            // Saturates instead of wrapping: a uint64 above 9223372036854775807 becomes that
            // maximum.
            return zxh::createScalarOf<std::int64_t>(
                static_cast<std::int64_t>(std::min<std::uint64_t>(u, std::numeric_limits<std::int64_t>::max())));
        }
        std::int64_t const s = zxh::int64Element(a, i);
        if (target == zxINT64_CLASS) return zxh::createScalarOf<std::int64_t>(s);
        // A negative value becomes 0, the nearest one that uint64 has.
        return zxh::createScalarOf<std::uint64_t>(s < 0 ? 0 : static_cast<std::uint64_t>(s));
    }
    double const d = checkedNumber(zxh::numericElement(a, i), target);
    if (target == zxLOGICAL_CLASS) return zxh::createLogicalScalar(d != 0);
    return zxh::createScalar(target, d);
}

Value convert(Value const& v, Conversion const& c) {
    zxArray const* a = v.get();
    if (!isNumber(a)) throw ScriptError("type", std::string(c.name) + "(x) needs a number or logical, not " + kindOf(a));
    // A scalar takes scalarOf and its exact 64-bit path; other matrices are converted element by
    // element below.
    if (isScalar(a)) return Value(scalarOf(a, 0, c.id));
    auto const dims = zxh::dimensions(a);
    if (dims.size() != 2) throw ScriptError("type", std::string(c.name) + "(x) needs a matrix, not " + kindOf(a));
    Value out(zxh::createNumericMatrix(dims[0], dims[1], c.id));
    bool const integer = c.id >= zxINT8_CLASS && c.id <= zxUINT64_CLASS;
    for (std::size_t i = 0, n = zxh::numberOfElements(a); i < n; ++i) {
        double const d = checkedNumber(zxh::numericElement(a, i), c.id);
        // Only integer targets are rounded: 2.5 becomes 3 and -2.5 becomes -3, while single(x)
        // keeps 2.5.
        zxh::setNumericElement(out.get(), i, integer ? std::round(d) : d);  // half away from zero, as scalars
    }
    return out;
}

// A size argument: a whole number from 0, small enough to allocate.
std::size_t sizeArgument(Value const& v, std::string const& fn) {
    zxArray const* a = v.get();
    // Anything but a numeric or logical scalar becomes -1, which the range test refuses, so one
    // message covers every bad size.
    double const d = isNumber(a) && isScalar(a) ? zxh::numericElement(a, 0) : -1;
    // Written as a negation so that NaN, for which each comparison is false, is refused too. The
    // upper limit also keeps the cast to size_t in range.
    if (!(d >= 0 && d == std::floor(d) && d <= 1e8))
        throw ScriptError("arguments", fn + " needs sizes that are whole numbers from 0, not " + displayInError(a));
    return static_cast<std::size_t>(d);
}

void checkCount(std::string const& fn, std::size_t given, std::size_t n) {
    if (given != n)
        throw ScriptError("arguments", fn + " takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s") + ", not " +
                                           std::to_string(given));
}

// Lookups: "not found" is false (or null); any other error reaches the
// script, which sees the module's error rather than a name missing (a class
// whose initialization failed answers with that failure each time it is
// named, a namespace whose fill failed once, a descriptor that throws).
bool hasProperty(Value const& object, std::string const& name) {
    return Runtime::instance().findProperty(object, name) != nullptr;
}
std::size_t longestHostName() { return Runtime::instance().longestName(); }
bool hasClass(std::string const& id) { return Runtime::instance().findClass(id) != nullptr; }
bool hasPackage(std::string const& name) { return Runtime::instance().findPackage(name) != nullptr; }
bool hasFunction(std::string const& package, std::string const& name) {
    Runtime& rt = Runtime::instance();
    // Functions are looked up only in a package that was found.
    return rt.findPackage(package) && !rt.findFunctions(package, name).empty();
}

// The first of the values; `what` names their expression when there is none.
template <class What>
Value firstValue(Values const& values, What const& what) {
    // An empty list and a null first value both count as no value. `what` is a callable, so the
    // name for the message is built only when it is needed.
    if (values.empty() || !values[0]) throw ScriptError("novalue", what() + " gives no value");
    return values[0];
}

// How an expression is named in messages: 'a.b' for a name or a call of one.
std::string nameOf(Expr const& e) {
    // A call is named by what it calls, so a.b(1) appears as 'a.b'; an expression without a dotted
    // name gets the general wording.
    std::string const name = dottedName(e.kind == Expr::Kind::Call ? *e.base : e);
    return name.empty() ? "the expression" : textInError(name);
}

// These are the kinds that hang on a base expression; chain follows base through them until it
// meets one that does not.
bool isLink(Expr const& e) {
    return e.kind == Expr::Kind::Member || e.kind == Expr::Kind::Call || e.kind == Expr::Kind::Brace;
}

// x(i) and c{i} take one index (checked before the index is built).
void checkIndexCount(std::size_t given, bool brace) {
    // chain checks this before evaluating the index, so a wrong count causes no calls; index
    // checks again because it reads args[0].
    if (given != 1) throw ScriptError("index", std::string(brace ? "x{i}" : "x(i)") + " takes one index");
}

// Script VVM numbers and the runtime's VVMs they stand for; VVM 1 is the one
// the host starts with.
std::map<int, int>& vvms() {
    // Filled on the first call with the VVM current at that moment, so the first call has to come
    // before any switch; selectVvm asks for the map before it switches. The map is static, hence
    // common to all interpreters of the process.
    static std::map<int, int> map{{1, Runtime::instance().currentVvm()}};
    return map;
}

}  // namespace

// Statements --------------------------------------------------------------------

bool Interpreter::runLine(std::string const& line, std::uint64_t lineNumber) {
    bool ok = true;
    try {
        Statement s;
        // Only syntax errors get the line number, added by throwing a new SyntaxError that the
        // outer handler prints; errors of execution are shown without it.
        try {
            s = parseStatement(line);
        } catch (SyntaxError const& e) {
            throw SyntaxError("line " + std::to_string(lineNumber) + ", " + e.text());
        }
        execute(s);
    } catch (...) {
        // Nothing thrown by a statement leaves runLine: it is printed to the same stream as the
        // values, and the false result tells runScript.
        show(errorLine(std::current_exception()));
        ok = false;
    }
    // Closes a line that module output left open, so that the next prompt or result starts on a
    // line of its own.
    endConsoleLine();
    out_.flush();
    return ok;
}

void Interpreter::execute(Statement const& s) {
    using K = Statement::Kind;
    Runtime* rt = nullptr;
    // The runtime is fetched at its first use, so statements such as clear do not ask for it.
    auto runtime = [&]() -> Runtime& { return rt ? *rt : *(rt = &Runtime::instance()); };
    switch (s.kind) {
    case K::Empty: return;
    case K::Expression: {
        // A bare call asks for no output; whatever it gives back is shown.
        Values const v = evaluate(*s.value, 0);
        // A call that gives nothing, or a null first value, is no error here and prints nothing,
        // unlike in value().
        if (!s.quiet && !v.empty() && v[0]) show(display(v[0].get()));
        return;
    }
    case K::Assign: {
        Value v = value(*s.value);
        // The variable is bound before it is displayed, so it keeps the new value even if display
        // throws, as it does for cells nested too deep.
        vars_[s.names[0]] = v;
        if (!s.quiet) show(s.names[0] + " = " + display(v.get()));
        return;
    }
    case K::MultiAssign: {
        int const n = static_cast<int>(s.names.size());
        Values const v = evaluate(*s.value, n);
        // Counts the values before the first null. With three names and the results 1, null, 5,
        // got is 1 and the statement fails with "3 outputs asked for, 1 given".
        std::size_t got = 0;
        while (got < v.size() && v[got]) ++got;
        if (got < s.names.size())
            throw ScriptError("outputs", std::to_string(n) + " outputs asked for, " + std::to_string(got) + " given");
        // Reached only when each name has a value, so a failed statement changes no variable.
        // Names are bound left to right: in [a, a] the second value stays.
        for (std::size_t i = 0; i < s.names.size(); ++i) vars_[s.names[i]] = v[i];
        if (!s.quiet)
            for (std::size_t i = 0; i < s.names.size(); ++i) show(s.names[i] + " = " + display(v[i].get()));
        return;
    }
    case K::SetProperty: {
        // The object is evaluated before the right-hand side, and its type is checked after both,
        // so calls on the right have run even when the target turns out not to be an object.
        Value const object = value(*s.target->base);
        Value const v = value(*s.value);
        if (!isObjects(object.get()))
            throw ScriptError("type",
                              textInError("." + s.target->text + " =") + " needs an object, not " + kindOf(object.get()));
        runtime().setProperty(object, s.target->text, v);
        return;
    }
    case K::Clear:
        // Without names the whole workspace is released. Erasing a name that is not bound does
        // nothing, so clearing an unknown variable is no error.
        if (s.names.empty()) vars_.clear();
        for (auto const& name : s.names) vars_.erase(name);
        return;
    case K::Vvm: selectVvm(s.number); return;
    case K::Terminate: runtime().terminateModule(); return;
    case K::Describe: {
        std::string text = runtime().describe(s.names.empty() ? std::string() : s.names[0]);
        // show adds its own newline, so one at the end of the description would leave a blank
        // line.
        if (!text.empty() && text.back() == '\n') text.pop_back();
        show(text);
        return;
    }
    }
}

// A number seen before only switches. A new one creates a VVM, records it and makes it current
// before initializeModule runs, so that the module is initialized with the new VVM current.
void Interpreter::selectVvm(int number) {
    Runtime& rt = Runtime::instance();
    auto& map = vvms();
    auto const it = map.find(number);
    if (it != map.end()) {
        rt.switchVvm(it->second);
        return;
    }
    int const id = rt.createVvm();
    map[number] = id;
    rt.switchVvm(id);
    rt.initializeModule();
}

// Expressions --------------------------------------------------------------------

Value Interpreter::value(Expr const& e) {
    // Asks for exactly one output and insists on getting it, so what it returns is not null;
    // arguments, matrix and cellLiteral rely on that.
    return firstValue(evaluate(e, 1), [&] { return nameOf(e); });
}

Values Interpreter::arguments(std::vector<ExprPtr> const& args) {
    Values values;
    values.reserve(args.size());
    // Evaluated left to right; the first argument that throws or gives no value ends the call
    // before the later ones are evaluated.
    for (auto const& a : args) values.push_back(value(*a));
    return values;
}

// Literals give one value whatever nOut is, so [a, b] = 3 fails in the assignment with "2 outputs
// asked for, 1 given".
Values Interpreter::evaluate(Expr const& e, int nOut) {
    using K = Expr::Kind;
    switch (e.kind) {
    case K::Number: return {Value::number(e.number)};
    case K::Logical: return {Value::logical(e.flag)};
    case K::Chars: return {Value::chars(e.text)};
    case K::String: return {Value::string(fl::i18n::to_ustring(e.text))};
    case K::Matrix: return {matrix(e.rows)};
    case K::Cell: return {cellLiteral(e.rows)};
    case K::Name:
        // A variable hides a host name of the same spelling, here and in chain.
        if (isVariable(e.text)) return {vars_.at(e.text)};
        return chain(e, nOut);
    case K::Member:
    case K::Call:
    case K::Brace: return chain(e, nOut);
    }
    return {};
}

// A postfix chain (a value, a name or a dotted name, then members, calls and
// indexing in any number) is evaluated link by link, left to right, without
// recursion per link.  A name that is not a variable starts with a host name
// (its dotted names and the call after them); the outermost operation asks
// for nOut outputs, every other one for one.
Values Interpreter::chain(Expr const& outer, int nOut) {
    std::vector<Expr const*> links;  // outermost first, reversed below
    Expr const* root = &outer;
    for (; isLink(*root); root = root->base.get()) links.push_back(root);
    // For c.find(2).getName() the links become find, (2), getName and (), with c as the root.
    std::reverse(links.begin(), links.end());
    std::size_t const n = links.size();

    Values current;
    std::size_t next = 0;  // the first link not yet applied
    // The leading member names, and a call directly after them, go to hostChain as one unit, since
    // only the module knows where the class or package name ends. For pkg.Class(1).size that is
    // Class and (1), so next starts at 2 and size is applied in the loop below.
    if (root->kind == Expr::Kind::Name && !isVariable(root->text)) {
        std::size_t names = 0;
        while (names < n && links[names]->kind == Expr::Kind::Member) ++names;
        std::vector<ExprPtr> const* argExprs =
            names < n && links[names]->kind == Expr::Kind::Call ? &links[names]->args : nullptr;
        next = names + (argExprs ? 1 : 0);
        // nOut is passed on only if no link remains; otherwise the result is an intermediate
        // value, of which one is needed.
        current = hostChain(*root, links.data(), names, argExprs, next == n ? nOut : 1);
    } else {
        // The root is a literal or a variable here, so evaluate does not come back to chain.
        current = evaluate(*root, 1);
    }
    // The expression that gave the current values: the root, else the last link applied.
    auto const origin = [&] { return next == 0 ? root : links[next - 1]; };
    while (next < n) {
        Expr const& link = *links[next];
        // Must come before next advances, because origin() uses next to name the expression that
        // gave no value.
        Value const v = firstValue(current, [&] { return nameOf(*origin()); });
        if (link.kind == Expr::Kind::Member) {
            // A member and the call right after it are applied together: obj.m(1) passes 1 to the
            // method m instead of reading a property m and indexing it.
            bool const called = next + 1 < n && links[next + 1]->kind == Expr::Kind::Call;
            next += called ? 2 : 1;
            // next has already moved past the call, so links[next - 1] is that call and next == n
            // tells whether this is the outermost operation.
            current = member(v, link.text, called ? &links[next - 1]->args : nullptr, next == n ? nOut : 1);
        } else {
            bool const brace = link.kind == Expr::Kind::Brace;
            checkIndexCount(link.args.size(), brace);
            Values const args = arguments(link.args);
            ++next;
            // Indexing gives one value, even where more outputs were asked for.
            current = {index(v, args, brace)};
        }
    }
    return current;
}

// root.names[0]...names[count-1] (argExprs): the longest prefix that names a
// class (constructed when it is the whole name, else the next name is its
// static method) or a package with the next name as its function; the names
// after it are members of what it gives.
Values Interpreter::hostChain(Expr const& root, Expr const* const* names, std::size_t count,
                              std::vector<ExprPtr> const* argExprs, int nOut) {
    std::size_t const parts = count + 1;
    auto part = [&](std::size_t i) -> std::string const& { return i == 0 ? root.text : names[i - 1]->text; };
    // Built-ins exist only as a plain call: zeros(2, 2) is one, while zeros alone or x.zeros(2, 2)
    // is looked up elsewhere. They come before a top-level class of the same name.
    if (parts == 1 && argExprs && isBuiltin(root.text)) return {builtin(root.text, *argExprs)};

    // The dotted text once; ends[i] is where part i ends in it.
    std::vector<std::size_t> ends(parts);
    // For pkg.Inner.Class the text is built once and ends holds 3, 9 and 15, so each prefix is a
    // substring and not a new join.
    std::string full = root.text;
    ends[0] = full.size();
    for (std::size_t i = 1; i < parts; ++i) {
        full.append(1, '.').append(part(i));
        ends[i] = full.size();
    }
    // No host name is longer than the longest the VVM has registered: the
    // prefixes tried stay short however long the chain.
    Runtime& rt = Runtime::instance();
    std::size_t const longest = longestHostName();
    // Goes from the longest prefix to the shortest, so a nested class wins over a package that
    // also matches. used stops at 1, which keeps used - 1 from wrapping.
    for (std::size_t used = parts; used >= 1; --used) {
        if (ends[used - 1] > longest) continue;
        std::string const prefix = full.substr(0, ends[used - 1]);
        bool const whole = used == parts;
        enum class Callee { None, Construct, Static, Function } callee = Callee::None;
        // At the same prefix a class wins over a package function. A package function also needs a
        // next name, so it is not tried for the whole text.
        if (hasClass(prefix))
            callee = whole ? Callee::Construct : Callee::Static;
        else if (!whole && hasFunction(prefix, part(used)))
            callee = Callee::Function;
        if (callee == Callee::None) continue;

        // For pkg.Class.make.name(1), if pkg.Class is the class, used is 2, after is 3 and parts
        // is 4: make is called without arguments for one output, and name gets the 1 and nOut.
        std::size_t const after = whole ? used : used + 1;  // the parts the host call takes
        bool const last = after == parts;
        std::vector<ExprPtr> const* const hostArgs = last ? argExprs : nullptr;
        std::size_t const given = hostArgs ? hostArgs->size() : 0;
        CallOptions options;
        options.nOut = last ? nOut : 1;
        // One lookup: the count is checked before the arguments are built.
        CallSite const site = callee == Callee::Construct ? rt.constructorSite(prefix)
                              : callee == Callee::Static  ? rt.staticSite(prefix, part(used))
                                                          : rt.functionSite(prefix, part(used));
        // given is 0 when the arguments belong to a later name, so a callee that needs some is
        // refused here.
        site.checkCount(given);
        Values result = site.call(hostArgs ? arguments(*hostArgs) : Values(), options).outputs;
        for (std::size_t i = after; i < parts; ++i) {
            bool const final = i + 1 == parts;
            // The names up to part i - 1 gave this result, so the message quotes exactly that much
            // of the text.
            Value const object = firstValue(result, [&] { return textInError(full.substr(0, ends[i - 1])); });
            result = member(object, part(i), final ? argExprs : nullptr, final ? nOut : 1);
        }
        return result;
    }
    // Nothing resolved: when a package is named, the name after the longest
    // one is the class the package lacks (a class left out of the module's
    // registrars ends here).
    for (std::size_t used = parts; used >= 1; --used) {
        // With pkg known and Missing not, pkg.Missing(1) reports that package 'pkg' has no class
        // 'Missing', which says more than the general message below.
        if (ends[used - 1] > longest || !hasPackage(full.substr(0, ends[used - 1]))) continue;
        if (used < parts)
            throw ScriptError("undefined", "package " + textInError(full.substr(0, ends[used - 1])) + " has no class " +
                                               textInError(part(used)));
        break;  // the package itself, which is no value
    }
    throw ScriptError("undefined", textInError(full) + " is not a variable, class, static method or package function");
}

// object.name(args), or object.name: its property, else its method without
// arguments.  The argument count is checked before the arguments are built.
Values Interpreter::member(Value const& object, std::string const& name, std::vector<ExprPtr> const* argExprs, int nOut) {
    if (!isObjects(object.get()))
        throw ScriptError("type", textInError("." + name) + " needs an object, not " + kindOf(object.get()));
    Runtime& rt = Runtime::instance();
    // Properties are tried only without parentheses, so a property hides a method of the same name
    // in obj.name but not in obj.name().
    if (!argExprs && hasProperty(object, name)) return {rt.getProperty(object, name)};
    CallOptions options;
    options.nOut = nOut;
    if (!argExprs) return rt.callMethod(object, name, Values(), options).outputs;
    CallSite const site = rt.methodSite(object, name);
    site.checkCount(argExprs->size());
    return site.call(arguments(*argExprs), options).outputs;
}

Value Interpreter::builtin(std::string const& name, std::vector<ExprPtr> const& argExprs) {
    if (name == "strings") {
        // strings takes any number of texts and reads its argument expressions itself, because a
        // bare missing stands for a missing element and is not evaluated. A variable called
        // missing turns it back into an ordinary value.
        std::vector<std::optional<std::u16string>> elements;
        for (auto const& e : argExprs) {
            if (e->kind == Expr::Kind::Name && e->text == "missing" && !isVariable("missing")) {
                elements.emplace_back();
                continue;
            }
            Value const v = value(*e);
            zxArray const* a = v.get();
            // A char array of several rows is no single text and is refused, as is a string array
            // of more than one element.
            if (zxh::classId(a) == zxCHAR_CLASS && zxh::dimensions(a).size() == 2 && zxh::dimensions(a)[0] <= 1)
                elements.emplace_back(zxh::charText(a));
            else if (zxh::classId(a) == zxSTRING_CLASS && isScalar(a))
                elements.push_back(zxh::stringElement(a, 0));
            else
                throw ScriptError("type", "strings takes texts and missing, not " + kindOf(a));
        }
        return Value(zxh::createStringArray(1, elements.size(), elements));
    }
    // Every other builder takes a fixed count, checked before the arguments are built.
    bool const conversion = std::any_of(std::begin(kConversions), std::end(kConversions),
                                        [&](Conversion const& c) { return name == c.name; });
    // The conditional covers the whole "or": conversions and empty take 1 argument, while zeros,
    // cell and same take 2.
    checkCount(name, argExprs.size(), conversion || name == "empty" ? 1 : 2);
    Values const args = arguments(argExprs);
    for (auto const& c : kConversions)
        if (name == c.name) return convert(args[0], c);
    if (name == "zeros" || name == "cell") {
        std::size_t const m = sizeArgument(args[0], name), n = sizeArgument(args[1], name);
        // Dividing instead of multiplying cannot overflow, and n is tested first to avoid a
        // division by 0. For zeros(100000, 10000), 100000 exceeds 100000000 / 10000 = 10000, so it
        // is refused.
        if (n && m > 100000000 / n) throw ScriptError("arguments", name + ": too many elements");
        return Value(name == "zeros" ? zxh::createNumericMatrix(m, n, zxDOUBLE_CLASS)
                                     : matrix::zxCreateCellMatrix(m, n));
    }
    if (name == "empty") {
        if (zxh::classId(args[0].get()) != zxCHAR_CLASS)
            throw ScriptError("type", "empty takes a class name as a char array, not " + kindOf(args[0].get()));
        std::string const id = args[0].text();
        // Looked up before the array is made, so an unknown name gives a script error that quotes
        // it.
        if (!hasClass(id)) throw ScriptError("undefined", displayInError(args[0].get()) + " is not a class");
        return Value::emptyObjects(id);
    }
    // same(a, b)
    auto single = [](Value const& v) -> velk::COSInterface* {
        // Anything but an array of exactly one object gives null, so same answers false for other
        // values instead of failing.
        return isObjects(v.get()) && zxh::numberOfElements(v.get()) == 1 ? cosiGetArrayElement(v.get(), 0) : nullptr;
    };
    velk::COSInterface* const a = single(args[0]);
    // Compares identity, not content: true only if both arguments hold the very same object. Two
    // null elements are not the same.
    return Value::logical(a && a == single(args[1]));
}

Value Interpreter::matrix(std::vector<std::vector<ExprPtr>> const& rows) {
    // A list that is not empty must have at least one element in its first row, since items[0] is
    // read below.
    if (rows.empty()) return Value::emptyDouble();
    std::size_t const m = rows.size(), n = rows[0].size();
    std::vector<Value> items(m * n);  // column-major
    for (std::size_t r = 0; r < m; ++r) {
        // Row lengths are checked as the rows are reached, so calls in the earlier rows have
        // already run when this throws.
        if (rows[r].size() != n) throw ScriptError("concatenate", "the rows of [...] differ in length");
        // Expressions are evaluated in the order written but stored by columns: [1, 2; 3, 4] puts
        // 1, 3, 2, 4 into items.
        for (std::size_t c = 0; c < n; ++c) items[c * m + r] = value(*rows[r][c]);
    }
    // The first element decides whether this is a matrix of objects or of numbers; one of the
    // other sort is refused below.
    bool const objects = isObjects(items[0].get());
    std::uint32_t cls = zxh::classId(items[0].get());
    bool sameClass = true;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The element number in the message follows the column-major order: in [1, 'a'; 3, 4] the
        // text is element 3.
        zxArray const* a = items[i].get();
        if (!isScalar(a) || (objects ? !isObjects(a) : !isNumber(a)))
            throw ScriptError("concatenate", "[...] joins numbers or single objects; element " + std::to_string(i + 1) +
                                                 " is " + kindOf(a));
        if (objects ? items[i].className() != items[0].className() : zxh::classId(a) != cls) sameClass = false;
    }
    if (objects) return Value::concatenateObjects(m, n, items);  // unrelated classes: a host error
    // Numbers of one class keep it, while any mixture becomes double: [int8(1), int8(2)] is int8,
    // but [int8(1), 2] is double.
    if (!sameClass) cls = zxDOUBLE_CLASS;
    Value out(zxh::createNumericMatrix(m, n, static_cast<zxClassID>(cls)));
    for (std::size_t i = 0; i < items.size(); ++i) zxh::setNumericElement(out.get(), i, zxh::numericElement(items[i].get(), 0));
    return out;
}

Value Interpreter::cellLiteral(std::vector<std::vector<ExprPtr>> const& rows) {
    // {} has no rows and gives a 0x0 cell. Unlike in matrix, elements may be of any class and
    // size, cells included.
    std::size_t const m = rows.size(), n = rows.empty() ? 0 : rows[0].size();
    std::vector<Value> items(m * n);
    for (std::size_t r = 0; r < m; ++r) {
        if (rows[r].size() != n) throw ScriptError("concatenate", "the rows of {...} differ in length");
        for (std::size_t c = 0; c < n; ++c) items[c * m + r] = value(*rows[r][c]);
    }
    return Value::cell(m, n, items);
}

// x(i): element i (from 1) as a 1-by-1 array; x{i}: element i of a cell.
Value Interpreter::index(Value const& v, Values const& args, bool brace) {
    zxArray const* a = v.get();
    checkIndexCount(args.size(), brace);
    zxArray const* ia = args[0].get();
    // Anything but a numeric or logical scalar becomes 0, which the test below refuses as it does
    // any number under 1.
    double const d = isNumber(ia) && isScalar(ia) ? zxh::numericElement(ia, 0) : 0;
    std::uint64_t const n = zxh::numberOfElements(a);
    if (!(d >= 1 && d == std::floor(d)))
        throw ScriptError("index", "an index is a whole number from 1, not " + displayInError(ia));
    // Compared as double before the cast, since casting a value beyond the range of size_t is
    // undefined. Inf passes the whole-number test above and is refused here.
    if (d > static_cast<double>(n))
        throw ScriptError("index", "index " + formatDouble(d) + " is out of range for " + kindOf(a));
    // Scripts count from 1 and the arrays from 0, down the columns: for x = [1, 2; 3, 4], x(2) is
    // 3.
    auto const i = static_cast<std::size_t>(d) - 1;
    std::uint32_t const id = zxh::classId(a);
    if (brace) {
        if (id != zxCELL_CLASS) throw ScriptError("index", "x{i} needs a cell, not " + kindOf(a));
        zxArray* element = zxh::cellElement(a, i);
        // An element that was not set is null; it reads as an empty double, just as display shows
        // it.
        if (!element) return Value::emptyDouble();
        // The cell keeps its own reference, so the new Value needs one to release; without this
        // the element could be freed while the cell still holds it.
        zxh::addReference(element);
        return Value(element);
    }
    if (isNumber(a)) return Value(scalarOf(a, i, static_cast<zxClassID>(id)));
    switch (id) {
    case zxCHAR_CLASS: return Value::chars16(std::u16string(1, zxh::charText(a)[i]));
    // A missing element stays missing, because the optional is passed on as it is.
    case zxSTRING_CLASS: return Value(zxh::createStringArray(1, 1, {zxh::stringElement(a, i)}));
    case zxCELL_CLASS: {
        Value out(matrix::zxCreateCellMatrix(1, 1));
        // x(i) on a cell gives a 1x1 cell that shares the element, with a reference added for the
        // new cell; an element that was not set stays so.
        if (zxArray* element = zxh::cellElement(a, i)) {
            zxh::addReference(element);
            matrix::zxSetCell(out.get(), 0, element);
        }
        return out;
    }
    case zxOBJECT_CLASS: {
        velk::COSInterfacePtr object = omGetArrayElement(a, i);
        // The element's own class is used, which may differ from the array's; a null element has
        // none and takes the array's class name.
        std::string const cls = object && object->getClass() ? object->getClass()->getClassID().str() : v.className();
        return Value::objects(1, 1, cls, {object});
    }
    default: throw ScriptError("index", "x(i) cannot index " + kindOf(a));
    }
}

// Output --------------------------------------------------------------------------

void Interpreter::show(std::string const& text) {
    endConsoleLine();
    out_ << text << '\n';
}

void Interpreter::endConsoleLine() {
    // Writes a newline only if the module's last text did not end with one, so it can be called at
    // any time without leaving blank lines.
    if (consoleOpen_) out_ << '\n';
    consoleOpen_ = false;
}

Interpreter::Interpreter(std::ostream& out) : out_(out) {
    // The sink captures this and writes to out_, so the interpreter must stay at its address and
    // the stream must outlive it. The previous sink is kept for the destructor; interpreters that
    // overlap have to be destroyed in reverse order to restore it correctly.
    previousSink_ = ut::setConsoleSink([this](std::string_view text) {
        out_ << text << std::flush;  // shown as it is written
        // Empty text says nothing about the line, so the flag stays as it was; back() on it would
        // be undefined.
        if (!text.empty()) consoleOpen_ = text.back() != '\n';
    });
}

Interpreter::~Interpreter() { ut::setConsoleSink(std::move(previousSink_)); }

// Entry points --------------------------------------------------------------------

int runScript(std::istream& in, std::ostream& out, std::string const& /*sourceName*/, bool interactive) {
    // One interpreter serves the whole script, which is why variables set on one line are there on
    // the next.
    Interpreter interpreter(out);
    bool ok = true;
    std::string line;
    // A script of more lines than 64 bits count would take centuries to read.
    for (std::uint64_t lineNumber = 1;; ++lineNumber) {
        if (interactive) out << ">> " << std::flush;
        if (!std::getline(in, line)) break;
        // runLine stands on the left of && so that it runs even after an earlier failure; ok stays
        // false once any line has failed.
        ok = interpreter.runLine(line, lineNumber) && ok;
    }
    // At the end of input the prompt is still on an open line, which this closes.
    if (interactive) out << '\n';
    return ok ? 0 : 1;
}

void startHost(std::string const& modulePath) {
    // Errors of loading or initializing are not caught here and reach the caller. Only the current
    // VVM is initialized; further ones are initialized by selectVvm.
    Runtime& rt = Runtime::instance();
    rt.loadModule(modulePath);
    rt.initializeModule();
}

char const* languageHelp() {
    // A raw string, so line breaks, quotes and spaces appear exactly as typed. Its list of
    // conversions and builders repeats kConversions and kBuilders and has to be changed along with
    // them.
    return R"(Scripts: a statement per line; '#' starts a comment; a final ';' shows nothing.
  x = EXPR          bind x and show it      EXPR         show its value
  [a, b] = EXPR     several outputs         x.prop = EXPR  write a property
  clear x y         release (all: clear)    describe [NAME]  as --describe
  vvm N             make VVM N current      terminate    VPTerminate in this VVM
Values: 3 -2.5 1e16 Inf NaN true false 'chars' "string" [1, 2; 3, 4] [] {a, b}
  int8(x)..int64(x) uint8(x)..uint64(x) single(x) double(x) logical(x)
  zeros(m, n) cell(m, n) strings("a", missing) empty('pkg.Class') same(a, b)
  x(i) element i (from 1), c{i} element of a cell
Names: pkg.Class(ARGS) constructs, pkg.Class.method(ARGS) static, pkg.fn(ARGS),
  TopClass(ARGS), pkg.Inner.Class(ARGS); obj.method(ARGS); obj.name is the
  property, else the method without arguments; chains: c.find(2).getName()
Errors: "error: IDENTIFIER: TEXT", the script goes on.  Exit status: 0 no error,
  1 a statement or the description failed, 2 a usage error, an unreadable file
  or a module that cannot be loaded.
)";
}

}  // namespace velk_host::cli
