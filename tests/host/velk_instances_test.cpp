// Host instances: reference counts, release, native pointers, setValid,
// object arrays.
#include "velk_fixtures.hpp"

#include <velk/cos.hpp>
#include <velk_host/runtime.hpp>
#include <zx/host_arrays.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

using hostfix::id;
using hostfix::Log;
using hostfix::TestClassInfo;
using velk::COSClass;
using velk::COSInterfacePtr;

velk_host::Runtime& host() { return velk_host::Runtime::instance(); }

// A top-level class of the current VVM; the info stays reachable for tweaks.
TestClassInfo* addClass(char const* name, std::shared_ptr<Log> log, std::vector<char const*> supers = {}) {
    auto* info = new TestClassInfo(name, log, [supers](COSClass* cls) {
        for (char const* s : supers) cls->addSuperclass(id(s), true, false, true);
    });
    COSClass::addClass(info);
    return info;
}

class Instances : public ::testing::Test {
protected:
    hostfix::ScopedVvm vvm;
    std::shared_ptr<Log> log = std::make_shared<Log>();
};

TEST_F(Instances, LastReferenceReleasesExactlyOnceWithTheBoundPointer) {
    int data = 0;
    TestClassInfo* info = addClass("Counted", log);
    info->allocate = [&] { return static_cast<void*>(&data); };
    COSInterfacePtr a = COSClass::getClass(id("Counted"))->createInstance();
    velk::COSInterface* first = a.get();
    EXPECT_EQ(a->getNativePointer(id("Counted")), &data);
    EXPECT_EQ(a->getExternalRefCount(), 1);
    COSInterfacePtr b = a;
    EXPECT_EQ(a->getExternalRefCount(), 2);
    a->incrementRefCount();
    EXPECT_EQ(a->getInternalRefCount(), 1);
    a.reset();
    b.reset();
    EXPECT_TRUE(log->released.empty()) << "the internal reference keeps it";
    // A handle of type 1 holds an internal reference.
    COSInterfacePtr c = COSClass::getClass(id("Counted"))->createInstance();
    c.setReferenceType(1);
    EXPECT_EQ(c->getExternalRefCount(), 0);
    EXPECT_EQ(c->getInternalRefCount(), 1);
    c.reset();
    ASSERT_EQ(log->released.size(), 1u);
    EXPECT_EQ(log->released[0], &data);
    first->decrementRefCount();
    EXPECT_EQ(log->released.size(), 2u);
}

TEST_F(Instances, InternalCountAloneReleasesAtZero) {
    addClass("Inner", log);
    COSInterfacePtr a = COSClass::getClass(id("Inner"))->createInstance();
    velk::COSInterface* raw = a.get();
    raw->incrementRefCount();
    a.reset();
    EXPECT_TRUE(log->released.empty());
    raw->decrementRefCount();
    EXPECT_EQ(log->released.size(), 1u);
}

TEST_F(Instances, SerialNumbersIncrease) {
    addClass("Serial", log);
    COSInterfacePtr a = COSClass::getClass(id("Serial"))->createInstance();
    COSInterfacePtr b = COSClass::getClass(id("Serial"))->createInstance();
    EXPECT_GT(a->getSerialNumber(), 0u);
    EXPECT_EQ(b->getSerialNumber(), a->getSerialNumber() + 1);
}

TEST_F(Instances, CascadingReleases) {
    // Each A instance's native data holds a handle to a B instance.
    TestClassInfo* a = addClass("A", log);
    addClass("B", log);
    a->allocate = [] { return static_cast<void*>(new COSInterfacePtr(COSClass::getClass(id("B"))->createInstance())); };
    a->onRelease = [](void* data) { delete static_cast<COSInterfacePtr*>(data); };
    std::size_t const before = host().counters().liveInstances;
    {
        COSInterfacePtr x = COSClass::getClass(id("A"))->createInstance();
        EXPECT_EQ(host().counters().liveInstances, before + 2);
    }
    EXPECT_EQ(log->events, (std::vector<std::string>{"init A", "init B", "release A", "release B"}));
    EXPECT_EQ(host().counters().liveInstances, before);
}

// Instances of "Link" whose native data is a handle on the next one: the
// release of one drops the handle, which releases the next, and so on.
class LinkedInstances : public Instances {
protected:
    static constexpr int kChain = 100000;

    LinkedInstances() {
        TestClassInfo* info = addClass("Link", log);
        info->allocate = [] { return static_cast<void*>(new COSInterfacePtr()); };
        info->onRelease = [this](void* data) {
            auto* next = static_cast<COSInterfacePtr*>(data);
            if (onRelease) onRelease(*next);
            delete next;
        };
    }

    static COSInterfacePtr& nextOf(COSInterfacePtr const& link) {
        return *static_cast<COSInterfacePtr*>(link->getNativePointer(id("Link")));
    }
    // n links, each holding the one made before it; the last one made.
    static COSInterfacePtr chain(int n) {
        COSInterfacePtr head;
        for (int i = 0; i < n; ++i) {
            COSInterfacePtr link = COSClass::getClass(id("Link"))->createInstance();
            nextOf(link) = std::move(head);
            head = std::move(link);
        }
        return head;
    }

    std::function<void(COSInterfacePtr&)> onRelease;  // runs before a link drops its handle
    std::size_t const live = host().counters().liveInstances;
};

TEST_F(LinkedInstances, ReleasingALongChainReleasesEveryLinkWithoutRecursion) {
    COSInterfacePtr head = chain(kChain);
    EXPECT_EQ(host().counters().liveInstances, live + kChain);
    head.reset();
    EXPECT_EQ(log->released.size(), static_cast<std::size_t>(kChain));
    EXPECT_EQ(host().counters().liveInstances, live);
}

TEST_F(LinkedInstances, TheVvmReleasesALongChainItStillHolds) {
    COSInterfacePtr head = chain(kChain);
    vvm.destroy();
    EXPECT_EQ(log->released.size(), static_cast<std::size_t>(kChain));
    head.reset();  // the head's shell, which the handle kept
    EXPECT_EQ(host().counters().liveInstances, live);
}

TEST_F(LinkedInstances, ALinkHeldAgainBeforeItsTurnIsNotReleased) {
    COSInterfacePtr head = chain(3);
    velk::COSInterface* const second = nextOf(head).get();
    // The head's release drops the last handle on the second link, then takes
    // a reference on it again while the release still runs.
    onRelease = [&](COSInterfacePtr& next) {
        onRelease = nullptr;
        next.reset();
        second->incrementRefCount();
    };
    head.reset();
    EXPECT_EQ(log->released.size(), 1u);
    EXPECT_TRUE(second->isValid());
    EXPECT_EQ(host().counters().liveInstances, live + 2);
    second->decrementRefCount();  // now it goes, and the third link with it
    EXPECT_EQ(log->released.size(), 3u);
    EXPECT_EQ(host().counters().liveInstances, live);
}

TEST_F(Instances, ExceptionOutOfReleaseIsContained) {
    TestClassInfo* info = addClass("Throws", log);
    info->onRelease = [](void*) { throw std::runtime_error("release failed on purpose"); };
    std::size_t const errors = host().counters().releaseErrors;
    std::size_t const live = host().counters().liveInstances;
    {
        COSInterfacePtr x = COSClass::getClass(id("Throws"))->createInstance();
    }
    EXPECT_EQ(host().counters().releaseErrors, errors + 1);
    EXPECT_EQ(host().counters().liveInstances, live);
    EXPECT_EQ(log->released.size(), 1u);
}

TEST_F(Instances, AncestorsAnswerWithTheOwnPointer) {
    addClass("Base", log);
    addClass("Mixin", log);
    addClass("Mid", log, {"Base"});
    addClass("Derived", log, {"Mid", "Mixin"});
    addClass("Unrelated", log);
    int own = 0, forMixin = 0;
    COSInterfacePtr x = COSClass::getClass(id("Derived"))->createInstance();
    x->setNativePointer(id("Derived"), &own);
    x->setNativePointer(id("Mixin"), &forMixin);
    struct Case {
        char const* classId;
        void* expected;
    } const cases[] = {
        {"Derived", &own}, {"Mid", &own}, {"Base", &own}, {"Mixin", &forMixin}, {"Unrelated", nullptr}, {"Nowhere", nullptr},
    };
    for (Case const& c : cases) EXPECT_EQ(x->getNativePointer(id(c.classId)), c.expected) << c.classId;
    x->setNativePointer(id("Mixin"), nullptr);  // unbinding falls back to the own pointer
    EXPECT_EQ(x->getNativePointer(id("Mixin")), &own);
}

TEST_F(Instances, SetValidFalseDetaches) {
    int data = 0;
    addClass("Detach", log);
    std::size_t const calls = host().counters().setValidCalls;
    COSInterfacePtr x = COSClass::getClass(id("Detach"))->createInstance();
    x->setNativePointer(id("Detach"), &data);
    x->setValid(false);
    EXPECT_FALSE(x->isValid());
    EXPECT_EQ(x->getNativePointer(id("Detach")), nullptr);
    x->setNativePointer(id("Detach"), &data);
    EXPECT_EQ(x->getNativePointer(id("Detach")), nullptr) << "a detached instance takes no pointer";
    EXPECT_EQ(host().counters().setValidCalls, calls + 1);
    x.reset();
    ASSERT_EQ(log->released.size(), 1u);
    EXPECT_EQ(log->released[0], nullptr);
}

TEST_F(Instances, ObjectArraysHoldOneReferencePerElement) {
    addClass("Elem", log);
    COSClass* cls = COSClass::getClass(id("Elem"));
    COSInterfacePtr a = cls->createInstance();
    COSInterfacePtr b = cls->createInstance();
    zxArray* array = omCreateVELKMatrix(1, 2, id("Elem"));
    EXPECT_TRUE(omIsVELK(array));
    EXPECT_EQ(omGetArrayClassID(array), id("Elem"));
    EXPECT_EQ(cosiGetArrayElement(array, 0), nullptr);
    omSetArrayElement(array, 0, a);
    omSetArrayElement(array, 1, a);
    EXPECT_EQ(a->getExternalRefCount(), 3);
    omSetArrayElement(array, 1, b);  // the old element is released
    EXPECT_EQ(a->getExternalRefCount(), 2);
    EXPECT_EQ(b->getExternalRefCount(), 2);
    {
        COSInterfacePtr got = omGetArrayElement(array, 1);
        EXPECT_EQ(got.get(), b.get());
        EXPECT_EQ(b->getExternalRefCount(), 3);
    }
    EXPECT_EQ(cosiGetArrayElement(array, 1), b.get());
    EXPECT_EQ(b->getExternalRefCount(), 2);
    EXPECT_THROW(cosiGetArrayElement(array, 2), velk::EHostError);
    a.reset();
    b.reset();
    EXPECT_TRUE(log->released.empty());
    matrix::destroyArray(array);
    EXPECT_EQ(log->released.size(), 2u);
    zxArray* number = velk_host::zx::createDoubleScalar(1);
    EXPECT_FALSE(omIsVELK(number));
    EXPECT_THROW(omGetArrayElement(number, 0), velk::EHostError);
    matrix::destroyArray(number);
}

TEST_F(Instances, ScalarArrayTakesTheObjectsClass) {
    addClass("One", log);
    COSInterfacePtr a = COSClass::getClass(id("One"))->createInstance();
    zxArray* s = omCreateVELKScalar(a);
    EXPECT_EQ(omGetArrayClassID(s), id("One"));
    EXPECT_EQ(cosiGetArrayElement(s, 0), a.get());
    EXPECT_EQ(velk_host::zx::numberOfElements(s), 1u);
    matrix::destroyArray(s);
    EXPECT_EQ(a->getExternalRefCount(), 1);
}

TEST_F(Instances, HeterogeneousArrayGetsTheMostSpecificCommonSuperclass) {
    addClass("Root", log, {"vopsal.mixin.Heterogeneous"});
    addClass("Left", log, {"Root"});
    addClass("LeftA", log, {"Left"});
    addClass("LeftB", log, {"Left"});
    addClass("Right", log, {"Root"});
    addClass("Alone", log);
    // The mixin listed first: a real common class still wins over it.
    addClass("Base", log);
    addClass("MixedA", log, {"vopsal.mixin.Heterogeneous", "Base"});
    addClass("MixedB", log, {"vopsal.mixin.Heterogeneous", "Base"});
    addClass("MixinOnly", log, {"vopsal.mixin.Heterogeneous"});
    struct Case {
        std::vector<char const*> elements;
        char const* expected;
    } const cases[] = {
        {{"LeftA", "LeftB"}, "Left"},
        {{"LeftA", "Right"}, "Root"},
        {{"LeftA", "LeftA"}, "LeftA"},
        {{"LeftA", "Left"}, "Left"},
        {{"MixedA", "MixedB"}, "Base"},
        // Nothing in common but the mixin, which every element has.
        {{"LeftA", "MixinOnly"}, "vopsal.mixin.Heterogeneous"},
        {{"MixedA", "Right", "MixinOnly"}, "vopsal.mixin.Heterogeneous"},
        // Nothing in common, and not every element has the mixin: the class stays.
        {{"LeftA", "Alone"}, "Declared"},
        {{"MixinOnly", "LeftB", "Base"}, "Declared"},
        {{"Alone", "Base"}, "Declared"},
    };
    for (Case const& c : cases) {
        zxArray* array = omCreateVELKMatrix(1, c.elements.size(), id("Declared"));
        for (std::size_t i = 0; i < c.elements.size(); ++i)
            omSetArrayElement(array, i, COSClass::getClass(id(c.elements[i]))->createInstance());
        omSetClassOfHeterogeneousArray(array);
        std::string label;
        for (char const* e : c.elements) label += std::string(label.empty() ? "" : " + ") + e;
        EXPECT_EQ(omGetArrayClassID(array).str(), c.expected) << label;
        matrix::destroyArray(array);
    }
}

TEST_F(Instances, DescriptorStorageIsCountedUntilTheVvmGoes) {
    auto const before = host().counters();
    {
        hostfix::ScopedVvm inner;
        addClass("Gone", log, {});
        COSClass::getClass(id("Gone"))->addMethod(new hostfix::TestMethod("m", {}, {}, [](int*, velk::COSValue*, int, velk::COSValue*) {}));
        velk::COSPackage::addNamespace(new hostfix::TestNamespace("gone", log));
        auto const during = host().counters();
        EXPECT_EQ(during.liveClassInfos, before.liveClassInfos + 1);
        EXPECT_EQ(during.classInfoAllocations, before.classInfoAllocations + 1);
        EXPECT_EQ(during.liveMethodInfos, before.liveMethodInfos + 1);
        EXPECT_EQ(during.methodInfoAllocations, before.methodInfoAllocations + 1);
        EXPECT_EQ(during.liveSignatures, before.liveSignatures + 1);
        EXPECT_EQ(during.namespaceInfoAllocations, before.namespaceInfoAllocations + 1);
    }
    auto const after = host().counters();
    EXPECT_EQ(after.liveClassInfos, before.liveClassInfos);
    EXPECT_EQ(after.classInfoAllocations, before.classInfoAllocations);
    EXPECT_EQ(after.liveMethodInfos, before.liveMethodInfos);
    EXPECT_EQ(after.methodInfoAllocations, before.methodInfoAllocations);
    EXPECT_EQ(after.liveSignatures, before.liveSignatures);
    EXPECT_EQ(after.liveNamespaceInfos, before.liveNamespaceInfos);
    EXPECT_EQ(after.namespaceInfoAllocations, before.namespaceInfoAllocations);
}

// A data type's storage comes zero-filled from the host and goes back to it.
class ZeroFilledType : public velk::COSDataType {
public:
    char const* getNativeTypeName() const override { return "int"; }
    char const* getName() const override { return "zero scalar"; }
    int untouched;  // never initialised: the host's storage is zero-filled
};

TEST_F(Instances, DataTypesComeFromZeroFilledHostStorage) {
    std::size_t const before = host().counters().hostAllocations;
    auto* type = new ZeroFilledType;
    EXPECT_EQ(type->untouched, 0);
    EXPECT_EQ(host().counters().hostAllocations, before + 1);
    velk::COSTypeRepository::addGlobalType(type);
    EXPECT_EQ(velk::COSDataTypePtr("zero scalar").get(), type);
    EXPECT_EQ(velk::COSDataTypePtr("other scalar").get(), nullptr);
    vvm.destroy();
    EXPECT_EQ(host().counters().hostAllocations, before);
}

}  // namespace
