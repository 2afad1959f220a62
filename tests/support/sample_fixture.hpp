// The fixture of the sample tests (tests/samples/<area>/): a fresh VVM per
// test with the module initialized in it, the host's counters read relative
// to the start of the test, and the helpers the areas share (among them raw
// calls of one method object on prepared slots: the output count exactly as
// given, no host checks).
#pragma once

#include "class_checks.hpp"
#include "host_test_support.hpp"

#include <velk_host/runtime.hpp>
#include <zx/host_arrays.hpp>

#include <velk/cos.hpp>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace sample_tests {

using host_test::Arg;
using host_test::ClassKind;
using host_test::ClassRow;
using host_test::declaredMethod;
using host_test::declaredMethods;
using host_test::declaredText;
using host_test::ConsoleCapture;
using host_test::expectClass;
using host_test::expectMethod;
using host_test::expectNullSelf;
using host_test::expectProperty;
using host_test::invokeWith;
using host_test::MethodRow;
using host_test::outOfRange;
using host_test::outputs;
using host_test::PropertyRow;
using host_test::RawCall;
using host_test::rt;
using host_test::thrownId;
using host_test::thrownKey;
using host_test::unchecked;

class SampleTest : public host_test::FreshVvmTest {
protected:
    SampleTest() : FreshVvmTest(host_test::ModuleUse::initialized) {}

    // A new object of the class from its constructor without arguments.
    static velk_host::Value make(char const* classId) { return rt().construct(classId, {}).outputs.at(0); }

    // Output 0 of a method call, and its text.
    static velk_host::Value firstOutput(velk_host::Value const& object, std::string const& method,
                                        std::vector<velk_host::Value> const& args = {}) {
        return rt().callMethod(object, method, args).outputs.at(0);
    }
    static std::string text(velk_host::Value const& object, std::string const& method,
                            std::vector<velk_host::Value> const& args = {}) {
        return firstOutput(object, method, args).text();
    }
};

// The host object in element 0 of a value.
inline velk::COSInterface* hostObject(velk_host::Value const& v) { return v.object().get(); }

// Whether the value is an empty object array of the class.
inline bool isEmptyOf(velk_host::Value const& v, char const* classId) {
    return v.className() == classId && v.numberOfElements() == 0;
}

// A host instance made and initialized the way the host makes one for a
// constructor, but with no constructor run: for a handle class it holds no
// native object.
inline velk_host::Value unconstructed(std::string const& classId) {
    velk::COSClass* cls = rt().findClass(classId);
    velk::COSInterfacePtr instance = cls->createInstance();
    cls->initializeInstance(instance);
    return velk_host::Value::objects(1, 1, classId, {instance});
}

// The binding registry as "dumpReg" prints it.
inline std::string dumpedRegistry() {
    ConsoleCapture console;
    rt().callFunction("velk_factory", "dumpReg", {});
    return console.text();
}

// Whether the registry dump lists the host object.
inline bool dumpLists(velk::COSInterface* object) {
    char address[64];
    std::snprintf(address, sizeof address, "%15p", static_cast<void*>(object));
    return dumpedRegistry().find(address) != std::string::npos;
}

// The texts of an N-by-1 cell of char arrays (nullopt for another value).
inline std::optional<std::vector<std::u16string>> cellTexts(velk_host::Value const& v) {
    if (!v || v.className() != "cell") return std::nullopt;
    std::vector<std::u16string> texts;
    for (std::uint64_t i = 0; i < v.numberOfElements(); ++i) {
        zxArray* e = velk_host::zx::cellElement(v.get(), i);
        if (!e || velk_host::zx::className(e) != "char") return std::nullopt;
        texts.push_back(velk_host::zx::charText(e));
    }
    return texts;
}

// A new m-by-n cell of the given elements (the cell takes them over; null
// elements stay empty).
inline velk_host::Value cellOf(std::size_t m, std::size_t n, std::vector<zxArray*> const& elements) {
    zxArray* cell = matrix::zxCreateCellMatrix(m, n);
    for (std::size_t i = 0; i < elements.size(); ++i)
        if (elements[i]) matrix::zxSetCell(cell, i, elements[i]);
    return velk_host::Value(cell);
}
inline velk_host::Value textCell(std::vector<std::u16string> const& texts) {
    std::vector<zxArray*> elements;
    for (auto const& t : texts) elements.push_back(velk_host::zx::createCharArray(t));
    return cellOf(texts.size(), 1, elements);
}

// Invokes the one method of that name (the i-th, for overloads) on the
// output count and slots of call; what the method left there stays, also
// when it throws.
inline void invokeInto(RawCall& call, std::string const& classId, std::string const& name,
                       std::vector<velk::COSValue> in, std::size_t overload = 0) {
    std::vector<velk::COSMethodInfo*> const methods = rt().findMethods(classId, name);
    if (methods.size() <= overload) throw std::runtime_error(classId + " has no method " + name);
    host_test::invokeInto(call, methods[overload], std::move(in));
}

// The same with the output count nOut and zeroed output slots.
inline RawCall invokeByName(std::string const& classId, std::string const& name, int nOut,
                            std::vector<velk::COSValue> in, std::size_t overload = 0) {
    RawCall call{nOut};
    invokeInto(call, classId, name, std::move(in), overload);
    return call;
}

// The bits a marked call fills its output slots with: a method that leaves
// a slot alone leaves these, while a stray write (of 0 too) shows.
inline constexpr std::uint64_t kUntouched = 0xA5A5'5A5A'A5A5'5A5Aull;

// invokeByName with every output slot filled with kUntouched.
inline RawCall invokeMarked(std::string const& classId, std::string const& name, int nOut,
                            std::vector<velk::COSValue> in, std::size_t overload = 0) {
    RawCall call{nOut};
    for (velk::COSValue& slot : call.out) slot.setRaw(kUntouched);
    invokeInto(call, classId, name, std::move(in), overload);
    return call;
}

// A value as an input or output slot.
inline velk::COSValue slotOf(velk_host::Value const& v) { return velk::COSValue::fromArray(v.get()); }

}  // namespace sample_tests
