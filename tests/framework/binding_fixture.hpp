// Shared by the registry, ownership and class-info tests: each test runs in a
// VVM of its own (created in SetUp, destroyed in TearDown), with small
// top-level test classes registered on demand.
#pragma once

#include <velk/factory/class_info.hpp>
#include <velk/factory/per_vvm.hpp>
#include <velk/factory/registry.hpp>

#include "registry_map.hpp"

#include <velk_host/runtime.hpp>

#include "host_test_support.hpp"

#include <velk/cos.hpp>
#include <zx/host_arrays.hpp>
#include <zx/zx_array.hpp>

#include <gtest/gtest.h>

#include <string>

namespace binding_test {

namespace vf = velk::factory;

inline velk::COSInternedId id(char const* text) { return velk::internal::makeInterned(text); }

// A class info that defines no members.
template <class Base>
class EmptyClassInfo : public Base {
public:
    using Base::Base;
    void initializeClass(velk::COSClass*, velk::COSClient const*) override {}
};

// Owns a host array.
using Array = velk_host::Value;

class VvmTest : public host_test::FreshVvmTest {
protected:
    static velk_host::Runtime& runtime() { return velk_host::Runtime::instance(); }

    // The host class of the id in the current VVM, registered as a top-level
    // class with a new Info on first use.
    template <class Info>
    static velk::COSClass* hostClass(char const* name) {
        if (velk::COSClass* existing = velk::COSClass::getClass(id(name))) return existing;
        velk::COSClass::addClass(new Info(name, ""));
        return velk::COSClass::getClass(id(name));
    }

    // A new instance of the class (allocated by its class info), not bound.
    static velk::COSInterfacePtr newInstance(velk::COSClass* cls) {
        velk::COSInterfacePtr instance = cls->createInstance();
        cls->initializeInstance(instance);
        return instance;
    }

    static bool hasRegistryRecord() {
        return vf::detail::PerVvmRecord<vf::basic::FooRegistry, vf::basic::RegistryRecord>::find() != nullptr;
    }
};

// A native class without members, and a VVM with its host class kPlainNative.
struct PlainNative {};
using PlainNativeInfo = EmptyClassInfo<vf::HandleClassInfo<PlainNative, 0>>;
inline constexpr char const* kPlainNative = "F2HelperPlain";

class PlainClassTest : public VvmTest {
protected:
    void SetUp() override {
        VvmTest::SetUp();
        hostClass<PlainNativeInfo>(kPlainNative);
    }
    static velk::COSInterfacePtr object() { return newInstance(velk::COSClass::getClass(id(kPlainNative))); }
};

}  // namespace binding_test
