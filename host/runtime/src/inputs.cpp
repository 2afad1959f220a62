// The host's input rules: how a value is checked and converted for a
// declared input type, and the conversion of the values to input slots.
#include "calls_internal.hpp"

#include <velk_host/cos_impl.hpp>
#include <zx/host_arrays.hpp>
#include <zx/object_arrays.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velk_host::rt {

namespace {

bool isNumericOrLogical(std::uint32_t cls) { return cls == zxLOGICAL_CLASS || (cls >= zxDOUBLE_CLASS && cls <= zxUINT64_CLASS); }
bool isIntegerClass(std::uint32_t cls) { return cls >= zxINT8_CLASS && cls <= zxUINT64_CLASS; }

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
    if ((r.number = numericType(type)) != zxUNKNOWN_CLASS) {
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

// classify's answers, kept while the VVM keeps its shape: every call asks
// for each input.
struct RuleEntry {
    std::string const* type = nullptr;
    std::optional<Rule> rule;
};
using RuleMemo = ShapeMemo<RuleEntry>;

std::size_t ruleHash(velk::COSInternedId type) noexcept { return reinterpret_cast<std::uintptr_t>(type.get()) >> 4; }

// A type not found in the memo: classified, and kept unless that changed
// the VVM's shape (it may initialize a class).
[[gnu::noinline]] bool classifyAndKeep(RuleMemo& memo, VvmObjects& objects, velk::COSInternedId type, Rule& out) {
    std::uint64_t const shape = objects.shape;
    std::optional<Rule> rule = classify(objects, type);
    if (objects.shape == shape) memo.at(objects, ruleHash(type)) = RuleEntry{type.get(), rule};
    if (!rule) return false;
    out = *rule;
    return true;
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

// Read from the header: every numeric input passes here.
bool isScalar(zxArray const* a) {
    if (a->flags & zxFLAG_TWO_DIMS) return a->dims2[0] == 1 && a->dims2[1] == 1;
    return zx::numberOfElements(a) == 1;
}

// A numeric or logical scalar into the slot as the declared number.
bool storeNumber(zxClassID target, zxArray const* a, velk::COSValue& slot, Failure& failure) {
    if (!isNumericOrLogical(zxGetClassID(a)) || !isScalar(a))
        return refuse(failure, "WrongType", "a numeric or logical scalar is needed, not " + describeValue(a));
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
        return refuse(failure, "WrongType", "an object of class " + declared.str() + " is needed, not " + describeValue(a));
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

}  // namespace

// A kept answer costs a few compares and a copy.
bool findRule(VvmObjects& objects, velk::COSInternedId type, Rule& out) {
    RuleMemo& memo = RuleMemo::instance();
    if (RuleEntry const& kept = memo.at(objects, ruleHash(type)); kept.type == type.get()) {
        if (!kept.rule) return false;
        out = *kept.rule;
        return true;
    }
    return classifyAndKeep(memo, objects, type, out);
}

bool prepare(VvmObjects& objects, Rule const& rule, zxArray* a, velk::COSValue& slot, std::vector<zxArray*>& temps,
             Failure& failure) {
    if (!a) return refuse(failure, "MissingInput", "no value was given");
    switch (rule.kind) {
        case Kind::Number: return storeNumber(rule.number, a, slot, failure);
        case Kind::Chars:
            if (zxGetClassID(a) != zxCHAR_CLASS)
                return refuse(failure, "WrongType", "a character array is needed, not " + describeValue(a));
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

void passUnchecked(velk::COSMethodSignature const* sig, Inputs const& inputs, Prepared& p) {
    std::size_t const n = inputs.size();
    for (std::size_t i = 0; i < n; ++i) {
        zxArray* const a = inputs[i];
        zxClassID const number = sig && i < sig->inputCount() ? numericType(sig->input(i).type) : zxUNKNOWN_CLASS;
        Failure ignored;
        if (number != zxUNKNOWN_CLASS && a && isNumericOrLogical(zxGetClassID(a)) && zx::numberOfElements(a) == 1)
            storeNumber(number, a, p.in[i], ignored);
        else
            p.in[i].setArray(a);
    }
}

}  // namespace velk_host::rt
