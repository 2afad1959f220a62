// The method descriptor: what it answers the host and the signature it builds.
#include <velk/factory/method.hpp>

#include <velk_host/runtime.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using velk::factory::COSInternedBase;
using velk::factory::MethodAttributes;
using velk::factory::VelkMethod;

COSInternedBase id(char const* text) { return velk::internal::makeInterned(text); }

// A descriptor without a call of its own.
class Probe : public VelkMethod {
public:
    using VelkMethod::VelkMethod;
    void invoke(void*, int*, velk::COSValue*, int, velk::COSValue*) override {}
    using VelkMethod::createSignature;
    velk::COSMethodSignaturePtr& sig() { return signature; }
};

std::string describe(velk::COSMethodSignature const* s) {
    std::string text;
    for (std::size_t i = 0; i < s->outputCount(); ++i)
        text += (i ? "," : "") + s->output(i).type.str() + ":" + s->output(i).name.str();
    text += "|";
    for (std::size_t i = 0; i < s->inputCount(); ++i)
        text += (i ? "," : "") + s->input(i).type.str() + ":" + s->input(i).name.str();
    return text;
}

TEST(VelkMethod, AnswersFromItsFields) {
    Probe const m("name", MethodAttributes::Static() + MethodAttributes::Protected() + MethodAttributes::Indestructable(),
                  "text");
    EXPECT_STREQ(m.getName(), "name");
    EXPECT_STREQ(m.getDescription(), "text");
    EXPECT_EQ(m.getMethodSignature(), nullptr);
    EXPECT_TRUE(m.isStatic());
    EXPECT_TRUE(m.isDestructible());
    EXPECT_TRUE(m.isLocked());
    EXPECT_TRUE(m.isVisible());
    EXPECT_FALSE(m.isAbstract());
    EXPECT_FALSE(m.isSealed());
    EXPECT_FALSE(m.doesMethodOverrideAllSignatures());
    EXPECT_EQ(m.getMemberAccess(), velk::MemberAccessProtected);
    Probe const plain(std::string("n"), MethodAttributes::Hidden() + MethodAttributes::Unlocked(), std::string(""));
    EXPECT_FALSE(plain.isVisible());
    EXPECT_FALSE(plain.isLocked());
    EXPECT_FALSE(plain.isDestructible());
}

TEST(VelkMethod, SignatureCases) {
    velk_host::Runtime::instance();
    struct Case {
        char const* what;
        bool objectFirst;
        char const* names;
        std::vector<COSInternedBase> outputs;
        std::vector<COSInternedBase> inputs;
        char const* expected;
    };
    COSInternedBase const adder = id("velk_factory.Adder"), i32 = id("int32 scalar"), dbl = id("double scalar");
    std::vector<Case> const cases = {
        {"void only", false, "", {id("void")}, {}, "|"},
        {"three outputs", false, "", {dbl, dbl, dbl}, {}, "double scalar:result,double scalar:result,double scalar:result|"},
        {"object alone", true, nullptr, {id("void")}, {adder}, "|velk_factory.Adder:this"},
        {"object and names", true, "first", {i32}, {adder, i32, i32},
         "int32 scalar:result|velk_factory.Adder:this,int32 scalar:first,int32 scalar:p1"},
        {"no object", false, "", {id("void")}, {i32, i32}, "|int32 scalar:p0,int32 scalar:p1"},
        {"empty middle name", false, "a,,c", {id("void")}, {i32, i32, i32},
         "|int32 scalar:a,int32 scalar:,int32 scalar:c"},
        {"blanks removed", false, " a , b ", {id("void")}, {i32, i32}, "|int32 scalar:a,int32 scalar:b"},
        {"object of empty type", true, "x", {id("void")}, {id(""), i32}, "|int32 scalar:x"},
        {"objectFirst, no inputs", true, "", {adder}, {}, "velk_factory.Adder:result|"},
        {"void among outputs", false, "", {id("void"), dbl}, {}, "double scalar:result|"},
    };
    for (auto const& c : cases) {
        Probe m("m", MethodAttributes(), "");
        VelkMethod::createSignatureImpl(m.sig(), c.objectFirst, c.names, c.outputs.data(), c.outputs.size(),
                                        c.inputs.data(), c.inputs.size());
        EXPECT_EQ(describe(m.getMethodSignature()), c.expected) << c.what;
    }
}

TEST(VelkMethod, SignatureIsBuiltOnce) {
    Probe m("m", MethodAttributes(), "");
    m.createSignature(true, "", id("int32 scalar"), {id("velk_factory.Adder")});
    velk::COSMethodSignature const* first = m.getMethodSignature();
    m.createSignature(false, "a,b", {id("double scalar"), id("double scalar")}, {id("int32 scalar")});
    VelkMethod::createSignatureImpl(m.sig(), false, "", {id("char")}, {id("char")});
    EXPECT_EQ(m.getMethodSignature(), first);
    EXPECT_EQ(describe(first), "int32 scalar:result|velk_factory.Adder:this");
}

TEST(VelkMethod, CStringFormInternsTypesAndTakesNullInputsAsEmpty) {
    Probe m("m", MethodAttributes(), "");
    VelkMethod::createSignatureImpl(m.sig(), true, "n", {"char"}, {nullptr, "uint8 scalar"});
    EXPECT_EQ(describe(m.getMethodSignature()), "char:result|uint8 scalar:n");
    Probe e("e", MethodAttributes(), "");
    VelkMethod::createSignatureImpl(e.sig(), false, nullptr, {""}, {""});
    EXPECT_EQ(describe(e.getMethodSignature()), ":result|:p0");
}

TEST(VelkMethod, DescriptorsAreCountedByTheHost) {
    auto& runtime = velk_host::Runtime::instance();
    std::size_t const before = runtime.counters().liveMethodInfos;
    std::size_t const signatures = runtime.counters().liveSignatures;
    auto* m = new Probe("counted", MethodAttributes(), "");
    m->createSignature(false, "", id("void"), {});
    EXPECT_EQ(runtime.counters().liveMethodInfos, before + 1);
    delete m;  // returns the storage to the host and releases the signature
    EXPECT_EQ(runtime.counters().liveMethodInfos, before);
    EXPECT_EQ(runtime.counters().liveSignatures, signatures);
}

}  // namespace
