// full::Wrappable, the shared bases and the shared registries, in their
// Boost and standard forms.
#include "binding_fixture.hpp"

#include <velk/factory/full/bases.hpp>
#include <velk/factory/shareable.hpp>
#include <velk/factory/wrappable.hpp>

#include "shared_registry.hpp"

#include <boost/make_shared.hpp>
#include <boost/smart_ptr/bad_weak_ptr.hpp>

#include <memory>

namespace binding_test {
namespace {

namespace full = vf::full;
using vf::basic::BindingRegistry;

constexpr char const* kNode = "F2WrapNode";

struct Node : full::Wrappable {};
using NodeInfo = EmptyClassInfo<vf::HandleClassInfo<full::Wrappable, 0>>;

// Counts the live objects of each shared test class.
template <class Base>
struct SharedObject : Base {
    static inline int alive = 0;
    SharedObject() { ++alive; }
    ~SharedObject() override { --alive; }
    char const* getClassName() override { return kNode; }
};

struct BoostForm {
    using Object = SharedObject<full::Shareable>;
    using Base = full::Shareable;
    using Registry = full::ShareableRegistry;
    using BadWeak = boost::bad_weak_ptr;
    template <class T>
    using Ptr = boost::shared_ptr<T>;
    static Ptr<Object> make() { return boost::make_shared<Object>(); }
};

struct StdForm {
    using Object = SharedObject<full::StdShareable>;
    using Base = full::StdShareable;
    using Registry = full::StdShareableRegistry;
    using BadWeak = std::bad_weak_ptr;
    template <class T>
    using Ptr = std::shared_ptr<T>;
    static Ptr<Object> make() { return std::make_shared<Object>(); }
};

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
    std::size_t const setValid = runtime().counters().setValidCalls;
    std::size_t const retracts = full::retractCallCount();

    delete node;
    EXPECT_EQ(runtime().counters().setValidCalls, setValid + 1);
    EXPECT_EQ(full::retractCallCount(), retracts + 1);
    EXPECT_FALSE(host.object()->isValid());
    EXPECT_FALSE(BindingRegistry::contains(node));
}

TEST_F(WrappableTest, DestroyingAnUnboundObjectTellsNobody) {
    std::size_t const setValid = runtime().counters().setValidCalls;
    { Node node; }
    EXPECT_EQ(runtime().counters().setValidCalls, setValid);
    EXPECT_FALSE(hasRegistryRecord());
}

TEST(WrappableLayout, SharedBasesStartWithTheWrappablePart) {
    BoostForm::Object boostObject;
    StdForm::Object stdObject;
    EXPECT_EQ(static_cast<void*>(static_cast<full::Wrappable*>(&boostObject)), static_cast<void*>(&boostObject));
    EXPECT_EQ(static_cast<void*>(static_cast<full::Wrappable*>(&stdObject)), static_cast<void*>(&stdObject));
    EXPECT_EQ(boostObject.referenceKind(), 0);
    EXPECT_EQ(stdObject.referenceKind(), 0);
}

template <class Form>
class SharedRegistryTest : public WrappableTest {
protected:
    using Record = vf::detail::PerVvmRecord<typename Form::Registry, typename Form::Registry>;
    static typename Form::Registry* registryRecord() { return Record::find(); }
    static std::size_t held(void* object) {
        auto* registry = registryRecord();
        return registry ? registry->map.count(static_cast<typename Form::Base*>(static_cast<typename Form::Object*>(object))) : 0;
    }
};

using Forms = ::testing::Types<BoostForm, StdForm>;
TYPED_TEST_SUITE(SharedRegistryTest, Forms);

TYPED_TEST(SharedRegistryTest, AcquireTwiceReleaseOnce) {
    using Form = TypeParam;
    auto object = Form::make();
    typename Form::template Ptr<typename Form::Base> base = object;
    full::acquireReference(base);
    full::acquireReference(object.get());
    EXPECT_EQ(this->held(object.get()), 1u);
    EXPECT_EQ(object.use_count(), 3);  // object, base and the registry's one

    full::releaseReference(object.get());
    EXPECT_EQ(this->held(object.get()), 0u);
    EXPECT_EQ(object.use_count(), 2);

    full::acquireReference(base);
    full::releaseReference(base);
    EXPECT_EQ(this->held(object.get()), 0u);
}

TYPED_TEST(SharedRegistryTest, ReleaseOfAnObjectNeverAcquiredCreatesNoRegistry) {
    using Form = TypeParam;
    auto object = Form::make();
    full::releaseReference(object.get());
    full::releaseReference(typename Form::template Ptr<typename Form::Base>(object));
    full::releaseReference(static_cast<typename Form::Base*>(nullptr));
    EXPECT_EQ(this->registryRecord(), nullptr);
    EXPECT_EQ(object.use_count(), 1);
}

TYPED_TEST(SharedRegistryTest, ReleasingTheLastPointerDestroysTheObjectWhichRetracts) {
    using Form = TypeParam;
    int const alive = Form::Object::alive;
    auto object = Form::make();
    auto* raw = object.get();
    Array host(BindingRegistry::announce(static_cast<void*>(raw), id(kNode)));
    full::acquireReference(raw);
    object.reset();
    EXPECT_EQ(Form::Object::alive, alive + 1);

    std::size_t const setValid = this->runtime().counters().setValidCalls;
    full::releaseReference(raw);
    EXPECT_EQ(Form::Object::alive, alive);
    EXPECT_EQ(this->runtime().counters().setValidCalls, setValid + 1);
    EXPECT_FALSE(BindingRegistry::contains(raw));
    EXPECT_FALSE(host.object()->isValid());
}

TYPED_TEST(SharedRegistryTest, AnObjectNoPointerOwnsRaisesBadWeakPtr) {
    using Form = TypeParam;
    typename Form::Object loose;
    EXPECT_THROW(full::acquireReference(&loose), typename Form::BadWeak);
    ASSERT_NE(this->registryRecord(), nullptr);  // created, but unchanged
    EXPECT_TRUE(this->registryRecord()->map.empty());
    EXPECT_THROW(full::releaseReference(&loose), typename Form::BadWeak);
    EXPECT_TRUE(full::canAcquireReference(&loose));
    EXPECT_TRUE(full::canAcquireReference(static_cast<typename Form::Base*>(nullptr)));
}

TYPED_TEST(SharedRegistryTest, TheVvmTakesItsRegistryAlong) {
    using Form = TypeParam;
    int const alive = Form::Object::alive;
    int const other = this->runtime().createVvm();
    this->runtime().switchVvm(other);
    {
        auto object = Form::make();
        full::acquireReference(object.get());
    }
    EXPECT_EQ(Form::Object::alive, alive + 1);
    this->runtime().switchVvm(this->vvm_);
    EXPECT_EQ(this->registryRecord(), nullptr);
    this->runtime().destroyVvm(other);
    EXPECT_EQ(Form::Object::alive, alive);
}

}  // namespace
}  // namespace binding_test
