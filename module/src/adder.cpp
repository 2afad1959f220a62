// Adder: class-based allocation.  The class info allocates each instance's
// storage itself; the constructors (0 to 20 int arguments) build the Adder
// in that storage, and the release frees it again.
#include "common/constructor_rows.hpp"
#include "common/integers.hpp"
#include "module_registrars.hpp"

#include <velk/factory/binding.hpp>
#include <velk/factory/class_info.hpp>
#include <velk/factory/convert_numbers.hpp>
#include <velk/factory/convert_objects.hpp>
#include <velk/factory/definition.hpp>
#include <velk/factory/method_impl.hpp>
#include <velk/factory/registry.hpp>

#include <velk/cos.hpp>

#include <cstdint>
#include <new>
#include <type_traits>

class Adder {
public:
    Adder() noexcept = default;
    // The sum of 1 to 20 arguments, in 32-bit two's-complement arithmetic
    // that wraps on overflow.
    template <class... Ints>
        requires(sizeof...(Ints) >= 1 && sizeof...(Ints) <= 20 && (std::is_same_v<Ints, int> && ...))
    explicit Adder(Ints... values) noexcept {
        ((sum_ = wrappingAdd(sum_, values)), ...);
    }

    int getSum() const noexcept { return sum_; }

private:
    std::int32_t sum_ = 0;
};

VELK_FACTORY_BIND_CLASS(Adder, "velk_factory.Adder", velk::factory::StaticCastPolicy);

namespace {

using namespace velk::factory;

class CosAdder : public HandleClassInfo<Adder, 0> {
public:
    CosAdder() : HandleClassInfo<Adder, 0>("Adder", "Used to test class based allocation") {}

    void initializeClass(velk::COSClass* cls, velk::COSClient const*) override {
        ClassDefinition definition(cls);
        defineConstructorRow<Adder, int, 0, 20>(definition);
        defineMethod(definition, "getSum", &Adder::getSum, MethodAttributes());
    }

    // Uninitialized storage for one Adder; a constructor builds it there.
    void* allocateInstanceData() override { return ::operator new(sizeof(Adder)); }

    // The storage goes with the binding; a pinned binding frees it when it goes.
    void releaseInstanceData(void*, void* data) override {
        if (basic::BindingRegistry::mayFree(unbind(data, &freeStorage))) freeStorage(data);
    }

private:
    static void freeStorage(void* data) noexcept { ::operator delete(data); }  // Adder is trivially destructible
};

static_assert(std::is_trivially_destructible_v<Adder>);

}  // namespace

void registerAdder(velk::COSPackage* package) {
    package->addClass(new CosAdder, nullptr, velk::factory::packageLoadFlags);
}
