// The host's side of a call: overload choice, input checks and conversions,
// invoke, outputs; property reads and writes.
#include <velk_host/runtime.hpp>

#include "runtime_internal.hpp"

#include <velk_host/cos_impl.hpp>
#include <zx/host_arrays.hpp>
#include <zx/object_arrays.hpp>

#include <algorithm>
#include <exception>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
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

[[noreturn]] void raise(Failure const& failure) {
    if (failure.moduleError) std::rethrow_exception(failure.moduleError);
    throw hostError(failure.key.c_str(), failure.text);
}

std::optional<Rule> classify(VvmObjects& objects, velk::COSInternedId type) {
    Rule r;
    if (type.empty() || type.str() == "any") return r;
    if ((r.number = rt::numericType(type)) != zxUNKNOWN_CLASS) {
        r.kind = Kind::Number;
        return r;
    }
    if (type.str() == "char" || type.str() == "char vector") {
        r.kind = Kind::Chars;
        return r;
    }
    if ((r.conversion = velk::COSTypeRepository::getConversion(velk::internal::makeInterned("any"), type))) {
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
        velk::COSInternedId const element = velk::internal::makeInterned(text.substr(0, text.size() - vectorSuffix.size()));
        if (findClass(objects, element)) {
            r.kind = Kind::Object;
            r.cls = element;
            return r;
        }
    }
    if (velk::COSTypeRepository::getType(type)) return r;  // a registered type without conversion: as it is
    return std::nullopt;
}

template <class T>
T saturateDouble(double d) {
    if (std::isnan(d)) return 0;
    double const r = std::round(d);
    if (r <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    if (r >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return static_cast<T>(r);
}

template <class T>
T saturateInteger(zxArray const* a) {
    if (zx::classId(a) == zxUINT64_CLASS) {
        std::uint64_t const u = zx::uint64Element(a, 0);
        return u > static_cast<std::uint64_t>(std::numeric_limits<T>::max()) ? std::numeric_limits<T>::max() : static_cast<T>(u);
    }
    std::int64_t const s = zx::int64Element(a, 0);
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
    T const v = isIntegerClass(zx::classId(a)) ? saturateInteger<T>(a) : saturateDouble<T>(zx::numericElement(a, 0));
    if constexpr (std::is_signed_v<T>)
        slot.set<std::int64_t>(v);  // sign-extended
    else
        slot.set<std::uint64_t>(v);  // zero-extended
}

// A numeric or logical scalar into the slot as the declared number.
std::optional<Failure> storeNumber(zxClassID target, zxArray const* a, velk::COSValue& slot) {
    if (!isNumericOrLogical(zx::classId(a)) || zx::numberOfElements(a) != 1)
        return Failure{"WrongType", "a numeric or logical scalar is needed, not " + rt::describeValue(a)};
    switch (target) {
        case zxDOUBLE_CLASS:
        case zxSINGLE_CLASS:  // travels as a double; the module narrows it
            slot.set<double>(zx::numericElement(a, 0));
            return std::nullopt;
        case zxLOGICAL_CLASS: {
            double const d = zx::numericElement(a, 0);
            if (std::isnan(d)) return Failure{"WrongType", "NaN cannot be converted to a logical value"};
            slot.set<std::uint64_t>(d != 0 ? 1 : 0);
            return std::nullopt;
        }
        case zxINT8_CLASS: storeInteger<std::int8_t>(a, slot); return std::nullopt;
        case zxUINT8_CLASS: storeInteger<std::uint8_t>(a, slot); return std::nullopt;
        case zxINT16_CLASS: storeInteger<std::int16_t>(a, slot); return std::nullopt;
        case zxUINT16_CLASS: storeInteger<std::uint16_t>(a, slot); return std::nullopt;
        case zxINT32_CLASS: storeInteger<std::int32_t>(a, slot); return std::nullopt;
        case zxUINT32_CLASS: storeInteger<std::uint32_t>(a, slot); return std::nullopt;
        case zxINT64_CLASS: storeInteger<std::int64_t>(a, slot); return std::nullopt;
        case zxUINT64_CLASS: storeInteger<std::uint64_t>(a, slot); return std::nullopt;
        default: return Failure{"WrongType", "unsupported numeric type"};
    }
}

std::optional<Failure> checkObjects(VvmObjects& objects, velk::COSInternedId declared, zxArray* a) {
    if (!omIsVELK(a)) return Failure{"WrongType", "an object of class " + declared.str() + " is needed, not " + rt::describeValue(a)};
    std::uint64_t const n = zx::numberOfElements(a);
    if (n == 0) return std::nullopt;  // an empty object array always passes
    velk::COSInternedId const cls = omGetArrayClassID(a);
    if (!isA(objects, cls, declared))
        return Failure{"WrongClass", "an object of class " + declared.str() + " is needed, not of class " + cls.str()};
    velk::COSInterface** slots = zx::objectSlots(a);
    for (std::uint64_t i = 0; i < n; ++i) {
        InstanceImpl* inst = asInstance(slots[i]);
        if (!inst) continue;
        if (!inst->isValid()) return Failure{"InvalidObject", "the object is not valid (deleted or detached)"};
        if (inst->owner() != &objects) return Failure{"ForeignObject", "the object belongs to another VVM"};
    }
    return std::nullopt;
}

// Checks one value against its rule and fills the slot; converted arrays go
// to temps (released after the call).
std::optional<Failure> prepare(VvmObjects& objects, Rule const& rule, zxArray* a, velk::COSValue& slot,
                               std::vector<zxArray*>& temps) {
    if (!a) return Failure{"MissingInput", "no value was given"};
    switch (rule.kind) {
        case Kind::Number: return storeNumber(rule.number, a, slot);
        case Kind::Chars:
            if (zx::classId(a) != zxCHAR_CLASS) return Failure{"WrongType", "a character array is needed, not " + rt::describeValue(a)};
            slot.setArray(a);
            return std::nullopt;
        case Kind::Any: slot.setArray(a); return std::nullopt;
        case Kind::Object:
            if (auto f = checkObjects(objects, rule.cls, a)) return f;
            slot.setArray(a);
            return std::nullopt;
        case Kind::Converted: {
            velk::COSValue converted;
            try {
                converted = rule.conversion->convert(velk::COSValue::fromArray(a));
            } catch (foundation::core::except::IException const& e) {
                return Failure{"ConversionFailed", e.what(), std::current_exception()};
            } catch (std::exception const& e) {
                return Failure{"ConversionFailed", e.what(), std::current_exception()};
            }
            if (converted.array() && converted.array() != a) temps.push_back(converted.array());
            slot = converted;
            return std::nullopt;
        }
    }
    return std::nullopt;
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

// The chosen method with its prepared input slots.
struct Prepared {
    Prepared() = default;
    Prepared(Prepared&& o) noexcept : method(o.method), in(std::move(o.in)), temps(std::exchange(o.temps, {})) {}
    Prepared& operator=(Prepared&& o) noexcept {
        std::swap(method, o.method);
        std::swap(in, o.in);
        std::swap(temps, o.temps);
        return *this;
    }
    ~Prepared() {
        for (zxArray* t : temps) matrix::destroyArray(t);
    }
    velk::COSMethodInfo* method = nullptr;
    std::vector<velk::COSValue> in;
    std::vector<zxArray*> temps;
};

std::string inputLabel(velk::COSMethodSignature const* sig, std::size_t i) {
    std::string label = "input " + std::to_string(i + 1);
    if (sig) {
        velk::COSMethodSignature::Argument const& arg = sig->input(i);
        label += " (";
        if (!arg.name.empty()) label += arg.name.str() + ", ";
        label += arg.type.empty() ? std::string("any") : arg.type.str();
        label += ")";
    }
    return label;
}

Prepared choose(VvmObjects& objects, std::string const& what, std::vector<Candidate> const& candidates, zxArray* object,
                std::vector<Value> const& args, bool checked) {
    auto inputsOf = [&](Candidate const& c) {
        std::vector<zxArray*> inputs;
        if (c.withObject) inputs.push_back(object);
        for (Value const& v : args) inputs.push_back(v.get());
        return inputs;
    };

    if (!checked) {
        Candidate const* pick = &candidates.front();
        for (Candidate const& c : candidates) {
            velk::COSMethodSignature const* sig = c.method->getMethodSignature();
            if (sig && sig->inputCount() == inputsOf(c).size()) {
                pick = &c;
                break;
            }
        }
        Prepared p;
        p.method = pick->method;
        std::vector<zxArray*> const inputs = inputsOf(*pick);
        velk::COSMethodSignature const* sig = pick->method->getMethodSignature();
        // A method reads as many slots as its signature declares, whatever
        // the count it is given: missing inputs travel as zero slots (a null
        // value), never as memory past the end.
        p.in.resize(std::max(inputs.size(), sig ? sig->inputCount() : std::size_t{0}));
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            zxClassID const number = sig && i < sig->inputCount() ? rt::numericType(sig->input(i).type) : zxUNKNOWN_CLASS;
            if (number != zxUNKNOWN_CLASS && inputs[i] && isNumericOrLogical(zx::classId(inputs[i])) &&
                zx::numberOfElements(inputs[i]) == 1)
                storeNumber(number, inputs[i], p.in[i]);
            else
                p.in[i].setArray(inputs[i]);
        }
        return p;
    }

    std::optional<Failure> firstFailure;
    std::vector<std::size_t> counts;
    std::size_t given = 0;
    for (Candidate const& c : candidates) {
        std::vector<zxArray*> const inputs = inputsOf(c);
        given = inputs.size() - (c.withObject ? 1 : 0);
        velk::COSMethodSignature const* sig = c.method->getMethodSignature();
        if (sig && sig->inputCount() != inputs.size()) {
            counts.push_back(sig->inputCount() - (c.withObject ? 1 : 0));
            continue;
        }
        Prepared p;
        p.method = c.method;
        p.in.resize(inputs.size());
        bool ok = true;
        for (std::size_t i = 0; i < inputs.size() && ok; ++i) {
            std::optional<Failure> failure;
            if (!sig) {
                if (!inputs[i]) failure = Failure{"MissingInput", "no value was given"};
                p.in[i].setArray(inputs[i]);
            } else if (std::optional<Rule> rule = classify(objects, sig->input(i).type)) {
                failure = prepare(objects, *rule, inputs[i], p.in[i], p.temps);
            } else {
                failure = Failure{"UnknownType", "the host does not know the type '" + sig->input(i).type.str() + "'"};
            }
            if (failure) {
                ok = false;
                if (!firstFailure)
                    firstFailure = Failure{failure->key, what + ": " + inputLabel(sig, i) + ": " + sentence(failure->text),
                                           failure->moduleError};
            }
        }
        if (ok) return p;
    }
    if (firstFailure) raise(*firstFailure);
    std::sort(counts.begin(), counts.end());
    counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
    std::string expected;
    for (std::size_t i = 0; i < counts.size(); ++i)
        expected += (i == 0 ? "" : (i + 1 == counts.size() ? " or " : ", ")) + std::to_string(counts[i]);
    throw hostError("WrongInputCount", what + " takes " + expected + " input" + (counts.size() == 1 && counts[0] == 1 ? "" : "s") +
                                           ", not " + std::to_string(given) + ".");
}

CallResult invokePrepared(Prepared& p, CallOptions const& options, zxArray* constructed, std::string const& what) {
    velk::COSMethodSignature const* sig = p.method->getMethodSignature();
    std::size_t const sigOuts = sig ? sig->outputCount() : 0;
    if (options.checked && sig && options.nOut > static_cast<int>(std::max<std::size_t>(1, sigOuts))) {
        if (constructed) matrix::destroyArray(constructed);
        throw hostError("TooManyOutputs", what + " has " + std::to_string(sigOuts) + " output" + (sigOuts == 1 ? "" : "s") +
                                              "; " + std::to_string(options.nOut) + " were asked for.");
    }
    std::size_t const slots = std::max({static_cast<std::size_t>(std::max(options.nOut, 0)), sigOuts, std::size_t{1}});
    std::vector<velk::COSValue> out(slots);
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
    for (std::size_t k = 0; k < slots; ++k) {
        velk::COSInternedId const type = sig && k < sigOuts ? sig->output(k).type : velk::COSInternedId();
        bool const numeric = rt::numericType(type) != zxUNKNOWN_CLASS;
        if (constructed && k == 0) {
            zxArray* now = out[0].array();
            if (now != constructed) matrix::destroyArray(constructed);
            result.outputs.push_back(Value(now));
        } else if (k < count) {
            result.outputs.push_back(outputValue(type, out[k]));
        } else if (!numeric && out[k].array()) {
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

// Checked calls refuse a target that holds an invalid object or one of another
// VVM.  An empty object array passes for member calls (the method gets it as
// it is and reports its own error); property access needs an object
// (requireObject), since the accessor is handed the object itself.
Target targetOf(VvmObjects& objects, Value const& object, bool checked, std::string const& what, bool requireObject) {
    zxArray* a = object.get();
    if (!omIsVELK(a)) throw hostError("NotAnObject", what + ": the target is not an object (" + rt::describeValue(a) + ").");
    std::uint64_t const n = zx::numberOfElements(a);
    InstanceImpl* first = n > 0 ? asInstance(zx::objectSlots(a)[0]) : nullptr;
    if (checked) {
        if (requireObject && !first) throw hostError("EmptyObject", what + ": the target object array is empty.");
        velk::COSInterface** slots = zx::objectSlots(a);
        for (std::uint64_t i = 0; i < n; ++i) {
            InstanceImpl* inst = asInstance(slots[i]);
            if (!inst) continue;
            if (!inst->isValid()) throw hostError("InvalidObject", what + ": the object is not valid (deleted or detached).");
            if (inst->owner() != &objects) throw hostError("ForeignObject", what + ": the object belongs to another VVM.");
        }
    }
    ClassImpl* cls = findClass(objects, omGetArrayClassID(a));
    if (!cls && first && first->owner() == &objects) cls = first->classImpl();
    if (!cls) throw hostError("UnknownClass", what + ": the class of the object is unknown.");
    return {cls, first};
}

bool isConstructorOf(ClassImpl const& cls, velk::COSMethodInfo* m) { return cls.shortName == m->getName(); }

}  // namespace

CallResult Runtime::construct(std::string const& classId, std::vector<Value> const& args, CallOptions options) {
    VvmObjects& objects = rt::filledObjects();
    ClassImpl* cls = velk_host::findClass(objects, velk::internal::makeInterned(classId));
    if (!cls) throw hostError("UnknownClass", "There is no class '" + classId + "'.");
    std::string const what = "The constructor of " + classId;
    if (options.checked && cls->info->isAbstract())
        throw hostError("AbstractClass", "The class '" + classId + "' is abstract and cannot be constructed.");
    std::vector<Candidate> candidates;
    for (velk::COSMethodInfo* m : cls->methods)
        if (isConstructorOf(*cls, m)) candidates.push_back({m, false});
    if (candidates.empty()) throw hostError("NoConstructor", "The class '" + classId + "' has no constructor.");
    Prepared p = choose(objects, what, candidates, nullptr, args, options.checked);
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
    std::string what = "The method '" + name + "'";
    Target const target = targetOf(objects, object, options.checked, what, false);
    what = "The method '" + name + "' of " + target.cls->id.str();
    std::vector<Candidate> candidates;
    for (ClassImpl* c : lineage(*target.cls))
        for (velk::COSMethodInfo* m : c->methods)
            if (name == m->getName() && !isConstructorOf(*c, m)) candidates.push_back({m, !m->isStatic()});
    if (candidates.empty()) throw hostError("UnknownMethod", "The class '" + target.cls->id.str() + "' has no method '" + name + "'.");
    Prepared p = choose(objects, what, candidates, object.get(), args, options.checked);
    return invokePrepared(p, options, nullptr, what);
}

CallResult Runtime::callStatic(std::string const& classId, std::string const& name, std::vector<Value> const& args,
                               CallOptions options) {
    VvmObjects& objects = rt::filledObjects();
    ClassImpl* cls = velk_host::findClass(objects, velk::internal::makeInterned(classId));
    if (!cls) throw hostError("UnknownClass", "There is no class '" + classId + "'.");
    std::string const what = "The static method '" + name + "' of " + classId;
    std::vector<Candidate> candidates;
    for (ClassImpl* c : lineage(*cls))
        for (velk::COSMethodInfo* m : c->methods)
            if (name == m->getName() && m->isStatic()) candidates.push_back({m, false});
    if (candidates.empty()) throw hostError("UnknownMethod", "The class '" + classId + "' has no static method '" + name + "'.");
    Prepared p = choose(objects, what, candidates, nullptr, args, options.checked);
    return invokePrepared(p, options, nullptr, what);
}

CallResult Runtime::callFunction(std::string const& package, std::string const& name, std::vector<Value> const& args,
                                 CallOptions options) {
    VvmObjects& objects = rt::filledObjects();
    PackageImpl* p = findNamespace(objects, velk::internal::makeInterned(package));
    if (!p) throw hostError("UnknownPackage", "There is no package '" + package + "'.");
    std::string const what = "The function '" + name + "' of " + package;
    std::vector<Candidate> candidates;
    for (velk::COSMethodInfo* f : p->functions)
        if (name == f->getName()) candidates.push_back({f, false});
    if (candidates.empty()) throw hostError("UnknownFunction", "The package '" + package + "' has no function '" + name + "'.");
    Prepared prepared = choose(objects, what, candidates, nullptr, args, options.checked);
    return invokePrepared(prepared, options, nullptr, what);
}

namespace {
velk::COSPropInfo* propertyOf(ClassImpl& cls, std::string const& name) {
    for (ClassImpl* c : lineage(cls))
        for (velk::COSPropInfo* p : c->properties)
            if (name == p->getName()) return p;
    throw hostError("UnknownProperty", "The class '" + cls.id.str() + "' has no property '" + name + "'.");
}
}  // namespace

Value Runtime::getProperty(Value const& object, std::string const& name) {
    VvmObjects& objects = rt::filledObjects();
    Target const target = targetOf(objects, object, true, "The property '" + name + "'", true);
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
    Target const target = targetOf(objects, object, true, "The property '" + name + "'", true);
    velk::COSPropInfo* prop = propertyOf(*target.cls, name);
    std::string const what = "The property '" + name + "' of " + target.cls->id.str();
    if (prop->getMemberSetAccess() != velk::MemberAccessPublic)
        throw hostError("NoSetAccess", what + " cannot be written (set access " + rt::accessName(prop->getMemberSetAccess()) + ").");
    velk::COSInternedId const type = prop->getDataType().name();
    std::optional<Rule> rule = classify(objects, type);
    if (!rule) throw hostError("UnknownType", what + ": the host does not know the type '" + type.str() + "'.");
    Prepared p;
    p.in.resize(1);
    if (auto failure = prepare(objects, *rule, value.get(), p.in[0], p.temps))
        raise(Failure{failure->key, what + " (" + type.str() + "): " + sentence(failure->text), failure->moduleError});
    prop->setValue(target.instance, p.in[0]);
}

}  // namespace velk_host
