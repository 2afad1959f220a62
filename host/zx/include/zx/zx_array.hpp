// The host's array values (zxArray) and the array library's functions.
//
// Every value that crosses the host boundary and is not a plain number is a
// zxArray.  Modules read a few header fields inline (see zxArray_tag) and use
// the functions below for everything else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace foundation::core::except {
class IUserException;
}

// Array classes as the header's class id field holds them.  Ids above 16 are
// opaque: the real class is asked of zxArray_tag::_get_class_id_non_trivial.
enum zxClassID : std::uint32_t {
    zxUNKNOWN_CLASS = 0,
    zxCELL_CLASS = 1,
    zxSTRUCT_CLASS = 2,
    zxLOGICAL_CLASS = 3,
    zxCHAR_CLASS = 4,
    zxVOID_CLASS = 5,
    zxDOUBLE_CLASS = 6,
    zxSINGLE_CLASS = 7,
    zxINT8_CLASS = 8,
    zxUINT8_CLASS = 9,
    zxINT16_CLASS = 10,
    zxUINT16_CLASS = 11,
    zxINT32_CLASS = 12,
    zxUINT32_CLASS = 13,
    zxINT64_CLASS = 14,
    zxUINT64_CLASS = 15,
    zxFUNCTION_CLASS = 16,
    zxOPAQUE_CLASS = 17,  // header value of every opaque array
    zxOBJECT_CLASS = 18,  // class-object-system objects (resolved)
    zxSTRING_CLASS = 19,  // host string arrays (resolved)
};

// Flag word bits.
inline constexpr std::uint32_t zxFLAG_DIMS_INCOMPLETE = 0x100;  // call _complete_opaque_dimensions first
inline constexpr std::uint32_t zxFLAG_TEMPORARY = 0x200;        // not yet shared; cleared when a reference is taken
inline constexpr std::uint32_t zxFLAG_TWO_DIMS = 0x80000;       // both extents are in dims2

struct zxArray_tag {
    // References held beyond the first owner's.  destroyArray releases one:
    // it decrements a non-zero count and frees the array at zero.
    std::uint32_t refCount;
    std::uint32_t flags;
    std::uint32_t classId;
    std::uint32_t reserved;
    // Dimensions: with zxFLAG_TWO_DIMS the two extents are dims2; otherwise
    // dimsPtr points to nDims extents.  Mutable: completing opaque dimensions
    // is allowed on a const array.
    mutable std::uint64_t dims2[2];
    mutable std::uint64_t* dimsPtr;
    mutable std::uint64_t nDims;
    // Element storage, column-major: numbers in their own type, logical as
    // one byte each, char as UTF-16 code units, cell as zxArray_tag* (null =
    // empty element), objects as the host's object handles.
    void* data;
    // Host-private part of opaque arrays.
    void* opaque;

    static std::uint32_t _get_class_id_non_trivial(zxArray_tag const* array);
    static void _complete_opaque_dimensions(zxArray_tag const* array);
};

using zxArray = zxArray_tag;

// The resolved class id of an array (header value, opaque ids resolved).
inline std::uint32_t zxGetClassID(zxArray const* array) {
    return array->classId > 16 ? zxArray_tag::_get_class_id_non_trivial(array) : array->classId;
}

namespace matrix {

namespace detail::noninlined::zx_array_api {

// New char arrays.  zxCreateString takes each byte as one character (Latin-1);
// the _UTF8 and _UTF16 forms decode their text.
zxArray* zxCreateString(char const* text);
zxArray* zxCreateString_UTF8(char const* text);
zxArray* zxCreateString_UTF16(char16_t const* text);

// New buffers with the text of a char array (or of a 1-by-1 string array),
// null for any other value.  Release with zxFreeEx.
char* zxArrayToString_UTF8(zxArray const* array);
char16_t* zxArrayToString_UTF16(zxArray const* array);
// A new narrow buffer (one byte per character, '?' above 255).  Release with zxFree.
char* zxArray2String(zxArray const* array);
// The UTF-8 text of a char array ("" for other values).
std::string zxArrayToStdString(zxArray const* array);

// A new m-by-n cell with empty elements; zxSetCell stores element i (the
// cell takes the value over, releasing what was there).
zxArray* zxCreateCellMatrix(std::size_t m, std::size_t n);
void zxSetCell(zxArray* cell, std::size_t index, zxArray* value);

// Copies for the host.  Shared copies share the elements (numbers are
// copied); a deep copy copies everything.
zxArray* zxCreateSharedDataCopy(zxArray const* array);
zxArray* zxCreateSharedCopyNotOnArrayList(zxArray const* array);
zxArray* zxCreateDeepCopy(zxArray const* array);
void zxSetArrayScope(zxArray* array, int scope);

// Whether the array is of the named class ("double", "char", "cell",
// "logical", "string", "int32", ..., or the class id of an object array).
bool zxIsA(zxArray const* array, char const* className);

void zxFree(void* buffer);
void zxFreeEx(void* buffer);

}  // namespace detail::noninlined::zx_array_api

using namespace detail::noninlined::zx_array_api;

// Releases one reference (frees at the last); null is allowed.
void destroyArray(zxArray* array);

// An owning holder: destroys the array unless released.
class from_vopsal {
public:
    explicit from_vopsal(zxArray* array) noexcept : array_(array) {}
    from_vopsal(from_vopsal&& other) noexcept : array_(other.release()) {}
    from_vopsal& operator=(from_vopsal&& other) noexcept {
        if (this != &other) {
            destroyArray(array_);
            array_ = other.release();
        }
        return *this;
    }
    from_vopsal(from_vopsal const&) = delete;
    from_vopsal& operator=(from_vopsal const&) = delete;
    ~from_vopsal() { destroyArray(array_); }

    zxArray* get() const noexcept { return array_; }
    zxArray* release() noexcept {
        zxArray* a = array_;
        array_ = nullptr;
        return a;
    }

private:
    zxArray* array_;
};

namespace detail {
// Reports a user error to the host: it is recorded and the call returns.
void do_legacy_zx_error(foundation::core::except::IUserException const& error);
}  // namespace detail

}  // namespace matrix
