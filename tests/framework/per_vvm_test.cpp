// The per-VVM record helper and the unconstructed set.
#include "binding_fixture.hpp"

#include <velk/factory/per_vvm.hpp>

namespace binding_test {
namespace {

using vf::detail::PerVvmRecord;

struct Counted {
    static inline int alive = 0;
    int value = 0;
    Counted() { ++alive; }
    ~Counted() { --alive; }
};
struct CountedKey {};
using CountedRecord = PerVvmRecord<CountedKey, Counted>;

class PerVvmTest : public VvmTest {};

TEST_F(PerVvmTest, FindNeverCreatesAndFindOrCreateCreatesOncePerVvm) {
    std::uint64_t const key = CountedRecord::id();
    EXPECT_EQ(CountedRecord::id(), key);
    EXPECT_EQ(CountedRecord::find(), nullptr);
    EXPECT_EQ(CountedRecord::find(), nullptr);

    int const alive = Counted::alive;
    Counted& record = CountedRecord::findOrCreate();
    record.value = 5;
    EXPECT_EQ(&CountedRecord::findOrCreate(), &record);
    EXPECT_EQ(CountedRecord::find(), &record);
    EXPECT_EQ(Counted::alive, alive + 1);

    int const other = runtime().createVvm();
    runtime().switchVvm(other);
    EXPECT_EQ(CountedRecord::find(), nullptr);
    EXPECT_EQ(CountedRecord::findOrCreate().value, 0);
    EXPECT_EQ(CountedRecord::id(), key);
    EXPECT_EQ(Counted::alive, alive + 2);
    runtime().switchVvm(vvm_);
    runtime().destroyVvm(other);  // the storage destroys the record with its VVM
    EXPECT_EQ(Counted::alive, alive + 1);
    EXPECT_EQ(CountedRecord::find()->value, 5);
}

TEST_F(PerVvmTest, InsertKeepsTheStoredRecordAndEraseDestroysIt) {
    int const alive = Counted::alive;
    Counted& first = CountedRecord::insert(new Counted);
    Counted& second = CountedRecord::insert(new Counted);  // not taken: destroyed
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(Counted::alive, alive + 1);
    EXPECT_TRUE(CountedRecord::erase());
    EXPECT_FALSE(CountedRecord::erase());
    EXPECT_EQ(Counted::alive, alive);
    EXPECT_EQ(CountedRecord::find(), nullptr);
}

TEST_F(PerVvmTest, UnconstructedSetCountsEachAddressOnce) {
    int a = 0;
    int b = 0;
    using namespace vf::CopyableSupport;
    addToUnconstructedSet(&a);
    addToUnconstructedSet(&a);
    EXPECT_TRUE(isInUnconstructedSet(&a));
    removeFromUnconstructedSet(&a);
    EXPECT_FALSE(isInUnconstructedSet(&a));

    addToUnconstructedSet(&b);
    removeFromUnconstructedSet(&a);  // not there: nothing changes
    EXPECT_TRUE(isInUnconstructedSet(&b));

    int const other = runtime().createVvm();
    runtime().switchVvm(other);
    EXPECT_FALSE(isInUnconstructedSet(&b));
    runtime().switchVvm(vvm_);
    runtime().destroyVvm(other);
}

}  // namespace
}  // namespace binding_test
