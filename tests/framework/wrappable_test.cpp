// full::Wrappable, the shared bases and the shared registries, in their
// Boost and standard forms.
#include "binding_fixture.hpp"

#include <velk/factory/full/bases.hpp>
#include <velk/factory/shareable.hpp>
#include <velk/factory/wrappable.hpp>

#include "shared_registry.hpp"

#include <cstddef>

namespace binding_test {
namespace {

namespace full = vf::full;
using vf::basic::BindingRegistry;

// Checks how the destruction of native objects reaches their host objects, and how a registry kept
// per VVM holds shared objects alive. The fixture adds one class under kNode, and both the plain
// Node and the counted shared objects are announced under that id. The typed tests run the same
// steps for both pointer families and look the registry up without creating it. Counters are read
// just before the step under test, so each check compares a difference and not a total.
constexpr char const* kNode = "F2WrapNode";

struct Node : full::Wrappable {};
using NodeInfo = EmptyClassInfo<vf::HandleClassInfo<full::Wrappable, 0>>;

// The shared test object of a family, counting its live objects.
template <class Family>
struct Counted : Family::Shareable {
    // Each family's instantiation has a count of its own. The tests compare it with a value read
    // at their start.
    static inline int alive = 0;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
    char const* getClassName() override { return kNode; }
};

// A new one, owned by the family's shared pointer.
template <class Family>
typename Family::template Pointer<Counted<Family>> makeCounted() {
    // Ownership by a shared pointer is what lets the raw-pointer forms of acquireReference and
    // releaseReference work; an object without one makes them throw.
    return typename Family::template Pointer<Counted<Family>>(new Counted<Family>);
}

class WrappableTest : public VvmTest {
protected:
    void SetUp() override {
        VvmTest::SetUp();
        hostClass<NodeInfo>(kNode);
    }
};

TEST_F(WrappableTest, DestroyingABoundObjectInvalidatesItsHostObjectOnce) {
    auto* node = new Node;
    Array host(full::BindingRegistry::announce(node, id(kNode)));
    // Read after the announcement, so that only the effects of the delete below are counted.
    std::size_t const setValid = runtime().counters().setValidCalls;
    std::size_t const retracts = full::retractCallCount();

    delete node;
    EXPECT_EQ(runtime().counters().setValidCalls, setValid + 1);
    EXPECT_EQ(full::retractCallCount(), retracts + 1);
    EXPECT_FALSE(host.object()->isValid());
    // The pointer dangles by now and serves only as a lookup key; it must not be dereferenced.
    EXPECT_FALSE(BindingRegistry::contains(node));
}

TEST_F(WrappableTest, DestroyingAnUnboundObjectTellsNobody) {
    std::size_t const setValid = runtime().counters().setValidCalls;
    { Node node; }
    EXPECT_EQ(runtime().counters().setValidCalls, setValid);
    // The destructor may look for a registry but must not create one just to find that the object
    // is not in it.
    EXPECT_FALSE(hasRegistryRecord());
}

// Other tests announce a shared object by its own address, while its destruction retracts it
// through the Wrappable part. The two name the same entry only if that part is at offset zero.
TEST(WrappableLayout, SharedBasesStartWithTheWrappablePart) {
    Counted<vf::BoostSharedFamily> boostObject;
    Counted<vf::StdSharedFamily> stdObject;
    EXPECT_EQ(static_cast<void*>(static_cast<full::Wrappable*>(&boostObject)), static_cast<void*>(&boostObject));
    EXPECT_EQ(static_cast<void*>(static_cast<full::Wrappable*>(&stdObject)), static_cast<void*>(&stdObject));
    EXPECT_EQ(boostObject.referenceKind(), 0);
    EXPECT_EQ(stdObject.referenceKind(), 0);
}

// Typed over the two families.
template <class Family>
class SharedRegistryTest : public WrappableTest {
protected:
    using Record = vf::detail::PerVvmRecord<typename Family::Registry, typename Family::Registry>;
    static typename Family::Registry* registryRecord() { return Record::find(); }
    static std::size_t held(void* object) {
        auto* registry = registryRecord();
        // A void pointer can only be cast back to the type it came from, so callers must pass a
        // Counted pointer. The step up to Shareable then gives the map's key.
        auto* shareable = static_cast<typename Family::Shareable*>(static_cast<Counted<Family>*>(object));
        // A missing registry also counts as 0, so tests that care about the difference check
        // registryRecord() itself.
        return registry ? registry->map.count(shareable) : 0;
    }
};

using Families = ::testing::Types<vf::BoostSharedFamily, vf::StdSharedFamily>;
TYPED_TEST_SUITE(SharedRegistryTest, Families);

TYPED_TEST(SharedRegistryTest, AcquireTwiceReleaseOnce) {
    using Family = TypeParam;
    auto object = makeCounted<Family>();
    typename Family::template Pointer<typename Family::Shareable> base = object;
    full::acquireReference(base);
    // The raw pointer leads to the same key, so this second call adds no reference: the use count
    // stays at 3 and does not become 4.
    full::acquireReference(object.get());
    EXPECT_EQ(this->held(object.get()), 1u);
    EXPECT_EQ(object.use_count(), 3);  // object, base and the registry's one

    // One release undoes both acquisitions, since the registry held a single pointer: 3 goes to 2.
    full::releaseReference(object.get());
    EXPECT_EQ(this->held(object.get()), 0u);
    EXPECT_EQ(object.use_count(), 2);

    full::acquireReference(base);
    full::releaseReference(base);
    EXPECT_EQ(this->held(object.get()), 0u);
}

TYPED_TEST(SharedRegistryTest, ReleaseOfAnObjectNeverAcquiredCreatesNoRegistry) {
    using Family = TypeParam;
    auto object = makeCounted<Family>();
    full::releaseReference(object.get());
    full::releaseReference(typename Family::template Pointer<typename Family::Shareable>(object));
    full::releaseReference(static_cast<typename Family::Shareable*>(nullptr));
    EXPECT_EQ(this->registryRecord(), nullptr);
    // The temporary pointer passed above is gone with its statement, which leaves only the local
    // one.
    EXPECT_EQ(object.use_count(), 1);
}

TYPED_TEST(SharedRegistryTest, ReleasingTheLastPointerDestroysTheObjectWhichRetracts) {
    using Family = TypeParam;
    int const alive = Counted<Family>::alive;
    auto object = makeCounted<Family>();
    auto* raw = object.get();
    Array host(BindingRegistry::announce(static_cast<void*>(raw), id(kNode)));
    // Must come before the reset, which would otherwise destroy the object and leave raw dangling.
    full::acquireReference(raw);
    object.reset();
    EXPECT_EQ(Counted<Family>::alive, alive + 1);

    std::size_t const setValid = this->runtime().counters().setValidCalls;
    // Dropping the registry's pointer runs the destructor inside this call, and the host object is
    // invalidated from there.
    full::releaseReference(raw);
    EXPECT_EQ(Counted<Family>::alive, alive);
    EXPECT_EQ(this->runtime().counters().setValidCalls, setValid + 1);
    EXPECT_FALSE(BindingRegistry::contains(raw));
    EXPECT_FALSE(host.object()->isValid());
}

TYPED_TEST(SharedRegistryTest, AnObjectNoPointerOwnsRaisesBadWeakPtr) {
    using Family = TypeParam;
    Counted<Family> loose;
    EXPECT_THROW(full::acquireReference(&loose), typename Family::BadWeakPtr);
    ASSERT_NE(this->registryRecord(), nullptr);  // created, but unchanged
    EXPECT_TRUE(this->registryRecord()->map.empty());
    // Release throws too: a non-null object without an owner is an error, unlike an owned one that
    // was never acquired.
    EXPECT_THROW(full::releaseReference(&loose), typename Family::BadWeakPtr);
    // A true answer does not promise success, as acquiring this same object has just thrown.
    EXPECT_TRUE(full::canAcquireReference(&loose));
    EXPECT_TRUE(full::canAcquireReference(static_cast<typename Family::Shareable*>(nullptr)));
}

TYPED_TEST(SharedRegistryTest, TheVvmTakesItsRegistryAlong) {
    using Family = TypeParam;
    int const alive = Counted<Family>::alive;
    int const other = this->runtime().createVvm();
    this->runtime().switchVvm(other);
    {
        auto object = makeCounted<Family>();
        full::acquireReference(object.get());
    }
    // The local pointer is gone, so only the registry of the second VVM keeps the object alive.
    EXPECT_EQ(Counted<Family>::alive, alive + 1);
    this->runtime().switchVvm(this->vvm_);
    // The lookup follows the current VVM, and the acquisition above left nothing in this one.
    EXPECT_EQ(this->registryRecord(), nullptr);
    this->runtime().destroyVvm(other);
    EXPECT_EQ(Counted<Family>::alive, alive);
}

}  // namespace
}  // namespace binding_test
