// Classes as the host sees them, checked from table rows: a class info's name,
// description and flags with the superclasses the class declared; the
// methods a class declares itself (not those it inherits); and calls of one
// chosen method object on prepared slots, as the host would make them for a
// method declared by a superclass.
#pragma once

#include "host_test_support.hpp"

#include <velk_host/runtime.hpp>

#include <velk/cos.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace host_test {

struct ClassRow {
    std::string classId;
    std::string name;
    std::string description;
    bool isAbstract;
    std::vector<std::string> superclasses;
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

// A handle class whose class info keeps no instance storage.
inline void expectHandleClass(ClassRow const& row) {
    SCOPED_TRACE(row.classId);
    velk::COSClass* cls = rt().findClass(row.classId);
    ASSERT_NE(cls, nullptr);
    velk::COSClassInfo* info = cls->getClassInfo();
    EXPECT_STREQ(info->getName(), row.name.c_str());
    EXPECT_STREQ(info->getDescription(), row.description.c_str());
    EXPECT_STREQ(info->getDetailedDescription(), row.description.c_str());
    EXPECT_EQ(info->isAbstract(), row.isAbstract);
    EXPECT_TRUE(info->isHandleClass());
    EXPECT_TRUE(info->isClassValid());
    EXPECT_EQ(info->allocateInstanceData(), nullptr);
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

struct RawCall {
    int nOut;                          // the count after the call
    std::vector<velk_host::Value> out;  // the host arrays left in the output slots, in order
};

// Invokes the method object with the values as its input slots (arrays) and
// nOut as the count asked for; every array left in an output slot is taken
// (for methods whose inputs and outputs are all host arrays).
inline RawCall invokeWith(velk::COSMethodInfo* method, std::vector<velk_host::Value> const& inputs, int nOut = 1) {
    std::vector<velk::COSValue> in(inputs.size());
    for (std::size_t i = 0; i < inputs.size(); ++i) in[i].setArray(inputs[i].get());
    std::vector<velk::COSValue> out(static_cast<std::size_t>(std::max(nOut, 1)));
    RawCall call{nOut, {}};
    velk_host::Runtime::invokeRaw(method, &call.nOut, out.data(), static_cast<int>(in.size()), in.data());
    for (velk::COSValue const& slot : out)
        if (slot.array()) call.out.emplace_back(slot.array());
    return call;
}

// The text of the first output of the method a class declares, called raw.
inline std::string declaredText(std::string const& classId, std::string const& name,
                                std::vector<velk_host::Value> const& inputs) {
    RawCall const call = invokeWith(declaredMethod(classId, name), inputs);
    return call.out.empty() ? std::string() : call.out.front().text();
}

}  // namespace host_test
