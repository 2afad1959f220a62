// The definition helpers that act on the host class directly.
#include <velk/factory/definition.hpp>

#include <velk/cos.hpp>
#include <velk/interned.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A host class that records the superclasses declared to it.
class RecordingClass : public velk::COSClass {
public:
    struct Superclass {
        std::string id;
        bool a, b, c;
        friend bool operator==(Superclass const&, Superclass const&) = default;
    };
    std::vector<Superclass> superclasses;

    char const* getName() const override { return "Recording"; }
    velk::COSInterfacePtr createInstance() override { return {}; }
    void initializeInstance(velk::COSInterfacePtr) override {}
    velk::COSInternedId getClassID() const override { return velk::internal::makeInterned("test.Recording"); }
    void addSuperclass(velk::COSInternedId const& name, bool a, bool b, bool c) override {
        superclasses.push_back({name.str(), a, b, c});
    }
    void addProperty(velk::COSPropInfo*) override {}
    void addMethod(velk::COSMethodInfo*) override {}
    velk::COSClassInfo* getClassInfo() const override { return nullptr; }
};

TEST(DefineSuperclass, DeclaresEachSuperclassInOrderWithTheModulesFlags) {
    RecordingClass cls;
    velk::factory::defineSuperclass(&cls, "velk_factory.B");
    velk::factory::defineSuperclass(&cls, "velk_factory.C");
    std::vector<RecordingClass::Superclass> const expected = {{"velk_factory.B", true, false, true},
                                                             {"velk_factory.C", true, false, true}};
    EXPECT_EQ(cls.superclasses, expected);
}

}  // namespace
