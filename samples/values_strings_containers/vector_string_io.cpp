// The class "VectorStringIO" of the package "velk_factory".
#include "values_strings_containers/vector_string_io.hpp"

#include "common/registrars.hpp"

#include <velk/factory/binding.hpp>
#include <velk/factory/class_info.hpp>
#include <velk/factory/convert_objects.hpp>
#include <velk/factory/convert_text.hpp>
#include <velk/factory/definition.hpp>
#include <velk/factory/method_impl.hpp>
#include <velk/factory/property.hpp>

#include <fl/i18n.hpp>
#include <velk/cos.hpp>

// container_ is filled by the initializer list before the body runs, so the loop can build the set
// from it. After that the two collections are independent: setting one leaves the other as it was.
VectorStringIO::VectorStringIO() : container_{"element_1", "element_2"} {
    for (std::string const& text : container_)
        set_.insert(fl::i18n::to_ustring(text));
}

// Answers the member itself, not a copy; its elements are replaced by the next setStringContainer
// call.
std::vector<std::string> const& VectorStringIO::getStringContainer() { return container_; }

// The argument must not be container_ itself, because clear() would empty it before the copy is
// made. The argument is only read, although its type is not const.
void VectorStringIO::setStringContainer(std::vector<std::string>& strings) {
    container_.clear();
    container_.assign(strings.begin(), strings.end());
}

std::set<std::u16string> const& VectorStringIO::getStringSet() { return set_; }

// insert only adds, so without the clear() the earlier texts would remain beside the new ones. An
// empty argument leaves an empty set.
void VectorStringIO::setStringSet(std::set<std::u16string>& strings) {
    set_.clear();
    set_.insert(strings.begin(), strings.end());
}

VELK_FACTORY_BIND_CLASS(VectorStringIO, "velk_factory.VectorStringIO", velk::factory::StaticCastPolicy);

namespace {

using namespace velk::factory;

// Native code owns the objects: releasing a host instance only unbinds it.
class CosVectorStringIO : public HandleClassInfo<VectorStringIO, 0> {
public:
    CosVectorStringIO()
        : HandleClassInfo<VectorStringIO, 0>("VectorStringIO", "Used to test marshaling vector of string") {}

    void initializeClass(velk::COSClass* cls, velk::COSClient const*) override {
        ClassDefinition const definition(cls);
        defineConstructor(definition, impl::new_operator<VectorStringIO>());
        defineMethod(definition, "getStringContainer", &VectorStringIO::getStringContainer);
        defineMethod(definition, "setStringContainer", &VectorStringIO::setStringContainer);
        // Being a std::set, the property does not keep the order or repetition of what was
        // assigned: "b", "a", "b" reads back as "a", "b". Sorting compares UTF-16 code units, so
        // upper-case ASCII letters come before lower-case ones.
        defineProperty(definition, "stringSet", &VectorStringIO::getStringSet, &VectorStringIO::setStringSet);
    }
};

}  // namespace

void registerVectorStringIO(velk::COSPackage* package) {
    package->addClass(new CosVectorStringIO, nullptr, velk::factory::packageLoadFlags);
}
