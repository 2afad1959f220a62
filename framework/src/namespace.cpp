// Registration of host namespaces by dotted name.
#include <velk/factory/namespace.hpp>

#include <velk/cos.hpp>
#include <velk/interned.hpp>

#include <memory>
#include <utility>

namespace velk::factory {

namespace {

// The namespace object the host keeps for a namespace registered by name:
// its own (leaf) name and the initializer that fills its package.
class VELKNamespaceFromInitializer : public velk::COSNamespaceInfo {
public:
    VELKNamespaceFromInitializer(std::string name, std::function<void(velk::COSPackage*)> initializer)
        : name(std::move(name)), initializer(std::move(initializer)) {}
    ~VELKNamespaceFromInitializer() override = default;

    char const* getName() const override { return name.c_str(); }
    void initializeNamespace(velk::COSPackage* package) override {
        if (initializer) initializer(package);
    }

private:
    std::string name;
    std::function<void(velk::COSPackage*)> initializer;
};

velk::COSPackage* knownPackage(std::string const& name) {
    return velk::COSPackage::getNamespace(velk::internal::makeInterned(name));
}

}  // namespace

velk::COSPackage* registerVelkNamespace(std::string const& name, std::function<void(velk::COSPackage*)> initializer) {
    // Held here, so that it is released before the function returns on every path.
    std::function<void(velk::COSPackage*)> init = std::move(initializer);
    if (name.empty()) return nullptr;

    if (velk::COSPackage* existing = knownPackage(name)) {
        init(existing);  // an empty initializer raises std::bad_function_call
        return existing;
    }

    std::string::size_type const dot = name.rfind('.');
    std::string const parentName = dot == std::string::npos ? std::string() : name.substr(0, dot);
    std::string const leaf = dot == std::string::npos ? name : name.substr(dot + 1);

    // Owned here until the host takes it over.
    std::unique_ptr<VELKNamespaceFromInitializer> info(new VELKNamespaceFromInitializer(leaf, init));

    velk::COSPackage* parent = registerVelkNamespace(parentName, [](velk::COSPackage*) {});
    if (parent)
        parent->addInnerNamespace(info.release());
    else
        velk::COSPackage::addNamespace(info.release());

    velk::COSPackage* result = knownPackage(name);
    init = nullptr;
    return result;
}

velk::COSPackage* registerVelkPackage(std::string const& name, std::function<void(velk::COSPackage*)> initializer) {
    return registerVelkNamespace(name, initializer);
}

}  // namespace velk::factory
