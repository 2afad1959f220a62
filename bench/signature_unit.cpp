// A translation unit shaped like a signature matrix, for measuring what
// declaring many method objects costs (bench/compile_size.sh): compile time,
// compiler memory and text size.  For K = 0 to 20 double inputs it declares
// a static, a static-void, a member, a const member, a void member, a
// const-void member and an adapted cell (a free function taking the object
// first; K up to 19), 20 constructors (1 to 20 doubles) and 21 factories
// (one without inputs, then char* and 0 to 19 doubles): 187 cells, every one
// through the public define* helpers.  The cells are generated from index
// sequences.
#include <velk/factory/binding.hpp>
#include <velk/factory/class_info.hpp>
#include <velk/factory/convert_numbers.hpp>
#include <velk/factory/convert_objects.hpp>
#include <velk/factory/convert_text.hpp>
#include <velk/factory/definition.hpp>
#include <velk/factory/wrappable.hpp>

#include <velk/cos.hpp>

#include <cstddef>
#include <string>
#include <utility>

namespace bench_matrix {

template <std::size_t>
using Double = double;

class Matrix : public velk::factory::full::Wrappable {
public:
    template <class... D>
    explicit Matrix(D... inputs) : sum((0.0 + ... + inputs)) {}

    template <class... D>
    double method(D...) { return static_cast<double>(sizeof...(D)); }
    template <class... D>
    double constMethod(D...) const { return static_cast<double>(sizeof...(D)); }
    template <class... D>
    void voidMethod(D...) {}
    template <class... D>
    void constVoidMethod(D...) const {}

    double sum;
};

}  // namespace bench_matrix

VELK_FACTORY_BIND_CLASS(bench_matrix::Matrix, "velk_factory.BenchMatrix",
                        velk::factory::TypedDynamicCastCppManagedPolicy<velk::factory::full::Wrappable>);

namespace bench_matrix {

using namespace velk::factory;

template <class... D>
double staticMethod(D...) { return static_cast<double>(sizeof...(D)); }
template <class... D>
void staticVoidMethod(D...) {}
template <class... D>
double adaptedMethod(Matrix*, D...) { return static_cast<double>(sizeof...(D)); }
Matrix* nullaryFactory() { return new Matrix(); }
template <class... D>
Matrix* factory(char*, D...) { return new Matrix(); }

std::string cellName(char const* stem, std::size_t k) { return stem + std::to_string(k); }

template <std::size_t... I>
void defineCells(ClassDefinition const& def, std::index_sequence<I...>) {
    constexpr std::size_t k = sizeof...(I);
    defineMethod(def, cellName("staticMethod", k), &staticMethod<Double<I>...>);
    defineMethod(def, cellName("staticVoidMethod", k), &staticVoidMethod<Double<I>...>);
    defineMethod(def, cellName("method", k), &Matrix::method<Double<I>...>);
    defineMethod(def, cellName("constMethod", k), &Matrix::constMethod<Double<I>...>);
    defineMethod(def, cellName("voidMethod", k), &Matrix::voidMethod<Double<I>...>);
    defineMethod(def, cellName("constVoidMethod", k), &Matrix::constVoidMethod<Double<I>...>);
    if constexpr (k < 20) {
        defineMethod(def, cellName("adaptedMethod", k), &adaptedMethod<Double<I>...>, forceMembership, "");
        defineConstructor(def, &factory<Double<I>...>);
    }
    if constexpr (k > 0) defineConstructor(def, impl::new_operator<Matrix, Double<I>...>());
}

template <std::size_t... K>
void defineMatrix(ClassDefinition const& def, std::index_sequence<K...>) {
    (defineCells(def, std::make_index_sequence<K>{}), ...);
}

class MatrixInfo : public HandleClassInfo<full::Wrappable, 1> {
public:
    MatrixInfo() : HandleClassInfo("BenchMatrix", "") {}
    void initializeClass(velk::COSClass* cls, velk::COSClient const*) override {
        ClassDefinition const def(cls);
        defineConstructor(def, &nullaryFactory);
        defineMatrix(def, std::make_index_sequence<21>{});
    }
};

}  // namespace bench_matrix

void registerBenchMatrix(velk::COSPackage* package) {
    package->addClass(new bench_matrix::MatrixInfo, nullptr, velk::factory::packageLoadFlags);
}
