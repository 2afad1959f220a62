// The string data types, their conversions and their registration.
#include <velk/factory/data_types.hpp>

#include <velk/factory/errors.hpp>
#include <velk/factory/per_vvm.hpp>
#include <velk/factory/host_strings.hpp>

#include <foundation/core/except/exception.hpp>
#include <regexp/re.hpp>
#include <velk/interned.hpp>
#include <zx/zx_array.hpp>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace velk::factory {

namespace {

using velk::COSValue;

// Absent means that there is no array at all; an array holding an empty text is present, and the
// methods below treat the two differently.
bool isAbsent(COSValue v) noexcept { return v.array() == nullptr; }

// -1 when a comes first, 1 when b comes first, 0 when equal; code units are
// compared as unsigned 16-bit values and a proper prefix comes first.
int compareUnits(std::u16string const& a, std::u16string const& b) noexcept {
    // For "ab" and "abc" the loop finds no difference in the two common units, so the lengths
    // decide and the answer is -1.
    std::size_t const n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The order is by code unit, not by code point: U+1F600 starts with the unit 0xD83D and so
        // comes before U+FF01.
        auto const x = static_cast<std::uint16_t>(a[i]);
        auto const y = static_cast<std::uint16_t>(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

COSValue sharedCopyForHost(COSValue v) {
    return COSValue::fromArray(matrix::zxCreateSharedCopyNotOnArrayList(v.array()));
}

}  // namespace

// ---------------------------------------------------------------------------
// What both types answer alike

namespace detail {

int StringDataTypeCommon::getKind() const { return 7; }
char const* StringDataTypeCommon::getCategory() const { return "Fundamental"; }
int StringDataTypeCommon::getSubKind() const { return 0; }

// Absent stays absent. A present value gets a deep copy, unlike the shared copies that the
// conversions hand out.
COSValue StringDataTypeCommon::copyValue(COSValue value) const {
    if (isAbsent(value)) return {};
    zxArray* copy = matrix::zxCreateDeepCopy(value.array());
    matrix::zxSetArrayScope(copy, 0);
    return COSValue::fromArray(copy);
}

void StringDataTypeCommon::destroyValue(COSValue value) const { matrix::destroyArray(value.array()); }

}  // namespace detail

// ---------------------------------------------------------------------------
// VelkFactoryString

VelkFactoryString::VelkFactoryString() noexcept = default;
VelkFactoryString::~VelkFactoryString() = default;

char const* VelkFactoryString::getNativeTypeName() const { return "fl::ustring"; }
char const* VelkFactoryString::getName() const { return "VelkFactoryString scalar"; }

// Two absent values are equal, but an absent one differs from an empty text. Otherwise the
// extracted texts decide, not the form of the arrays that hold them.
bool VelkFactoryString::isEqual(COSValue a, COSValue b) const {
    if (isAbsent(a) || isAbsent(b)) return isAbsent(a) && isAbsent(b);
    return extractString(a.array()) == extractString(b.array());
}

// Besides -1, 0 and 1 there is the answer 2, for a pair without an order: exactly one of the
// values is absent.
int VelkFactoryString::compare(COSValue a, COSValue b) const {
    if (isAbsent(a)) return isAbsent(b) ? 0 : 2;
    if (isAbsent(b)) return 2;
    return compareUnits(extractString(a.array()), extractString(b.array()));
}

// Counts two bytes for each UTF-16 unit and one unit beyond the text: "abc" gives 2 * (3 + 1) = 8,
// an empty text 2, and an absent value 0.
std::size_t VelkFactoryString::getValueByteSize(COSValue value) const {
    if (isAbsent(value)) return 0;
    return 2 * (extractString(value.array()).size() + 1);
}

bool VelkFactoryString::matches(COSValue value, COSValue pattern) const {
    std::u16string const text = extractString(value.array());
    std::u16string const pat = extractString(pattern.array());
    RE_Tree const tree(pat, false);
    // Only whether there is a result counts. The match hands over an object of its own, which the
    // unique_ptr deletes after the test.
    std::unique_ptr<RE_Results> const result(tree.match(text, 0));
    return result != nullptr;
}

VelkFactoryString::Conversion::Conversion() noexcept = default;
VelkFactoryString::Conversion::~Conversion() = default;

// Absence does not survive the way back: it becomes an empty char array, which a later convert
// would take as a present, empty text.
COSValue VelkFactoryString::Conversion::convertBack(COSValue value) {
    if (isAbsent(value)) return COSValue::fromArray(matrix::zxCreateString(""));
    return COSValue::fromArray(matrix::zxCreateSharedDataCopy(value.array()));
}

// Accepts a host string or a char array. The value keeps its host form: the text extracted for the
// check is dropped, and the methods above extract it again whenever they need it.
COSValue VelkFactoryString::Conversion::convert(COSValue value) {
    if (isAbsent(value)) return {};
    zxArray* v = value.array();
    if (matrix::zxIsA(v, "string")) {
        // A host string that cannot become one text fails here.
        (void)extractString(v);
    } else if (zxGetClassID(v) != zxCHAR_CLASS) {
        detail::raiseThroughLegacyPath(component_VOPSAL::catalog_class::key_RequireString());
    }
    return sharedCopyForHost(value);
}

// ---------------------------------------------------------------------------
// VelkFactoryStringVector

VelkFactoryStringVector::VelkFactoryStringVector() noexcept = default;
VelkFactoryStringVector::~VelkFactoryStringVector() = default;

char const* VelkFactoryStringVector::getNativeTypeName() const { return "std::vector<fl::ustring>"; }
char const* VelkFactoryStringVector::getName() const { return "VelkFactoryString vector"; }

// The texts are compared one by one in their order, so the same texts in another order are not
// equal.
bool VelkFactoryStringVector::isEqual(COSValue a, COSValue b) const {
    if (isAbsent(a) || isAbsent(b)) return isAbsent(a) && isAbsent(b);
    return extractU16StringVector(a.array()) == extractU16StringVector(b.array());
}

// Vectors have no order, only equality: the answer is 0 or 2, never -1 or 1.
int VelkFactoryStringVector::compare(COSValue a, COSValue b) const { return isEqual(a, b) ? 0 : 2; }

std::size_t VelkFactoryStringVector::getValueByteSize(COSValue value) const {
    if (isAbsent(value)) return 0;
    std::size_t units = 0;
    // Each text brings its own extra unit: "ab" and "" give 3 + 1 = 4 units, so 8 bytes. A vector
    // without elements gives 0.
    for (std::u16string const& text : extractU16StringVector(value.array())) units += text.size() + 1;
    return 2 * units;
}

VelkFactoryStringVector::Conversion::Conversion() noexcept = default;
VelkFactoryStringVector::Conversion::~Conversion() = default;

COSValue VelkFactoryStringVector::Conversion::convertBack(COSValue value) {
    if (isAbsent(value)) return COSValue::fromArray(matrix::zxCreateCellMatrix(0, 0));
    return COSValue::fromArray(matrix::zxCreateSharedDataCopy(value.array()));
}

COSValue VelkFactoryStringVector::Conversion::convert(COSValue value) {
    if (isAbsent(value)) return {};
    zxArray* v = value.array();
    // Only the container is checked here. The elements of a cell array are not looked at, so one
    // that is no text shows up only when a method extracts the vector.
    if (zxGetClassID(v) != zxCELL_CLASS && !matrix::zxIsA(v, "string")) errorMustBeCellArray();
    return sharedCopyForHost(value);
}

// ---------------------------------------------------------------------------
// Registration

namespace detail {

// The record that registers the two types and their conversions once: the
// names the types answered.
struct StringDataTypeRegistration {
    StringDataTypeRegistration();
    // Both names point to string literals, so the record owns nothing and its memory can be freed
    // without running a destructor.
    char const* scalarName;
    char const* vectorName;
};

namespace {

// Hands a data type and its conversion from "any" to the host; returns the
// name the type answered.
template <class Type>
char const* registerType() {
    // The unique_ptr keeps the type until the host has taken it: if addGlobalType throws, the type
    // is deleted here. Releasing it before the call would leak it then.
    std::unique_ptr<Type> type(new Type());
    char const* const name = type->getName();
    velk::COSTypeRepository::addGlobalType(type.get());
    type.release();  // the host owns it now

    std::unique_ptr<typename Type::Conversion> conversion(new typename Type::Conversion());
    // The target id is made from the name the type itself answered, so conversion and type cannot
    // disagree. If this call throws, the conversion is deleted, but the type registered above
    // stays with the host.
    velk::COSTypeRepository::addConversion(velk::internal::makeInterned("any"), velk::internal::makeInterned(name),
                                           conversion.get());
    conversion.release();
    return name;
}

void freeRecord(void* record) noexcept { std::free(record); }

}  // namespace

// Members are initialized in the order of their declaration, so the scalar type is registered
// before the vector type.
StringDataTypeRegistration::StringDataTypeRegistration()
    : scalarName(registerType<VelkFactoryString>()), vectorName(registerType<VelkFactoryStringVector>()) {}

// Runs for every ClassDefinition made from a class, so repeated calls must not register the types
// again; both branches see to that.
void initStringDataTypes() {
    if (!omGetVelkUsingUSM()) {
        // No per-VVM storage: one record for the process.
        static StringDataTypeRegistration const processWide;
        (void)processWide;
        return;
    }

    using Record = PerVvmRecord<StringDataTypeRegistration>;
    // The usual way out after the first definition in a VVM; it saves the allocation below.
    if (Record::find() != nullptr) return;
    // The record is made (and the types registered) only when none is there;
    // should one appear meanwhile, the new record is freed and the types it
    // registered stay with the host.
    Record::findOrCreateWith(
        [] {
            // Comes from malloc because freeRecord gives the record back with std::free; the two
            // must stay a pair.
            void* memory = std::malloc(sizeof(StringDataTypeRegistration));
            if (memory == nullptr) throw foundation::core::except::bad_alloc();
            try {
                return new (memory) StringDataTypeRegistration();
            } catch (...) {
                // Placement new does not free the memory when the constructor throws, so that is
                // done here before the exception goes on.
                std::free(memory);
                throw;
            }
        },
        &freeRecord);
}

}  // namespace detail

}  // namespace velk::factory
