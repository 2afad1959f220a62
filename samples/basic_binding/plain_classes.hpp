// BasicA and BasicB: plain native classes without virtual operations and so
// without run-time type information.  The host binds them by their address
// (basic::BindingRegistry, StaticCastPolicy); nothing ever casts one
// dynamically.  That is guaranteed twice: the classes must stay
// non-polymorphic (the assertions below), so no dynamic_cast can start from
// one, and their members are compiled without run-time type information
// (plain_classes.cpp is built with -fno-rtti), so no code of theirs can ask
// for any.  This header therefore includes nothing but the standard library.
//
// Both belong to the native side: the host's release of an instance only
// unbinds the object, and nothing in the module deletes one.
#pragma once

#include <atomic>
#include <cstdint>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

class BasicB;

// One field of each kind of value the framework converts.
class BasicA {
public:
    BasicA();

    bool getBool() { return boolValue; }
    void setBool(bool value) { boolValue = value; }
    char getChar() { return charValue; }
    void setChar(char value) { charValue = value; }
    int getInt() { return intValue; }
    void setInt(int value) { intValue = value; }
    float getFloat() { return floatValue; }
    void setFloat(float value) { floatValue = value; }
    double getDouble() { return doubleValue; }
    void setDouble(double value) { doubleValue = value; }
    // Borrowed pointers: never checked, copied or deleted.
    BasicA* getA() { return aValue; }
    void setA(BasicA* value) { aValue = value; }
    BasicB* getB() { return bValue; }
    void setB(BasicB* value) { bValue = value; }

    std::string const& getString() const { return stringValue; }
    void setStringConstRef(std::string const& value);
    std::u16string const& getUString() const { return ustringValue; }
    void setUStringConstRef(std::u16string const& value);
    // n exclamation marks; a negative n raises std::length_error
    // ("string too long") and keeps the old text.
    void setUStringConstRef(int n);
    char const* getCharPtr() { return charPtrValue.c_str(); }
    // Copies the text; the pointer is not kept.
    void setCharPtr(char* text);
    std::vector<std::string> const getStringCollection() { return stringCollection; }
    void setStringCollection(std::vector<std::string> const& value);

    // The number of BasicA objects constructed in the process so far.
    static int count() { return instanceCount.load(std::memory_order_relaxed); }

    // Raised by every construction, never lowered.
    static std::atomic<std::int32_t> instanceCount;

private:
    bool boolValue = false;
    char charValue = 0;
    int intValue = 0;
    float floatValue = 0;
    double doubleValue = 0;
    BasicA* aValue = nullptr;
    BasicB* bValue = nullptr;
    std::string stringValue;
    std::u16string ustringValue;
    std::string charPtrValue;
    std::vector<std::string> stringCollection;
};

// Two lists of strings: shoppingItems ("one" to "five", never changed) and
// unicodeItems ("uno" to "cinco", replaced as a whole).
class BasicB {
public:
    BasicB();

    std::vector<std::string> const& shoppingList() { return shoppingItems; }
    // BasicA::instanceCount: BasicB keeps no count of its own.
    int instances() { return BasicA::count(); }
    std::vector<std::u16string> const& unicodeVersion() { return unicodeItems; }
    std::vector<std::u16string> unicodeByValue() { return unicodeItems; }
    void replaceUnicodeVersion(std::vector<std::u16string> const& items);
    // The set's strings in its ascending order.
    void replaceWithSet(std::set<std::u16string> const& items);

private:
    std::vector<std::string> shoppingItems;
    std::vector<std::u16string> unicodeItems;
};

static_assert(!std::is_polymorphic_v<BasicA>, "BasicA carries no run-time type information");
static_assert(!std::is_polymorphic_v<BasicB>, "BasicB carries no run-time type information");
