// The framework's own method-object instances and the non-template
// registration helpers.
#include <velk/factory/method_impl.hpp>

#include <velk/factory/convert_numbers.hpp>
#include <velk/factory/convert_text.hpp>
#include <velk/factory/data_types.hpp>

namespace velk::factory {

namespace impl {
template class MethodImpl<int (*)(), 0, int()>;
template class MethodImpl<void (*)(), 0, void()>;
template class MethodImpl<std::string (*)(), 0, std::string()>;
}  // namespace impl

ClassDefinition::ClassDefinition(velk::COSClass* cls) : cls_(cls) { detail::initStringDataTypes(); }

void defineStaticIntMethod(ClassDefinition const& def, String const& name, int (*callable)(),
                           MethodAttributes attributes) {
    defineMethod(def, name, callable, attributes);
}

void defineStaticVoidMethod(ClassDefinition const& def, String const& name, void (*callable)(),
                            MethodAttributes attributes) {
    defineMethod(def, name, callable, attributes);
}

void addPackageFunction(velk::COSPackage* package, char const* name, void (*callable)(), char const* description,
                        MethodAttributes attributes) {
    auto* method = new impl::MethodImpl<void (*)(), 0, void()>(name, attributes, description, callable, "");
    package->addFunction(method, nullptr, 2);
}

}  // namespace velk::factory
