// The host's side of a call: overload choice, input checks and conversions,
// invoke, outputs; property reads and writes.
#include <velk_host/runtime.hpp>

#include "runtime_internal.hpp"

#include <velk_host/cos_impl.hpp>
#include <zx/host_arrays.hpp>
#include <zx/object_arrays.hpp>

#include <boost/container/small_vector.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velk_host {

namespace {

using rt::hostError;

bool isNumericOrLogical(std::uint32_t cls) { return cls == zxLOGICAL_CLASS || (cls >= zxDOUBLE_CLASS && cls <= zxUINT64_CLASS); }
bool isIntegerClass(std::uint32_t cls) { return cls >= zxINT8_CLASS && cls <= zxUINT64_CLASS; }

// How the host treats a value for a declared type.
enum class Kind { Number, Chars, Any, Converted, Object };

struct Rule {
    Kind kind = Kind::Any;
    zxClassID number = zxUNKNOWN_CLASS;
    velk::COSInternedId cls;  // Kind::Object
    velk::COSTypeConversion* conversion = nullptr;
};

struct Failure {
    std::string key;
    std::string text;
    // The module's own error, when its conversion refused the value: the host
    // reports that error itself rather than a description of it.
    std::exception_ptr moduleError = nullptr;
};

// "text" as the end of a sentence.
std::string sentence(std::string text) {
    if (text.empty() || text.back() != '.') text += '.';
    return text;
}

// What a call or property access names in its messages ("The method 'f' of
// pkg.C"): the text is built only when a message needs it.
struct Subject {
    char const* kind;            // "The method", "The constructor", ...
    std::string_view name;       // quoted after the kind, when given
    std::string_view scope = {};  // " of scope", when given
    std::string text() const {
        std::string t = kind;
        if (!name.empty()) t.append(" '").append(name).append("'");
        if (!scope.empty()) t.append(" of ").append(scope);
        return t;
    }
};

[[noreturn]] void raise(Failure const& failure) {
    if (failure.moduleError) std::rethrow_exception(failure.moduleError);
    throw hostError(failure.key.c_str(), failure.text);
}

// The type names the host treats itself, interned once.
struct HostTypeNames {
    velk::COSInternedId any = velk::internal::makeInterned("any");
    velk::COSInternedId chars = velk::internal::makeInterned("char");
    velk::COSInternedId charVector = velk::internal::makeInterned("char vector");
};
HostTypeNames const& hostTypeNames() {
    static HostTypeNames const names;
    return names;
}

std::optional<Rule> classify(VvmObjects& objects, velk::COSInternedId type) {
    HostTypeNames const& names = hostTypeNames();
    Rule r;
    if (type.empty() || type == names.any) return r;
    if ((r.number = rt::numericType(type)) != zxUNKNOWN_CLASS) {
        r.kind = Kind::Number;
        return r;
    }
    if (type == names.chars || type == names.charVector) {
        r.kind = Kind::Chars;
        return r;
    }
    if ((r.conversion = velk::COSTypeRepository::getConversion(names.any, type))) {
        r.kind = Kind::Converted;
        return r;
    }
    if (findClass(objects, type)) {
        r.kind = Kind::Object;
        r.cls = type;
        return r;
    }
    static std::string const vectorSuffix = " vector";
    std::string const& text = type.str();
    if (text.size() > vectorSuffix.size() && text.compare(text.size() - vectorSuffix.size(), vectorSuffix.size(), vectorSuffix) == 0) {
        // An element name never interned names no class.
        velk::COSInternedId const element(
            velk::internal::findInterned(std::string_view(text).substr(0, text.size() - vectorSuffix.size())));
        if (!element.empty() && findClass(objects, element)) {
            r.kind = Kind::Object;
            r.cls = element;
            return r;
        }
    }
    if (velk::COSTypeRepository::getType(type)) return r;  // a registered type without conversion: as it is
    return std::nullopt;
}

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

struct RuleEntry {
    std::string const* type = nullptr;
    std::optional<Rule> rule;
};

// classify's answer, kept while the VVM keeps its shape: every call asks it
// for each input.
std::optional<Rule> ruleFor(VvmObjects& objects, velk::COSInternedId type) {
    auto& memo = ShapeMemo<RuleEntry>::instance();
    std::size_t const hash = reinterpret_cast<std::uintptr_t>(type.get()) >> 4;
    if (RuleEntry const& kept = memo.at(objects, hash); kept.type == type.get()) return kept.rule;
    std::uint64_t const shape = objects.shape;
    std::optional<Rule> rule = classify(objects, type);  // may initialize a class, and change the shape
    if (objects.shape == shape) memo.at(objects, hash) = RuleEntry{type.get(), rule};
    return rule;
}

// Element 0 of a scalar of an integer class other than uint64, exactly.
std::int64_t integerElement(zxArray const* a) {
    void const* d = a->data;
    switch (zxGetClassID(a)) {
        case zxINT8_CLASS: return *static_cast<std::int8_t const*>(d);
        case zxUINT8_CLASS: return *static_cast<std::uint8_t const*>(d);
        case zxINT16_CLASS: return *static_cast<std::int16_t const*>(d);
        case zxUINT16_CLASS: return *static_cast<std::uint16_t const*>(d);
        case zxINT32_CLASS: return *static_cast<std::int32_t const*>(d);
        case zxUINT32_CLASS: return *static_cast<std::uint32_t const*>(d);
        default: return *static_cast<std::int64_t const*>(d);
    }
}

template <class T>
T saturateInteger(zxArray const* a) {
    if (zxGetClassID(a) == zxUINT64_CLASS) {
        std::uint64_t const u = *static_cast<std::uint64_t const*>(a->data);
        return u > static_cast<std::uint64_t>(std::numeric_limits<T>::max()) ? std::numeric_limits<T>::max() : static_cast<T>(u);
    }
    std::int64_t const s = integerElement(a);
    if constexpr (std::is_unsigned_v<T>) {
        if (s < 0) return 0;
        return static_cast<std::uint64_t>(s) > std::numeric_limits<T>::max() ? std::numeric_limits<T>::max() : static_cast<T>(s);
    } else {
        if (s < std::numeric_limits<T>::min()) return std::numeric_limits<T>::min();
        if (s > std::numeric_limits<T>::max()) return std::numeric_limits<T>::max();
        return static_cast<T>(s);
    }
}

template <class T>
void storeInteger(zxArray const* a, velk::COSValue& slot) {
    T const v = isIntegerClass(zxGetClassID(a)) ? saturateInteger<T>(a) : zx::roundToInteger<T>(zx::numericElement(a, 0));
    if constexpr (std::is_signed_v<T>)
        slot.set<std::int64_t>(v);  // sign-extended
    else
        slot.set<std::uint64_t>(v);  // zero-extended
}

// The checks below answer false with the failure filled in, true when the
// value passed (the success path builds no text).
bool refuse(Failure& failure, char const* key, std::string text, std::exception_ptr moduleError = nullptr) {
    failure = Failure{key, std::move(text), std::move(moduleError)};
    return false;
}

// Read from the header: every numeric input passes here.
bool isScalar(zxArray const* a) {
    if (a->flags & zxFLAG_TWO_DIMS) return a->dims2[0] == 1 && a->dims2[1] == 1;
    return zx::numberOfElements(a) == 1;
}

// A numeric or logical scalar into the slot as the declared number.
bool storeNumber(zxClassID target, zxArray const* a, velk::COSValue& slot, Failure& failure) {
    if (!isNumericOrLogical(zxGetClassID(a)) || !isScalar(a))
        return refuse(failure, "WrongType", "a numeric or logical scalar is needed, not " + rt::describeValue(a));
    switch (target) {
        case zxDOUBLE_CLASS:
        case zxSINGLE_CLASS:  // travels as a double; the module narrows it
            slot.set<double>(zx::numericElement(a, 0));
            return true;
        case zxLOGICAL_CLASS: {
            double const d = zx::numericElement(a, 0);
            if (std::isnan(d)) return refuse(failure, "WrongType", "NaN cannot be converted to a logical value");
            slot.set<std::uint64_t>(d != 0 ? 1 : 0);
            return true;
        }
        case zxINT8_CLASS: storeInteger<std::int8_t>(a, slot); return true;
        case zxUINT8_CLASS: storeInteger<std::uint8_t>(a, slot); return true;
        case zxINT16_CLASS: storeInteger<std::int16_t>(a, slot); return true;
        case zxUINT16_CLASS: storeInteger<std::uint16_t>(a, slot); return true;
        case zxINT32_CLASS: storeInteger<std::int32_t>(a, slot); return true;
        case zxUINT32_CLASS: storeInteger<std::uint32_t>(a, slot); return true;
        case zxINT64_CLASS: storeInteger<std::int64_t>(a, slot); return true;
        case zxUINT64_CLASS: storeInteger<std::uint64_t>(a, slot); return true;
        default: return refuse(failure, "WrongType", "unsupported numeric type");
    }
}

bool checkObjects(VvmObjects& objects, velk::COSInternedId declared, zxArray* a, Failure& failure) {
    zx::ObjectElements const elements = zx::objectElements(a);
    if (!elements.isObjectArray)
        return refuse(failure, "WrongType", "an object of class " + declared.str() + " is needed, not " + rt::describeValue(a));
    if (elements.count == 0) return true;  // an empty object array always passes
    velk::COSInternedId const cls(zx::objectArrayClass(a));
    if (cls != declared && !isA(objects, cls, declared))
        return refuse(failure, "WrongClass", "an object of class " + declared.str() + " is needed, not of class " + cls.str());
    for (std::uint64_t i = 0; i < elements.count; ++i) {
        InstanceImpl* inst = asInstance(elements.slots[i]);
        if (!inst) continue;
        if (!inst->isValid()) return refuse(failure, "InvalidObject", "the object is not valid (deleted or detached)");
        if (inst->owner() != &objects) return refuse(failure, "ForeignObject", "the object belongs to another VVM");
    }
    return true;
}

// Checks one value against its rule and fills the slot; converted arrays go
// to temps (released after the call).
bool prepare(VvmObjects& objects, Rule const& rule, zxArray* a, velk::COSValue& slot, std::vector<zxArray*>& temps,
             Failure& failure) {
    if (!a) return refuse(failure, "MissingInput", "no value was given");
    switch (rule.kind) {
        case Kind::Number: return storeNumber(rule.number, a, slot, failure);
        case Kind::Chars:
            if (zxGetClassID(a) != zxCHAR_CLASS)
                return refuse(failure, "WrongType", "a character array is needed, not " + rt::describeValue(a));
            slot.setArray(a);
            return true;
        case Kind::Any: slot.setArray(a); return true;
        case Kind::Object:
            if (!checkObjects(objects, rule.cls, a, failure)) return false;
            slot.setArray(a);
            return true;
        case Kind::Converted: {
            velk::COSValue converted;
            try {
                converted = rule.conversion->convert(velk::COSValue::fromArray(a));
            } catch (foundation::core::except::IException const& e) {
                return refuse(failure, "ConversionFailed", e.what(), std::current_exception());
            } catch (std::exception const& e) {
                return refuse(failure, "ConversionFailed", e.what(), std::current_exception());
            }
            if (converted.array() && converted.array() != a) temps.push_back(converted.array());
            slot = converted;
            return true;
        }
    }
    return true;
}

Value outputValue(velk::COSInternedId type, velk::COSValue slot) {
    switch (rt::numericType(type)) {
        case zxDOUBLE_CLASS: return Value(zx::createDoubleScalar(slot.as<double>()));
        case zxSINGLE_CLASS: return Value(zx::createScalar(zxSINGLE_CLASS, slot.as<double>()));
        case zxLOGICAL_CLASS: return Value(zx::createLogicalScalar(slot.raw() != 0));
        case zxINT8_CLASS: return Value::of(slot.as<std::int8_t>());
        case zxUINT8_CLASS: return Value::of(slot.as<std::uint8_t>());
        case zxINT16_CLASS: return Value::of(slot.as<std::int16_t>());
        case zxUINT16_CLASS: return Value::of(slot.as<std::uint16_t>());
        case zxINT32_CLASS: return Value::of(slot.as<std::int32_t>());
        case zxUINT32_CLASS: return Value::of(slot.as<std::uint32_t>());
        case zxINT64_CLASS: return Value::of(slot.as<std::int64_t>());
        case zxUINT64_CLASS: return Value::of(slot.as<std::uint64_t>());
        default: return Value(slot.array());
    }
}

struct Candidate {
    velk::COSMethodInfo* method;
    bool withObject;
};
// Few overloads share a name: the candidates stay on the stack.
using Candidates = boost::container::small_vector<Candidate, 4>;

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

// The count check of a checked call, before anything else about its inputs.
void checkInputCount(Subject const& what, Candidates const& candidates, std::size_t given) {
    if (candidates.empty()) return;  // the call reports the missing name itself
    for (Candidate const& c : candidates)
        if (takes(c, given)) return;
    raiseInputCount(what, candidates, given);
}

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
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            zxArray* const a = inputs[i];
            zxClassID const number = sig && i < sig->inputCount() ? rt::numericType(sig->input(i).type) : zxUNKNOWN_CLASS;
            Failure ignored;
            if (number != zxUNKNOWN_CLASS && a && isNumericOrLogical(zxGetClassID(a)) && zx::numberOfElements(a) == 1)
                storeNumber(number, a, p.in[i], ignored);
            else
                p.in[i].setArray(a);
        }
        return;
    }

    std::optional<Failure> firstFailure;
    Failure failure;
    for (Candidate const& c : candidates) {
        Inputs const inputs(object, c.withObject, args);
        velk::COSMethodSignature const* sig = c.method->getMethodSignature();
        if (sig && sig->inputCount() != inputs.size()) continue;  // as takes() answers
        p.reset(c.method, inputs.size());
        bool ok = true;
        for (std::size_t i = 0; i < inputs.size() && ok; ++i) {
            if (!sig) {
                if (!inputs[i]) ok = refuse(failure, "MissingInput", "no value was given");
                p.in[i].setArray(inputs[i]);
            } else if (std::optional<Rule> rule = ruleFor(objects, sig->input(i).type)) {
                ok = prepare(objects, *rule, inputs[i], p.in[i], p.temps, failure);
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

CallResult invokePrepared(Prepared& p, CallOptions const& options, zxArray* constructed, Subject const& what) {
    velk::COSMethodSignature const* sig = p.method->getMethodSignature();
    std::size_t const sigOuts = sig ? sig->outputCount() : 0;
    if (options.checked && sig && options.nOut > static_cast<int>(std::max<std::size_t>(1, sigOuts))) {
        if (constructed) matrix::destroyArray(constructed);
        throw hostError("TooManyOutputs", what.text() + " has " + std::to_string(sigOuts) + " output" + (sigOuts == 1 ? "" : "s") +
                                              "; " + std::to_string(options.nOut) + " were asked for.");
    }
    std::size_t const slots = std::max({static_cast<std::size_t>(std::max(options.nOut, 0)), sigOuts, std::size_t{1}});
    boost::container::small_vector<velk::COSValue, 4> out(slots);
    if (constructed) out[0].setArray(constructed);
    int nOut = options.nOut;
    try {
        p.method->invoke(nullptr, &nOut, out.data(), static_cast<int>(p.in.size()), p.in.data());
    } catch (...) {
        if (constructed) matrix::destroyArray(constructed);  // releases the new instance again
        throw;
    }
    CallResult result;
    result.nOut = nOut;
    std::size_t count = std::min(slots, static_cast<std::size_t>(std::max(nOut, 0)));
    if (sig) count = std::min(count, sigOuts);
    if (constructed) count = std::max<std::size_t>(count, 1);  // the new object always comes back
    result.outputs.reserve(count);
    for (std::size_t k = 0; k < slots; ++k) {
        velk::COSInternedId const type = sig && k < sigOuts ? sig->output(k).type : velk::COSInternedId();
        if (constructed && k == 0) {
            zxArray* now = out[0].array();
            if (now != constructed) matrix::destroyArray(constructed);
            result.outputs.push_back(Value(now));
        } else if (k < count) {
            result.outputs.push_back(outputValue(type, out[k]));
        } else if (rt::numericType(type) == zxUNKNOWN_CLASS && out[k].array()) {
            matrix::destroyArray(out[k].array());  // written beyond what was asked for
        }
    }
    return result;
}

// The class on which a member call or property access dispatches, and its
// first element (null for an empty object array).
struct Target {
    ClassImpl* cls;
    InstanceImpl* instance;
};

// The class of an object array: the registered class of its class id, else
// the class of its first element when that is of this VVM (null when neither).
ClassImpl* classOf(VvmObjects& objects, zxArray* a, InstanceImpl* first) {
    velk::COSInternedId const id(zx::objectArrayClass(a));
    bool const own = first && first->owner() == &objects;
    // A class still registered under the array's class id is the one found by it.
    if (own && first->classImpl()->id == id && !first->classImpl()->removed) return first->classImpl();
    ClassImpl* cls = findClass(objects, id);
    if (!cls && own) cls = first->classImpl();
    return cls;
}

InstanceImpl* firstInstance(zxArray* a) {
    zx::ObjectElements const elements = zx::objectElements(a);
    return elements.count > 0 ? asInstance(elements.slots[0]) : nullptr;
}

// Checked calls refuse a target that holds an invalid object or one of another
// VVM.  An empty object array passes for member calls (the method gets it as
// it is and reports its own error); property access needs an object
// (requireObject), since the accessor is handed the object itself, and a
// class still registered: after its package is gone its properties are too.
Target targetOf(VvmObjects& objects, Value const& object, bool checked, Subject const& what, bool requireObject) {
    zxArray* a = object.get();
    zx::ObjectElements const elements = zx::objectElements(a);
    if (!elements.isObjectArray)
        throw hostError("NotAnObject", what.text() + ": the target is not an object (" + rt::describeValue(a) + ").");
    InstanceImpl* const first = elements.count > 0 ? asInstance(elements.slots[0]) : nullptr;
    if (checked) {
        if (requireObject && !first) throw hostError("EmptyObject", what.text() + ": the target object array is empty.");
        for (std::uint64_t i = 0; i < elements.count; ++i) {
            InstanceImpl* inst = i == 0 ? first : asInstance(elements.slots[i]);
            if (!inst) continue;
            if (!inst->isValid()) throw hostError("InvalidObject", what.text() + ": the object is not valid (deleted or detached).");
            if (inst->owner() != &objects) throw hostError("ForeignObject", what.text() + ": the object belongs to another VVM.");
        }
    }
    ClassImpl* cls = classOf(objects, a, first);
    if (!cls) throw hostError("UnknownClass", what.text() + ": the class of the object is unknown.");
    if (checked && requireObject && cls->removed)
        throw hostError("UnregisteredClass",
                        what.text() + ": the class '" + cls->id.str() + "' of the object is no longer registered.");
    return {cls, first};
}

// The overloads of each kind of call; a class's constructors are the
// methods of its short name.
void constructorsOf(ClassImpl& cls, Candidates& out) {
    std::vector<std::string_view> const& names = methodNames(cls);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (rt::sameName(cls.shortName, names[i])) out.push_back({cls.methods[i], false});
}
void membersOf(ClassImpl& cls, std::string const& name, Candidates& out) {
    for (ClassImpl* c : lineage(cls)) {
        std::vector<std::string_view> const& names = methodNames(*c);
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (!rt::sameName(name, names[i]) || rt::sameName(c->shortName, names[i])) continue;
            velk::COSMethodInfo* m = c->methods[i];
            out.push_back({m, !m->isStatic()});
        }
    }
}
void staticsOf(ClassImpl& cls, std::string const& name, Candidates& out) {
    for (ClassImpl* c : lineage(cls)) {
        std::vector<std::string_view> const& names = methodNames(*c);
        for (std::size_t i = 0; i < names.size(); ++i)
            if (rt::sameName(name, names[i]) && c->methods[i]->isStatic()) out.push_back({c->methods[i], false});
    }
}
// A class's members or static methods of a name, kept while the VVM keeps
// its shape (a class, superclass or method added reshapes it): a call by
// name then reads one entry instead of every method of the lineage.
enum class Overloads { Members, Statics };
struct OverloadEntry {
    ClassImpl const* cls = nullptr;
    Overloads kind = Overloads::Members;
    std::string name;
    Candidates found;
};

void overloadsOf(VvmObjects& objects, ClassImpl& cls, Overloads kind, std::string const& name, Candidates& out) {
    auto& memo = ShapeMemo<OverloadEntry>::instance();
    std::size_t const hash = (reinterpret_cast<std::uintptr_t>(&cls) >> 4) * 31 + name.size() * 7 +
                             (name.empty() ? 0 : static_cast<unsigned char>(name[0])) + static_cast<std::size_t>(kind);
    if (OverloadEntry const& kept = memo.at(objects, hash); kept.cls == &cls && kept.kind == kind && kept.name == name) {
        out = kept.found;
        return;
    }
    std::uint64_t const shape = objects.shape;
    if (kind == Overloads::Members)
        membersOf(cls, name, out);
    else
        staticsOf(cls, name, out);
    if (objects.shape == shape) memo.at(objects, hash) = OverloadEntry{&cls, kind, name, out};  // else a superclass was initialized
}

void functionsOf(PackageImpl& package, std::string const& name, Candidates& out) {
    for (velk::COSMethodInfo* f : package.functions)
        if (rt::sameName(name, f->getName())) out.push_back({f, false});
}

}  // namespace

CallResult Runtime::construct(std::string const& classId, std::vector<Value> const& args, CallOptions options) {
    VvmObjects& objects = rt::filledObjects();
    ClassImpl* cls = rt::classNamed(objects, classId);
    if (!cls) throw hostError("UnknownClass", "There is no class '" + classId + "'.");
    Subject const what{"The constructor", {}, classId};
    if (options.checked && cls->info->isAbstract())
        throw hostError("AbstractClass", "The class '" + classId + "' is abstract and cannot be constructed.");
    Candidates candidates;
    constructorsOf(*cls, candidates);
    if (candidates.empty()) throw hostError("NoConstructor", "The class '" + classId + "' has no constructor.");
    Prepared p;
    choose(objects, what, candidates, nullptr, args, options.checked, p);
    // The inputs passed: now the new instance, as a 1-by-1 array in output 0.
    velk::COSInterfacePtr instance = cls->createInstance();
    cls->initializeInstance(instance);
    zxArray* array = omCreateVELKMatrix(1, 1, cls->id);
    omSetArrayElement(array, 0, instance);
    instance.reset();
    return invokePrepared(p, options, array, what);
}

CallResult Runtime::callMethod(Value const& object, std::string const& name, std::vector<Value> const& args,
                               CallOptions options) {
    VvmObjects& objects = rt::filledObjects();
    Target const target = targetOf(objects, object, options.checked, Subject{"The method", name}, false);
    Subject const what{"The method", name, target.cls->id.str()};
    Candidates candidates;
    overloadsOf(objects, *target.cls, Overloads::Members, name, candidates);
    if (candidates.empty()) throw hostError("UnknownMethod", "The class '" + target.cls->id.str() + "' has no method '" + name + "'.");
    Prepared p;
    choose(objects, what, candidates, object.get(), args, options.checked, p);
    return invokePrepared(p, options, nullptr, what);
}

CallResult Runtime::callStatic(std::string const& classId, std::string const& name, std::vector<Value> const& args,
                               CallOptions options) {
    VvmObjects& objects = rt::filledObjects();
    ClassImpl* cls = rt::classNamed(objects, classId);
    if (!cls) throw hostError("UnknownClass", "There is no class '" + classId + "'.");
    Subject const what{"The static method", name, classId};
    Candidates candidates;
    overloadsOf(objects, *cls, Overloads::Statics, name, candidates);
    if (candidates.empty()) throw hostError("UnknownMethod", "The class '" + classId + "' has no static method '" + name + "'.");
    Prepared p;
    choose(objects, what, candidates, nullptr, args, options.checked, p);
    return invokePrepared(p, options, nullptr, what);
}

CallResult Runtime::callFunction(std::string const& package, std::string const& name, std::vector<Value> const& args,
                                 CallOptions options) {
    VvmObjects& objects = rt::filledObjects();
    PackageImpl* pkg = rt::namespaceNamed(objects, package);
    if (!pkg) throw hostError("UnknownPackage", "There is no package '" + package + "'.");
    Subject const what{"The function", name, package};
    Candidates candidates;
    functionsOf(*pkg, name, candidates);
    if (candidates.empty()) throw hostError("UnknownFunction", "The package '" + package + "' has no function '" + name + "'.");
    Prepared p;
    choose(objects, what, candidates, nullptr, args, options.checked, p);
    return invokePrepared(p, options, nullptr, what);
}

// The count checks find the overloads as the calls do and say nothing about
// any other fault: the call reports those in its own order.
void Runtime::checkConstructCount(std::string const& classId, std::size_t given) {
    ClassImpl* cls = rt::classNamed(rt::filledObjects(), classId);
    if (!cls || cls->info->isAbstract()) return;
    Candidates candidates;
    constructorsOf(*cls, candidates);
    checkInputCount(Subject{"The constructor", {}, classId}, candidates, given);
}

void Runtime::checkMethodCount(Value const& object, std::string const& name, std::size_t given) {
    VvmObjects& objects = rt::filledObjects();
    ClassImpl* cls = nullptr;
    try {
        cls = targetOf(objects, object, true, Subject{"The method", name}, false).cls;
    } catch (velk::EHostError const&) {
        return;
    }
    Candidates candidates;
    membersOf(*cls, name, candidates);
    checkInputCount(Subject{"The method", name, cls->id.str()}, candidates, given);
}

void Runtime::checkStaticCount(std::string const& classId, std::string const& name, std::size_t given) {
    ClassImpl* cls = rt::classNamed(rt::filledObjects(), classId);
    if (!cls) return;
    Candidates candidates;
    staticsOf(*cls, name, candidates);
    checkInputCount(Subject{"The static method", name, classId}, candidates, given);
}

void Runtime::checkFunctionCount(std::string const& package, std::string const& name, std::size_t given) {
    PackageImpl* pkg = rt::namespaceNamed(rt::filledObjects(), package);
    if (!pkg) return;
    Candidates candidates;
    functionsOf(*pkg, name, candidates);
    checkInputCount(Subject{"The function", name, package}, candidates, given);
}

namespace {
velk::COSPropInfo* propertyOf(ClassImpl& cls, std::string const& name) {
    if (velk::COSPropInfo* p = rt::propertyIn(cls, name)) return p;
    throw hostError("UnknownProperty", "The class '" + cls.id.str() + "' has no property '" + name + "'.");
}
}  // namespace

velk::COSPropInfo* Runtime::findProperty(Value const& object, std::string const& name) {
    VvmObjects& objects = rt::filledObjects();
    zxArray* a = object.get();
    if (!omIsVELK(a)) return nullptr;
    ClassImpl* cls = classOf(objects, a, firstInstance(a));
    return cls ? rt::propertyIn(*cls, name) : nullptr;
}

Value Runtime::getProperty(Value const& object, std::string const& name) {
    VvmObjects& objects = rt::filledObjects();
    Target const target = targetOf(objects, object, true, Subject{"The property", name}, true);
    velk::COSPropInfo* prop = propertyOf(*target.cls, name);
    if (prop->getMemberGetAccess() != velk::MemberAccessPublic)
        throw hostError("NoGetAccess", "The property '" + name + "' of " + target.cls->id.str() + " cannot be read (get access " +
                                           rt::accessName(prop->getMemberGetAccess()) + ").");
    velk::COSInternedId const type = prop->getDataType().name();
    velk::COSValue const value = prop->getValue(target.instance);
    // The host keeps a copy of its own; the value goes back to the property
    // after every read.
    Value result;
    try {
        if (rt::numericType(type) != zxUNKNOWN_CLASS)
            result = outputValue(type, value);
        else if (zxArray* a = value.array())
            result = Value(matrix::zxCreateDeepCopy(a));
    } catch (...) {
        try {
            prop->releaseValue(target.instance, value);
        } catch (...) {
        }
        throw;
    }
    prop->releaseValue(target.instance, value);
    return result;
}

void Runtime::setProperty(Value const& object, std::string const& name, Value const& value) {
    VvmObjects& objects = rt::filledObjects();
    Target const target = targetOf(objects, object, true, Subject{"The property", name}, true);
    velk::COSPropInfo* prop = propertyOf(*target.cls, name);
    Subject const what{"The property", name, target.cls->id.str()};
    if (prop->getMemberSetAccess() != velk::MemberAccessPublic)
        throw hostError("NoSetAccess", what.text() + " cannot be written (set access " + rt::accessName(prop->getMemberSetAccess()) + ").");
    velk::COSInternedId const type = prop->getDataType().name();
    std::optional<Rule> rule = ruleFor(objects, type);
    if (!rule) throw hostError("UnknownType", what.text() + ": the host does not know the type '" + type.str() + "'.");
    Prepared p;
    p.reset(nullptr, 1);
    if (Failure failure; !prepare(objects, *rule, value.get(), p.in[0], p.temps, failure))
        raise(Failure{failure.key, what.text() + " (" + type.str() + "): " + sentence(failure.text), failure.moduleError});
    prop->setValue(target.instance, p.in[0]);
}

}  // namespace velk_host
