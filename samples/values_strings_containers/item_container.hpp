// Item and Container: native objects living inside an object that the host
// owns.  A Container (owned by its host object) holds five Items (owned by
// the container, deleted only by "scuttle"); both classes count their live
// objects in process-wide counters.
#pragma once

#include <velk/factory/wrappable.hpp>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Item : public velk::factory::full::Wrappable {
public:
    Item();
    explicit Item(std::string name);
    Item(Item const&) = delete;
    Item& operator=(Item const&) = delete;
    // Its host object, if any, is detached (full::Wrappable).
    ~Item() override;

    std::string getName() const { return name; }

    static int getCount();
    // Sets the count to 0, whatever items exist; it can then go below zero.
    static void reset();

    std::string name;

private:
    static std::atomic<std::int32_t> count;
};

class Container : public velk::factory::full::Wrappable {
public:
    // Holds the items "one", "two", "three", "four", "five".
    Container();
    Container(Container const&) = delete;
    Container& operator=(Container const&) = delete;
    // The items are not destroyed: they stay alive with their host objects.
    ~Container() override;

    // The item at the index; std::out_of_range outside the list.
    Item* find(std::size_t index);
    // Removes the item at the index and deletes it (later indices drop by
    // one); std::out_of_range outside the list, changing nothing.
    void scuttle(std::size_t index);

    static int getCount();
    static void reset();

    std::vector<Item*> items;

private:
    void checkIndex(std::size_t index) const;

    static std::atomic<std::int32_t> count;
};
