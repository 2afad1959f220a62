// String helpers and the exported members of the host string array type.
#include <velk/factory/host_strings.hpp>

#include <velk/factory/convert_arrays.hpp>
#include <velk/factory/errors.hpp>

#include <fl/i18n.hpp>
#include <velk/interned.hpp>

#include <memory>
#include <utility>

// The host string array's members that this module carries and exports.
template class coretypes::array::ArrayBase<coretypes::array::ArrayTypeList<Tavenholt::String::detail::StringArrayVariant>>;
template class coretypes::array::Array<Tavenholt::String::detail::StringArrayVariant,
                                       Tavenholt::String::detail::StringArrayPolicy,
                                       coretypes::array::ArrayTypeList<Tavenholt::String::detail::StringArrayVariant>>;

namespace velk::factory {

namespace {

using namespace matrix;

struct FreeExDeleter {
    void operator()(void* buffer) const noexcept { zxFreeEx(buffer); }
};
template <class Char>
using HostBuffer = std::unique_ptr<Char, FreeExDeleter>;

// How one collection kind is filled: Char is the unit of the texts read from a
// cell, add() appends (or inserts) one text.
struct Utf8Vector {
    std::vector<std::string> items;
    static HostBuffer<char> text(zxArray const* element) { return HostBuffer<char>(zxArrayToString_UTF8(element)); }
    void addFromStringArray(std::u16string const& text) { items.push_back(fl::i18n::ustring_to_utf8(text)); }
    void addFromCell(char const* text) { items.emplace_back(text); }
    void reserve(std::size_t n) { items.reserve(n); }
};

struct Utf16Vector {
    std::vector<std::u16string> items;
    static HostBuffer<char16_t> text(zxArray const* element) {
        return HostBuffer<char16_t>(zxArrayToString_UTF16(element));
    }
    void addFromStringArray(std::u16string const& text) { items.push_back(text); }
    void addFromCell(char16_t const* text) { items.emplace_back(text); }
    void reserve(std::size_t n) { items.reserve(n); }
};

struct Utf16Set {
    std::set<std::u16string> items;
    static HostBuffer<char16_t> text(zxArray const* element) {
        return HostBuffer<char16_t>(zxArrayToString_UTF16(element));
    }
    // The first occurrence stays; a second one fails.
    void add(std::u16string text) {
        if (items.find(text) != items.end()) errorNoDuplicates(text);
        items.insert(std::move(text));
    }
    void addFromStringArray(std::u16string const& text) { add(text); }
    void addFromCell(char16_t const* text) { add(std::u16string(text)); }
    void reserve(std::size_t) {}
};

template <class Collection>
auto extractCollection(zxArray const* value) {
    Collection c;
    if (value == nullptr) return std::move(c.items);

    if (isStringVector(value)) {
        for (std::u16string const& text : extractFromStringVector(value)) c.addFromStringArray(text);
        return std::move(c.items);
    }

    if (zxGetClassID(value) != zxCELL_CLASS) errorMustBeCellArray();

    std::uint64_t const n = countArrayElements(value);
    if (n == 0) return std::move(c.items);
    c.reserve(static_cast<std::size_t>(n));

    auto const* elements = static_cast<zxArray const* const*>(value->data);
    for (std::uint64_t i = 0; i < n; ++i) {
        zxArray const* element = elements[i];
        if (element == nullptr || zxGetClassID(element) != zxCHAR_CLASS) errorMustBeString(i);
        auto buffer = Collection::text(element);
        if (!buffer) continue;  // the host had no text for it
        c.addFromCell(buffer.get());
    }
    return std::move(c.items);
}

zxArray* newText(std::string const& text) { return zxCreateString_UTF8(text.c_str()); }
zxArray* newText(std::u16string const& text) { return zxCreateString_UTF16(text.c_str()); }

template <class Collection>
zxArray* newCell(Collection const& strings) {
    from_vopsal cell(zxCreateCellMatrix(strings.size(), 1));
    std::size_t i = 0;
    for (auto const& text : strings) {
        from_vopsal element(newText(text));
        zxSetCell(cell.get(), i++, element.get());
        element.release();  // the cell owns it now
    }
    return cell.release();
}

}  // namespace

std::u16string extractString(zxArray const* value) {
    velk::COSTypeConversion* conversion = velk::COSTypeRepository::getConversion(
        velk::internal::makeInterned("any"), velk::internal::makeInterned("unicodeString"));
    // Without the host's conversion there is no way to read text: report it as
    // the host does for a value that is not text.
    if (conversion == nullptr) detail::raiseThroughLegacyPath(component_VOPSAL::catalog_class::key_RequireString());
    velk::COSValue const result = conversion->convert(velk::COSValue::fromArray(const_cast<zxArray*>(value)));
    std::unique_ptr<std::u16string> text(result.as<std::u16string*>());
    return text ? std::u16string(*text) : std::u16string();
}

bool isStringVector(zxArray const* value) { return Tavenholt::String::isString(value); }

std::vector<std::u16string> extractFromStringVector(zxArray const* value) {
    std::vector<std::u16string> texts;
    Tavenholt::String::String const* array = Tavenholt::String::getString(value);
    if (array == nullptr) return texts;
    std::uint64_t const n = array->getNumberOfElements();
    texts.reserve(static_cast<std::size_t>(n));
    for (std::uint64_t i = 0; i < n; ++i) {
        Tavenholt::String::StringElementPtr const& element = array->elementPtr(static_cast<std::size_t>(i));
        if (element) texts.push_back(element->text);
    }
    return texts;
}

std::string extractStdString(zxArray const* value) { return zxArrayToStdString(value); }
std::string extractStdString(velk::COSValue const& slot) { return extractStdString(slot.array()); }

std::vector<std::string> extractStdStringVector(zxArray const* value) { return extractCollection<Utf8Vector>(value); }
std::vector<std::string> extractStdStringVector(velk::COSValue const& slot) {
    return extractStdStringVector(slot.array());
}

std::vector<std::u16string> extractU16StringVector(zxArray const* value) {
    return extractCollection<Utf16Vector>(value);
}
std::vector<std::u16string> extractU16StringVector(velk::COSValue const& slot) {
    return extractU16StringVector(slot.array());
}

std::set<std::u16string> extractU16StringSet(zxArray const* value) { return extractCollection<Utf16Set>(value); }
std::set<std::u16string> extractU16StringSet(velk::COSValue const& slot) { return extractU16StringSet(slot.array()); }

zxArray* createStringCell(std::vector<std::string> const& strings) { return newCell(strings); }
zxArray* createStringCell(std::vector<std::u16string> const& strings) { return newCell(strings); }
zxArray* createStringCell(std::set<std::u16string> const& strings) { return newCell(strings); }

void createStringCell(std::vector<std::string>&& strings, velk::COSValue& out) {
    auto const consumed = std::move(strings);
    out.setArray(newCell(consumed));
}
void createStringCell(std::vector<std::u16string>&& strings, velk::COSValue& out) {
    auto const consumed = std::move(strings);
    out.setArray(newCell(consumed));
}
void createStringCell(std::set<std::u16string>&& strings, velk::COSValue& out) {
    auto const consumed = std::move(strings);
    out.setArray(newCell(consumed));
}

}  // namespace velk::factory
