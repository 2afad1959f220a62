// The classes "BasicA", "BasicB" and "BasicTree" of the package
// "velk_factory".  BasicA and BasicB carry no run-time type information and
// are bound by their address; BasicTree through its full::Wrappable part.
// Every object goes to the host under its declared class.
#include "basic_binding/basic_tree.hpp"
#include "basic_binding/plain_classes.hpp"

#include "common/registrars.hpp"

#include <velk/factory/attributes.hpp>
#include <velk/factory/binding.hpp>
#include <velk/factory/class_info.hpp>
#include <velk/factory/convert_numbers.hpp>
#include <velk/factory/convert_objects.hpp>
#include <velk/factory/convert_text.hpp>
#include <velk/factory/definition.hpp>

#include <velk/cos.hpp>

#include <string>
#include <type_traits>

// The id joins the package name and the name that BasicAWrapper passes to its base, so renaming
// the class means changing both strings together.
VELK_FACTORY_BIND_CLASS(BasicA, "velk_factory.BasicA", velk::factory::StaticCastPolicy);
VELK_FACTORY_BIND_CLASS(BasicB, "velk_factory.BasicB", velk::factory::StaticCastPolicy);
VELK_FACTORY_BIND_CLASS(BasicTree, "velk_factory.BasicTree",
                        velk::factory::TypedDynamicCastCppManagedPolicy<velk::factory::full::Wrappable>);

namespace {

using namespace velk::factory;

// The two overloads of setUStringConstRef.
constexpr void (BasicA::*setUString)(std::u16string const&) = &BasicA::setUStringConstRef;
// The declared pointer type selects the int overload. The bare name passed straight to
// defineMethod would match two functions and leave the choice ambiguous.
constexpr void (BasicA::*setUStringCount)(int) = &BasicA::setUStringConstRef;

class BasicAWrapper : public HandleClassInfo<BasicA, 0> {
public:
    BasicAWrapper()
        : HandleClassInfo<BasicA, 0>("BasicA", "The data type testing class of the basic implementation") {}
    void initializeClass(velk::COSClass* cls, velk::COSClient const*) override {
        // Constructing the definition registers the string data types, so it comes before the
        // members below that take or return text.
        ClassDefinition const def(cls);
        defineMethod(def, "getBool", &BasicA::getBool);
        defineMethod(def, "setBool", &BasicA::setBool);
        defineMethod(def, "getChar", &BasicA::getChar);
        defineMethod(def, "setChar", &BasicA::setChar);
        defineMethod(def, "getInt", &BasicA::getInt);
        defineMethod(def, "setInt", &BasicA::setInt);
        defineMethod(def, "getFloat", &BasicA::getFloat);
        defineMethod(def, "setFloat", &BasicA::setFloat);
        defineMethod(def, "getDouble", &BasicA::getDouble);
        defineMethod(def, "setDouble", &BasicA::setDouble);
        // Yields null until setA has stored an object, because the field starts as nullptr.
        defineMethod(def, "getA", &BasicA::getA);
        defineMethod(def, "setA", &BasicA::setA);
        defineMethod(def, "getB", &BasicA::getB);
        defineMethod(def, "setB", &BasicA::setB);
        defineMethod(def, "setStringConstRef", &BasicA::setStringConstRef);
        defineMethod(def, "setCharPtr", &BasicA::setCharPtr);
        // The pointer leads into the object's own string, so the next setCharPtr may invalidate
        // it.
        defineMethod(def, "getCharPtr", &BasicA::getCharPtr);
        // Returns the vector by value: later changes to that result leave the object as it was
        // until setStringCollection is called.
        defineMethod(def, "getStringCollection", &BasicA::getStringCollection);
        defineMethod(def, "setStringCollection", &BasicA::setStringCollection);
        defineMethod(def, "getString", &BasicA::getString);
        defineMethod(def, "setUStringConstRef", setUString);
        // A second definition under the same name, told apart by its argument: 3 stores "!!!" and
        // 0 stores an empty text.
        defineMethod(def, "setUStringConstRef", setUStringCount);
        defineMethod(def, "getUString", &BasicA::getUString);

        // The properties reuse the accessors of the methods above, so both views share one field:
        // after intProp is set to 5, getInt returns 5.
        defineProperty(def, "boolProp", &BasicA::getBool, &BasicA::setBool);
        defineProperty(def, "charProp", &BasicA::getChar, &BasicA::setChar);
        defineProperty(def, "intProp", &BasicA::getInt, &BasicA::setInt);
        defineProperty(def, "floatProp", &BasicA::getFloat, &BasicA::setFloat);
        defineProperty(def, "doubleProp", &BasicA::getDouble, &BasicA::setDouble);
        defineProperty(def, "aProp", &BasicA::getA, &BasicA::setA);
        defineProperty(def, "bProp", &BasicA::getB, &BasicA::setB);
        // Backed by stringValue, which is separate from the text of setCharPtr; writing one never
        // changes the other.
        defineProperty(def, "stringProp", &BasicA::getString, &BasicA::setStringConstRef);
        // A property has a single setter here, so only the text overload is reachable through it;
        // the count form stays a method.
        defineProperty(def, "ustringProp", &BasicA::getUString, setUString);

        defineConstructor(def, impl::new_operator<BasicA>());
        // Releases do not lower the count: three objects made through the constructor above and
        // two released still add 3.
        defineStaticIntMethod(def, "count", &BasicA::count);  // STATIC: a free function
    }
};

class BasicBWrapper : public HandleClassInfo<BasicB, 0> {
public:
    BasicBWrapper()
        : HandleClassInfo<BasicB, 0>("BasicB", "The collection testing class of the basic implementation") {}
    void initializeClass(velk::COSClass* cls, velk::COSClient const*) override {
        ClassDefinition const def(cls);
        defineConstructor(def, impl::new_operator<BasicB>());
        defineMethod(def, "shoppingList", &BasicB::shoppingList);
        // Reports the count of BasicA, so creating a BasicB leaves the answer unchanged.
        defineMethod(def, "instances", &BasicB::instances);
        defineMethod(def, "unicodeVersion", &BasicB::unicodeVersion);
        // Same contents as unicodeVersion, but returned as a copy instead of a const reference,
        // which exercises the other return form.
        defineMethod(def, "unicodeByValue", &BasicB::unicodeByValue);
        defineMethod(def, "replaceUnicodeVersion", &BasicB::replaceUnicodeVersion);
        // Passing through a set sorts the items and drops duplicates: "b", "a", "b" is stored as
        // "a", "b", while replaceUnicodeVersion would keep all three in their order.
        defineMethod(def, "replaceWithSet", &BasicB::replaceWithSet);
    }
};

class BasicTreeWrapper : public HandleClassInfo<BasicTree, 0> {
public:
    BasicTreeWrapper() : HandleClassInfo<BasicTree, 0>("BasicTree", "A simple tree implementation used to test NULL things") {}
    void initializeClass(velk::COSClass* cls, velk::COSClient const*) override {
        ClassDefinition const def(cls);
        // BasicTree has no default constructor, so the int must be named here to match its only
        // declared one.
        defineConstructor(def, impl::new_operator<BasicTree, int>());
        // A null result has two meanings: an index out of range, or a null entry that was
        // appended.
        defineMethod(def, "getChild", &BasicTree::getChild);
        defineMethod(def, "append", &BasicTree::append);
        defineMethod(def, "clear", &BasicTree::clear);
    }
};

}  // namespace

// The package must not be null, since it is dereferenced at once. Each info is handed over to
// addClass, and nothing here keeps or deletes it.
void registerBasicClasses(velk::COSPackage* package) {
    package->addClass(new BasicAWrapper, nullptr, packageLoadFlags);
    package->addClass(new BasicBWrapper, nullptr, packageLoadFlags);
    package->addClass(new BasicTreeWrapper, nullptr, packageLoadFlags);
}
