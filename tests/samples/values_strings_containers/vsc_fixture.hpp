// The fixture of the value-class, string-collection and container samples: a
// fresh VVM per test with the module initialized in it; the host's counters
// are read relative to the start of the test.
#pragma once

#include <velk_host/runtime.hpp>
#include <ut/ut.hpp>
#include <zx/host_arrays.hpp>

#include <foundation/core/except/exception.hpp>
#include <resource_core/base_msg_id.hpp>
#include <velk/cos.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace vsc_tests {

inline velk_host::Runtime& rt() { return velk_host::Runtime::instance(); }

class VscTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt().loadModule(VELK_MODULE_PATH);
        previous_ = rt().currentVvm();
        vvm_ = rt().createVvm();
        rt().switchVvm(vvm_);
        rt().initializeModule();
        start_ = rt().counters();
    }
    void TearDown() override {
        rt().setRequiredContextActive(true);
        rt().switchVvm(previous_);
        rt().destroyVvm(vvm_);
    }

    velk_host::Runtime::Counters start_{};
    int previous_ = 0;
    int vvm_ = 0;
};

// The message ID of the host exception a call raised (empty key when none;
// the identifier as key for host exceptions without a message ID).
inline resource_core::BaseMsgID thrownId(std::function<void()> const& f) {
    try {
        f();
    } catch (foundation::core::except::IMsgIDException const& e) {
        return e.GetBaseMsgID();
    } catch (foundation::core::except::IException const& e) {
        return resource_core::BaseMsgID("", e.GetIdentifier());
    }
    return {};
}
inline std::string thrownKey(std::function<void()> const& f) { return thrownId(f).key(); }

// The null_self error of the framework, with the legacy error path told
// exactly once before it was thrown.
inline void expectNullSelf(std::function<void()> const& f) {
    std::size_t const legacyBefore = rt().counters().legacyErrors;
    resource_core::BaseMsgID const id = thrownId(f);
    EXPECT_EQ(id.component(), "velk_factory:velk_factory");
    EXPECT_EQ(id.key(), "null_self");
    EXPECT_TRUE(id.arguments().empty());
    EXPECT_EQ(rt().counters().legacyErrors, legacyBefore + 1);
}

// Calls that skip the host's own checks, so that the module sees what the
// host would otherwise refuse.
inline velk_host::CallOptions unchecked(int nOut = 1) {
    velk_host::CallOptions options;
    options.nOut = nOut;
    options.checked = false;
    return options;
}
inline velk_host::CallOptions outputs(int nOut) {
    velk_host::CallOptions options;
    options.nOut = nOut;
    return options;
}

// One input or output of a host signature: type and name.
struct Arg {
    std::string type;
    std::string name;
    friend bool operator==(Arg const&, Arg const&) = default;
};
inline void PrintTo(Arg const& a, std::ostream* os) { *os << '{' << a.type << ", " << a.name << '}'; }

struct MethodRow {
    std::string classId;
    std::string name;
    bool isStatic;
    std::vector<Arg> inputs;
    std::vector<Arg> outputs;
};

inline std::vector<Arg> argsOf(velk::COSMethodSignature const& s, bool inputs) {
    std::vector<Arg> result;
    std::size_t const n = inputs ? s.inputCount() : s.outputCount();
    for (std::size_t i = 0; i < n; ++i) {
        auto const& a = inputs ? s.input(i) : s.output(i);
        result.push_back({a.type.str(), a.name.str()});
    }
    return result;
}

// The one method of that name: signature, static flag, default attributes,
// empty description.
inline void expectMethod(MethodRow const& row) {
    SCOPED_TRACE(row.classId + " " + row.name);
    auto const methods = rt().findMethods(row.classId, row.name);
    ASSERT_EQ(methods.size(), 1u);
    velk::COSMethodInfo const* m = methods[0];
    EXPECT_EQ(m->isStatic(), row.isStatic);
    EXPECT_EQ(m->getMemberAccess(), velk::MemberAccessPublic);
    EXPECT_TRUE(m->isVisible());
    EXPECT_FALSE(m->isAbstract());
    EXPECT_FALSE(m->isSealed());
    EXPECT_FALSE(m->isDestructible());
    EXPECT_STREQ(m->getDescription(), "");
    ASSERT_NE(m->getMethodSignature(), nullptr);
    EXPECT_EQ(argsOf(*m->getMethodSignature(), true), row.inputs);
    EXPECT_EQ(argsOf(*m->getMethodSignature(), false), row.outputs);
}

struct PropertyRow {
    std::string classId;
    std::string name;
    std::string type;
};

// A public, read-write, visible, non-static property with no description
// whose value reports no host objects.
inline void expectProperty(PropertyRow const& row) {
    SCOPED_TRACE(row.classId + " " + row.name);
    velk::COSPropInfo* p = rt().findProperty(row.classId, row.name);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getDataType().name().str(), row.type);
    EXPECT_EQ(p->getMemberGetAccess(), velk::MemberAccessPublic);
    EXPECT_EQ(p->getMemberSetAccess(), velk::MemberAccessPublic);
    EXPECT_FALSE(p->canContainInterfaces());
    EXPECT_STREQ(p->getDescription(), "");
    EXPECT_FALSE(p->isStatic());
    EXPECT_TRUE(p->isVisible());
    EXPECT_FALSE(p->isTransient());
    EXPECT_FALSE(p->isSealed());
}

// A class info as the package got it.
inline void expectClassInfo(std::string const& classId, char const* name, char const* description, bool handle) {
    SCOPED_TRACE(classId);
    velk::COSClass* cls = rt().findClass(classId);
    ASSERT_NE(cls, nullptr);
    velk::COSClassInfo* info = cls->getClassInfo();
    EXPECT_STREQ(info->getName(), name);
    EXPECT_STREQ(info->getDescription(), description);
    EXPECT_EQ(info->isHandleClass(), handle);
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

// What the host console receives while it lives.
class ConsoleCapture {
public:
    ConsoleCapture()
        : previous_(velk_host::ut::setConsoleSink([this](std::string_view text) { text_.append(text); })) {}
    ~ConsoleCapture() { velk_host::ut::setConsoleSink(previous_); }
    ConsoleCapture(ConsoleCapture const&) = delete;
    ConsoleCapture& operator=(ConsoleCapture const&) = delete;
    std::string const& text() const noexcept { return text_; }

private:
    std::string text_;
    velk_host::ut::ConsoleSink previous_;
};

// Whether the registry dump lists the host object.
inline bool dumpLists(velk::COSInterface* object) {
    ConsoleCapture console;
    rt().callFunction("velk_factory", "dumpReg", {});
    char address[64];
    std::snprintf(address, sizeof address, "%15p", static_cast<void*>(object));
    return console.text().find(address) != std::string::npos;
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

}  // namespace vsc_tests
