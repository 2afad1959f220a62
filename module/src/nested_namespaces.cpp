// Nested namespaces registered through the framework instead of hand-written
// namespace infos: "velk_factory.NP1" holds the class "N2" and
// "velk_factory.NP1.NP2" the classes "N1" and "N3".  The name
// "velk_factory.NP1.NP2" is registered twice and filled by two initializers.
//
// The three classes are empty: no native class, no constructor, no members.
#include "module_registrars.hpp"

#include <velk/factory/class_info.hpp>
#include <velk/factory/definition.hpp>
#include <velk/factory/namespace.hpp>
#include <velk/factory/wrappable.hpp>

#include <velk/cos.hpp>

#include <functional>

namespace {

using velk::factory::HandleClassInfo;
using velk::factory::full::Wrappable;

constexpr char const* kDescription = "Dealing with namespace registration";

// A class info whose initializeClass declares nothing at all.
template <char const* Name>
class EmptyWrapper : public HandleClassInfo<Wrappable, 0> {
public:
    EmptyWrapper() : HandleClassInfo<Wrappable, 0>(Name, kDescription) {}
    ~EmptyWrapper() override = default;
    void initializeClass(velk::COSClass*, velk::COSClient const*) override {}
};

constexpr char kN1[] = "N1";
constexpr char kN2[] = "N2";
constexpr char kN3[] = "N3";

using N1Wrapper = EmptyWrapper<kN1>;
using N2Wrapper = EmptyWrapper<kN2>;
using N3Wrapper = EmptyWrapper<kN3>;

template <class Info>
void addEmptyClass(velk::COSPackage* package) {
    package->addClass(new Info, nullptr, velk::factory::packageLoadFlags);
}

}  // namespace

void initNestedNamespaces() {
    using Initializer = std::function<void(velk::COSPackage*)>;
    // The first call creates "NP1" (as the parent, filled by nothing) and
    // "NP2"; the two later calls find their namespace known and run their
    // initializer at once.
    velk::factory::registerVelkNamespace("velk_factory.NP1.NP2", Initializer(&addEmptyClass<N1Wrapper>));
    velk::factory::registerVelkNamespace("velk_factory.NP1", Initializer(&addEmptyClass<N2Wrapper>));
    velk::factory::registerVelkNamespace("velk_factory.NP1.NP2", Initializer(&addEmptyClass<N3Wrapper>));
}
