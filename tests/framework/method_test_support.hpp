// Small native classes bound to top-level host classes, and a fixture that
// runs each test in a VVM of its own, for the conversion and method-object
// tests.
#pragma once

#include <velk/factory/factory.hpp>

#include <velk_host/runtime.hpp>

#include "host_test_support.hpp"

#include <velk/cos.hpp>
#include <zx/host_arrays.hpp>
#include <zx/zx_array.hpp>

#include <gtest/gtest.h>

#include <boost/enable_shared_from_this.hpp>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace convtest {

namespace vf = velk::factory;

// A plain handle class (the native pointer is the object).
struct Thing {
    Thing() = default;
    explicit Thing(int v) : value(v) {}
    Thing(int a, int b) : value(a * 10 + b) {}
    Thing(Thing const& other) : value(other.value) { ++copies; }
    int get() const { return value; }
    double twice() const noexcept { return value * 2.0; }
    void set(int v) { value = v; }
    int value = 0;
    static inline int copies = 0;
};

// A self-reporting hierarchy stored as its root class.
struct Shape : vf::full::Wrappable {
    virtual char const* getClassName() { return "F1Shape"; }
    virtual int corners() const { return 0; }
};
struct Square : Shape {
    char const* getClassName() override { return "F1Square"; }
    int corners() const override { return 4; }
};

// A value class (host instances own a live T in their storage).
struct Point {
    Point() = default;
    Point(double a, double b) : x(a), y(b) {}
    double x = 0;
    double y = 0;
};

// Shared classes.
struct Shared : vf::full::Shareable {
    explicit Shared(int v = 0) : value(v) {}
    char const* getClassName() override { return "F1Shared"; }
    int value;
};
struct StdShared : vf::full::StdShareable {
    explicit StdShared(int v = 0) : value(v) {}
    char const* getClassName() override { return "F1StdShared"; }
    int value;
};

// Host-owned handle classes for the registration tests.
struct Counter {
    Counter() = default;
    explicit Counter(int start) : n(start) {}
    int bump(int k) { return n += k; }
    int n = 0;
};
struct Cell {
    explicit Cell(int value) : v(value) {}
    int v;
};

enum class Color : int { Red = 0, Green = 1, Blue = 7 };

inline std::string colorName(Color c) {
    switch (c) {
        case Color::Red: return "Red";
        case Color::Green: return "Green";
        default: return "";
    }
}
inline Color colorFromName(std::string const& name) {
    static std::map<std::string, Color> const table = {{"Red", Color::Red}, {"Green", Color::Green}};
    return table.at(name);
}

}  // namespace convtest

VELK_FACTORY_BIND_CLASS(convtest::Thing, "F1Thing", velk::factory::StaticCastPolicy);
VELK_FACTORY_BIND_SELF_REPORTING_CLASS(convtest::Shape, "F1Shape", velk::factory::TypedDynamicCastCppManagedPolicy<convtest::Shape>);
VELK_FACTORY_BIND_SELF_REPORTING_CLASS(convtest::Square, "F1Square", velk::factory::TypedDynamicCastCppManagedPolicy<convtest::Shape>);
VELK_FACTORY_BIND_VALUE_CLASS(convtest::Point, "F1Point");
VELK_FACTORY_BIND_CLASS(convtest::Counter, "F1Counter", velk::factory::StaticCastPolicy);
VELK_FACTORY_BIND_CLASS(convtest::Cell, "F1Cell", velk::factory::StaticCastPolicy);
VELK_FACTORY_BIND_CLASS(convtest::Shared, "F1Shared",
                        velk::factory::TypedDynamicCastCppManagedPolicy<velk::factory::full::Shareable>);
VELK_FACTORY_BIND_CLASS(convtest::StdShared, "F1StdShared",
                        velk::factory::TypedDynamicCastCppManagedPolicy<velk::factory::full::StdShareable>);
VELK_FACTORY_ENUM_NAMES(convtest::Color, convtest::colorName, convtest::colorFromName);

namespace convtest {

inline velk::COSInternedId id(char const* text) { return velk::internal::makeInterned(text); }

// A class info that only names a superclass.
template <class Base>
class TestClassInfo : public Base {
public:
    TestClassInfo(std::string const& name, char const* superclass = nullptr) : Base(name, ""), superclass_(superclass) {}
    void initializeClass(velk::COSClass* cls, velk::COSClient const*) override {
        if (superclass_) cls->addSuperclass(id(superclass_), false, false, false);
    }

private:
    char const* superclass_;
};

// The value a method or converter wrote into a slot, owned.
using Value = velk_host::Value;

class HostTest : public host_test::FreshVvmTest {
protected:
    void SetUp() override {
        FreshVvmTest::SetUp();
        velk::COSClass::addClass(new TestClassInfo<vf::HandleClassInfo<Thing, 0>>("F1Thing"));
        velk::COSClass::addClass(new TestClassInfo<vf::HandleClassInfo<Shape, 0>>("F1Shape"));
        velk::COSClass::addClass(new TestClassInfo<vf::HandleClassInfo<Shape, 0>>("F1Square", "F1Shape"));
        velk::COSClass::addClass(new TestClassInfo<vf::NonHandleClassInfo<Point, Point>>("F1Point"));
        velk::COSClass::addClass(new TestClassInfo<vf::ShareableHandleClassInfo<Shared>>("F1Shared"));
        velk::COSClass::addClass(new TestClassInfo<vf::StdShareableHandleClassInfo<StdShared>>("F1StdShared"));
        start_ = runtime().counters();
    }

    static velk_host::Runtime& runtime() { return velk_host::Runtime::instance(); }

    // A 1-by-1 host object array bound to the native object under the id.
    static Value bound(void* native, char const* classId) {
        return Value(vf::basic::BindingRegistry::announce(native, id(classId)));
    }
    static velk::COSValue slot(Value const& v) { return velk::COSValue::fromArray(v.get()); }
    template <class T>
    static velk::COSValue number(T v) {
        return velk::COSValue::from(v);
    }
    // Adopts the array a conversion wrote into the slot.
    static Value taken(velk::COSValue s) { return Value(s.array()); }

    std::size_t arraysSinceStart() const { return runtime().counters().liveArrays - start_.liveArrays; }
    std::size_t buffersSinceStart() const { return runtime().counters().liveBuffers - start_.liveBuffers; }

};

// Whether f throws the message-ID exception of Id.
template <class Id, class Fn>
bool raises(Fn&& f) {
    try {
        f();
    } catch (vf::MsgIdException<Id> const&) {
        return true;
    } catch (...) {
        return false;
    }
    return false;
}

template <class Fn>
bool raisesNullSelf(Fn&& f) {
    return raises<velk_factory::velk_factory::null_self>(std::forward<Fn>(f));
}

}  // namespace convtest
