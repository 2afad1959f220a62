// The class "velk_factory.Signatures1": its class info, its registration and
// its constructor cells.
#include "signature_matrix/cells.hpp"

#include "common/registrars.hpp"

#include <velk/factory/class_info.hpp>
#include <velk/factory/definition.hpp>

#include <velk/cos.hpp>

#include <string>

namespace signature_matrix {

using namespace velk::factory;

// Names run from first upward: stem "constructor" with first 1 and count 20 gives "constructor1"
// to "constructor20". The array must hold at least count entries, since nothing here checks it; a
// count of 0 defines nothing.
void defineCells(ClassDefinition const& def, char const* stem, std::size_t first, DeclareCell const* cells,
                 std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) cells[i](def, String(stem + std::to_string(first + i)));
}

namespace {

// Goes through the default constructor, so the new object's value stays 0.0.
Signatures1* nullaryFactoryConstructor() { return new Signatures1(); }

// A handle class whose objects belong to their host objects.
class Signatures1MetaData : public HandleClassInfo<full::Wrappable, 1> {
public:
    Signatures1MetaData() : HandleClassInfo<full::Wrappable, 1>("Signatures1", "a class for testing constructors") {}

    void initializeClass(velk::COSClass* cls, velk::COSClient const*) override {
        ClassDefinition const def(cls);
        defineConstructorCells(def);
        defineStaticCells(def);
        defineMemberCells(def);
        defineAdaptedCells(def);
    }
};

}  // namespace

// Every constructor bears the class's name.
void defineConstructorCells(ClassDefinition const& def) {
    // The lambda leaves the generated name unused, and cell serves only through its type. The row
    // starts at 1, so the form without inputs is not in it; nullaryFactoryConstructor supplies one
    // below.
    defineRow<1, 20>(def, "constructor", [](auto const& d, String const&, auto cell) {
        defineConstructor(d, typename decltype(cell)::Constructor());
    });
    defineConstructor(def, &nullaryFactoryConstructor);
    // This row runs from 0 to 19, one less at both ends than the constructor row above, and passes
    // function addresses where that row passes a Constructor value.
    defineRow<0, 19>(def, "factoryConstructor", [](auto const& d, String const&, auto cell) {
        defineConstructor(d, &decltype(cell)::factoryConstructor);
    });
}

}  // namespace signature_matrix

void registerSignatures1(velk::COSPackage* package) {
    package->addClass(new signature_matrix::Signatures1MetaData, nullptr, velk::factory::packageLoadFlags);
}
