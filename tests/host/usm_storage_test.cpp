// Per-VVM storage: records per VVM, ids, the required context, teardown.
#include "velk_fixtures.hpp"

#include <foundation/usm/detail.hpp>
#include <velk_host/runtime.hpp>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using Storage = foundation::usm::Detail<foundation::usm::scope::Vvm>;
using foundation::usm::Record;
using hostfix::id;

struct KeyA {};
struct KeyB {};

velk_host::Runtime& host() { return velk_host::Runtime::instance(); }

std::vector<std::string>& deleted() {
    static std::vector<std::string> names;
    return names;
}

Record named(std::string const& name) {
    return Record(new std::string(name), [](void* p) {
        auto* s = static_cast<std::string*>(p);
        deleted().push_back(*s);
        delete s;
    });
}

std::string text(Record const* r) { return r && r->get() ? *static_cast<std::string*>(r->get()) : std::string("<none>"); }

TEST(UsmStorage, IdsAreUniqueAcrossTypes) {
    std::set<std::uint64_t> ids;
    for (int i = 0; i < 10; ++i) {
        ids.insert(Storage::getNextID(typeid(KeyA)));
        ids.insert(Storage::getNextID(typeid(KeyB)));
    }
    EXPECT_EQ(ids.size(), 20u);
    EXPECT_EQ(ids.count(0), 0u);
}

TEST(UsmStorage, FindInsertEraseWithinAndAcrossVvms) {
    hostfix::ScopedVvm one;
    std::uint64_t const key = Storage::getNextID(typeid(KeyA));
    EXPECT_EQ(Storage::find(key, typeid(KeyA)), nullptr);
    Record fresh = named("first");
    Record& stored = Storage::findOrInsert(key, typeid(KeyA), std::move(fresh));
    EXPECT_EQ(fresh.get(), nullptr) << "taken over";
    EXPECT_EQ(text(&stored), "first");
    Record second = named("second");
    Record& again = Storage::insert(key, typeid(KeyA), std::move(second));
    EXPECT_EQ(&again, &stored) << "the record already there is kept";
    EXPECT_EQ(text(&second), "second") << "the given record is left untouched";
    EXPECT_EQ(Storage::find(key, typeid(KeyB)), nullptr) << "the type is part of the key";
    {
        hostfix::ScopedVvm two;
        EXPECT_EQ(Storage::find(key, typeid(KeyA)), nullptr) << "each VVM has its own records";
        Storage::insert(key, typeid(KeyA), named("in two"));
        EXPECT_EQ(text(Storage::find(key, typeid(KeyA))), "in two");
    }
    EXPECT_EQ(text(Storage::find(key, typeid(KeyA))), "first");
    deleted().clear();
    EXPECT_TRUE(Storage::erase(key, typeid(KeyA)));
    EXPECT_EQ(deleted(), std::vector<std::string>{"first"});
    EXPECT_FALSE(Storage::erase(key, typeid(KeyA)));
    EXPECT_EQ(Storage::find(key, typeid(KeyA)), nullptr);
}

TEST(UsmStorage, RequiredContextSwitch) {
    EXPECT_TRUE(Storage::isRequiredContextActive());
    host().setRequiredContextActive(false);
    EXPECT_FALSE(Storage::isRequiredContextActive());
    host().setRequiredContextActive(true);
    EXPECT_TRUE(Storage::isRequiredContextActive());
}

TEST(UsmStorage, UsingUsmSwitch) {
    EXPECT_TRUE(omGetVelkUsingUSM());
    host().setUsingUSM(false);
    EXPECT_FALSE(omGetVelkUsingUSM());
    host().setUsingUSM(true);
}

// Teardown: host objects first, then each record's deleter after its record
// was unlinked; deleters may call back into the storage.
TEST(UsmStorage, TeardownOrderAndDeletersCallingBack) {
    static std::uint64_t const a = Storage::getNextID(typeid(KeyA));
    static std::uint64_t const b = Storage::getNextID(typeid(KeyB));
    static std::vector<std::string> events;
    events.clear();
    auto log = std::make_shared<hostfix::Log>();
    hostfix::ScopedVvm vvm;
    auto* info = new hostfix::TestClassInfo("Held", log);
    info->onRelease = [](void*) { events.push_back("instance released"); };
    velk::COSClass::addClass(info);
    velk::COSInterfacePtr held = velk::COSClass::getClass(id("Held"))->createInstance();
    Storage::insert(a, typeid(KeyA), Record(new int(1), [](void* p) {
                        events.push_back(std::string("A sees itself: ") + (Storage::find(a, typeid(KeyA)) ? "yes" : "no"));
                        events.push_back(std::string("A sees B: ") + (Storage::find(b, typeid(KeyB)) ? "yes" : "no"));
                        delete static_cast<int*>(p);
                    }));
    Storage::insert(b, typeid(KeyB), Record(new int(2), [](void* p) {
                        events.push_back(std::string("B sees itself: ") + (Storage::find(b, typeid(KeyB)) ? "yes" : "no"));
                        events.push_back(std::string("B erases A: ") + (Storage::erase(a, typeid(KeyA)) ? "yes" : "no"));
                        delete static_cast<int*>(p);
                    }));
    vvm.destroy();
    EXPECT_EQ(events, (std::vector<std::string>{"instance released", "B sees itself: no", "A sees itself: no",
                                                "A sees B: no", "B erases A: yes"}));
    // The shell stays with its handle, detached.
    EXPECT_FALSE(held->isValid());
    EXPECT_EQ(held->getClass(), nullptr);
    EXPECT_EQ(log->released.size(), 1u);
    held.reset();
    EXPECT_EQ(log->released.size(), 1u) << "released once";
}

}  // namespace
