// Classes as the host sees them, checked from table rows: a class info's name,
// description and kind with the superclasses the class declared; the
// methods a class declares itself (not those it inherits); and raw calls of
// one method object on prepared slots, as the host would make them after its
// own checks (for instance for a method declared by a superclass).
#pragma once

#include "host_test_support.hpp"

#include <velk_host/runtime.hpp>

#include <velk/cos.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace host_test {

// A handle class keeps no instance storage; a value class's instance holds
// its native value.
enum class ClassKind { handle, value };

struct ClassRow {
    std::string classId;
    std::string name;
    std::string description;
    bool isAbstract;
    std::vector<std::string> superclasses;
    ClassKind kind = ClassKind::handle;
};

// The superclasses the class declared, in order (from the host's description).
inline std::vector<std::string> superclassesOf(std::string const& classId) {
    std::vector<std::string> result;
    std::istringstream lines(rt().describe(classId));
    std::string line;
    std::string const word = "superclass ";
    while (std::getline(lines, line)) {
        std::size_t const at = line.find_first_not_of(' ');
        if (at != std::string::npos && line.compare(at, word.size(), word) == 0)
            result.push_back(line.substr(at + word.size()));
    }
    return result;
}

// A class info as the package got it: name, description (the detailed one
// too), abstract or not, handle or value class, and the superclasses.
inline void expectClass(ClassRow const& row) {
    SCOPED_TRACE(row.classId);
    velk::COSClass* cls = rt().findClass(row.classId);
    ASSERT_NE(cls, nullptr);
    velk::COSClassInfo* info = cls->getClassInfo();
    EXPECT_STREQ(info->getName(), row.name.c_str());
    EXPECT_STREQ(info->getDescription(), row.description.c_str());
    EXPECT_STREQ(info->getDetailedDescription(), row.description.c_str());
    EXPECT_EQ(info->isAbstract(), row.isAbstract);
    EXPECT_EQ(info->isHandleClass(), row.kind == ClassKind::handle);
    EXPECT_TRUE(info->isClassValid());
    void* const storage = info->allocateInstanceData();
    EXPECT_EQ(storage != nullptr, row.kind == ClassKind::value);
    if (storage) info->releaseInstanceData(nullptr, storage);
    EXPECT_EQ(superclassesOf(row.classId), row.superclasses);
}

// The method objects of that name that the class declares itself, in order.
inline std::vector<velk::COSMethodInfo*> declaredMethods(std::string const& classId, std::string const& name) {
    std::vector<velk::COSMethodInfo*> own = rt().findMethods(classId, name);
    for (std::string const& super : superclassesOf(classId))
        for (velk::COSMethodInfo* inherited : rt().findMethods(super, name))
            own.erase(std::remove(own.begin(), own.end(), inherited), own.end());
    return own;
}

// The one method of that name that the class declares.
inline velk::COSMethodInfo* declaredMethod(std::string const& classId, std::string const& name) {
    std::vector<velk::COSMethodInfo*> const own = declaredMethods(classId, name);
    EXPECT_EQ(own.size(), 1u) << classId << " " << name;
    return own.empty() ? nullptr : own.front();
}

inline void expectDeclaredMethod(MethodRow const& row) { expectMethodIs(declaredMethod(row.classId, row.name), row); }

// What a raw call left: the output count and the first output slots, as
// the method left them; and the host arrays taken from those slots for the
// calls whose outputs are all host arrays (invokeWith).
struct RawCall {
    int nOut;                                   // the count after the call
    std::array<velk::COSValue, 3> out{};        // output slots 0 .. 2
    std::vector<velk_host::Value> arrays = {};  // the arrays in those slots, in order
};

// Runtime::invokeRaw of the method object on the input slots and the output
// count and slots of call; what the method left there stays, also when it
// throws.
inline void invokeInto(RawCall& call, velk::COSMethodInfo* method, std::vector<velk::COSValue> in) {
    velk_host::Runtime::invokeRaw(method, &call.nOut, call.out.data(), static_cast<int>(in.size()), in.data());
}

// Invokes the method object with the values as its input slots (arrays) and
// nOut as the count asked for, on zeroed output slots; every array left in
// an output slot is taken (for methods whose inputs and outputs are all host
// arrays).
inline RawCall invokeWith(velk::COSMethodInfo* method, std::vector<velk_host::Value> const& inputs, int nOut = 1) {
    RawCall call{nOut};
    if (nOut > static_cast<int>(call.out.size())) throw std::out_of_range("invokeWith: more outputs than slots");
    std::vector<velk::COSValue> in;
    for (velk_host::Value const& input : inputs) in.push_back(velk::COSValue::fromArray(input.get()));
    invokeInto(call, method, std::move(in));
    for (velk::COSValue const& slot : call.out)
        if (slot.array()) call.arrays.emplace_back(slot.array());
    return call;
}

// The text of the first output of the method a class declares, called raw.
inline std::string declaredText(std::string const& classId, std::string const& name,
                                std::vector<velk_host::Value> const& inputs) {
    RawCall const call = invokeWith(declaredMethod(classId, name), inputs);
    return call.arrays.empty() ? std::string() : call.arrays.front().text();
}

}  // namespace host_test
