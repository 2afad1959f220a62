// The order in which a class info declares its class: the class is defined
// afresh on a class object of the test's own, which records each superclass,
// method and property as it arrives, in one list.  (describe lists methods
// and properties apart, so it cannot show how they interleave.)
//   "superclass <id>"   addSuperclass
//   "ctor"              addMethod of a method bearing the class's name
//   "<name>"            addMethod of any other method
//   "property <name>"   addProperty
#pragma once

#include "host_test_support.hpp"

#include <velk_host/runtime.hpp>

#include <velk/cos.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace host_test {

class DeclarationRecorder final : public velk::COSClass {
public:
    // The short name constructors bear, and the class id.
    DeclarationRecorder(std::string name, std::string classId) : name_(std::move(name)), id_(std::move(classId)) {}

    char const* getName() const override { return name_.c_str(); }
    velk::COSInterfacePtr createInstance() override {
        ADD_FAILURE() << "no instance is made while the class is defined";
        return {};
    }
    void initializeInstance(velk::COSInterfacePtr) override {}
    velk::COSInternedId getClassID() const override { return velk::internal::makeInterned(id_); }
    void addSuperclass(velk::COSInternedId const& name, bool, bool, bool) override {
        order.push_back("superclass " + name.str());
    }
    void addProperty(velk::COSPropInfo* property) override {
        properties_.emplace_back(property);
        order.push_back(std::string("property ") + property->getName());
    }
    void addMethod(velk::COSMethodInfo* method) override {
        methods_.emplace_back(method);
        order.push_back(name_ == method->getName() ? "ctor" : method->getName());
    }
    velk::COSClassInfo* getClassInfo() const override { return nullptr; }

    std::vector<std::string> order;

private:
    std::string name_, id_;
    // Deleted with the recorder, as the host deletes what it was handed.
    std::vector<std::unique_ptr<velk::COSMethodInfo>> methods_;
    std::vector<std::unique_ptr<velk::COSPropInfo>> properties_;
};

// What the class info of a registered class declares, in order.
inline std::vector<std::string> declarationOrder(std::string const& classId) {
    velk::COSClass* cls = rt().findClass(classId);
    if (!cls) {
        ADD_FAILURE() << "no class " << classId;
        return {};
    }
    DeclarationRecorder recorder(cls->getName(), classId);
    cls->getClassInfo()->initializeClass(&recorder, nullptr);
    return std::move(recorder.order);
}

}  // namespace host_test
