// The overloads of a call: those of a name (members and static methods kept
// while the VVM keeps its shape), the count check, and the choice of the
// overload the arguments fit.
#include "calls_internal.hpp"

#include <velk_host/cos_impl.hpp>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velk_host::rt {

namespace {

void collectMembers(ClassImpl& cls, std::string const& name, Candidates& out) {
    for (ClassImpl* c : lineage(cls)) {
        std::vector<std::string_view> const& names = methodNames(*c);
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (!sameName(name, names[i]) || sameName(c->shortName, names[i])) continue;
            velk::COSMethodInfo* m = c->methods[i];
            out.push_back({m, !m->isStatic()});
        }
    }
}
void collectStatics(ClassImpl& cls, std::string const& name, Candidates& out) {
    for (ClassImpl* c : lineage(cls)) {
        std::vector<std::string_view> const& names = methodNames(*c);
        for (std::size_t i = 0; i < names.size(); ++i)
            if (sameName(name, names[i]) && c->methods[i]->isStatic()) out.push_back({c->methods[i], false});
    }
}

// Whether the candidate takes `given` arguments besides its object (one
// without a signature takes any number).
bool takes(Candidate const& c, std::size_t given) {
    velk::COSMethodSignature const* sig = c.method->getMethodSignature();
    return !sig || sig->inputCount() == given + (c.withObject ? 1 : 0);
}

[[noreturn]] void raiseInputCount(Subject const& what, Candidates const& candidates, std::size_t given) {
    std::vector<std::size_t> counts;
    for (Candidate const& c : candidates)
        if (velk::COSMethodSignature const* sig = c.method->getMethodSignature())
            counts.push_back(sig->inputCount() - (c.withObject ? 1 : 0));
    std::sort(counts.begin(), counts.end());
    counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
    std::string expected;
    for (std::size_t i = 0; i < counts.size(); ++i)
        expected += (i == 0 ? "" : (i + 1 == counts.size() ? " or " : ", ")) + std::to_string(counts[i]);
    throw hostError("WrongInputCount", what.text() + " takes " + expected + " input" +
                                           (counts.size() == 1 && counts[0] == 1 ? "" : "s") + ", not " +
                                           std::to_string(given) + ".");
}

// Slot i named as the caller counts: the object is "the object", the
// arguments are "input 1", "input 2", ... after it, as the count check
// counts them; then the declared name and type.
std::string inputLabel(velk::COSMethodSignature const* sig, std::size_t i, bool withObject) {
    std::string label = withObject && i == 0 ? std::string("the object") : "input " + std::to_string(i + (withObject ? 0 : 1));
    if (sig) {
        velk::COSMethodSignature::Argument const& arg = sig->input(i);
        label += " (";
        if (!arg.name.empty()) label += arg.name.str() + ", ";
        label += arg.type.empty() ? std::string("any") : arg.type.str();
        label += ")";
    }
    return label;
}

}  // namespace

void constructorsOf(ClassImpl& cls, Candidates& out) {
    std::vector<std::string_view> const& names = methodNames(cls);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (sameName(cls.shortName, names[i])) out.push_back({cls.methods[i], false});
}
void collectOverloads(VvmObjects& objects, ClassImpl& cls, Overloads kind, std::string const& name, Candidates& out) {
    std::uint64_t const shape = objects.shape;
    if (kind == Overloads::Members)
        collectMembers(cls, name, out);
    else
        collectStatics(cls, name, out);
    if (objects.shape == shape)  // else a superclass was initialized
        ShapeMemo<OverloadEntry>::instance().at(objects, overloadHash(cls, kind, name)) = OverloadEntry{&cls, kind, name, out};
}
void functionsOf(PackageImpl& package, std::string const& name, Candidates& out) {
    for (velk::COSMethodInfo* f : package.functions)
        if (sameName(name, f->getName())) out.push_back({f, false});
}

void checkInputCount(Subject const& what, Candidates const& candidates, std::size_t given) {
    if (candidates.empty()) return;  // the call reports the missing name itself
    for (Candidate const& c : candidates)
        if (takes(c, given)) return;
    raiseInputCount(what, candidates, given);
}

void choose(VvmObjects& objects, Subject const& what, Candidates const& candidates, zxArray* object,
            std::vector<Value> const& args, bool checked, Prepared& p) {
    if (!checked) {
        Candidate const* pick = &candidates.front();
        for (Candidate const& c : candidates) {
            velk::COSMethodSignature const* sig = c.method->getMethodSignature();
            if (sig && sig->inputCount() == Inputs(object, c.withObject, args).size()) {
                pick = &c;
                break;
            }
        }
        Inputs const inputs(object, pick->withObject, args);
        velk::COSMethodSignature const* sig = pick->method->getMethodSignature();
        // A method reads as many slots as its signature declares, whatever
        // the count it is given: missing inputs travel as zero slots (a null
        // value), never as memory past the end.
        p.reset(pick->method, std::max(inputs.size(), sig ? sig->inputCount() : std::size_t{0}));
        passUnchecked(sig, inputs, p);
        return;
    }

    std::optional<Failure> firstFailure;
    Failure failure;
    for (Candidate const& c : candidates) {
        Inputs const inputs(object, c.withObject, args);
        velk::COSMethodSignature const* sig = c.method->getMethodSignature();
        if (sig && sig->inputCount() != inputs.size()) continue;  // as takes() answers
        std::size_t const n = inputs.size();
        p.reset(c.method, n);
        bool ok = true;
        for (std::size_t i = 0; i < n && ok; ++i) {
            Rule rule;
            if (!sig) {
                if (!inputs[i]) ok = refuse(failure, "MissingInput", "no value was given");
                p.in[i].setArray(inputs[i]);
            } else if (findRule(objects, sig->input(i).type, rule)) {
                ok = prepare(objects, rule, inputs[i], p.in[i], p.temps, failure);
            } else {
                ok = refuse(failure, "UnknownType", "the host does not know the type '" + sig->input(i).type.str() + "'");
            }
            if (!ok && !firstFailure)
                firstFailure = Failure{failure.key, what.text() + ": " + inputLabel(sig, i, c.withObject) + ": " + sentence(failure.text),
                                       failure.moduleError};
        }
        if (ok) return;
    }
    if (firstFailure) raise(*firstFailure);
    raiseInputCount(what, candidates, args.size());
}

}  // namespace velk_host::rt
