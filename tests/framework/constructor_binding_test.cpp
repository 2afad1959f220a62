// What a constructor binds, and that no registry entry outlives the host
// object it names: an output 0 without a host object, a second construction
// on one host object, a host object that is no new instance of the class, a
// release while the registry cannot change, and a class bound under another
// id than its own.
#include "binding_fixture.hpp"
#include "counted.hpp"

#include "framework_message.hpp"
#include "shared_registry.hpp"

#include <velk/factory/errors.hpp>
#include <velk/factory/factory.hpp>
#include <velk/factory/method_impl.hpp>

#include <boost/make_shared.hpp>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace ctorbind {

// Native objects that count themselves.
using test_support::Counted;
struct Heap : Counted {
    explicit Heap(int v = 0) : value(v) {}
    int value;
};
struct Stored : Counted {
    explicit Stored(int v = 0) : value(v) {}
    int value;
};
struct Valued : Counted {
    Valued() = default;
    explicit Valued(int v) : value(v) {}
    int value = 0;
};
struct BoostMade : velk::factory::full::Shareable, Counted {
    explicit BoostMade(int v = 0) : value(v) {}
    char const* getClassName() override { return "F3BoostMade"; }
    int value;
};
struct StdMade : velk::factory::full::StdShareable, Counted {
    explicit StdMade(int v = 0) : value(v) {}
    char const* getClassName() override { return "F3StdMade"; }
    int value;
};
// A value class that keeps no registry entry for its constructed instances.
struct Unstored : Valued {
    using Valued::Valued;
};
// Classes whose class info gives each instance storage of its own, besides Stored.
struct WrappedStored : velk::factory::full::Wrappable, Counted {
    explicit WrappedStored(int v = 0) : value(v) {}
    int value;
};
struct BoostStored : velk::factory::full::Shareable, Counted {
    explicit BoostStored(int v = 0) : value(v) {}
    char const* getClassName() override { return "F3BoostStored"; }
    int value;
};
// Names its host class itself, or throws when asked to.
inline bool namingFails = false;
struct Reporting : Counted {
    explicit Reporting(int v = 0) : value(v) {}
    char const* getClassName() const {
        if (namingFails) throw std::runtime_error("no class name");
        return "F3Reporting";
    }
    int value;
};
// Bound under an id that is not the one its class is registered under.
struct Slipped : Counted {};
// A class that no constructor of the tests makes.
struct Other : Counted {};

}  // namespace ctorbind

VELK_FACTORY_BIND_CLASS(ctorbind::Heap, "F3Heap", velk::factory::StaticCastPolicy);
VELK_FACTORY_BIND_CLASS(ctorbind::Stored, "F3Stored", velk::factory::StaticCastPolicy);
VELK_FACTORY_BIND_VALUE_CLASS(ctorbind::Valued, "F3Valued");
VELK_FACTORY_BIND_CLASS(ctorbind::BoostMade, "F3BoostMade",
                        velk::factory::TypedDynamicCastCppManagedPolicy<velk::factory::full::Shareable>);
VELK_FACTORY_BIND_CLASS(ctorbind::StdMade, "F3StdMade",
                        velk::factory::TypedDynamicCastCppManagedPolicy<velk::factory::full::StdShareable>);
VELK_FACTORY_BIND_VALUE_CLASS_UNSTORED(ctorbind::Unstored, "F3Unstored");
VELK_FACTORY_BIND_CLASS(ctorbind::WrappedStored, "F3WrappedStored",
                        velk::factory::TypedDynamicCastCppManagedPolicy<velk::factory::full::Wrappable>);
VELK_FACTORY_BIND_CLASS(ctorbind::BoostStored, "F3BoostStored",
                        velk::factory::TypedDynamicCastCppManagedPolicy<velk::factory::full::Shareable>);
VELK_FACTORY_BIND_SELF_REPORTING_CLASS(ctorbind::Reporting, "F3Reporting", velk::factory::StaticCastPolicy);
VELK_FACTORY_BIND_CLASS(ctorbind::Slipped, "Slipped", velk::factory::StaticCastPolicy);
VELK_FACTORY_BIND_VALUE_CLASS(ctorbind::Other, "F3Other");

namespace ctorbind {
namespace {

namespace vf = velk::factory;
namespace impl = vf::impl;
using binding_test::Array;
using binding_test::EmptyClassInfo;
using host_test::frameworkMessage;
using binding_test::id;
using vf::basic::BindingRegistry;

// A handle class info that gives each instance storage for the object.
template <class T>
class StorageInfo : public vf::HandleClassInfo<T, 0> {
    using Removal = vf::basic::BindingRegistry::Removal;

public:
    using vf::HandleClassInfo<T, 0>::HandleClassInfo;
    void initializeClass(velk::COSClass*, velk::COSClient const*) override {}
    void* allocateInstanceData() override { return ::operator new(sizeof(T)); }
    void releaseInstanceData(void*, void* data) override {
        Removal const removal = this->unbind(data, &destroy);
        if (removal == Removal::none)
            ::operator delete(data);  // never bound: no constructor ran
        else if (vf::basic::BindingRegistry::mayFree(removal))
            destroy(data);
    }

private:
    static void destroy(void* data) noexcept {
        static_cast<T*>(data)->~T();
        ::operator delete(data);
    }
};
using StoredInfo = StorageInfo<Stored>;

// A class registered as "F3Slipped" whose constructor makes objects bound as "Slipped".
class SlippedInfo : public vf::HandleClassInfo<Slipped, 1> {
public:
    using HandleClassInfo::HandleClassInfo;
    void initializeClass(velk::COSClass* cls, velk::COSClient const*) override {
        vf::ClassDefinition const def(cls);
        vf::defineConstructor(def, impl::new_operator<Slipped>());
    }
};

// A subclass "<superclass>Sub" whose instances Info makes.
template <class Info>
class SubclassInfo : public Info {
public:
    explicit SubclassInfo(char const* superclass) : Info(std::string(superclass) + "Sub", ""), superclass_(superclass) {}
    void initializeClass(velk::COSClass* cls, velk::COSClient const*) override {
        vf::defineSuperclass(cls, superclass_);
    }

private:
    char const* superclass_;
};

// One constructor kind: its class and a method object of it.
struct Kind {
    char const* name;
    char const* classId;
    std::shared_ptr<velk::COSMethodInfo> constructor;
    bool metAgain;  // whether a released object may be announced again (classes without instance storage)
};

template <class F>
std::shared_ptr<velk::COSMethodInfo> constructorOf(F f) {
    return std::make_shared<impl::MethodFor<F, 1>>("ctor", vf::MethodAttributes(), "", std::move(f), "");
}

std::vector<Kind> kinds() {
    return {
        {"a handle class", "F3Heap", constructorOf(impl::new_operator<Heap, int>()), true},
        {"a factory", "F3Heap", constructorOf(+[](int v) { return new Heap(v); }), true},
        {"in the class info's storage", "F3Stored", constructorOf(impl::new_operator<Stored, int>()), false},
        {"a value class", "F3Valued", constructorOf(impl::new_operator<Valued, int>()), false},
        {"a value class's factory", "F3Valued", constructorOf(+[](int v) { return new Valued(v); }), false},
        {"a Boost shared class", "F3BoostMade",
         constructorOf(+[](int v) { return boost::make_shared<BoostMade>(v); }), true},
        {"a standard shared class", "F3StdMade",
         constructorOf(+[](int v) { return std::make_shared<StdMade>(v); }), true},
    };
}

class ConstructorBindingTest : public binding_test::VvmTest {
protected:
    void SetUp() override {
        VvmTest::SetUp();
        hostClass<EmptyClassInfo<vf::HandleClassInfo<Heap, 1>>>("F3Heap");
        hostClass<StoredInfo>("F3Stored");
        hostClass<EmptyClassInfo<vf::NonHandleClassInfo<Valued, Valued>>>("F3Valued");
        hostClass<EmptyClassInfo<vf::ShareableHandleClassInfo<BoostMade>>>("F3BoostMade");
        hostClass<EmptyClassInfo<vf::StdShareableHandleClassInfo<StdMade>>>("F3StdMade");
        hostClass<EmptyClassInfo<vf::NonHandleClassInfo<Other, Other>>>("F3Other");
        hostClass<EmptyClassInfo<vf::NonHandleClassInfo<Unstored, Unstored>>>("F3Unstored");
        hostClass<StorageInfo<WrappedStored>>("F3WrappedStored");
        hostClass<StorageInfo<BoostStored>>("F3BoostStored");
        hostClass<EmptyClassInfo<vf::HandleClassInfo<Reporting, 1>>>("F3Reporting");
        subclass<EmptyClassInfo<vf::HandleClassInfo<Heap, 1>>>("F3Heap");
        subclass<StoredInfo>("F3Stored");
        subclass<EmptyClassInfo<vf::NonHandleClassInfo<Valued, Valued>>>("F3Valued");
        subclass<EmptyClassInfo<vf::ShareableHandleClassInfo<BoostMade>>>("F3BoostMade");
        subclass<EmptyClassInfo<vf::StdShareableHandleClassInfo<StdMade>>>("F3StdMade");
    }
    template <class Info>
    static void subclass(char const* superclass) {
        velk::COSClass::addClass(new SubclassInfo<Info>(superclass));
    }

    // What the tests compare with their start.
    struct Snapshot {
        int alive;
        std::size_t instances, arrays, hostAllocations, entries, boostHeld, stdHeld;
        bool operator==(Snapshot const&) const = default;
    };
    static Snapshot snapshot() {
        host_test::Counters const c = runtime().counters();
        auto* boost = vf::detail::PerVvmRecord<vf::full::ShareableRegistry>::find();
        auto* std = vf::detail::PerVvmRecord<vf::full::StdShareableRegistry>::find();
        auto* record = vf::detail::PerVvmRecord<vf::basic::FooRegistry, vf::basic::RegistryRecord>::find();
        return {Counted::alive,
                c.liveInstances,
                c.liveArrays,
                c.hostAllocations,
                record ? record->map.size() : 0,
                boost ? boost->map.size() : 0,
                std ? std->map.size() : 0};
    }

    // A new host instance of the class, as the host makes it for a constructor call.
    static Array target(char const* classId) { return Array(omCreateVELKScalar(newInstance(hostClass(classId)))); }
    static velk::COSClass* hostClass(char const* classId) { return velk::COSClass::getClass(id(classId)); }
    using VvmTest::hostClass;

    static void construct(Kind const& kind, velk::COSValue target, int& n) { construct(*kind.constructor, target, n); }
    static void construct(velk::COSMethodInfo& constructor, velk::COSValue target, int& n) {
        velk::COSValue out[] = {target};
        velk::COSValue in[] = {velk::COSValue::from(7)};
        constructor.invoke(nullptr, &n, out, 1, in);
    }
};

// The factories of the constructor forms, counting their calls.
inline int factoryRuns = 0;
template <class C>
C* makeObject(int v) {
    ++factoryRuns;
    return new C(v);
}
template <class C>
C const* makeConstObject(int v) {
    ++factoryRuns;
    return new C(v);
}
template <class Ptr>
Ptr makeShared(int v) {
    ++factoryRuns;
    return Ptr(new typename Ptr::element_type(v));
}

// One form of constructor of a class.
struct Form {
    char const* name;
    std::shared_ptr<velk::COSMethodInfo> constructor;
    bool factory;  // the callable makes the object itself
};
template <class C>
std::vector<Form> pointerForms() {
    return {
        {"impl::new_operator", constructorOf(impl::new_operator<C, int>()), false},
        {"a factory function", constructorOf(&makeObject<C>), true},
        {"a factory of const objects", constructorOf(&makeConstObject<C>), true},
        {"a std::function factory", constructorOf(std::function<C*(int)>(&makeObject<C>)), true},
    };
}
template <class Ptr>
std::vector<Form> sharedForms() {
    return {{"a shared pointer factory", constructorOf(&makeShared<Ptr>), true}};
}

// Where a class info keeps the object of an instance.
enum class Keeps {
    heapObject,       // no storage: the constructed object itself
    valueInStorage,   // a value class's storage: every form leaves the value there
    objectInStorage,  // a handle class's storage: only impl::new_operator builds there
};
template <class C>
int valueAt(void* native) {
    return impl::fromNative<C>(native)->value;
}
struct ClassInfoKind {
    char const* name;
    char const* classId;
    Keeps keeps;
    std::vector<Form> forms;
    int (*valueOf)(void* native);
};
std::vector<ClassInfoKind> classInfoKinds() {
    return {
        {"HandleClassInfo<T, 1>", "F3Heap", Keeps::heapObject, pointerForms<Heap>(), &valueAt<Heap>},
        {"a value class", "F3Valued", Keeps::valueInStorage, pointerForms<Valued>(), &valueAt<Valued>},
        {"an unstored value class", "F3Unstored", Keeps::valueInStorage, pointerForms<Unstored>(),
         &valueAt<Unstored>},
        {"a class info with storage of its own", "F3Stored", Keeps::objectInStorage, pointerForms<Stored>(),
         &valueAt<Stored>},
        {"a full::Wrappable class info with storage of its own", "F3WrappedStored", Keeps::objectInStorage,
         pointerForms<WrappedStored>(), &valueAt<WrappedStored>},
        {"a Boost shared class", "F3BoostMade", Keeps::heapObject, sharedForms<boost::shared_ptr<BoostMade>>(),
         &valueAt<BoostMade>},
        {"a standard shared class", "F3StdMade", Keeps::heapObject, sharedForms<std::shared_ptr<StdMade>>(),
         &valueAt<StdMade>},
        {"a Boost shared class info with storage of its own", "F3BoostStored", Keeps::objectInStorage,
         sharedForms<boost::shared_ptr<BoostStored>>(), &valueAt<BoostStored>},
    };
}

// Each constructor form leaves its object where the class info keeps the
// instance's: a value class's factory object is moved into the instance's
// storage and deleted; a factory of a class whose class info gives the
// instance storage for a handle object is refused before it runs.  Either
// way the host object's release leaves nothing behind.
TEST_F(ConstructorBindingTest, EachConstructorFormLeavesItsObjectWhereTheClassInfoKeepsIt) {
    for (ClassInfoKind const& kind : classInfoKinds()) {
        for (Form const& form : kind.forms) {
            SCOPED_TRACE(std::string(kind.name) + ", " + form.name);
            Snapshot const start = snapshot();
            int const runs = factoryRuns;
            {
                Array const host = target(kind.classId);
                void* const storage = host.object()->getNativePointer(id(kind.classId));
                EXPECT_EQ(storage != nullptr, kind.keeps != Keeps::heapObject);
                int n = 0;
                if (kind.keeps == Keeps::objectInStorage && form.factory) {
                    Snapshot const made = snapshot();
                    EXPECT_EQ(frameworkMessage([&] { construct(*form.constructor, velk::COSValue::fromArray(host.get()), n); }),
                              "The class '" + std::string(kind.classId) +
                                  "' keeps the object of each instance in storage of its own: a factory constructor "
                                  "cannot make its instances; define the constructor with "
                                  "impl::new_operator<C, Args...>, which builds the object there.");
                    EXPECT_EQ(n, 0);
                    EXPECT_EQ(factoryRuns, runs);
                    EXPECT_EQ(snapshot(), made);
                    EXPECT_EQ(host.object()->getNativePointer(id(kind.classId)), storage);
                } else {
                    construct(*form.constructor, velk::COSValue::fromArray(host.get()), n);
                    EXPECT_EQ(n, 1);
                    EXPECT_EQ(factoryRuns, runs + (form.factory ? 1 : 0));
                    void* const native = host.object()->getNativePointer(id(kind.classId));
                    if (storage) {
                        EXPECT_EQ(native, storage);
                    }
                    EXPECT_EQ(kind.valueOf(native), 7);
                    EXPECT_EQ(Counted::alive, start.alive + 1);  // the instance's object alone
                }
            }
            EXPECT_EQ(snapshot(), start);
        }
    }
}

// An object made for a host object that the binding then fails (its class
// name cannot be had) goes as the release would have taken it: nothing is
// left bound or alive, and the host object holds no native object.
TEST_F(ConstructorBindingTest, AnObjectThatCannotBeBoundToItsHostObjectGoesWithTheFailure) {
    for (Form const& form : pointerForms<Reporting>()) {
        SCOPED_TRACE(form.name);
        Snapshot const start = snapshot();
        {
            Array const host = target("F3Reporting");
            int n = 0;
            namingFails = true;
            EXPECT_THROW(construct(*form.constructor, velk::COSValue::fromArray(host.get()), n), std::runtime_error);
            namingFails = false;
            EXPECT_EQ(n, 0);
            EXPECT_EQ(host.object()->getNativePointer(id("F3Reporting")), nullptr);
            EXPECT_EQ(Counted::alive, start.alive);
        }
        EXPECT_EQ(snapshot(), start);
    }
}

// A value class's factory that makes no object leaves the instance with no
// value to take: the call fails as a construction that cannot be made, and
// the storage keeps its default value until the release frees it.
TEST_F(ConstructorBindingTest, AValueClassFactoryThatMakesNoObjectFailsToConstruct) {
    auto const constructor = constructorOf(+[](int) -> Valued* { return nullptr; });
    Snapshot const start = snapshot();
    {
        Array const host = target("F3Valued");
        void* const storage = host.object()->getNativePointer(id("F3Valued"));
        int n = 0;
        resource_core::BaseMsgID const error =
            host_test::thrownId([&] { construct(*constructor, velk::COSValue::fromArray(host.get()), n); });
        EXPECT_EQ(error.key(), "cannot_construct");
        EXPECT_EQ(error.arguments(), std::vector<resource_core::MsgArgument>{std::string("F3Valued")});
        EXPECT_EQ(n, 0);
        EXPECT_EQ(host.object()->getNativePointer(id("F3Valued")), storage);
        EXPECT_EQ(static_cast<Valued*>(storage)->value, 0);
    }
    EXPECT_EQ(snapshot(), start);
}

TEST_F(ConstructorBindingTest, AnOutput0WithoutAHostObjectIsRefusedBeforeAnythingIsMade) {
    struct Form {
        char const* name;
        std::function<Array(char const* classId)> make;
        char const* key;  // the framework's own error, or the host's
    };
    Form const forms[] = {
        {"an empty element", [](char const* c) { return Array(omCreateVELKMatrix(1, 1, id(c))); }, "cannot_construct"},
        {"a 0-by-0 array", [](char const* c) { return Array(omCreateVELKMatrix(0, 0, id(c))); }, "IndexOutOfRange"},
        {"an array of numbers", [](char const*) { return Array::number(1); }, "NotAnObjectArray"},
        {"no array", [](char const*) { return Array(); }, "NotAnObjectArray"},
    };
    for (Kind const& kind : kinds()) {
        for (Form const& form : forms) {
            SCOPED_TRACE(std::string(kind.name) + ", " + form.name);
            Array const output = form.make(kind.classId);
            Snapshot const start = snapshot();
            int n = 0;
            resource_core::BaseMsgID const error =
                host_test::thrownId([&] { construct(kind, velk::COSValue::fromArray(output.get()), n); });
            EXPECT_EQ(error.key(), form.key);
            if (std::string(form.key) == "cannot_construct") {
                EXPECT_EQ(error.component(), "velk_factory:velk_factory");
                EXPECT_EQ(error.arguments(), std::vector<resource_core::MsgArgument>{std::string(kind.classId)});
            }
            EXPECT_EQ(n, 0);
            EXPECT_EQ(snapshot(), start);
        }
    }
}

// The second constructor call on one host object is refused; the first
// object stays bound to it and goes with it.
TEST_F(ConstructorBindingTest, ASecondConstructionOnOneHostObjectIsRefused) {
    for (Kind const& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        Snapshot const start = snapshot();
        {
            Array const host = target(kind.classId);
            int n = 0;
            construct(kind, velk::COSValue::fromArray(host.get()), n);
            void* const first = host.object()->getNativePointer(id(kind.classId));
            Snapshot const constructed = snapshot();
            EXPECT_EQ(frameworkMessage([&] { construct(kind, velk::COSValue::fromArray(host.get()), n); }),
                      "The host object of '" + std::string(kind.classId) +
                          "' is constructed already: a constructor runs once, on the new host object of its call.");
            EXPECT_EQ(snapshot(), constructed);
            EXPECT_EQ(host.object()->getNativePointer(id(kind.classId)), first);
            EXPECT_EQ(BindingRegistry::find(first), host.object().get());
        }
        EXPECT_EQ(snapshot(), start);
    }
}

// A constructor takes only the new host object of its call: a valid one of
// the class itself.  One of another class or of a subclass (whose release
// never passes the class id back) and a detached one are refused as one
// constructed already, before anything is made; once the host object goes,
// nothing of the call is left, and no entry names the freed host object.
TEST_F(ConstructorBindingTest, AHostObjectThatIsNoNewInstanceOfTheClassIsRefusedBeforeAnythingIsMade) {
    struct Wrong {
        char const* name;
        std::string (*classOf)(char const* classId);  // the class of the host object
        bool detached;
    };
    Wrong const wrongs[] = {
        {"a host object of another class", [](char const*) { return std::string("F3Other"); }, false},
        {"an instance of a subclass", [](char const* c) { return std::string(c) + "Sub"; }, false},
        {"a detached instance of the class", [](char const* c) { return std::string(c); }, true},
    };
    for (Kind const& kind : kinds()) {
        for (Wrong const& wrong : wrongs) {
            SCOPED_TRACE(std::string(kind.name) + ", " + wrong.name);
            Snapshot const start = snapshot();
            {
                Array const host = target(wrong.classOf(kind.classId).c_str());
                velk::COSInterfacePtr const object = host.object();
                velk::COSInternedId const own = object->getClass()->getClassID();
                void* const storage = object->getNativePointer(own);
                if (wrong.detached) object->setValid(false);
                Snapshot const made = snapshot();
                int n = 0;
                EXPECT_EQ(frameworkMessage([&] { construct(kind, velk::COSValue::fromArray(host.get()), n); }),
                          "The host object of '" + std::string(kind.classId) +
                              "' is constructed already: a constructor runs once, on the new host object of its "
                              "call.");
                EXPECT_EQ(n, 0);
                EXPECT_EQ(snapshot(), made);
                // The host releases a detached instance without its storage: it is put back to go with it.
                if (wrong.detached) {
                    object->setValid(true);
                    object->setNativePointer(own, storage);
                }
            }
            EXPECT_EQ(snapshot(), start);
            host_test::ConsoleCapture console;  // the dump reads no freed host object
            vf::basic::dumpRegistry(nullptr);
        }
    }
}

// Released while the registry cannot change, a host object is no longer
// named by the entry that stays: nothing is deleted then, a later meeting of
// the object makes a new host object, and the object goes with that one's
// release, or with the VVM.
TEST_F(ConstructorBindingTest, AReleaseWhileTheRegistryCannotChangeLeavesNoEntryNamingTheHostObject) {
    int const aliveAtStart = Counted::alive;
    for (Kind const& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        Snapshot const start = snapshot();
        void* object = nullptr;
        std::size_t instances = 0;
        {
            Array const host = target(kind.classId);
            int n = 0;
            construct(kind, velk::COSValue::fromArray(host.get()), n);
            object = host.object()->getNativePointer(id(kind.classId));
            instances = runtime().counters().liveInstances;
            runtime().setRequiredContextActive(false);
        }  // the host frees its instance
        EXPECT_EQ(runtime().counters().liveInstances, instances - 1);
        EXPECT_TRUE(BindingRegistry::contains(object));
        EXPECT_EQ(BindingRegistry::find(object), nullptr);
        EXPECT_EQ(Counted::alive, start.alive + 1);  // nothing is deleted
        {
            host_test::ConsoleCapture console;  // the dump reads no freed host object
            vf::basic::dumpRegistry(nullptr);
        }
        runtime().setRequiredContextActive(true);
        if (!kind.metAgain) continue;  // the VVM frees it (below)
        {
            bool created = false;
            velk::COSInterfacePtr const again = BindingRegistry::announceInternal(object, id(kind.classId), created);
            EXPECT_TRUE(created);
            EXPECT_EQ(BindingRegistry::find(object), again.get());
            EXPECT_EQ(again->getNativePointer(id(kind.classId)), object);
            if (kind.classId == std::string("F3BoostMade") || kind.classId == std::string("F3StdMade")) {
                EXPECT_EQ(snapshot().boostHeld + snapshot().stdHeld, 1u);  // still held once
            }
        }
        EXPECT_EQ(snapshot(), start);
    }
    // The entries that were never met again go with the VVM, and their objects with them.
    discardVvm();
    EXPECT_EQ(Counted::alive, aliveAtStart);
}

// A constructor of objects bound under another id than its class's refuses
// the class when it is initialized: no instance is made, nothing is bound.
TEST_F(ConstructorBindingTest, AClassBoundUnderAnotherIdIsRefusedWhenInitialized) {
    Snapshot const start = snapshot();
    velk::COSClass::addClass(new SlippedInfo("F3Slipped", ""));
    std::string const refused =
        "The class 'F3Slipped' has a constructor of objects bound as 'Slipped': the binding macro must name "
        "the id the class is registered under, 'F3Slipped'.";
    EXPECT_EQ(frameworkMessage([] { velk::COSClass::getClass(id("F3Slipped"))->createInstance(); }), refused);
    // The class is not defined again: a later lookup of its constructor meets the same error.
    EXPECT_EQ(frameworkMessage([] { runtime().findMethods("F3Slipped", "F3Slipped"); }), refused);
    EXPECT_EQ(Counted::alive, start.alive);
    EXPECT_EQ(snapshot().entries, start.entries);
}

}  // namespace
}  // namespace ctorbind
