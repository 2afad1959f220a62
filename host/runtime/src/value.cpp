// Host values of the host runtime.
#include <velk_host/runtime.hpp>

#include <fl/i18n.hpp>
#include <velk/errors.hpp>
#include <zx/host_arrays.hpp>
#include <zx/zx_array.hpp>

namespace velk_host {

namespace {
velk::EHostError valueError(std::string text) { return velk::EHostError(velk::HostMsgID("BadValue", std::move(text))); }

bool isNumericOrLogical(std::uint32_t cls) { return cls == zxLOGICAL_CLASS || (cls >= zxDOUBLE_CLASS && cls <= zxUINT64_CLASS); }

void requireScalar(zxArray const* a) {
    if (!a) throw valueError("There is no value.");
    if (!isNumericOrLogical(zx::classId(a)) || zx::numberOfElements(a) != 1)
        throw valueError("The value is not a numeric or logical scalar (it is a " + zx::className(a) + ").");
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
