// The element count of host arrays and the raw array holders.
#include <velk/factory/convert_arrays.hpp>

namespace velk::factory {

std::uint64_t countArrayElements(zxArray const* array) {
    // No array (a raw-mode call may pass an empty slot) has no elements.
    if (!array) return 0;
    if (array->flags & zxFLAG_DIMS_INCOMPLETE) zxArray_tag::_complete_opaque_dimensions(array);
    if (array->flags & zxFLAG_TWO_DIMS) return array->dims2[0] * array->dims2[1];
    std::uint64_t count = 1;
    for (std::uint64_t i = 0; i < array->nDims; ++i) count *= array->dimsPtr[i];
    return count;
}

// Array proxies ------------------------------------------------------------

namespace {

zxArray* scalarOf(velk::COSInterfacePtr const& object) { return object ? omCreateVELKScalar(object) : nullptr; }

velk::COSInterfacePtr singleObject(zxArray const* array) {
    if (array && omIsVELK(array) && countArrayElements(array) == 1) return omGetArrayElement(array, 0);
    return velk::COSInterfacePtr();
}

// One more reference on the array (the flag of a not yet shared array goes).
void takeReference(zxArray* array) noexcept {
    array->flags &= ~zxFLAG_TEMPORARY;
    ++array->refCount;
}

}  // namespace

zxArrayProxy::zxArrayProxy(velk::COSInterfacePtr const& object) : array_(scalarOf(object)) {}
zxArrayProxy::operator velk::COSInterfacePtr() const { return singleObject(array_); }

zxConstArrayProxy::zxConstArrayProxy(velk::COSInterfacePtr const& object) : array_(scalarOf(object)) {}
zxConstArrayProxy::operator velk::COSInterfacePtr() const { return singleObject(array_); }

zxArrayReferenceCountedProxy::zxArrayReferenceCountedProxy(zxArray* array) noexcept : array_(array) {
    if (array_) takeReference(array_);
}

zxArrayReferenceCountedProxy::zxArrayReferenceCountedProxy(zxArrayReferenceCountedProxy const& other) noexcept {
    if (other.array_) {
        takeReference(other.array_);
        array_ = other.array_;
    }
}

zxArrayReferenceCountedProxy& zxArrayReferenceCountedProxy::operator=(zxArrayReferenceCountedProxy const& other) {
    if (array_ == other.array_) return *this;
    matrix::destroyArray(array_);
    array_ = nullptr;
    if (other.array_) {
        takeReference(other.array_);
        array_ = other.array_;
    }
    return *this;
}

zxArrayReferenceCountedProxy::~zxArrayReferenceCountedProxy() { matrix::destroyArray(array_); }

}  // namespace velk::factory
