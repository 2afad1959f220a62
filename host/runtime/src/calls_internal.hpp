// The host's side of a call, shared by its three sources:
//   inputs.cpp     the rules for declared input types, the conversion of
//                  values to input slots;
//   overloads.cpp  the overloads of a call (kept while the VVM keeps its
//                  shape), the count check and the choice among them;
//   calls.cpp      the call sites and entry points, invoke and outputs,
//                  property reads and writes.
// Not installed; nothing here leaves the runtime library.
#pragma once

#include <velk_host/runtime.hpp>

#include "runtime_internal.hpp"

#include <velk_host/cos_impl.hpp>
#include <velk_host/error_text.hpp>
#include <zx/host_arrays.hpp>

#include <boost/container/small_vector.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#pragma GCC visibility push(hidden)

namespace velk_host::rt {

// A refusal of an input, described when it is found; the call adds what it
// names and which input.
struct Failure {
    std::string key;
    std::string text;
    // The module's own error, when its conversion refused the value: the host
    // reports that error itself rather than a description of it.
    std::exception_ptr moduleError = nullptr;
};

// The checks answer false with the failure filled in, true when the value
// passed (the success path builds no text).
inline bool refuse(Failure& failure, char const* key, std::string text, std::exception_ptr moduleError = nullptr) {
    failure = Failure{key, std::move(text), std::move(moduleError)};
    return false;
}

[[noreturn]] inline void raise(Failure const& failure) {
    if (failure.moduleError) std::rethrow_exception(failure.moduleError);
    throw hostError(failure.key.c_str(), failure.text);
}

// "text" as the end of a sentence.
inline std::string sentence(std::string text) {
    if (text.empty() || text.back() != '.') text += '.';
    return text;
}

// What a call or property access names in its messages ("The method 'f' of
// pkg.C"): the text is built only when a message needs it.
struct Subject {
    char const* kind;             // "The method", "The constructor", ...
    std::string_view name;        // quoted after the kind (textInError), when given
    std::string_view scope = {};  // " of scope", when given
    std::string text() const {
        std::string t = kind;
        if (!name.empty()) t.append(" ").append(textInError(name));
        if (!scope.empty()) t.append(" of ").append(scope);
        return t;
    }
};

// A few answers about the VVM as it is (its objects and shape), found in a
// direct-mapped table, so that asking costs a few compares; any change of
// the VVM's classes or types empties it.  Never destroyed: calls may come
// from static destructors.
template <class Entry, std::size_t N = 64>
class ShapeMemo {
public:
    static ShapeMemo& instance() {
        static ShapeMemo* const memo = new ShapeMemo;
        return *memo;
    }
    // The entry for the hash (an empty Entry when nothing is kept there).
    Entry& at(VvmObjects const& objects, std::size_t hash) {
        if (objects_ != &objects || shape_ != objects.shape) {
            entries_.fill(Entry{});
            objects_ = &objects;
            shape_ = objects.shape;
        }
        return entries_[hash % N];
    }

private:
    VvmObjects const* objects_ = nullptr;
    std::uint64_t shape_ = 0;
    std::array<Entry, N> entries_{};
};

using Candidate = CallSite::Candidate;
using Candidates = CallSite::Candidates;

// The inputs a candidate is given: the object first when it takes one, then
// the arguments.
class Inputs {
public:
    Inputs(zxArray* object, bool withObject, std::vector<Value> const& args) noexcept
        : object_(object), withObject_(withObject), args_(args) {}
    std::size_t size() const noexcept { return args_.size() + (withObject_ ? 1 : 0); }
    zxArray* operator[](std::size_t i) const noexcept {
        if (!withObject_) return args_[i].get();
        return i == 0 ? object_ : args_[i - 1].get();
    }

private:
    zxArray* object_;
    bool withObject_;
    std::vector<Value> const& args_;
};

// The chosen method with its prepared input slots.
class Prepared {
public:
    Prepared() = default;
    Prepared(Prepared const&) = delete;
    Prepared& operator=(Prepared const&) = delete;
    ~Prepared() { releaseTemps(); }

    // For the method, n zero slots (what an earlier candidate left goes).
    void reset(velk::COSMethodInfo* m, std::size_t n) {
        releaseTemps();
        method = m;
        in.assign(n, velk::COSValue());
    }

    velk::COSMethodInfo* method = nullptr;
    boost::container::small_vector<velk::COSValue, 8> in;
    std::vector<zxArray*> temps;  // converted inputs, freed after the call

private:
    void releaseTemps() noexcept {
        for (zxArray* t : temps) matrix::destroyArray(t);
        temps.clear();
    }
};

// inputs.cpp -----------------------------------------------------------------

// How the host treats a value for a declared type.
enum class Kind { Number, Chars, Any, Converted, Object };

struct Rule {
    Kind kind = Kind::Any;
    zxClassID number = zxUNKNOWN_CLASS;
    velk::COSInternedId cls;  // Kind::Object
    velk::COSTypeConversion* conversion = nullptr;
};

// The rule for a declared type into `out` (false for a type the host does
// not know), kept while the VVM keeps its shape: every call asks it for each
// input.
bool findRule(VvmObjects& objects, velk::COSInternedId type, Rule& out);
// Checks one value against its rule and fills the slot; converted arrays go
// to temps (released after the call).
bool prepare(VvmObjects& objects, Rule const& rule, zxArray* a, velk::COSValue& slot, std::vector<zxArray*>& temps,
             Failure& failure);
// An unchecked call's inputs into p's slots: numeric scalars as the declared
// numbers, everything else as it is.
void passUnchecked(velk::COSMethodSignature const* sig, Inputs const& inputs, Prepared& p);

// overloads.cpp --------------------------------------------------------------

// The overloads of each kind of call; a class's constructors are the
// methods of its short name.  Members and static methods of a name are kept
// while the VVM keeps its shape.
void constructorsOf(ClassImpl& cls, Candidates& out);
enum class Overloads { Members, Statics };
// A class's members or static methods of a name, kept while the VVM keeps
// its shape (a class, superclass or method added reshapes it): a call by
// name then reads one entry instead of every method of the lineage.
struct OverloadEntry {
    ClassImpl const* cls = nullptr;
    Overloads kind = Overloads::Members;
    std::string name;
    Candidates found;
};
inline std::size_t overloadHash(ClassImpl const& cls, Overloads kind, std::string const& name) {
    return (reinterpret_cast<std::uintptr_t>(&cls) >> 4) * 31 + name.size() * 7 +
           (name.empty() ? 0 : static_cast<unsigned char>(name[0])) + static_cast<std::size_t>(kind);
}
// Collects them from the lineage and keeps them (the memo's miss).
void collectOverloads(VvmObjects& objects, ClassImpl& cls, Overloads kind, std::string const& name, Candidates& out);
// Inline, so that each call site's kind is a constant in the memo's hit.
inline void overloadsOf(VvmObjects& objects, ClassImpl& cls, Overloads kind, std::string const& name, Candidates& out) {
    OverloadEntry const& kept = ShapeMemo<OverloadEntry>::instance().at(objects, overloadHash(cls, kind, name));
    if (kept.cls == &cls && kept.kind == kind && kept.name == name) {
        out = kept.found;
        return;
    }
    collectOverloads(objects, cls, kind, name, out);
}
void functionsOf(PackageImpl& package, std::string const& name, Candidates& out);

// The count check of a checked call, before anything else about its inputs:
// the call's WrongInputCount error when no candidate takes `given`
// arguments besides its object (none when there are no candidates).
void checkInputCount(Subject const& what, Candidates const& candidates, std::size_t given);
// The candidate the arguments fit, its inputs prepared into p; a checked
// call refuses with the first input refusal met (else the count).
void choose(VvmObjects& objects, Subject const& what, Candidates const& candidates, zxArray* object,
            std::vector<Value> const& args, bool checked, Prepared& p);

}  // namespace velk_host::rt

#pragma GCC visibility pop
