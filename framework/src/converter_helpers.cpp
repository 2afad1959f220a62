// The out-of-line parts of the value conversions: everything that calls the
// host's array, object and registry functions, so that the inline templates
// of the method objects stay small.
#include <velk/factory/convert_text.hpp>
#include <velk/factory/detail/converter_helpers.hpp>

#include <velk/factory/convert_arrays.hpp>
#include <velk/factory/errors.hpp>
#include <velk/factory/host_strings.hpp>
#include <velk/factory/registry.hpp>
#include <velk/factory/wrappable.hpp>

#include <velk/cos.hpp>
#include <zx/zx_array.hpp>

#include <string>
#include <string_view>

namespace velk::factory {

Marshaler<CharPtrPolicy>::FromV<char*>::FromV(velk::COSValue slot)
    : buffer_(matrix::zxArrayToString_UTF8(slot.array())) {}

Marshaler<CharPtrPolicy>::FromV<char*>::~FromV() {
    if (buffer_) matrix::zxFreeEx(buffer_);
}

ClassId Marshaler<EnumClassArrayPolicy>::getScalarClassID(ClassId const& arrayClassId) {
    std::string_view const suffix(" vector");
    std::string_view text(arrayClassId.str());
    // Only an id that ends in " vector" loses it; an id that merely contains
    // the words keeps every character.
    if (text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix)
        text.remove_suffix(suffix.size());
    return velk::internal::makeInterned(text);
}

namespace detail::conv {

// The element is read without a counted handle: the array holds its
// reference for as long as the call runs, and a counted handle would cost
// two reference-count updates on every object argument.
void* nativePointer(zxArray const* array, ClassId const& classId) {
    if (!array || countArrayElements(array) == 0) return nullptr;
    velk::COSInterface* const object = cosiGetArrayElement(array, 0);
    return object ? object->getNativePointer(classId) : nullptr;
}

void* elementNativePointer(zxArray const* array, std::size_t index, ClassId const& classId) {
    velk::COSInterface* const object = cosiGetArrayElement(array, index);
    return object ? object->getNativePointer(classId) : nullptr;
}

std::uint64_t elementCount(zxArray const* array) { return array ? countArrayElements(array) : 0; }

zxArray* announce(void* native, ClassId const& classId) { return basic::BindingRegistry::announce(native, classId); }

zxArray* announceOwned(void* native, ClassId const& classId, void (*deleter)(void*) noexcept) {
    return basic::BindingRegistry::announceOwned(native, classId, deleter);
}

void* constructionStorage(zxArray* out, ClassId const& classId) {
    // The host refuses an output 0 that is no object array or has no element;
    // an empty element is refused here, before anything is made.
    velk::COSInterface* const host = cosiGetArrayElement(out, 0);
    if (!host) throwFailToConstructException(classId.str());
    void* const storage = host->getNativePointer(classId);
    // Bound already: the storage's entry names this host object.
    requireNewInstance(*host, classId, storage && basic::BindingRegistry::find(storage) == host);
    return storage;
}

void refuseFactoryOverStorage(ClassId const& classId) {
    throw Exception("The class '" + classId.str() +
                    "' keeps the object of each instance in storage of its own: a factory constructor cannot make "
                    "its instances; define the constructor with impl::new_operator<C, Args...>, which builds the "
                    "object there.");
}

void announceForConstructor(void* native, ClassId const& classId, zxArray* out, bool store) {
    basic::BindingRegistry::announceForConstructor(native, classId, out, store);
}

void announceWrappableForConstructor(full::Wrappable* object, ClassId const& classId, zxArray* out) {
    full::BindingRegistry::announceForConstructor(object, classId, out);
}

zxArray* announceWithoutStoring(void* object, ClassId const& classId, void (*copy)(void*, void*)) {
    return basic::BindingRegistry::announceWithoutStoring(object, classId, copy);
}

zxArray* announceValuePointer(void* object, ClassId const& classId, void (*copy)(void*, void*)) {
    if (!object) return omCreateVELKMatrix(0, 0, classId);
    velk::COSInterface* const host = basic::BindingRegistry::find(object);
    if (host && host->getNativePointer(classId) == object) return basic::BindingRegistry::announce(object, classId);
    return basic::BindingRegistry::announceWithoutStoring(object, classId, copy);
}

ClassId internClassName(char const* name) { return velk::internal::makeInterned(name); }

zxArray* createObjectArray(std::size_t m, std::size_t n, ClassId const& classId) {
    return omCreateVELKMatrix(m, n, classId);
}

void placeElement(zxArray* result, std::size_t index, zxArray* single) {
    matrix::from_vopsal const holder(single);
    if (countArrayElements(single) == 0) return;  // a null object: the element stays empty
    velk::COSInterfacePtr const object = omGetArrayElement(single, 0);
    omSetArrayElement(result, index, object);
}

void settleHeterogeneousClass(zxArray* array) { omSetClassOfHeterogeneousArray(array); }

char charFrom(zxArray const* array) {
    char* const text = matrix::zxArray2String(array);
    char const c = text ? text[0] : '\0';
    if (text) matrix::zxFree(text);
    return c;
}

zxArray* charTo(char c) {
    char const text[2] = {c, '\0'};
    return matrix::zxCreateString(text);
}

zxArray* textTo(char const* utf8) { return matrix::zxCreateString_UTF8(utf8 ? utf8 : ""); }

std::string stdStringFrom(zxArray const* array) { return extractStdString(array); }
std::u16string u16StringFrom(zxArray const* array) { return extractString(array); }
zxArray* u16StringTo(std::u16string const& text) { return matrix::zxCreateString_UTF16(text.c_str()); }

std::vector<std::string> stdStringVectorFrom(zxArray const* array) { return extractStdStringVector(array); }
std::vector<std::u16string> u16StringVectorFrom(zxArray const* array) { return extractU16StringVector(array); }
std::set<std::u16string> u16StringSetFrom(zxArray const* array) { return extractU16StringSet(array); }
zxArray* stringCell(std::vector<std::string> const& strings) { return createStringCell(strings); }
zxArray* stringCell(std::vector<std::u16string> const& strings) { return createStringCell(strings); }
zxArray* stringCell(std::set<std::u16string> const& strings) { return createStringCell(strings); }

void addArrayReference(zxArray* array) noexcept {
    if (!array) return;
    array->flags &= ~zxFLAG_TEMPORARY;
    ++array->refCount;
}

void raiseNullSelf() { errorNullSelf(); }

}  // namespace detail::conv

}  // namespace velk::factory
