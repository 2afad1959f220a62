// BasicA and BasicB.  Built with -fno-rtti (samples/CMakeLists.txt): this
// file includes no polymorphic class, and none of its code may ask for
// run-time type information.
#include "basic_binding/plain_classes.hpp"

#include <stdexcept>

#if defined(__GXX_RTTI) || defined(__cpp_rtti)
#error "plain_classes.cpp is built without run-time type information (-fno-rtti)"
#endif

std::atomic<std::int32_t> BasicA::instanceCount{0};

BasicA::BasicA() { instanceCount.fetch_add(1); }

void BasicA::setStringConstRef(std::string const& value) { stringValue = value; }

void BasicA::setUStringConstRef(std::u16string const& value) { ustringValue = value; }

void BasicA::setUStringConstRef(int n) {
    // A negative count, widened with its sign, asks for more than any string
    // can hold; the message is the same on every standard library.
    if (n < 0) throw std::length_error("string too long");
    ustringValue = std::u16string(static_cast<std::size_t>(n), u'!');
}

void BasicA::setCharPtr(char* text) { charPtrValue = text; }

void BasicA::setStringCollection(std::vector<std::string> const& value) { stringCollection = value; }

BasicB::BasicB() : unicodeItems{u"uno", u"dos", u"tres", u"quatro", u"cinco"} {
    for (char const* item : {"one", "two", "three", "four", "five"}) shoppingItems.push_back(item);
}

void BasicB::replaceUnicodeVersion(std::vector<std::u16string> const& items) { unicodeItems = items; }

void BasicB::replaceWithSet(std::set<std::u16string> const& items) {
    unicodeItems.assign(items.begin(), items.end());
}
