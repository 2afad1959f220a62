// The type repository of each VVM and the host's own conversions.
#include <velk/cos.hpp>
#include <velk/errors.hpp>
#include <velk_host/cos_impl.hpp>
#include <velk_host/vvm.hpp>
#include <zx/host_arrays.hpp>

#include <string>

namespace velk_host {

namespace {

// "any" -> "unicodeString": a char array (any size) or a 1-by-1
// string array without a missing element gives a heap std::u16string* in the
// result slot (the caller deletes it); anything else is refused.
class AnyToUnicodeString final : public velk::COSTypeConversion {
public:
    AnyToUnicodeString() noexcept { --hostCounters().liveConversions; }  // the host's own: not counted
    ~AnyToUnicodeString() override { ++hostCounters().liveConversions; }

    velk::COSValue convertBack(velk::COSValue value) override {
        auto const* text = value.as<std::u16string const*>();
        return velk::COSValue::fromArray(zx::createCharArray(text ? *text : std::u16string()));
    }

    velk::COSValue convert(velk::COSValue value) override {
        zxArray const* a = value.array();
        if (a) {
            std::uint32_t const cls = zx::classId(a);
            if (cls == zxCHAR_CLASS) {
                return velk::COSValue::from(new std::u16string(zx::charText(a)));  // every element, column order
            } else if (cls == zxSTRING_CLASS && zx::numberOfElements(a) == 1) {
                if (std::optional<std::u16string> text = zx::stringElement(a, 0))
                    return velk::COSValue::from(new std::u16string(std::move(*text)));
                throw velk::EHostError(velk::HostMsgID("RequireString", "A missing string cannot be converted to text."));
            }
        }
        throw velk::EHostError(velk::HostMsgID(
            "RequireString", "The value must be a character vector or a string scalar, not " + describeValue(a) + "."));
    }

private:
    static std::string describeValue(zxArray const* a) {
        if (!a) return "no value";
        std::string dims;
        for (std::uint64_t d : zx::dimensions(a)) dims += (dims.empty() ? "" : "x") + std::to_string(d);
        return "a " + dims + " " + zx::className(a);
    }
};

}  // namespace

void installHostTypes(VvmObjects& objects) {
    velk::COSInternedId const any = velk::internal::makeInterned("any");
    velk::COSInternedId const unicodeString = velk::internal::makeInterned("unicodeString");
    auto* conversion = new AnyToUnicodeString;
    objects.conversions.push_back(conversion);
    objects.conversionByPair.emplace(std::make_pair(any.get(), unicodeString.get()), conversion);
    velk_host::reshape(objects);
}

}  // namespace velk_host

namespace velk {

COSDataType* COSDataTypePtr::get() const { return COSTypeRepository::getType(name_); }

void COSTypeRepository::addGlobalType(COSDataType* type) {
    if (!type) throw EHostError(HostMsgID("NullDescriptor", "A data type was added without a data type object."));
    std::string name;
    try {
        char const* n = type->getName();
        name = n ? n : "";
    } catch (...) {
        delete type;
        throw;
    }
    velk_host::VvmObjects& objects = velk_host::vvm::objects();
    objects.types.push_back(type);  // the host owns it; a second type of a known name is kept but not used
    objects.typeByName.emplace(internal::makeInterned(name).get(), type);
    velk_host::reshape(objects);
}

void COSTypeRepository::addConversion(COSInternedId const& from, COSInternedId const& to, COSTypeConversion* conversion) {
    if (!conversion) throw EHostError(HostMsgID("NullDescriptor", "A conversion was added without a conversion object."));
    velk_host::VvmObjects& objects = velk_host::vvm::objects();
    objects.conversions.push_back(conversion);  // as for types: the first conversion of a pair stays
    objects.conversionByPair.emplace(std::make_pair(from.get(), to.get()), conversion);
    velk_host::reshape(objects);
}

COSTypeConversion* COSTypeRepository::getConversion(COSInternedId const& from, COSInternedId const& to) {
    velk_host::VvmObjects& objects = velk_host::vvm::objects();
    auto it = objects.conversionByPair.find(std::make_pair(from.get(), to.get()));
    return it == objects.conversionByPair.end() ? nullptr : it->second;
}

COSDataType* COSTypeRepository::getType(COSInternedId const& name) {
    velk_host::VvmObjects& objects = velk_host::vvm::objects();
    auto it = objects.typeByName.find(name.get());
    return it == objects.typeByName.end() ? nullptr : it->second;
}

}  // namespace velk
