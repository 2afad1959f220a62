// Host values of the host runtime.
#include <velk_host/runtime.hpp>

#include <fl/i18n.hpp>
#include <velk_host/cos_impl.hpp>
#include <velk_host/vvm.hpp>
#include <velk/errors.hpp>
#include <zx/host_arrays.hpp>
#include <zx/object_arrays.hpp>
#include <zx/zx_array.hpp>

#include <algorithm>
#include <string>

namespace velk_host {

namespace {
velk::EHostError valueError(std::string text) { return velk::EHostError(velk::HostMsgID("BadValue", std::move(text))); }

bool isNumericOrLogical(std::uint32_t cls) { return cls == zxLOGICAL_CLASS || (cls >= zxDOUBLE_CLASS && cls <= zxUINT64_CLASS); }

void requireScalar(zxArray const* a) {
    if (!a) throw valueError("There is no value.");
    if (!isNumericOrLogical(zx::classId(a)) || zx::numberOfElements(a) != 1)
        throw valueError("The value is not a numeric or logical scalar (it is a " + zx::className(a) + ").");
}

// Refuses element `index` (from 0) of a joined value when it holds an object
// of another VVM than the current one; `what` names the joining.
void refuseForeignObjects(VvmObjects& vvmObjects, zxArray const* a, std::size_t index, char const* what) {
    zx::ObjectElements const elements = zx::objectElements(a);
    for (std::uint64_t i = 0; i < elements.count; ++i)
        if (InstanceImpl const* inst = asInstance(elements.slots[i]); inst && inst->owner() != &vvmObjects)
            throw velk::EHostError(velk::HostMsgID("ForeignObject", std::string(what) + ": element " + std::to_string(index + 1) +
                                                                        ": the object belongs to another VVM."));
}
}  // namespace

Value::Value(Value const& other) : a_(other.a_) {
    if (a_) zx::addReference(a_);
}

Value::~Value() { matrix::destroyArray(a_); }

Value Value::number(double v) { return Value(zx::createDoubleScalar(v)); }
Value Value::logical(bool v) { return Value(zx::createLogicalScalar(v)); }
Value Value::chars(std::string const& utf8) { return Value(zx::createCharArray(fl::i18n::to_ustring(utf8))); }
Value Value::chars16(std::u16string const& t) { return Value(zx::createCharArray(t)); }
Value Value::string(std::u16string const& t) { return Value(zx::createStringArray(1, 1, {t})); }
Value Value::emptyDouble() { return Value(zx::createNumericMatrix(0, 0, zxDOUBLE_CLASS)); }

Value Value::emptyObjects(std::string const& classId) {
    return Value(omCreateVELKMatrix(0, 0, velk::internal::makeInterned(classId)));
}

Value Value::objects(std::size_t m, std::size_t n, std::string const& classId,
                     std::vector<velk::COSInterfacePtr> const& elements) {
    Value v(omCreateVELKMatrix(m, n, velk::internal::makeInterned(classId)));
    for (std::size_t i = 0; i < elements.size() && i < m * n; ++i) omSetArrayElement(v.get(), i, elements[i]);
    return v;
}

Value Value::concatenateObjects(std::size_t m, std::size_t n, std::vector<Value> const& items) {
    if (items.size() != m * n || items.empty())
        throw valueError("Concatenation needs " + std::to_string(m * n) + " objects, not " + std::to_string(items.size()) + ".");
    // Each item's class: its element's class, or the array's class for an
    // empty element.  Objects of another VVM are refused, as calls refuse them.
    VvmObjects& vvmObjects = vvm::objects();
    std::vector<velk::COSInternedId> classes;
    for (std::size_t i = 0; i < items.size(); ++i) {
        zxArray const* a = items[i].get();
        if (!omIsVELK(a) || zx::numberOfElements(a) != 1)
            throw velk::EHostError(velk::HostMsgID("NotAnObject", "Concatenation joins single objects; element " + std::to_string(i + 1) +
                                                                      " is " + (a ? "a " + zx::className(a) : std::string("no value")) + "."));
        refuseForeignObjects(vvmObjects, a, i, "Concatenation");
        velk::COSInterface const* o = cosiGetArrayElement(a, 0);
        velk::COSClass const* cls = o ? o->getClass() : nullptr;
        classes.push_back(cls ? cls->getClassID() : omGetArrayClassID(a));
    }
    Value out(omCreateVELKMatrix(m, n, omGetArrayClassID(items[0].get())));
    for (std::size_t i = 0; i < items.size(); ++i) omSetArrayElement(out.get(), i, items[i].object(0));
    bool const same = std::all_of(items.begin(), items.end(), [&](Value const& v) { return v.className() == items[0].className(); });
    if (same) return out;
    omSetClassOfHeterogeneousArray(out.get());
    // The array must claim a class that every item is.
    velk::COSInternedId const joined = omGetArrayClassID(out.get());
    for (velk::COSInternedId const& cls : classes)
        if (!isA(vvmObjects, cls, joined))
            throw velk::EHostError(velk::HostMsgID(
                "NoCommonClass", "Objects of the classes '" + classes[0].str() + "' and '" + cls.str() +
                                     "' cannot be concatenated: they have no common superclass."));
    return out;
}

Value Value::cell(std::size_t m, std::size_t n, std::vector<Value> const& items) {
    if (items.size() != m * n)
        throw valueError("A cell of " + std::to_string(m) + "x" + std::to_string(n) + " needs " + std::to_string(m * n) +
                         " values, not " + std::to_string(items.size()) + ".");
    VvmObjects& vvmObjects = vvm::objects();
    for (std::size_t i = 0; i < items.size(); ++i) refuseForeignObjects(vvmObjects, items[i].get(), i, "Cell");
    Value out(matrix::zxCreateCellMatrix(m, n));
    for (std::size_t i = 0; i < items.size(); ++i) {
        Value copy = items[i];
        matrix::zxSetCell(out.get(), i, copy.release());
    }
    return out;
}

double Value::toDouble() const {
    requireScalar(a_);
    return zx::numericElement(a_, 0);
}

std::int64_t Value::toInt64() const {
    requireScalar(a_);
    return zx::int64Element(a_, 0);
}

std::uint64_t Value::toUInt64() const {
    requireScalar(a_);
    return zx::uint64Element(a_, 0);
}

std::u16string Value::text16() const {
    if (!a_) throw valueError("There is no value.");
    std::uint32_t const cls = zx::classId(a_);
    if (cls == zxCHAR_CLASS) return zx::charText(a_);
    if (cls == zxSTRING_CLASS && zx::numberOfElements(a_) == 1) {
        if (auto t = zx::stringElement(a_, 0)) return *t;
        throw valueError("The string is missing.");
    }
    throw valueError("The value is not text (it is a " + zx::className(a_) + ").");
}

std::string Value::text() const { return fl::i18n::ustring_to_utf8(text16()); }

std::string Value::className() const { return a_ ? zx::className(a_) : std::string(); }

std::uint64_t Value::numberOfElements() const { return a_ ? zx::numberOfElements(a_) : 0; }

velk::COSInterfacePtr Value::object(std::size_t i) const { return omGetArrayElement(a_, i); }

void* Value::nativePointer(std::string const& classId, std::size_t i) const {
    velk::COSInterface* o = cosiGetArrayElement(a_, i);
    return o ? o->getNativePointer(velk::internal::makeInterned(classId)) : nullptr;
}

}  // namespace velk_host
