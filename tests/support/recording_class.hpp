// A class object of a test's own: a class info defines the class on it, and
// it keeps what it receives (the members, deleted with it as the host deletes
// them, and the superclasses named), and the order in which it received them
// in one list (describe lists methods and properties apart, so it cannot show
// how they interleave):
//   "superclass <id>"   addSuperclass
//   "ctor"              addMethod of a method bearing the class's name
//   "<name>"            addMethod of any other method
//   "property <name>"   addProperty
// Given an interning recording, it also keeps for each method the texts
// interned since the member before it.
#pragma once

#include <velk_host/interning_log.hpp>

#include <velk/cos.hpp>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace host_test {

class RecordingClass final : public velk::COSClass {
public:
    RecordingClass(char const* name, char const* classId, velk_host::interning::Recording* interning = nullptr)
        : name_(name), classId_(velk::internal::makeInterned(classId)), interning_(interning) {
        internedSinceLast();  // the class's own id, interned once as the host does when it makes a class
    }

    char const* getName() const override { return name_; }
    velk::COSInterfacePtr createInstance() override {
        ADD_FAILURE() << "no instance is made while the class is defined";
        return {};
    }
    void initializeInstance(velk::COSInterfacePtr) override {}
    velk::COSInternedId getClassID() const override { return classId_; }
    void addSuperclass(velk::COSInternedId const& id, bool, bool, bool) override {
        superclasses.push_back(id.str());
        order.push_back("superclass " + id.str());
    }
    void addProperty(velk::COSPropInfo* property) override {
        properties.emplace_back(property);
        order.push_back(std::string("property ") + property->getName());
        internedSinceLast();
    }
    void addMethod(velk::COSMethodInfo* method) override {
        methods.emplace_back(method);
        order.push_back(std::strcmp(name_, method->getName()) == 0 ? "ctor" : method->getName());
        internedBy.push_back(internedSinceLast());
    }
    velk::COSClassInfo* getClassInfo() const override { return nullptr; }

    std::vector<std::unique_ptr<velk::COSMethodInfo>> methods;
    std::vector<std::unique_ptr<velk::COSPropInfo>> properties;
    std::vector<std::string> superclasses;
    std::vector<std::string> order;
    // Per method, in order: what was interned since the member before it.
    std::vector<std::vector<std::string>> internedBy;

private:
    std::vector<std::string> internedSinceLast() {
        return interning_ ? std::exchange(interning_->texts, {}) : std::vector<std::string>();
    }

    char const* name_;
    velk::COSInternedId classId_;
    velk_host::interning::Recording* interning_;
};

}  // namespace host_test
