// Class infos: names, allocation and release of every template, through the
// host's instance life and by direct calls, including the release paths that
// must keep memory a registry entry still names and must not throw.
#include "binding_fixture.hpp"

#include <velk/factory/binding.hpp>
#include <velk/factory/class_info.hpp>
#include <velk/factory/convert_objects.hpp>
#include <velk/factory/convert_shared.hpp>
#include <velk/factory/shareable.hpp>
#include <velk/factory/shared_class_info.hpp>
#include <velk/factory/value_storage.hpp>
#include <velk/factory/wrappable.hpp>

#include "shared_registry.hpp"

#include <boost/make_shared.hpp>

#include <memory>
#include <stdexcept>

namespace binding_test {
namespace {

using vf::basic::BindingRegistry;

// Counts constructions and destructions of a class.
struct Census {
    // Each counted class has one static census that runs on through the whole program. The tests
    // do not reset it; they note a starting value and compare against that.
    int constructed = 0;
    int destroyed = 0;
    int alive() const { return constructed - destroyed; }
};

// Only the default constructor counts. A copy would be counted when destroyed but not when made,
// so tests must not copy a Handle.
struct Handle {
    static inline Census census;
    Handle() { ++census.constructed; }
    virtual ~Handle() { ++census.destroyed; }
};

// Every constructor that completes counts once. One that throws counts nothing, and the language
// runs no destructor for it, so the two counters stay in balance after a failure.
struct Value {
    static inline Census census;
    static inline bool failNext = false;
    int a = 11;
    double b = 2.5;
    Value() { ++census.constructed; }
    explicit Value(int x) : a(x) {
        // Cleared before the throw, so exactly one construction from an int fails. The default
        // constructor ignores the switch, which leaves a default value possible after the failure.
        if (failNext) {
            failNext = false;
            throw std::runtime_error("constructor failed");
        }
        ++census.constructed;
    }
    Value(Value const& other) : a(other.a), b(other.b) { ++census.constructed; }
    ~Value() { ++census.destroyed; }
};

// The census belongs to each instantiation, so the Boost and the standard form count apart. A test
// chooses what referenceKind() answers by setting kind, which starts as 0.
template <class Base>
struct Shared : Base {
    static inline Census census;
    int kind = 0;
    Shared() { ++census.constructed; }
    ~Shared() override { ++census.destroyed; }
    int referenceKind() override { return kind; }
    char const* getClassName() override { return "F2CiShared"; }
};
using BoostShared = Shared<vf::full::Shareable>;
using StdShared = Shared<vf::full::StdShareable>;

using Handle0 = EmptyClassInfo<vf::HandleClassInfo<Handle, 0>>;
using Handle1 = EmptyClassInfo<vf::HandleClassInfo<Handle, 1>>;
using ValueInfo = EmptyClassInfo<vf::NonHandleClassInfo<Value, Value>>;
using BoostSharedInfo = EmptyClassInfo<vf::ShareableHandleClassInfo<BoostShared>>;
using StdSharedInfo = EmptyClassInfo<vf::StdShareableHandleClassInfo<StdShared>>;

constexpr char const* kHandle0 = "F2CiHandle0";
constexpr char const* kHandle1 = "F2CiHandle1";
constexpr char const* kValue = "F2CiValue";
// Must stay the same text as Shared::getClassName() returns, since the tests register the class
// under this id.
constexpr char const* kShared = "F2CiShared";

// A class info as the host holds it, for direct calls.
template <class Info>
std::unique_ptr<velk::COSClassInfo> info(char const* name = "X", char const* description = "") {
    // The info is not added to a host class, so the caller keeps ownership and can call the
    // release at a moment the host would not. Its default name does not matter there: tests
    // release objects bound under other ids through an info named "X".
    return std::unique_ptr<velk::COSClassInfo>(new Info(name, description));
}

class ClassInfoTest : public VvmTest {
protected:
    // The returned Array owns the host array. When it goes, the host releases the instance and
    // with it calls the class info registered for cls, so the scope of the Array decides when the
    // release happens.
    Array announce(void* object, char const* cls) { return Array(BindingRegistry::announce(object, id(cls))); }
};

// Names and fixed answers ------------------------------------------------------

struct OwnDescription : EmptyClassInfo<vf::HandleClassInfo<Handle, 0>> {
    using EmptyClassInfo::EmptyClassInfo;
    // Replaces only the short description. The test expects the detailed one to follow this
    // override rather than the text given to the constructor.
    char const* getDescription() const override { return "overridden"; }
};

TEST_F(ClassInfoTest, NamesDescriptionsAndKinds) {
    auto handle = info<Handle0>("Adder", "Used to test class based allocation");
    EXPECT_STREQ(handle->getName(), "Adder");
    EXPECT_STREQ(handle->getDescription(), "Used to test class based allocation");
    EXPECT_STREQ(handle->getDetailedDescription(), "Used to test class based allocation");
    EXPECT_TRUE(handle->isClassValid());

    auto own = info<OwnDescription>("Own", "stored");
    EXPECT_STREQ(own->getDetailedDescription(), "overridden");

    struct Kind {
        std::unique_ptr<velk::COSClassInfo> info;
        bool handle;
        bool storage;
    };
    // Handle classes allocate no storage and yield null; the value class is the one kind that
    // does. A handle's object comes from elsewhere, whereas a value lives inside the memory of its
    // instance.
    Kind kinds[] = {{info<Handle0>(), true, false},
                    {info<Handle1>(), true, false},
                    {info<ValueInfo>(), false, true},
                    {info<BoostSharedInfo>(), true, false},
                    {info<StdSharedInfo>(), true, false}};
    for (Kind& k : kinds) {
        SCOPED_TRACE(k.handle);
        EXPECT_EQ(k.info->isHandleClass(), k.handle);
        void* data = k.info->allocateInstanceData();
        EXPECT_EQ(data != nullptr, k.storage);
        // Frees the value class's storage, and for the handle kinds doubles as a release with null
        // data, which must be harmless.
        k.info->releaseInstanceData(nullptr, data);
    }
}

// Handle classes ---------------------------------------------------------------

TEST_F(ClassInfoTest, ReleasingAHandle0InstanceOnlyUnbinds) {
    hostClass<Handle0>(kHandle0);
    // Lives on the stack, so a release that deleted it would be an error; the unchanged census
    // shows that none was tried.
    Handle object;
    int const alive = Handle::census.alive();
    {
        Array host = announce(&object, kHandle0);
    }  // the host releases its instance
    EXPECT_FALSE(BindingRegistry::contains(&object));
    EXPECT_EQ(Handle::census.alive(), alive);

    // With the old entry gone, the same address binds as if met for the first time: created is set
    // and the new host object is valid. An entry left behind would show here.
    bool created = false;
    Array again(BindingRegistry::announce(&object, id(kHandle0), created));
    EXPECT_TRUE(created);
    EXPECT_TRUE(again.object()->isValid());
    EXPECT_EQ(runtime().counters().releaseErrors, 0u);
}

// Deletion hangs on the removal of the entry: the release that removes it deletes the object, and
// a release that finds none, or cannot remove it, leaves the object alone. That keeps two releases
// of one address from deleting it twice.
TEST_F(ClassInfoTest, AHandle1InstanceDeletesItsObjectOnlyWhenAnEntryWasRemoved) {
    auto handle1 = info<Handle1>();
    hostClass<Handle1>(kHandle1);
    int const alive = Handle::census.alive();

    // Bound through the host: releasing the instance deletes the object.
    {
        Array host = announce(new Handle, kHandle1);
        EXPECT_EQ(Handle::census.alive(), alive + 1);
    }
    EXPECT_EQ(Handle::census.alive(), alive);

    // Retracted before: nothing is deleted.
    auto* retracted = new Handle;
    {
        Array host = announce(retracted, kHandle1);
        // Takes the entry away while the host object still lives. Both the host's release at the
        // end of the block and the direct one after it then find nothing, so the test has to
        // delete the object itself.
        EXPECT_TRUE(BindingRegistry::retract(retracted));
    }
    handle1->releaseInstanceData(nullptr, retracted);
    EXPECT_EQ(Handle::census.alive(), alive + 1);
    delete retracted;

    // Required context inactive: the entry stays, so does the object.
    auto* pinned = new Handle;
    Array host = announce(pinned, kHandle1);
    // Stands for a time when the registry may not change. Deleting the object now would leave an
    // entry that names freed memory.
    runtime().setRequiredContextActive(false);
    handle1->releaseInstanceData(nullptr, pinned);
    EXPECT_EQ(Handle::census.alive(), alive + 1);
    EXPECT_TRUE(BindingRegistry::contains(pinned));
    // Must come before the Array is cleared; otherwise the host's release would keep the object
    // too.
    runtime().setRequiredContextActive(true);
    host = Array();  // now the host's release deletes it
    EXPECT_EQ(Handle::census.alive(), alive);

    handle1->releaseInstanceData(nullptr, nullptr);  // null: nothing at all
    EXPECT_EQ(runtime().counters().releaseErrors, 0u);
}

// Value classes --------------------------------------------------------------

class ValueStorageTest : public ClassInfoTest {
protected:
    // The census is noted last, so that constructedSince() and destroyedSince() count only what
    // the test body does.
    void SetUp() override {
        ClassInfoTest::SetUp();
        start_ = Value::census;
    }
    int constructedSince() const { return Value::census.constructed - start_.constructed; }
    int destroyedSince() const { return Value::census.destroyed - start_.destroyed; }

    std::unique_ptr<velk::COSClassInfo> values_ = info<ValueInfo>();
    Census start_;
};

// Allocation runs the default constructor at once, so the storage holds a real Value (a is 11, b
// is 2.5) before any constructor call reaches it. A release can therefore destroy the content
// without asking whether it was ever constructed by the user.
TEST_F(ValueStorageTest, StorageHoldsALiveDefaultUntilReleaseDestroysItOnce) {
    void* data = values_->allocateInstanceData();
    EXPECT_EQ(constructedSince(), 1);
    EXPECT_EQ(destroyedSince(), 0);
    EXPECT_TRUE(vf::ValueStorage<Value>::holdsObject(data));
    EXPECT_EQ(static_cast<Value*>(data)->a, 11);
    EXPECT_EQ(static_cast<Value*>(data)->b, 2.5);

    values_->releaseInstanceData(nullptr, data);  // no constructor ran
    EXPECT_EQ(destroyedSince(), 1);
    // Null data has no object to destroy, so the count stays at 1.
    values_->releaseInstanceData(nullptr, nullptr);
    EXPECT_EQ(destroyedSince(), 1);
}

// The storage holds exactly one live object at a time. Allocation makes the default (1
// constructed); construct() destroys it and builds Value(42) in its place (2 constructed, 1
// destroyed).
TEST_F(ValueStorageTest, ConstructingReplacesTheLiveObject) {
    void* data = values_->allocateInstanceData();
    Value* object = vf::ValueStorage<Value>::construct(data, 42);
    // The address may not change, because the host instance and any registry entry know the object
    // by it.
    EXPECT_EQ(static_cast<void*>(object), data);
    EXPECT_EQ(object->a, 42);
    EXPECT_EQ(constructedSince(), 2);
    EXPECT_EQ(destroyedSince(), 1);  // the default went first

    Value source(7);
    vf::ValueStorage<Value>::copy(data, &source);
    EXPECT_EQ(static_cast<Value*>(data)->a, 7);
    int const constructed = constructedSince();
    int const destroyed = destroyedSince();
    // Destroying the target before copying would destroy the source as well when both are the same
    // object, so this case must be left alone. The counts are taken just before, to catch even a
    // balanced destroy and rebuild.
    vf::ValueStorage<Value>::copy(data, data);  // onto itself: nothing happens
    EXPECT_EQ(constructedSince(), constructed);
    EXPECT_EQ(destroyedSince(), destroyed);
    EXPECT_EQ(static_cast<Value*>(data)->a, 7);

    values_->releaseInstanceData(nullptr, data);
    EXPECT_EQ(constructedSince() - destroyedSince(), 1);  // only `source` is left
}

// After the failure the storage must hold a live object again, since the later release destroys
// whatever is there. Equal counts at the end mean that nothing was destroyed twice or forgotten,
// and the throwing constructor itself counted nothing.
TEST_F(ValueStorageTest, AThrowingConstructorLeavesALiveDefaultThatIsDestroyedOnce) {
    void* data = values_->allocateInstanceData();
    Value::failNext = true;
    EXPECT_THROW(vf::ValueStorage<Value>::construct(data, 5), std::runtime_error);
    EXPECT_TRUE(vf::ValueStorage<Value>::holdsObject(data));
    EXPECT_EQ(static_cast<Value*>(data)->a, 11);
    values_->releaseInstanceData(nullptr, data);
    EXPECT_EQ(constructedSince(), destroyedSince());
}

// The storage belongs to the host instance while the registry entry names the same address. The
// release has to remove the entry first; freed memory that is still named could later be taken for
// a bound object.
TEST_F(ValueStorageTest, ReleaseRemovesTheConstructorsEntryBeforeFreeing) {
    hostClass<ValueInfo>(kValue);
    velk::COSInterfacePtr instance = newInstance(velk::COSClass::getClass(id(kValue)));
    void* data = instance->getNativePointer(id(kValue));
    ASSERT_NE(data, nullptr);
    Array out(omCreateVELKScalar(instance));
    // Drops the test's own reference, so that clearing the Array below lets the host instance go.
    instance.reset();
    BindingRegistry::announceForConstructor(vf::ValueStorage<Value>::construct(data, 3), id(kValue), out.get(), true);
    EXPECT_TRUE(BindingRegistry::contains(data));

    out = Array();  // the host releases the instance
    EXPECT_FALSE(BindingRegistry::contains(data));
    EXPECT_EQ(constructedSince(), destroyedSince());
    EXPECT_EQ(runtime().counters().releaseErrors, 0u);
}

TEST_F(ValueStorageTest, ACopyGoingOutLandsInTheNewInstancesStorageUnregistered) {
    hostClass<ValueInfo>(kValue);
    Value source(9);
    {
        // The copy function fills the storage of the newly made instance from source. Neither
        // address gets an entry: the copy belongs to its host instance alone, and source stays
        // with the caller.
        Array copy(BindingRegistry::announceWithoutStoring(&source, id(kValue), &vf::ValueStorage<Value>::copy));
        auto* stored = static_cast<Value*>(copy.nativePointer(kValue));
        ASSERT_NE(stored, nullptr);
        EXPECT_NE(stored, &source);
        EXPECT_EQ(stored->a, 9);
        EXPECT_FALSE(BindingRegistry::contains(stored));
        EXPECT_FALSE(BindingRegistry::contains(&source));
        EXPECT_FALSE(vf::CopyableSupport::isInUnconstructedSet(stored));
    }
    EXPECT_EQ(constructedSince() - destroyedSince(), 1);  // only `source`
}

// Binding the storage of a value class under a handle class is a device to get an entry that names
// it. With the context inactive that entry cannot go, so the release must neither destroy the
// value nor free its memory.
TEST_F(ValueStorageTest, StorageAnEntryStillNamesIsKeptWhileTheContextIsInactive) {
    hostClass<Handle0>(kHandle0);
    void* data = values_->allocateInstanceData();
    Array host = announce(data, kHandle0);  // an entry that names the storage

    runtime().setRequiredContextActive(false);
    values_->releaseInstanceData(nullptr, data);
    EXPECT_TRUE(BindingRegistry::contains(data));
    EXPECT_EQ(static_cast<Value*>(data)->a, 11);  // still the live object
    EXPECT_EQ(destroyedSince(), 0);

    runtime().setRequiredContextActive(true);
    // The repeated release now removes the entry and destroys the value. The Array still alive at
    // the end does no harm: its class, Handle0, only unbinds and deletes nothing.
    values_->releaseInstanceData(nullptr, data);
    EXPECT_FALSE(BindingRegistry::contains(data));
    EXPECT_EQ(destroyedSince(), 1);
}

// Shared classes ---------------------------------------------------------------

template <class Object>
struct SharedForm;
// Ties a shared class to its class info, its registry of held pointers and its way of making an
// owned object, so that one test body serves both the Boost and the standard pointer.
template <>
struct SharedForm<BoostShared> {
    using Info = BoostSharedInfo;
    using Registry = vf::full::ShareableRegistry;
    static boost::shared_ptr<BoostShared> make() { return boost::make_shared<BoostShared>(); }
};
template <>
struct SharedForm<StdShared> {
    using Info = StdSharedInfo;
    using Registry = vf::full::StdShareableRegistry;
    static std::shared_ptr<StdShared> make() { return std::make_shared<StdShared>(); }
};

template <class Object>
class SharedInfoTest : public ClassInfoTest {
protected:
    using Form = SharedForm<Object>;
    // Number of objects whose shared pointers the current VVM keeps for the host. A VVM without a
    // registry record counts as 0.
    static std::size_t held() {
        auto* registry = vf::detail::PerVvmRecord<typename Form::Registry, typename Form::Registry>::find();
        return registry ? registry->map.size() : 0;
    }
    std::unique_ptr<velk::COSClassInfo> info_ = info<typename Form::Info>();
};

using SharedObjects = ::testing::Types<BoostShared, StdShared>;
TYPED_TEST_SUITE(SharedInfoTest, SharedObjects);

// For kinds 0 and 2 the release gives up the pointer taken by acquireReference, so held() goes
// from 1 to 0. For kind 1 it stays 1, as the hold is not the release's to drop. The entry goes in
// all three cases.
TYPED_TEST(SharedInfoTest, ReleaseDropsTheHostsPointerForKinds0And2ThenUnbinds) {
    this->template hostClass<typename TestFixture::Form::Info>(kShared);
    struct Case {
        int kind;
        std::size_t heldAfter;
    };
    for (Case c : {Case{0, 0}, Case{2, 0}, Case{1, 1}}) {
        SCOPED_TRACE(c.kind);
        // The local pointer keeps the object alive through the release, so its address can still
        // be looked up afterwards.
        auto object = TestFixture::Form::make();
        object->kind = c.kind;
        Array host = this->announce(object.get(), kShared);
        vf::full::acquireReference(object.get());
        this->info_->releaseInstanceData(nullptr, object.get());
        EXPECT_EQ(this->held(), c.heldAfter);
        EXPECT_FALSE(BindingRegistry::contains(object.get()));
        // Kind 1 leaves the hold behind; it is given back here so that the object can go with the
        // local pointer.
        if (c.heldAfter) vf::full::releaseReference(object.get());
    }
}

TYPED_TEST(SharedInfoTest, TheLastPointerGoesWithTheHostInstance) {
    this->template hostClass<typename TestFixture::Form::Info>(kShared);
    int const alive = TypeParam::census.alive();
    {
        auto object = TestFixture::Form::make();
        Array host = this->announce(object.get(), kShared);
        // The hold must be taken before the local pointer is reset, or the object would die with
        // that pointer while still bound. After the reset the registry's pointer is its only
        // owner.
        vf::full::acquireReference(object.get());
        object.reset();
        EXPECT_EQ(TypeParam::census.alive(), alive + 1);
    }  // the host releases its instance: the registry's pointer was the last
    EXPECT_EQ(TypeParam::census.alive(), alive);
    EXPECT_EQ(this->held(), 0u);
    EXPECT_EQ(this->runtime().counters().releaseErrors, 0u);
}

TYPED_TEST(SharedInfoTest, AnObjectNoPointerOwnsIsUnboundWithoutAnException) {
    this->template hostClass<typename TestFixture::Form::Info>(kShared);
    // Lives on the stack, with no shared pointer owning it. The release has no pointer to drop,
    // must not let an exception out to the host, and still has to remove the entry.
    TypeParam loose;
    Array host = this->announce(&loose, kShared);
    vf::full::acquireReference(TestFixture::Form::make().get());  // the VVM has a registry
    EXPECT_NO_THROW(this->info_->releaseInstanceData(nullptr, &loose));
    EXPECT_FALSE(BindingRegistry::contains(&loose));
}

// While the context is inactive the entry stays, so the hold has to stay as well: dropping it
// would delete the object, as no other pointer owns it, and leave the entry naming freed memory.
TYPED_TEST(SharedInfoTest, AnObjectStillBoundIsKeptWhileTheContextIsInactive) {
    this->template hostClass<typename TestFixture::Form::Info>(kShared);
    int const alive = TypeParam::census.alive();
    TypeParam* raw = nullptr;
    {
        auto object = TestFixture::Form::make();
        raw = object.get();
        vf::full::acquireReference(raw);
    }
    {
        Array host = this->announce(raw, kShared);
        // Set inside the block, after the binding is made but before the Array goes out of scope,
        // so that just the host's release meets the inactive context.
        this->runtime().setRequiredContextActive(false);
    }  // the host releases its instance while the context is inactive
    EXPECT_EQ(TypeParam::census.alive(), alive + 1);
    EXPECT_TRUE(BindingRegistry::contains(raw));
    // contains() and find() differ here on purpose: the object is still registered, but its host
    // object is gone and may not be returned.
    EXPECT_EQ(BindingRegistry::find(raw), nullptr);  // the entry names no freed host object
    EXPECT_EQ(this->held(), 1u);

    // Met again, the object gets a new host object; its release, with the
    // context active, drops the hold and the object goes.
    this->runtime().setRequiredContextActive(true);
    {
        Array again = this->announce(raw, kShared);
        EXPECT_EQ(BindingRegistry::find(raw), again.object().get());
        // Announcing the object again reuses the hold that stayed. A second one would keep the
        // object alive after the release below.
        EXPECT_EQ(this->held(), 1u);
    }
    EXPECT_EQ(TypeParam::census.alive(), alive);
    EXPECT_FALSE(BindingRegistry::contains(raw));
    EXPECT_EQ(this->held(), 0u);
}

// Copies the framework makes -------------------------------------------------
//
// A reference or value result of a handle class goes to the host as a new
// native copy.  Nothing but its binding can own it: the release that removes
// its entry deletes it once, whichever class info the class has; a VVM that
// goes with the copy still bound frees it; a full::Wrappable copy that native
// code deletes first only unbinds.

template <int N, class Base = vf::full::Wrappable>
struct Copied : Base {
    // N only makes the types distinct, so that each has a census and a binding of its own.
    static inline Census census;
    int value = 0;
    explicit Copied(int v) : value(v) { ++census.constructed; }
    // The value grows by one with each copy, which tells a copy from its source and counts the
    // copies: a source of 40 arrives as 41 after exactly one.
    Copied(Copied const& other) : Base(other), value(other.value + 1) { ++census.constructed; }
    ~Copied() { ++census.destroyed; }
};
// An empty base, so that the same template also gives classes the registry learns nothing from
// when they die.
struct NoBase {};
using Plain0 = Copied<0, NoBase>;  // bound by its own address
using Plain1 = Copied<1, NoBase>;
using Wrapped0 = Copied<2>;        // bound through full::Wrappable
using Wrapped1 = Copied<3>;

}  // namespace
}  // namespace binding_test

// The macros are used at global scope, which is why the namespaces close above and open again
// below. binding_test::Plain0 still names the class in the unnamed namespace. The id given here is
// the one classIdText() returns to the tests.
VELK_FACTORY_BIND_CLASS(binding_test::Plain0, "F4CopyPlain0", velk::factory::StaticCastPolicy);
VELK_FACTORY_BIND_CLASS(binding_test::Plain1, "F4CopyPlain1", velk::factory::StaticCastPolicy);
// Bound through the base class, the native pointer of this class is that of its Wrappable part.
// Code that wants the object must go through fromNative and not cast the void pointer itself.
VELK_FACTORY_BIND_CLASS(binding_test::Wrapped0, "F4CopyWrapped0",
                        velk::factory::TypedDynamicCastCppManagedPolicy<velk::factory::full::Wrappable>);
VELK_FACTORY_BIND_CLASS(binding_test::Wrapped1, "F4CopyWrapped1",
                        velk::factory::TypedDynamicCastCppManagedPolicy<velk::factory::full::Wrappable>);

namespace binding_test {
namespace {

// Pairs a copied class with the class info it is registered under. The cases with
// HandleClassInfo<..., 0> matter most: for other objects that info only unbinds, yet a copy made
// by the framework must be deleted under it too.
template <class Object, class Info>
struct CopyCase {
    using Type = Object;
    using ClassInfo = EmptyClassInfo<Info>;
};
using CopyCases = ::testing::Types<CopyCase<Plain0, vf::HandleClassInfo<Plain0, 0>>,
                                   CopyCase<Plain1, vf::HandleClassInfo<Plain1, 1>>,
                                   CopyCase<Wrapped0, vf::HandleClassInfo<vf::full::Wrappable, 0>>,
                                   CopyCase<Wrapped1, vf::HandleClassInfo<vf::full::Wrappable, 1>>>;

template <class Case>
class OwnedCopyTest : public ClassInfoTest {
protected:
    using Object = typename Case::Type;
    static char const* classId() { return vf::BindingTraits<Object>::classIdText(); }

    // The class must be registered before a result is announced under its id. source_ is a member
    // and so already counted when start_ is noted; alive() then gives the copies alone: 2 - 1 = 1
    // with one copy bound.
    void SetUp() override {
        ClassInfoTest::SetUp();
        hostClass<typename Case::ClassInfo>(classId());
        start_ = Object::census;
    }
    static velk::COSClass* cls() { return velk::COSClass::getClass(id(classId())); }
    int alive() const { return Object::census.alive() - start_.alive(); }
    int destroyed() const { return Object::census.destroyed - start_.destroyed; }

    // What a method with the result `Object const&` (source_) hands the host.
    Array result() const { return Array(vf::impl::announceValue<Object>(source_)); }
    static void* nativeOf(Array const& host) { return host.nativePointer(classId()); }

    Object const source_{40};  // counted before start_
    Census start_;
};
TYPED_TEST_SUITE(OwnedCopyTest, CopyCases);

TYPED_TEST(OwnedCopyTest, ReleasingTheHostObjectDeletesTheCopyOnce) {
    {
        Array copy = this->result();
        void* native = this->nativeOf(copy);
        ASSERT_NE(native, nullptr);
        // Compared in native form on both sides, since the bound address of a Wrappable class need
        // not be that of the whole object.
        EXPECT_NE(native, vf::impl::toNative(&this->source_));
        EXPECT_EQ(vf::impl::fromNative<typename TestFixture::Object>(native)->value, 41);
        EXPECT_TRUE(BindingRegistry::contains(native));
        EXPECT_EQ(this->alive(), 1);
    }  // the host releases its instance
    EXPECT_EQ(this->alive(), 0);
    EXPECT_EQ(this->destroyed(), 1);
    EXPECT_EQ(this->runtime().counters().releaseErrors, 0u);
}

// The copy has no owner but its entry. When the host object goes while the entry cannot, the copy
// has to wait for a later release, and that one deletes it once.
TYPED_TEST(OwnedCopyTest, ACopyStillBoundIsKeptWhileTheContextIsInactiveThenRemoved) {
    Array copy = this->result();
    void* native = this->nativeOf(copy);
    this->runtime().setRequiredContextActive(false);
    copy = Array();  // released, but the entry cannot go: the copy stays
    EXPECT_TRUE(BindingRegistry::contains(native));
    EXPECT_FALSE(BindingRegistry::canRemove(native));
    EXPECT_EQ(this->alive(), 1);

    this->runtime().setRequiredContextActive(true);
    EXPECT_TRUE(BindingRegistry::canRemove(native));
    // The class info's release, as the host would repeat it.
    std::unique_ptr<velk::COSClassInfo> info(new typename TypeParam::ClassInfo("X", ""));
    // This info is a fresh one and not the one registered with the host; the release works from
    // the address and its entry.
    info->releaseInstanceData(nullptr, native);
    EXPECT_FALSE(BindingRegistry::contains(native));
    EXPECT_EQ(this->alive(), 0);
    EXPECT_EQ(this->destroyed(), 1);
}

// Covers the last way a copy can go: no release removed its entry, and the end of the VVM's own
// map has to free it.
TYPED_TEST(OwnedCopyTest, AVvmThatGoesFreesTheCopiesStillBound) {
    int const other = this->runtime().createVvm();
    this->runtime().switchVvm(other);
    // Classes belong to a VVM, so the registration made in SetUp does not reach the second one.
    this->template hostClass<typename TypeParam::ClassInfo>(this->classId());
    {
        Array first = this->result();
        Array second = this->result();
        // Set while both Arrays still live, so that their releases at the end of the block leave
        // the two entries, and with them the two copies, in place.
        this->runtime().setRequiredContextActive(false);
    }  // released, but their entries stay
    // Goes back to the fixture's VVM before the other is destroyed. The copies must survive the
    // switch: only destroying their VVM may free them.
    this->runtime().switchVvm(this->vvm_);
    EXPECT_EQ(this->alive(), 2);

    this->runtime().destroyVvm(other);  // still inactive: only the map's end frees them
    this->runtime().setRequiredContextActive(true);
    EXPECT_EQ(this->alive(), 0);
    EXPECT_EQ(this->destroyed(), 2);
}

// Only a full::Wrappable tells the registry that it dies.
template <class Case>
class OwnedWrappableCopyTest : public OwnedCopyTest<Case> {};
using WrappableCopyCases = ::testing::Types<CopyCase<Wrapped0, vf::HandleClassInfo<vf::full::Wrappable, 0>>,
                                            CopyCase<Wrapped1, vf::HandleClassInfo<vf::full::Wrappable, 1>>>;
TYPED_TEST_SUITE(OwnedWrappableCopyTest, WrappableCopyCases);

// When native code deletes the copy, its base class destructor removes the entry and makes the
// host object invalid. The host's later release then has no entry to act on, so destroyed() stays
// at 1.
TYPED_TEST(OwnedWrappableCopyTest, ACopyThatNativeCodeDeletesIsOnlyUnbound) {
    Array copy = this->result();
    void* native = this->nativeOf(copy);
    delete vf::impl::fromNative<typename TestFixture::Object>(native);  // its destructor retracts
    EXPECT_FALSE(BindingRegistry::contains(native));
    EXPECT_FALSE(copy.object()->isValid());
    copy = Array();  // the release finds no entry: nothing is deleted twice
    EXPECT_EQ(this->destroyed(), 1);
    EXPECT_EQ(this->alive(), 0);
}

}  // namespace
}  // namespace binding_test
