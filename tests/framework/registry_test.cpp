// The binding registry: announce, find, remove, retract, hijack, the dump and
// per-VVM isolation.
#include "binding_fixture.hpp"

#include "framework_message.hpp"

#include <velk/factory/full/bases.hpp>
#include <velk/factory/wrappable.hpp>

#include <ut/ut.hpp>
#include <velk/errors.hpp>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace binding_test {
namespace {

using host_test::frameworkMessage;
using vf::basic::BindingRegistry;

struct Plain {
    int value = 0;
};

using PlainInfo = EmptyClassInfo<vf::HandleClassInfo<Plain, 0>>;
constexpr char const* kPlain = "F2RegPlain";
constexpr char const* kOther = "F2RegOther";
constexpr char const* kDerived = "F2RegDerived";

// A class derived from kPlain.
class DerivedInfo : public vf::HandleClassInfo<Plain, 0> {
public:
    using HandleClassInfo::HandleClassInfo;
    void initializeClass(velk::COSClass* cls, velk::COSClient const*) override {
        cls->addSuperclass(id(kPlain), false, false, false);
    }
};

class RegistryTest : public VvmTest {
protected:
    void SetUp() override {
        VvmTest::SetUp();
        hostClass<PlainInfo>(kPlain);
        hostClass<PlainInfo>(kOther);
        hostClass<DerivedInfo>(kDerived);
    }

    static Array announce(void* object, char const* cls = kPlain) { return Array(BindingRegistry::announce(object, id(cls))); }
    // The first of the current VVM's retired entries, or null.
    static vf::basic::RegistryEntry* retired() {
        auto* record = vf::detail::PerVvmRecord<vf::basic::FooRegistry, vf::basic::RegistryRecord>::find();
        return record ? record->retired : nullptr;
    }
};

TEST_F(RegistryTest, AnnounceBindsOnceAndFindsTheSameHostObject) {
    Plain object;
    bool created = false;
    Array first(BindingRegistry::announce(&object, id(kPlain), created));
    EXPECT_TRUE(created);
    Array second(BindingRegistry::announce(&object, id(kPlain), created));
    EXPECT_FALSE(created);

    ASSERT_EQ(first.numberOfElements(), 1u);
    ASSERT_EQ(second.numberOfElements(), 1u);
    EXPECT_EQ(first.object().get(), second.object().get());
    EXPECT_EQ(first.object()->getNativePointer(id(kPlain)), &object);
    EXPECT_TRUE(BindingRegistry::contains(&object));
    EXPECT_EQ(BindingRegistry::find(&object), first.object().get());
    EXPECT_EQ(vf::basic::registry().size(), 1u);
}

TEST_F(RegistryTest, NullObjectGivesEmptyArrayOfTheClassAndStoresNothing) {
    bool created = true;
    Array empty(BindingRegistry::announce(static_cast<void*>(nullptr), id(kPlain), created));
    EXPECT_FALSE(created);
    EXPECT_EQ(empty.numberOfElements(), 0u);
    EXPECT_EQ(empty.className(), kPlain);
    EXPECT_EQ(velk_host::zx::dimensions(empty.get()), (std::vector<std::uint64_t>{0, 0}));
    EXPECT_TRUE(vf::basic::registry().empty());

    created = true;
    EXPECT_FALSE(BindingRegistry::announceInternal(nullptr, id(kPlain), created));
    EXPECT_FALSE(created);
}

TEST_F(RegistryTest, AnUnknownClassIdIsAHostErrorAndStoresNothing) {
    Plain object;
    std::size_t const arrays = velk_host::zx::liveArrays();
    EXPECT_THROW(BindingRegistry::announce(&object, id("F2RegUnknown")), velk::EHostError);
    EXPECT_THROW(BindingRegistry::announce(&object, velk::COSInternedId()), velk::EHostError);
    EXPECT_THROW(BindingRegistry::announceWithoutStoring(&object, id("F2RegUnknown"), [](void*, void*) {}),
                 velk::EHostError);
    EXPECT_FALSE(BindingRegistry::contains(&object));
    EXPECT_EQ(velk_host::zx::liveArrays(), arrays);
}

TEST_F(RegistryTest, AnnounceInternalAnswersTheHostObject) {
    Plain object;
    bool created = false;
    velk::COSInterfacePtr host = BindingRegistry::announceInternal(&object, id(kPlain), created);
    EXPECT_TRUE(created);
    ASSERT_TRUE(host);
    EXPECT_EQ(BindingRegistry::find(&object), host.get());
    EXPECT_EQ(host->getNativePointer(id(kPlain)), &object);
}

TEST_F(RegistryTest, AnnounceForConstructorBindsAndStoresOnlyWhenAsked) {
    struct Case {
        bool store;
        bool stored;
    };
    for (Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.store);
        Plain object;
        vf::CopyableSupport::addToUnconstructedSet(&object);
        Array out(omCreateVELKScalar(newInstance(velk::COSClass::getClass(id(kPlain)))));
        BindingRegistry::announceForConstructor(&object, id(kPlain), out.get(), c.store);
        EXPECT_EQ(out.object()->getNativePointer(id(kPlain)), &object);
        EXPECT_EQ(BindingRegistry::contains(&object), c.stored);
        EXPECT_FALSE(vf::CopyableSupport::isInUnconstructedSet(&object));
        BindingRegistry::release(&object);
    }
}

TEST_F(RegistryTest, RetractTellsTheHostObjectOnceAndRemoveDoesNot) {
    Plain retracted;
    Plain removed;
    Array a = announce(&retracted);
    Array b = announce(&removed);
    std::size_t const before = runtime().counters().setValidCalls;

    EXPECT_TRUE(BindingRegistry::retract(&retracted));
    EXPECT_FALSE(BindingRegistry::contains(&retracted));
    EXPECT_FALSE(a.object()->isValid());
    EXPECT_EQ(runtime().counters().setValidCalls, before + 1);
    EXPECT_FALSE(BindingRegistry::retract(&retracted));
    EXPECT_EQ(runtime().counters().setValidCalls, before + 1);

    EXPECT_TRUE(BindingRegistry::release(&removed));
    EXPECT_FALSE(BindingRegistry::retract(&removed));
    EXPECT_TRUE(b.object()->isValid());
    EXPECT_EQ(runtime().counters().setValidCalls, before + 1);
}

TEST_F(RegistryTest, ReadOnlyOperationsCreateNoMap) {
    Plain object;
    EXPECT_FALSE(BindingRegistry::contains(&object));
    EXPECT_EQ(BindingRegistry::find(&object), nullptr);
    EXPECT_FALSE(BindingRegistry::release(&object));
    EXPECT_FALSE(BindingRegistry::retract(&object));
    EXPECT_FALSE(vf::full::BindingRegistry::retract(nullptr));
    EXPECT_FALSE(hasRegistryRecord());
    vf::basic::registry();
    EXPECT_TRUE(hasRegistryRecord());
}

TEST_F(RegistryTest, NothingIsRemovedWhileTheRequiredContextIsInactive) {
    Plain object;
    Array a = announce(&object);
    std::size_t const before = runtime().counters().setValidCalls;
    runtime().setRequiredContextActive(false);
    EXPECT_FALSE(BindingRegistry::release(&object));
    EXPECT_TRUE(BindingRegistry::contains(&object));
    EXPECT_EQ(runtime().counters().setValidCalls, before);
    runtime().setRequiredContextActive(true);
    EXPECT_TRUE(BindingRegistry::release(&object));
}

TEST_F(RegistryTest, HijackRebindsTheHostObject) {
    Plain oldObject;
    Plain newObject;
    Plain unrelated;

    // No entry for the old object: a fresh entry for the new one.
    Array fresh(omCreateVELKScalar(newInstance(velk::COSClass::getClass(id(kPlain)))));
    BindingRegistry::hijack(&oldObject, &newObject, fresh.object().get(), id(kPlain));
    EXPECT_EQ(BindingRegistry::find(&newObject), fresh.object().get());
    EXPECT_EQ(fresh.object()->getNativePointer(id(kPlain)), &newObject);
    EXPECT_TRUE(BindingRegistry::release(&newObject));

    // The old entry names another host object: it stays.
    Array bound = announce(&oldObject);
    BindingRegistry::hijack(&oldObject, &newObject, fresh.object().get(), id(kPlain));
    EXPECT_EQ(BindingRegistry::find(&oldObject), bound.object().get());
    EXPECT_EQ(BindingRegistry::find(&newObject), fresh.object().get());
    EXPECT_TRUE(BindingRegistry::release(&newObject));

    // The old entry names the host object: it moves to the new object.
    BindingRegistry::hijack(&oldObject, &unrelated, bound.object().get(), id(kPlain));
    EXPECT_FALSE(BindingRegistry::contains(&oldObject));
    EXPECT_EQ(BindingRegistry::find(&unrelated), bound.object().get());
    EXPECT_EQ(bound.object()->getNativePointer(id(kPlain)), &unrelated);
}


// Objects the binding owns: only the end of their entry deletes them.
struct Owned {
    static inline int deleted = 0;
    static void destroy(void* object) noexcept {
        ++deleted;
        delete static_cast<Plain*>(object);
    }
};

// The pinned rule: what a release path may do with an object, by whether it
// is bound, owned by its entry, and whether the required context is active.
TEST_F(RegistryTest, RemoveEntryTellsWhetherTheObjectIsPinnedRemovedOrDeleted) {
    using Removal = BindingRegistry::Removal;
    struct Case {
        char const* name;
        bool bound;
        bool owned;
        bool contextActive;
        bool canRemove;
        bool pinned;
        Removal removal;
        bool mayFree;
    };
    Case const cases[] = {
        {"an unbound object", false, false, true, false, false, Removal::none, true},
        {"an unbound object, context inactive", false, false, false, false, false, Removal::none, true},
        {"a bound object", true, false, true, true, false, Removal::removed, true},
        {"a bound object, context inactive", true, false, false, false, true, Removal::pinned, false},
        {"an owned copy", true, true, true, true, false, Removal::removedAndDeleted, false},
        {"an owned copy, context inactive", true, true, false, false, true, Removal::pinned, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        int const deletedBefore = Owned::deleted;
        auto* object = new Plain;
        Array host;
        if (c.bound)
            host = Array(c.owned ? BindingRegistry::announceOwned(object, id(kPlain), &Owned::destroy)
                                 : BindingRegistry::announce(object, id(kPlain)));
        runtime().setRequiredContextActive(c.contextActive);
        EXPECT_EQ(BindingRegistry::canRemove(object), c.canRemove);
        EXPECT_EQ(BindingRegistry::isPinned(object), c.pinned);
        Removal const removal = BindingRegistry::removeEntry(object);
        EXPECT_EQ(removal, c.removal);
        EXPECT_EQ(BindingRegistry::mayFree(removal), c.mayFree);
        // A pinned entry is still there, unchanged.
        EXPECT_EQ(BindingRegistry::contains(object), c.pinned);
        runtime().setRequiredContextActive(true);
        if (c.pinned) {
            EXPECT_EQ(BindingRegistry::removeEntry(object), c.owned ? Removal::removedAndDeleted : Removal::removed);
        }
        if (!c.owned) delete object;
        EXPECT_EQ(Owned::deleted, deletedBefore + (c.owned ? 1 : 0));
    }
}

// A bound address goes out again as its host object under the host object's
// class or an ancestor; under any other class it is refused, by announce and
// by announceOwned alike, and its entry stays as it was.  A detached host
// object that its entry still names answers for no class: it goes out as it
// is, under whatever class.
TEST_F(RegistryTest, ABoundAddressGoesOutAgainOnlyUnderItsClassOrAnAncestor) {
    struct Case {
        char const* name;
        char const* boundAs;
        char const* announcedAs;
        bool handedOver;
        bool detached = false;
    };
    Case const cases[] = {
        {"the class it is bound as", kPlain, kPlain, true},
        {"an ancestor of the class it is bound as", kDerived, kPlain, true},
        {"a subclass of the class it is bound as", kPlain, kDerived, false},
        {"an unrelated class", kPlain, kOther, false},
        {"an unrelated class, the host object detached", kPlain, kOther, true, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Plain object;
        Array const first = announce(&object, c.boundAs);
        velk::COSInterface* const host = first.object().get();
        if (c.detached) host->setValid(false);
        if (c.handedOver) {
            bool created = true;
            Array const again(BindingRegistry::announce(&object, id(c.announcedAs), created));
            EXPECT_FALSE(created);
            EXPECT_EQ(again.className(), c.announcedAs);
            EXPECT_EQ(again.object().get(), host);
        } else {
            std::string const refusal = std::string("The native object at this address is bound to a host object of "
                                                    "class '") +
                                        c.boundAs + "', which is no '" + c.announcedAs +
                                        "': the same native address cannot be two host objects.";
            std::size_t const arrays = velk_host::zx::liveArrays();
            int const deletedBefore = Owned::deleted;
            EXPECT_EQ(frameworkMessage([&] { announce(&object, c.announcedAs); }), refusal);
            EXPECT_EQ(frameworkMessage([&] {
                          Array(BindingRegistry::announceOwned(&object, id(c.announcedAs), &Owned::destroy));
                      }),
                      refusal);
            EXPECT_EQ(velk_host::zx::liveArrays(), arrays);
            EXPECT_EQ(Owned::deleted, deletedBefore);
        }
        EXPECT_EQ(BindingRegistry::find(&object), host);
        EXPECT_EQ(host->getNativePointer(id(c.boundAs)), c.detached ? nullptr : &object);
        // The entry took no owner: removing it leaves the object alone.
        EXPECT_EQ(BindingRegistry::removeEntry(&object), BindingRegistry::Removal::removed);
    }
}

// Classes whose instances hold storage of their own: a value class, and a
// handle class whose class info allocates a block for each instance (the
// block is counted).
struct Tracked {
    Tracked() { ++alive; }
    Tracked(Tracked const&) { ++alive; }
    ~Tracked() { --alive; }
    static inline int alive = 0;
};
using TrackedInfo = EmptyClassInfo<vf::NonHandleClassInfo<Tracked, Tracked>>;
constexpr char const* kTracked = "F2RegTracked";

class BlockInfo : public vf::HandleClassInfo<Tracked, 0> {
public:
    using HandleClassInfo::HandleClassInfo;
    void initializeClass(velk::COSClass*, velk::COSClient const*) override {}
    void* allocateInstanceData() override {
        ++blocks;
        return ::operator new(sizeof(Tracked));
    }
    void releaseInstanceData(void*, void* data) override {
        if (BindingRegistry::mayFree(unbind(data, &freeBlock))) freeBlock(data);
    }
    static inline int blocks = 0;

private:
    static void freeBlock(void* data) noexcept {
        --blocks;
        ::operator delete(data);
    }
};
constexpr char const* kBlock = "F2RegBlock";

// An existing object cannot become an instance that keeps its object in
// storage of its own: announce and announceOwned refuse it, and the new
// instance goes with its own storage, released by its class info.
TEST_F(RegistryTest, AnExistingObjectOfAClassWithInstanceStorageIsRefused) {
    hostClass<TrackedInfo>(kTracked);
    hostClass<BlockInfo>(kBlock);
    for (char const* classId : {kTracked, kBlock}) {
        SCOPED_TRACE(classId);
        Tracked object;
        int const alive = Tracked::alive;
        int const blocks = BlockInfo::blocks;
        std::size_t const arrays = velk_host::zx::liveArrays();
        std::size_t const instances = runtime().counters().liveInstances;
        std::string const refusal = std::string("The class '") + classId +
                                    "' keeps the object of each instance in storage of its own: an object made "
                                    "elsewhere cannot go to the host as one of its instances.";
        EXPECT_EQ(frameworkMessage([&] { announce(&object, classId); }), refusal);
        EXPECT_EQ(frameworkMessage([&] {
                      Array(BindingRegistry::announceOwned(&object, id(classId), &Owned::destroy));
                  }),
                  refusal);
        EXPECT_FALSE(BindingRegistry::contains(&object));
        EXPECT_EQ(Tracked::alive, alive);
        EXPECT_EQ(BlockInfo::blocks, blocks);
        EXPECT_EQ(velk_host::zx::liveArrays(), arrays);
        EXPECT_EQ(runtime().counters().liveInstances, instances);
    }
}

TEST_F(RegistryTest, AnOwnedObjectGoesWithItsRemovedOrMovedEntryButNotWithARetract) {
    int const before = Owned::deleted;
    auto* removed = new Plain;
    auto* retracted = new Plain;
    auto* moved = new Plain;
    auto* stays = new Plain;
    Array a(BindingRegistry::announceOwned(removed, id(kPlain), &Owned::destroy));
    Array b(BindingRegistry::announceOwned(retracted, id(kPlain), &Owned::destroy));
    Array c(BindingRegistry::announceOwned(moved, id(kPlain), &Owned::destroy));
    Array d(BindingRegistry::announceOwned(stays, id(kPlain), &Owned::destroy));
    EXPECT_EQ(BindingRegistry::find(removed), a.object().get());

    EXPECT_TRUE(BindingRegistry::release(removed));
    EXPECT_EQ(Owned::deleted, before + 1);

    // A retract means the object is dying already: it is only unbound.
    EXPECT_TRUE(BindingRegistry::retract(retracted));
    EXPECT_EQ(Owned::deleted, before + 1);
    delete retracted;

    // Rebound to another object: nothing names the owned one any more.
    Plain other;
    BindingRegistry::hijack(moved, &other, c.object().get(), id(kPlain));
    EXPECT_EQ(Owned::deleted, before + 2);
    EXPECT_TRUE(BindingRegistry::release(&other));
    EXPECT_EQ(Owned::deleted, before + 2);

    // Rebound to itself: it keeps its owner.
    BindingRegistry::hijack(stays, stays, d.object().get(), id(kPlain));
    EXPECT_EQ(Owned::deleted, before + 2);
    EXPECT_TRUE(BindingRegistry::release(stays));
    EXPECT_EQ(Owned::deleted, before + 3);
}

TEST_F(RegistryTest, TwoVvmsKeepTwoRegistries) {
    Plain object;
    Array here = announce(&object);
    int const other = runtime().createVvm();
    runtime().switchVvm(other);
    {
        EXPECT_FALSE(BindingRegistry::contains(&object));
        EXPECT_FALSE(hasRegistryRecord());
        hostClass<PlainInfo>(kPlain);
        Array there = announce(&object);
        EXPECT_NE(there.object().get(), here.object().get());
        EXPECT_TRUE(BindingRegistry::release(&object));
    }
    runtime().switchVvm(vvm_);
    EXPECT_EQ(BindingRegistry::find(&object), here.object().get());
    runtime().destroyVvm(other);
}

TEST_F(RegistryTest, LoadTimeHandOverReachesThisRegistry) {
    struct Node : vf::full::Wrappable {};
    Node node;
    Array a(vf::full::BindingRegistry::announce(&node, id(kPlain)));
    EXPECT_TRUE(vf::full::contains(&node));
    EXPECT_TRUE(vf::full::retract(&node));
    EXPECT_FALSE(vf::full::BindingRegistry::contains(&node));
    EXPECT_FALSE(a.object()->isValid());
}

// The dump ------------------------------------------------------------------

using CapturedConsole = host_test::ConsoleCapture;

std::string const kRule = std::string(58, '=') + "\n";

std::string header() {
    char line[128];
    std::snprintf(line, sizeof line, " %15s \t %10s \t %10s\n", "ptr", "external", "internal");
    return line;
}

std::string row(velk::COSInterface* host, bool marked) {
    char line[128];
    std::snprintf(line, sizeof line, "%s%15p \t %10d \t %10d \n", marked ? "*" : " ", static_cast<void*>(host),
                  host->getExternalRefCount(), host->getInternalRefCount());
    return line;
}

TEST_F(RegistryTest, DumpOfAnEmptyRegistry) {
    CapturedConsole console;
    vf::basic::dumpRegistry(nullptr);
    EXPECT_EQ(console.text(), kRule + header() + kRule + "\n");
    EXPECT_EQ(header(), "             ptr \t   external \t   internal\n");
}

TEST_F(RegistryTest, DumpOfAFilledRegistryStarsTheMarkedRow) {
    Plain a;
    Plain b;
    Array ha = announce(&a);
    Array hb = announce(&b);
    Array extra = announce(&b);  // a second external holder of b's host object
    velk::COSInterface* const hostA = ha.object().get();
    velk::COSInterface* const hostB = hb.object().get();

    std::string rows;
    for (auto const& item : vf::basic::registry()) rows += row(item.second->hostObject, item.second->hostObject == hostB);
    EXPECT_NE(rows.find(row(hostA, false)), std::string::npos);
    EXPECT_NE(rows.find(row(hostB, true)), std::string::npos);

    CapturedConsole console;
    vf::basic::dumpRegistry(hostB);
    EXPECT_EQ(console.text(), kRule + header() + rows + kRule + "\n");
}

// An entry kept while the registry cannot change names no host object: its
// row shows a null host object and is never the marked one.
TEST_F(RegistryTest, DumpStarsNoRowOfAnEntryThatNamesNoHostObject) {
    Plain kept;
    Array hk = announce(&kept);
    runtime().setRequiredContextActive(false);
    ASSERT_EQ(BindingRegistry::removeEntry(&kept), BindingRegistry::Removal::pinned);
    runtime().setRequiredContextActive(true);
    Plain bound;
    Array hb = announce(&bound);
    velk::COSInterface* const hostB = hb.object().get();

    char keptRow[128];
    std::snprintf(keptRow, sizeof keptRow, "%s%15p \t %10d \t %10d \n", " ", static_cast<void*>(nullptr), 0, 0);
    struct Case {
        char const* name;
        velk::COSInterface* marked;
    };
    for (Case const c : {Case{"nothing marked", nullptr}, Case{"another entry marked", hostB}}) {
        SCOPED_TRACE(c.name);
        CapturedConsole console;
        vf::basic::dumpRegistry(c.marked);
        std::string const text = console.text();
        EXPECT_NE(text.find(keptRow), std::string::npos);
        EXPECT_NE(text.find(row(hostB, c.marked == hostB)), std::string::npos);
        EXPECT_EQ(text.find('*'), c.marked ? text.find(row(hostB, true)) : std::string::npos);
    }
}

// Retracts while the registry cannot change ------------------------------

// A native object that dies while the registry cannot change: its host
// object learns of it at once, its address is unbound (an object made there
// later gets a new host object), and its entry, retired, is freed at the next
// removal once the context is back; nothing the entry owned is deleted.
TEST_F(RegistryTest, ARetractWhileTheRegistryCannotChangeTellsTheHostObjectAndUnbindsTheAddress) {
    using Removal = BindingRegistry::Removal;
    struct Case {
        char const* name;
        bool owned;                           // bound as a copy the binding owns
        bool releasedFirst;                   // its host object was released (pinned) before
        vf::basic::OwnedObjectDeleter adopt;  // passed with that release
    };
    Case const cases[] = {
        {"a bound object", false, false, nullptr},
        {"an owned copy", true, false, nullptr},
        {"a bound object whose release was pinned", false, true, nullptr},
        {"an owned copy whose release was pinned", true, true, nullptr},
        {"an object adopted by its pinned entry", false, true, &Owned::destroy},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        int const deletedBefore = Owned::deleted;
        auto* object = new Plain;
        Array host(c.owned ? BindingRegistry::announceOwned(object, id(kPlain), &Owned::destroy)
                           : BindingRegistry::announce(object, id(kPlain)));
        runtime().setRequiredContextActive(false);
        if (c.releasedFirst) {
            ASSERT_EQ(BindingRegistry::removeEntry(object, c.adopt), Removal::pinned);
        }
        std::size_t const setValid = runtime().counters().setValidCalls;

        EXPECT_TRUE(BindingRegistry::retract(object));
        EXPECT_EQ(runtime().counters().setValidCalls, setValid + (c.releasedFirst ? 0 : 1));
        EXPECT_EQ(host.object()->isValid(), c.releasedFirst);  // a released host object is not told
        EXPECT_FALSE(BindingRegistry::contains(object));
        EXPECT_FALSE(BindingRegistry::isPinned(object));
        EXPECT_EQ(BindingRegistry::find(object), nullptr);
        EXPECT_FALSE(BindingRegistry::retract(object));
        EXPECT_EQ(runtime().counters().setValidCalls, setValid + (c.releasedFirst ? 0 : 1));
        EXPECT_NE(retired(), nullptr);
        {
            CapturedConsole console;
            vf::basic::dumpRegistry(nullptr);
            EXPECT_EQ(console.text(), kRule + header() + kRule + "\n");
        }

        // A new object at the freed address (here a stand-in: the same one).
        bool created = false;
        Array again(BindingRegistry::announce(object, id(kPlain), created));
        EXPECT_TRUE(created);
        EXPECT_NE(again.object().get(), host.object().get());
        EXPECT_TRUE(again.object()->isValid());
        EXPECT_EQ(BindingRegistry::find(object), again.object().get());

        runtime().setRequiredContextActive(true);
        EXPECT_TRUE(BindingRegistry::release(object));
        EXPECT_EQ(retired(), nullptr);
        EXPECT_TRUE(vf::basic::registry().empty());
        delete object;
        EXPECT_EQ(Owned::deleted, deletedBefore);
    }
}

// Retired entries left when the VVM goes are freed with it (the leak checks
// see the rest), without deleting what they owned.
TEST_F(RegistryTest, EntriesRetiredWhileTheRegistryCannotChangeGoWithTheVvm) {
    int const deletedBefore = Owned::deleted;
    auto* owned = new Plain;
    Plain bound;
    Array a(BindingRegistry::announceOwned(owned, id(kPlain), &Owned::destroy));
    Array b = announce(&bound);
    runtime().setRequiredContextActive(false);
    EXPECT_TRUE(BindingRegistry::retract(owned));
    EXPECT_TRUE(BindingRegistry::retract(&bound));
    EXPECT_NE(retired(), nullptr);
    delete owned;
    a = Array();  // released while the context is off: no removal frees the retired entries
    b = Array();
    EXPECT_NE(retired(), nullptr);
    discardVvm();
    EXPECT_EQ(Owned::deleted, deletedBefore);
}

}  // namespace
}  // namespace binding_test
