// The classes "Item" and "Container" of the package "velk_factory".
#include "values_strings_containers/item_container.hpp"

#include "common/registrars.hpp"

#include <velk/factory/binding.hpp>
#include <velk/factory/class_info.hpp>
#include <velk/factory/convert_numbers.hpp>
#include <velk/factory/convert_objects.hpp>
#include <velk/factory/convert_text.hpp>
#include <velk/factory/definition.hpp>
#include <velk/factory/method_impl.hpp>

#include <velk/cos.hpp>

#include <stdexcept>
#include <string>
#include <utility>

// One counter per class for the whole process, atomic so that objects may be made and destroyed on
// several threads without losing a count.
std::atomic<std::int32_t> Item::count{0};
std::atomic<std::int32_t> Container::count{0};

Item::Item() { count.fetch_add(1); }

// Delegating to Item() counts the object exactly once; counting here again would leave the total
// one too high after the destructor ran.
Item::Item(std::string name_) : Item() { name = std::move(name_); }

// Subtracts without looking at the current count: with five items alive, a reset() followed by one
// deletion gives -1.
Item::~Item() { count.fetch_sub(1); }

// The relaxed load gives a whole value but orders no other memory, so it is a snapshot that may be
// outdated on return.
int Item::getCount() { return count.load(std::memory_order_relaxed); }

void Item::reset() { count.exchange(0); }

Container::Container() {
    // Counted before the items exist. If making them throws, the destructor does not run for this
    // unfinished object, so the catch block has to take the count back itself.
    count.fetch_add(1);
    try {
        // With room for all five, no push_back below has to reallocate. A reallocation that threw
        // after new Item had succeeded would lose that item, since the catch block deletes only
        // those already in the vector.
        items.reserve(5);
        for (char const* name : {"one", "two", "three", "four", "five"})
            items.push_back(new Item(name));
    } catch (...) {
        // No container: the items made so far go again.
        for (Item* item : items)
            delete item;
        count.fetch_sub(1);
        throw;
    }
}

// The vector frees its pointers, not what they point to: after a fresh container is destroyed, its
// five items still count in Item::getCount().
Container::~Container() { count.fetch_sub(1); }

// The index is unsigned, so the upper bound is the only test needed. With five items 4 passes and
// 5 throws; an empty container refuses every index.
void Container::checkIndex(std::size_t index) const {
    if (index >= items.size())
        throw std::out_of_range("Container index " + std::to_string(index) + " is out of range: the container holds " +
                                std::to_string(items.size()) + " items");
}

// The container keeps the item. The pointer stays good until the item is deleted, for instance by
// scuttle.
Item* Container::find(std::size_t index) {
    checkIndex(index);
    return items[index];
}

void Container::scuttle(std::size_t index) {
    checkIndex(index);
    Item* const item = items[index];
    // The pointer leaves the list before the item is deleted, so the list does not hold a dangling
    // entry. Scuttling index 1 of a fresh container removes "two" and moves "three" to index 1.
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
    delete item;  // detaches its host object, if any
}

int Container::getCount() { return count.load(std::memory_order_relaxed); }

void Container::reset() { count.exchange(0); }

// Both are bound through their full::Wrappable part.
VELK_FACTORY_BIND_CLASS(Item, "velk_factory.Item",
                        velk::factory::TypedDynamicCastCppManagedPolicy<velk::factory::full::Wrappable>);
VELK_FACTORY_BIND_CLASS(Container, "velk_factory.Container",
                        velk::factory::TypedDynamicCastCppManagedPolicy<velk::factory::full::Wrappable>);

namespace {

using namespace velk::factory;

// Items belong to native code: releasing an item's host object only unbinds it.
class ItemWrapper : public HandleClassInfo<full::Wrappable, 0> {
public:
    ItemWrapper()
        : HandleClassInfo<full::Wrappable, 0>(
              "Item", "Something to track by name and index -- represents memory managed by C++") {}
    ~ItemWrapper() override = default;

    void initializeClass(velk::COSClass* cls, velk::COSClient const*) override {
        ClassDefinition const definition(cls);
        // No input types are listed, so the host can only make items with an empty name; the
        // constructor that takes a name serves the Container.
        defineConstructor(definition, impl::new_operator<Item>());
        defineMethod(definition, "getName", &Item::getName);
        // getCount and reset are static members, so their addresses are ordinary function
        // pointers; without forceMembership they become static methods that need no object.
        defineMethod(definition, "getCount", &Item::getCount);
        defineMethod(definition, "reset", &Item::reset);
    }
};

// A container belongs to its host object: the host's release deletes it.
class ContainerWrapper : public HandleClassInfo<full::Wrappable, 1> {
public:
    ContainerWrapper()
        : HandleClassInfo<full::Wrappable, 1>(
              "Container", "Represents an V-managed object (that holds on to C managed objects)") {}
    ~ContainerWrapper() override = default;

    void initializeClass(velk::COSClass* cls, velk::COSClient const*) override {
        ClassDefinition const definition(cls);
        defineConstructor(definition, impl::new_operator<Container>());
        defineMethod(definition, "scuttle", &Container::scuttle);
        // The host object made for a found item does not own it, so releasing that host object
        // leaves the item in its container.
        defineMethod(definition, "find", &Container::find);
        defineMethod(definition, "getCount", &Container::getCount);
        defineMethod(definition, "reset", &Container::reset);
    }
};

}  // namespace

void registerItemAndContainer(velk::COSPackage* package) {
    package->addClass(new ItemWrapper, nullptr, velk::factory::packageLoadFlags);
    package->addClass(new ContainerWrapper, nullptr, velk::factory::packageLoadFlags);
}
