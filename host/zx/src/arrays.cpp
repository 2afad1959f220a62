// The host's array library: array storage, headers, reference counts, copies,
// text conversion, and the counters the tests read.
#include <zx/host_arrays.hpp>
#include <zx/object_arrays.hpp>
#include <zx/string_arrays.hpp>
#include <zx/zx_array.hpp>

#include <fl/i18n.hpp>
#include <foundation/core/except/exception.hpp>
#include <tavenholt/string_array.hpp>
#include <velk/errors.hpp>
#include <velk_host/object_refs.hpp>

#include <boost/intrusive_ptr.hpp>

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <span>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

namespace velk_host::zx {

namespace {

using Dims = std::vector<std::uint64_t>;
using Extents = std::span<std::uint64_t const>;
using StringArray = Tavenholt::String::String;

enum class Kind : std::uint8_t { Plain, Object, String };

// The host-private part of an opaque array.
struct OpaquePart {
    Kind kind = Kind::Plain;
    Dims dims;  // the real extents; copied to the header on completion
    std::string const* objectClass = nullptr;
    boost::intrusive_ptr<StringArray> strings;
};

// Every array the library hands out is a HostArray; modules see its header.
struct HostArray : zxArray_tag {
    HostArray() : zxArray_tag{} {}
    // The elements of a scalar (or anything as small) live here: making a
    // call's numeric result takes one allocation, not two.
    alignas(std::max_align_t) unsigned char smallData[16] = {};
    int scope = -1;
    Dims extents;  // storage behind dimsPtr for the extent-array form
    OpaquePart opaquePart;
    HostArray* nextToFree = nullptr;  // the list of arrays freeArray still has to free
};

HostArray* impl(zxArray* a) { return static_cast<HostArray*>(a); }
HostArray const* impl(zxArray const* a) { return static_cast<HostArray const*>(a); }

std::atomic<std::size_t> liveArrayCount{0};

struct Registry {
    std::mutex mutex;
    std::unordered_set<void*> buffers;
    std::size_t legacyErrors = 0;
    std::string lastLegacyId;
};
Registry& registry() {
    static Registry* const r = new Registry;  // never destroyed: arrays may die in static destructors
    return *r;
}

[[noreturn]] void hostError(std::string key, std::string detail) {
    throw velk::EHostError(velk::HostMsgID(std::move(key), std::move(detail)));
}

bool isOpaque(zxArray const* a) { return a->classId == zxOPAQUE_CLASS; }
Kind kindOf(zxArray const* a) { return isOpaque(a) ? impl(a)->opaquePart.kind : Kind::Plain; }

bool isNumericClass(std::uint32_t c) { return c >= zxDOUBLE_CLASS && c <= zxUINT64_CLASS; }

std::size_t elementSize(std::uint32_t classId) {
    switch (classId) {
        case zxDOUBLE_CLASS: return sizeof(double);
        case zxSINGLE_CLASS: return sizeof(float);
        case zxINT8_CLASS:
        case zxUINT8_CLASS:
        case zxLOGICAL_CLASS: return 1;
        case zxINT16_CLASS:
        case zxUINT16_CLASS:
        case zxCHAR_CLASS: return 2;
        case zxINT32_CLASS:
        case zxUINT32_CLASS: return 4;
        case zxINT64_CLASS:
        case zxUINT64_CLASS: return 8;
        case zxCELL_CLASS: return sizeof(zxArray*);
        case zxOBJECT_CLASS: return sizeof(velk::COSInterface*);
        default: return 0;
    }
}

std::uint64_t product(Extents dims) {
    std::uint64_t n = 1;
    for (std::uint64_t d : dims) {
        if (d != 0 && n > std::numeric_limits<std::uint64_t>::max() / d) throw foundation::core::except::bad_alloc();
        n *= d;
    }
    return n;
}

// The extents as they are, whether or not the header has them yet; read in
// place (no copy): every element access and member call asks for them.
Extents realDims(zxArray const* a) {
    if (isOpaque(a) && (a->flags & zxFLAG_DIMS_INCOMPLETE)) return impl(a)->opaquePart.dims;
    if (a->flags & zxFLAG_TWO_DIMS) return Extents(a->dims2, 2);
    return Extents(a->dimsPtr, a->nDims);
}

std::uint64_t countOfExtents(zxArray const* a) { return product(realDims(a)); }

// An array with its two extents inline (and complete) answers without the loop.
inline std::uint64_t elementCount(zxArray const* a) {
    if ((a->flags & (zxFLAG_TWO_DIMS | zxFLAG_DIMS_INCOMPLETE)) != zxFLAG_TWO_DIMS) [[unlikely]]
        return countOfExtents(a);
    std::uint64_t n = 0;
    if (__builtin_mul_overflow(a->dims2[0], a->dims2[1], &n)) throw foundation::core::except::bad_alloc();
    return n;
}

// Writes the extents into the header: two extents inline (zxFLAG_TWO_DIMS,
// dimsPtr also pointing at them), any other count through dimsPtr.
void storeDims(HostArray* a, Extents dims, bool inlineTwo) {
    if (inlineTwo && dims.size() == 2) {
        a->dims2[0] = dims[0];
        a->dims2[1] = dims[1];
        a->dimsPtr = a->dims2;
        a->nDims = 2;
        a->flags |= zxFLAG_TWO_DIMS;
    } else {
        a->extents.assign(dims.begin(), dims.end());
        a->dims2[0] = a->dims2[1] = 0;
        a->dimsPtr = a->extents.data();
        a->nDims = a->extents.size();
        a->flags &= ~zxFLAG_TWO_DIMS;
    }
}

// A new array with zero-filled element storage.  Opaque kinds keep their
// extents in the opaque part until _complete_opaque_dimensions.
HostArray* newArray(std::uint32_t classId, Extents dims, Kind kind, bool inlineTwo = true) {
    std::uint64_t const n = product(dims);
    std::uint32_t const storageClass = kind == Kind::Object ? zxOBJECT_CLASS : classId;
    std::size_t const size = elementSize(storageClass);
    if (n > 0 && size > 0 && n > std::numeric_limits<std::size_t>::max() / size) throw foundation::core::except::bad_alloc();
    std::size_t const bytes = static_cast<std::size_t>(n) * size;
    auto* a = new (std::nothrow) HostArray;
    if (!a) throw foundation::core::except::bad_alloc();
    void* data = nullptr;
    if (bytes > sizeof a->smallData) {
        data = std::calloc(static_cast<std::size_t>(n), size);
        if (!data) {
            delete a;
            throw foundation::core::except::bad_alloc();
        }
    } else if (bytes > 0) {
        data = a->smallData;
    }
    a->flags = zxFLAG_TEMPORARY;
    a->data = data;
    if (kind == Kind::Plain) {
        a->classId = classId;
        storeDims(a, dims, inlineTwo);
    } else {
        a->classId = zxOPAQUE_CLASS;
        a->flags |= zxFLAG_DIMS_INCOMPLETE;
        a->opaquePart.kind = kind;
        a->opaquePart.dims.assign(dims.begin(), dims.end());
        a->opaque = &a->opaquePart;
    }
    liveArrayCount.fetch_add(1, std::memory_order_relaxed);
    return a;
}

void freeCells(HostArray* first);

// Frees an array whose last reference went, with what it alone holds.
void freeArray(HostArray* a) {
    if (a->classId == zxCELL_CLASS) return freeCells(a);
    std::uint64_t const n = elementCount(a);
    switch (kindOf(a)) {
        case Kind::Object: {
            auto** slots = static_cast<velk::COSInterface**>(a->data);
            for (std::uint64_t i = 0; i < n; ++i) {
                if (velk::COSInterface* object = slots[i]) {
                    slots[i] = nullptr;
                    velk_host::releaseExternalReference(object);
                }
            }
            break;
        }
        case Kind::String: a->opaquePart.strings.reset(); break;
        case Kind::Plain: break;
    }
    if (a->data != a->smallData) std::free(a->data);
    delete a;
    liveArrayCount.fetch_sub(1, std::memory_order_relaxed);
}

// Frees a cell and the elements that go with it.  The cells among them join
// a list of cells still to free, linked through the cells themselves, so
// that cells nested to any depth are freed in one loop, without recursion
// and without allocating.
void freeCells(HostArray* first) {
    HostArray* pending = first;
    first->nextToFree = nullptr;
    while (HostArray* cell = pending) {
        pending = cell->nextToFree;
        std::uint64_t const n = elementCount(cell);
        auto** elements = static_cast<zxArray**>(cell->data);
        for (std::uint64_t i = 0; i < n; ++i) {
            zxArray* const e = elements[i];
            elements[i] = nullptr;
            if (!e) continue;
            if (e->refCount > 0) {
                --e->refCount;  // held elsewhere too: only this reference goes
            } else if (e->classId == zxCELL_CLASS) {
                impl(e)->nextToFree = pending;
                pending = impl(e);
            } else {
                freeArray(impl(e));
            }
        }
        if (cell->data != cell->smallData) std::free(cell->data);
        delete cell;
        liveArrayCount.fetch_sub(1, std::memory_order_relaxed);
    }
}

// Destroys a half-built array when a copy fails part-way.
struct ArrayGuard {
    zxArray* a;
    ~ArrayGuard() { matrix::destroyArray(a); }
    zxArray* release() {
        zxArray* r = a;
        a = nullptr;
        return r;
    }
};

boost::intrusive_ptr<StringArray> newStringArray(Extents dims, std::vector<Tavenholt::String::StringElementPtr> elements) {
    boost::intrusive_ptr<StringArray> s(new StringArray());
    for (auto& e : elements) s->push_back(std::move(e));
    s->resize(dims);
    return s;
}

HostArray* newStringValue(boost::intrusive_ptr<StringArray> strings) {
    auto span = strings->getDimensionsSpan();
    HostArray* a = newArray(zxSTRING_CLASS, Extents(span.data(), span.size()), Kind::String);
    a->opaquePart.strings = std::move(strings);
    return a;
}

// A copy of one array; the elements of a cell are left empty (copyArray
// fills them).
zxArray* copyOne(zxArray const* src, bool deep) {
    HostArray const* s = impl(src);
    Extents const dims = realDims(src);
    std::uint64_t const n = product(dims);
    switch (kindOf(src)) {
        case Kind::Object: {
            HostArray* a = newArray(zxOBJECT_CLASS, dims, Kind::Object);
            a->opaquePart.objectClass = s->opaquePart.objectClass;
            // Host objects are handles: shared and deep copies alike hold the
            // same objects, one more external reference each.
            auto** from = static_cast<velk::COSInterface**>(s->data);
            auto** to = static_cast<velk::COSInterface**>(a->data);
            for (std::uint64_t i = 0; i < n; ++i) {
                if (from[i]) velk_host::addExternalReference(from[i]);
                to[i] = from[i];
            }
            return a;
        }
        case Kind::String: {
            if (!deep) return newStringValue(s->opaquePart.strings);
            StringArray const& from = *s->opaquePart.strings;
            std::vector<Tavenholt::String::StringElementPtr> elements;
            elements.reserve(from.getNumberOfElements());
            for (std::size_t i = 0; i < from.getNumberOfElements(); ++i) {
                auto const& e = from.elementPtr(i);
                elements.push_back(e ? Tavenholt::String::StringElementPtr(new Tavenholt::String::StringElement(e->text))
                                     : Tavenholt::String::StringElementPtr());
            }
            auto span = from.getDimensionsSpan();
            return newStringValue(newStringArray(span, std::move(elements)));
        }
        case Kind::Plain: break;
    }
    bool const inlineTwo = (src->flags & zxFLAG_TWO_DIMS) != 0;
    HostArray* a = newArray(src->classId, dims, Kind::Plain, inlineTwo);
    if (src->classId == zxCELL_CLASS) return a;
    std::size_t const bytes = static_cast<std::size_t>(n) * elementSize(src->classId);
    if (bytes) std::memcpy(a->data, s->data, bytes);
    return a;
}

// A shared copy holds the elements of a cell, one more reference each; a deep
// copy copies them, and the cells among them in turn.  Nested cells are
// copied through a list of the cells still to fill, not by recursion.
zxArray* copyArray(zxArray const* src, bool deep) {
    if (!src) return nullptr;
    zxArray* const top = copyOne(src, deep);
    if (src->classId != zxCELL_CLASS) return top;
    ArrayGuard guard{top};  // frees what was copied so far when a copy fails
    std::vector<std::pair<zxArray const*, zxArray*>> cells{{src, top}};
    while (!cells.empty()) {
        auto const [fromCell, toCell] = cells.back();
        cells.pop_back();
        std::uint64_t const n = elementCount(fromCell);
        auto** from = static_cast<zxArray**>(fromCell->data);
        auto** to = static_cast<zxArray**>(toCell->data);
        for (std::uint64_t i = 0; i < n; ++i) {
            zxArray* const e = from[i];
            if (!e) continue;
            if (!deep) {
                addReference(e);
                to[i] = e;
                continue;
            }
            to[i] = copyOne(e, true);
            if (e->classId == zxCELL_CLASS) cells.emplace_back(e, to[i]);
        }
    }
    return guard.release();
}

// The text of a char array, or of a 1-by-1 string array with a present element.
bool hostText(zxArray const* a, std::u16string& out) {
    if (!a) return false;
    if (a->classId == zxCHAR_CLASS) {
        auto const* units = static_cast<char16_t const*>(a->data);
        out.assign(units, units + elementCount(a));
        return true;
    }
    if (kindOf(a) == Kind::String) {
        StringArray const& s = *impl(a)->opaquePart.strings;
        if (s.getNumberOfElements() != 1 || !s.elementPtr(0)) return false;
        out = s.elementPtr(0)->text;
        return true;
    }
    return false;
}

template <class C>
C* newBuffer(std::size_t count) {
    auto* p = static_cast<C*>(std::calloc(count + 1, sizeof(C)));
    if (!p) throw foundation::core::except::bad_alloc();
    std::lock_guard lock(registry().mutex);
    registry().buffers.insert(p);
    return p;
}

void freeBuffer(void* p) {
    if (!p) return;
    {
        std::lock_guard lock(registry().mutex);
        // A pointer the library did not hand out (or already freed) is left alone.
        if (registry().buffers.erase(p) == 0) return;
    }
    std::free(p);
}

void storeNumber(zxArray* a, std::size_t i, double v) {
    void* d = a->data;
    switch (a->classId) {
        case zxDOUBLE_CLASS: static_cast<double*>(d)[i] = v; break;
        case zxSINGLE_CLASS: static_cast<float*>(d)[i] = static_cast<float>(v); break;
        case zxINT8_CLASS: static_cast<std::int8_t*>(d)[i] = roundToInteger<std::int8_t>(v); break;
        case zxUINT8_CLASS: static_cast<std::uint8_t*>(d)[i] = roundToInteger<std::uint8_t>(v); break;
        case zxINT16_CLASS: static_cast<std::int16_t*>(d)[i] = roundToInteger<std::int16_t>(v); break;
        case zxUINT16_CLASS: static_cast<std::uint16_t*>(d)[i] = roundToInteger<std::uint16_t>(v); break;
        case zxINT32_CLASS: static_cast<std::int32_t*>(d)[i] = roundToInteger<std::int32_t>(v); break;
        case zxUINT32_CLASS: static_cast<std::uint32_t*>(d)[i] = roundToInteger<std::uint32_t>(v); break;
        case zxINT64_CLASS: static_cast<std::int64_t*>(d)[i] = roundToInteger<std::int64_t>(v); break;
        case zxUINT64_CLASS: static_cast<std::uint64_t*>(d)[i] = roundToInteger<std::uint64_t>(v); break;
        case zxLOGICAL_CLASS: static_cast<std::uint8_t*>(d)[i] = v != 0 ? 1 : 0; break;
        case zxCHAR_CLASS: static_cast<char16_t*>(d)[i] = static_cast<char16_t>(roundToInteger<std::uint16_t>(v)); break;
        default: hostError("NotNumeric", "The array is not numeric, logical or char.");
    }
}

void checkIndex(zxArray const* a, std::size_t i) {
    if (!a) hostError("NullArray", "No array was given.");
    if (i >= elementCount(a)) hostError("IndexOutOfRange", "Index " + std::to_string(i) + " is out of range.");
}

template <class R>
R readElement(zxArray const* a, std::size_t i, R (*fromDouble)(double)) {
    checkIndex(a, i);
    void const* d = a->data;
    switch (a->classId) {
        case zxDOUBLE_CLASS: return fromDouble(static_cast<double const*>(d)[i]);
        case zxSINGLE_CLASS: return fromDouble(static_cast<float const*>(d)[i]);
        case zxINT8_CLASS: return static_cast<R>(static_cast<std::int8_t const*>(d)[i]);
        case zxUINT8_CLASS: return static_cast<R>(static_cast<std::uint8_t const*>(d)[i]);
        case zxINT16_CLASS: return static_cast<R>(static_cast<std::int16_t const*>(d)[i]);
        case zxUINT16_CLASS: return static_cast<R>(static_cast<std::uint16_t const*>(d)[i]);
        case zxINT32_CLASS: return static_cast<R>(static_cast<std::int32_t const*>(d)[i]);
        case zxUINT32_CLASS: return static_cast<R>(static_cast<std::uint32_t const*>(d)[i]);
        case zxINT64_CLASS: return static_cast<R>(static_cast<std::int64_t const*>(d)[i]);
        case zxUINT64_CLASS: return static_cast<R>(static_cast<std::uint64_t const*>(d)[i]);
        case zxLOGICAL_CLASS: return static_cast<R>(static_cast<std::uint8_t const*>(d)[i]);
        case zxCHAR_CLASS: return static_cast<R>(static_cast<char16_t const*>(d)[i]);
        default: hostError("NotNumeric", "The array is not numeric, logical or char.");
    }
}

double identity(double v) { return v; }

void checkCreatable(zxClassID c, bool cellAllowed) {
    if (!(isNumericClass(c) || c == zxLOGICAL_CLASS || c == zxCHAR_CLASS || (cellAllowed && c == zxCELL_CLASS)))
        hostError("InvalidClass", "Arrays of class id " + std::to_string(c) + " cannot be created this way.");
}

}  // namespace

// Host-side construction ------------------------------------------------------

zxArray* createNumericMatrix(std::size_t m, std::size_t n, zxClassID classId) {
    checkCreatable(classId, false);
    std::uint64_t const dims[] = {m, n};
    return newArray(classId, dims, Kind::Plain);
}

zxArray* createScalar(zxClassID classId, double value) {
    zxArray* a = createNumericMatrix(1, 1, classId);
    storeNumber(a, 0, value);
    return a;
}

zxArray* createDoubleScalar(double value) { return createScalar(zxDOUBLE_CLASS, value); }

zxArray* createLogicalScalar(bool value) { return createScalar(zxLOGICAL_CLASS, value ? 1.0 : 0.0); }

template <class T>
zxArray* createScalarOf(T value) {
    if constexpr (std::is_same_v<T, bool>) {
        return createLogicalScalar(value);
    } else if constexpr (std::is_same_v<T, char> || std::is_same_v<T, char16_t>) {
        // A character is a one-character char array.
        using U = std::make_unsigned_t<T>;
        return createCharArray(std::u16string(1, static_cast<char16_t>(static_cast<U>(value))));
    } else if constexpr (std::is_floating_point_v<T>) {
        return createScalar(sizeof(T) == sizeof(float) ? zxSINGLE_CLASS : zxDOUBLE_CLASS, static_cast<double>(value));
    } else {
        static_assert(std::is_integral_v<T>);
        constexpr bool s = std::is_signed_v<T>;
        constexpr zxClassID c = sizeof(T) == 1   ? (s ? zxINT8_CLASS : zxUINT8_CLASS)
                                : sizeof(T) == 2 ? (s ? zxINT16_CLASS : zxUINT16_CLASS)
                                : sizeof(T) == 4 ? (s ? zxINT32_CLASS : zxUINT32_CLASS)
                                                 : (s ? zxINT64_CLASS : zxUINT64_CLASS);
        zxArray* a = createNumericMatrix(1, 1, c);
        std::memcpy(a->data, &value, sizeof(T));  // exact, whatever the width
        return a;
    }
}

template zxArray* createScalarOf<bool>(bool);
template zxArray* createScalarOf<char>(char);
template zxArray* createScalarOf<char16_t>(char16_t);
template zxArray* createScalarOf<signed char>(signed char);
template zxArray* createScalarOf<unsigned char>(unsigned char);
template zxArray* createScalarOf<short>(short);
template zxArray* createScalarOf<unsigned short>(unsigned short);
template zxArray* createScalarOf<int>(int);
template zxArray* createScalarOf<unsigned int>(unsigned int);
template zxArray* createScalarOf<long>(long);
template zxArray* createScalarOf<unsigned long>(unsigned long);
template zxArray* createScalarOf<long long>(long long);
template zxArray* createScalarOf<unsigned long long>(unsigned long long);
template zxArray* createScalarOf<float>(float);
template zxArray* createScalarOf<double>(double);

zxArray* createCharArray(std::u16string const& text) {
    std::uint64_t const dims[] = {text.empty() ? 0u : 1u, text.size()};
    HostArray* a = newArray(zxCHAR_CLASS, dims, Kind::Plain);
    if (!text.empty()) std::memcpy(a->data, text.data(), text.size() * sizeof(char16_t));
    return a;
}

zxArray* createStringArray(std::size_t m, std::size_t n, std::vector<std::optional<std::u16string>> const& elements) {
    std::uint64_t const dims[] = {m, n};
    if (elements.size() != static_cast<std::size_t>(product(dims)))
        hostError("InvalidArgument", "A " + std::to_string(m) + "-by-" + std::to_string(n) + " string array needs " +
                                         std::to_string(m * n) + " elements, not " + std::to_string(elements.size()) + ".");
    std::vector<Tavenholt::String::StringElementPtr> blocks;
    blocks.reserve(elements.size());
    for (auto const& e : elements)
        blocks.push_back(e ? Tavenholt::String::StringElementPtr(new Tavenholt::String::StringElement(*e))
                           : Tavenholt::String::StringElementPtr());
    return newStringValue(newStringArray(dims, std::move(blocks)));
}

zxArray* createNumericArrayND(std::vector<std::uint64_t> const& dims, zxClassID classId) {
    checkCreatable(classId, true);
    return newArray(classId, dims, Kind::Plain, false);
}

// Inspection --------------------------------------------------------------------

std::uint32_t classId(zxArray const* a) { return zxGetClassID(a); }

std::string className(zxArray const* a) {
    switch (zxGetClassID(a)) {
        case zxCELL_CLASS: return "cell";
        case zxSTRUCT_CLASS: return "struct";
        case zxLOGICAL_CLASS: return "logical";
        case zxCHAR_CLASS: return "char";
        case zxVOID_CLASS: return "void";
        case zxDOUBLE_CLASS: return "double";
        case zxSINGLE_CLASS: return "single";
        case zxINT8_CLASS: return "int8";
        case zxUINT8_CLASS: return "uint8";
        case zxINT16_CLASS: return "int16";
        case zxUINT16_CLASS: return "uint16";
        case zxINT32_CLASS: return "int32";
        case zxUINT32_CLASS: return "uint32";
        case zxINT64_CLASS: return "int64";
        case zxUINT64_CLASS: return "uint64";
        case zxFUNCTION_CLASS: return "function_handle";
        case zxSTRING_CLASS: return "string";
        case zxOBJECT_CLASS: {
            std::string const* id = impl(a)->opaquePart.objectClass;
            return id ? *id : std::string();
        }
        default: return "unknown";
    }
}

std::vector<std::uint64_t> dimensions(zxArray const* a) {
    Extents const dims = realDims(a);
    return {dims.begin(), dims.end()};
}

std::uint64_t numberOfElements(zxArray const* a) { return elementCount(a); }

bool isEmpty(zxArray const* a) { return elementCount(a) == 0; }

double numericElement(zxArray const* a, std::size_t i) { return readElement<double>(a, i, identity); }

std::int64_t int64Element(zxArray const* a, std::size_t i) {
    return readElement<std::int64_t>(a, i, roundToInteger<std::int64_t>);
}

std::uint64_t uint64Element(zxArray const* a, std::size_t i) {
    return readElement<std::uint64_t>(a, i, roundToInteger<std::uint64_t>);
}

void setNumericElement(zxArray* a, std::size_t i, double value) {
    checkIndex(a, i);
    storeNumber(a, i, value);
}

std::u16string charText(zxArray const* a) {
    if (!a || a->classId != zxCHAR_CLASS) hostError("WrongClass", "The value is not a char array.");
    std::u16string text;
    hostText(a, text);
    return text;
}

zxArray* cellElement(zxArray const* a, std::size_t i) {
    if (!a || a->classId != zxCELL_CLASS) hostError("WrongClass", "The value is not a cell array.");
    checkIndex(a, i);
    return static_cast<zxArray* const*>(a->data)[i];
}

std::optional<std::u16string> stringElement(zxArray const* a, std::size_t i) {
    if (!a || kindOf(a) != Kind::String) hostError("WrongClass", "The value is not a string array.");
    checkIndex(a, i);
    auto const& e = impl(a)->opaquePart.strings->elementPtr(i);
    if (!e) return std::nullopt;
    return e->text;
}

void addReference(zxArray* a) {
    if (!a) return;
    a->flags &= ~zxFLAG_TEMPORARY;
    ++a->refCount;
}

// Counters ------------------------------------------------------------------------

std::size_t liveArrays() { return liveArrayCount.load(std::memory_order_relaxed); }

std::size_t liveBuffers() {
    std::lock_guard lock(registry().mutex);
    return registry().buffers.size();
}

std::size_t legacyErrorCount() {
    std::lock_guard lock(registry().mutex);
    return registry().legacyErrors;
}

std::string lastLegacyErrorId() {
    std::lock_guard lock(registry().mutex);
    return registry().lastLegacyId;
}

void resetLegacyErrors() {
    std::lock_guard lock(registry().mutex);
    registry().legacyErrors = 0;
    registry().lastLegacyId.clear();
}

// Object arrays -----------------------------------------------------------------

zxArray* createObjectArray(std::size_t m, std::size_t n, std::string const* classIdText) {
    std::uint64_t const dims[] = {m, n};
    HostArray* a = newArray(zxOBJECT_CLASS, dims, Kind::Object);
    a->opaquePart.objectClass = classIdText;
    return a;
}

bool isObjectArray(zxArray const* a) { return a && kindOf(a) == Kind::Object; }

velk::COSInterface** objectSlots(zxArray const* a) {
    return isObjectArray(a) ? static_cast<velk::COSInterface**>(a->data) : nullptr;
}

ObjectElements objectElements(zxArray const* a) {
    if (!isObjectArray(a)) return {};
    return {static_cast<velk::COSInterface**>(a->data), elementCount(a), true};
}

velk::COSInterface** objectSlot(zxArray const* a, std::uint64_t index) {
    ObjectElements const elements = objectElements(a);
    return index < elements.count ? elements.slots + index : nullptr;
}

std::string const* objectArrayClass(zxArray const* a) { return isObjectArray(a) ? impl(a)->opaquePart.objectClass : nullptr; }

void setObjectArrayClass(zxArray* a, std::string const* classIdText) {
    if (isObjectArray(a)) impl(a)->opaquePart.objectClass = classIdText;
}

// String arrays -------------------------------------------------------------------

Tavenholt::String::String const* stringArrayObject(zxArray const* a) {
    return a && kindOf(a) == Kind::String ? impl(a)->opaquePart.strings.get() : nullptr;
}

}  // namespace velk_host::zx

// The header's helpers ---------------------------------------------------------------

std::uint32_t zxArray_tag::_get_class_id_non_trivial(zxArray_tag const* array) {
    using velk_host::zx::HostArray;
    if (array->classId != zxOPAQUE_CLASS) return array->classId;
    switch (static_cast<HostArray const*>(array)->opaquePart.kind) {
        case velk_host::zx::Kind::Object: return zxOBJECT_CLASS;
        case velk_host::zx::Kind::String: return zxSTRING_CLASS;
        default: return zxUNKNOWN_CLASS;
    }
}

void zxArray_tag::_complete_opaque_dimensions(zxArray_tag const* array) {
    using velk_host::zx::HostArray;
    if (!array || !(array->flags & zxFLAG_DIMS_INCOMPLETE)) return;
    // The arrays are never created const; completing is allowed on a const view.
    auto* a = const_cast<HostArray*>(static_cast<HostArray const*>(array));
    velk_host::zx::storeDims(a, a->opaquePart.dims, true);
    a->flags &= ~zxFLAG_DIMS_INCOMPLETE;
}

namespace matrix {

namespace detail::noninlined::zx_array_api {

using velk_host::zx::hostText;

zxArray* zxCreateString(char const* text) {
    std::u16string units;
    if (text)
        for (char const* p = text; *p; ++p) units.push_back(static_cast<unsigned char>(*p));
    return velk_host::zx::createCharArray(units);
}

zxArray* zxCreateString_UTF8(char const* text) {
    return velk_host::zx::createCharArray(text ? fl::i18n::to_ustring(text) : std::u16string());
}

zxArray* zxCreateString_UTF16(char16_t const* text) {
    return velk_host::zx::createCharArray(text ? std::u16string(text) : std::u16string());
}

char* zxArrayToString_UTF8(zxArray const* array) {
    std::u16string text;
    if (!hostText(array, text)) return nullptr;
    std::string const utf8 = fl::i18n::ustring_to_utf8(text);
    char* buffer = velk_host::zx::newBuffer<char>(utf8.size());
    std::memcpy(buffer, utf8.data(), utf8.size());
    return buffer;
}

char16_t* zxArrayToString_UTF16(zxArray const* array) {
    std::u16string text;
    if (!hostText(array, text)) return nullptr;
    char16_t* buffer = velk_host::zx::newBuffer<char16_t>(text.size());
    std::memcpy(buffer, text.data(), text.size() * sizeof(char16_t));
    return buffer;
}

char* zxArray2String(zxArray const* array) {
    std::u16string text;
    if (!hostText(array, text)) return nullptr;
    char* buffer = velk_host::zx::newBuffer<char>(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) buffer[i] = text[i] <= 0xFF ? static_cast<char>(text[i]) : '?';
    return buffer;
}

std::string zxArrayToStdString(zxArray const* array) {
    if (!array || array->classId != zxCHAR_CLASS) return {};
    std::u16string text;
    hostText(array, text);
    return fl::i18n::ustring_to_utf8(text);
}

zxArray* zxCreateCellMatrix(std::size_t m, std::size_t n) {
    std::uint64_t const dims[] = {m, n};
    return velk_host::zx::newArray(zxCELL_CLASS, dims, velk_host::zx::Kind::Plain);
}

void zxSetCell(zxArray* cell, std::size_t index, zxArray* value) {
    // The cell takes the value over even when the call fails: it is destroyed then.
    from_vopsal owned(value);
    if (!cell || cell->classId != zxCELL_CLASS) velk_host::zx::hostError("WrongClass", "zxSetCell needs a cell array.");
    velk_host::zx::checkIndex(cell, index);
    auto** elements = static_cast<zxArray**>(cell->data);
    zxArray* const old = elements[index];
    elements[index] = owned.release();
    if (old != value) destroyArray(old);
}

zxArray* zxCreateSharedDataCopy(zxArray const* array) { return velk_host::zx::copyArray(array, false); }

// The host keeps no array list: the same copy as zxCreateSharedDataCopy.
zxArray* zxCreateSharedCopyNotOnArrayList(zxArray const* array) { return velk_host::zx::copyArray(array, false); }

zxArray* zxCreateDeepCopy(zxArray const* array) { return velk_host::zx::copyArray(array, true); }

void zxSetArrayScope(zxArray* array, int scope) {
    if (array) velk_host::zx::impl(array)->scope = scope;
}

bool zxIsA(zxArray const* array, char const* className) {
    if (!array || !className) return false;
    return velk_host::zx::className(array) == className;
}

void zxFree(void* buffer) { velk_host::zx::freeBuffer(buffer); }

void zxFreeEx(void* buffer) { velk_host::zx::freeBuffer(buffer); }

}  // namespace detail::noninlined::zx_array_api

void destroyArray(zxArray* array) {
    if (!array) return;
    if (array->refCount > 0) {
        --array->refCount;
        return;
    }
    velk_host::zx::freeArray(velk_host::zx::impl(array));
}

namespace detail {

void do_legacy_zx_error(foundation::core::except::IUserException const& error) {
    std::string id;
    try {
        id = error.GetIdentifier();
    } catch (...) {
        // The error is still counted when its identifier cannot be had.
    }
    auto& r = velk_host::zx::registry();
    std::lock_guard lock(r.mutex);
    ++r.legacyErrors;
    r.lastLegacyId = std::move(id);
}

}  // namespace detail

}  // namespace matrix
