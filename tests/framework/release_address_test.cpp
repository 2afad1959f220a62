// Objects of multiple-inheritance hierarchies, bound at a part of themselves
// that is not at their own address: every path that turns the bound address
// back into the object (the host's release, the deleter of an entry that
// kept it, the deletion of a result that reached no host object, the copies
// the framework owns) reads it as the type it is bound as, and each object is
// destroyed exactly once.  A class whose release would read its objects at
// another part than the one they are bound at is refused when it is
// initialized.
#include "binding_fixture.hpp"
#include "counted.hpp"
#include "framework_message.hpp"

#include <velk/factory/factory.hpp>
#include <velk/factory/shared_class_info.hpp>

#include <boost/shared_ptr.hpp>

#include <memory>
#include <stdexcept>
#include <string>

namespace release_test {

namespace vf = velk::factory;
using test_support::Counted;

// Bases that move the bound part away from the object's address.
struct Pad {
    char bytes[40] = {};
};
struct Poly {
    virtual ~Poly() = default;
    virtual int poly() const { return 1; }
    long p = 0;
};
struct Root {
    virtual ~Root() = default;
    virtual int root() const { return 2; }
    int r = 0;
};
// A polymorphic root without a virtual destructor: its objects may only be
// deleted as what they are.
struct PlainRoot {
    virtual int root() const { return 3; }
    int r = 0;

protected:
    ~PlainRoot() = default;
};
struct Widget {
    virtual ~Widget() = default;
    virtual int widget() const { return 4; }
    int w = 0;
};

template <class... Bases>
struct Object final : Bases..., Counted {
    explicit Object(int v = 0) : value(v) {}
    Object(Object const& other) : Bases(other)..., Counted(other), value(other.value) {}
    int value;
    char const* getClassName() { return vf::BindingTraits<Object>::classIdText(); }
};
// The compiler lays a class's first polymorphic base out first: a bound base
// after a plain one is still at the object's address, one after another
// polymorphic base is not.
using First = Object<Root, Pad>;
using Second = Object<Pad, Root>;
using AfterPolymorphic = Object<Poly, Root>;
using NoVirtualDestructor = Object<Poly, PlainRoot>;
using WrappableSecond = Object<Poly, vf::full::Wrappable>;
using WrappableSecondAsWrappable = Object<Widget, vf::full::Wrappable>;
using BoostSecond = Object<Widget, vf::full::Shareable>;
using StdSecond = Object<Widget, vf::full::StdShareable>;

// Bound where their class info's release would read them elsewhere.
using WrappableAtItsAddress = Object<Pad, Poly, vf::full::Wrappable>;
using ShareableAtItsAddress = Object<Pad, Widget, vf::full::Shareable>;
// Of a class whose class info names a base without a virtual destructor.
using PastAPlainBase = Object<Pad>;

}  // namespace release_test

template <class T>
using ByDynamicCast = velk::factory::TypedDynamicCastCppManagedPolicy<T>;
VELK_FACTORY_BIND_CLASS(release_test::First, "F5First", ByDynamicCast<release_test::Root>);
VELK_FACTORY_BIND_CLASS(release_test::Second, "F5Second", ByDynamicCast<release_test::Root>);
VELK_FACTORY_BIND_CLASS(release_test::AfterPolymorphic, "F5AfterPolymorphic", ByDynamicCast<release_test::Root>);
VELK_FACTORY_BIND_CLASS(release_test::NoVirtualDestructor, "F5NoVirtualDestructor",
                        ByDynamicCast<release_test::PlainRoot>);
VELK_FACTORY_BIND_CLASS(release_test::WrappableSecond, "F5WrappableSecond",
                        ByDynamicCast<velk::factory::full::Wrappable>);
VELK_FACTORY_BIND_CLASS(release_test::WrappableSecondAsWrappable, "F5WrappableSecondAsWrappable",
                        ByDynamicCast<velk::factory::full::Wrappable>);
VELK_FACTORY_BIND_CLASS(release_test::BoostSecond, "F5BoostSecond", ByDynamicCast<velk::factory::full::Shareable>);
VELK_FACTORY_BIND_CLASS(release_test::StdSecond, "F5StdSecond", ByDynamicCast<velk::factory::full::StdShareable>);
VELK_FACTORY_BIND_CLASS(release_test::WrappableAtItsAddress, "F5WrappableAtItsAddress",
                        velk::factory::StaticCastPolicy);
VELK_FACTORY_BIND_CLASS(release_test::ShareableAtItsAddress, "F5ShareableAtItsAddress",
                        velk::factory::StaticCastPolicy);
VELK_FACTORY_BIND_CLASS(release_test::PastAPlainBase, "F5PastAPlainBase", velk::factory::StaticCastPolicy);

namespace release_test {
namespace {

using binding_test::Array;
using binding_test::id;
using vf::basic::BindingRegistry;

// The constructor and the static factory "make" of a class: shared classes
// hand out shared pointers, the others new objects.
template <class C>
struct Made {
    static auto constructor() { return vf::impl::new_operator<C, int>(); }
    static auto factory() {
        return +[](int v) { return new C(v); };
    }
};
template <class C>
    requires vf::impl::isShared<C>
struct Made<C> {
    using Pointer = typename vf::impl::SharedFamilyOf<C>::template Pointer<C>;
    static auto constructor() {
        return +[](int v) { return Pointer(new C(v)); };
    }
    static auto factory() { return constructor(); }
};

// A class info on Base whose class has both; its instances can be refused
// (refuse), so that a result reaches no host object.
template <class Base, class C>
class MadeInfo : public Base {
public:
    MadeInfo(std::string const& name, std::string const& description) : Base(name, description) {}
    static inline bool refuse = false;
    void* allocateInstanceData() override {
        if (refuse) throw std::runtime_error("no instance");
        return Base::allocateInstanceData();
    }
    void initializeClass(velk::COSClass* cls, velk::COSClient const*) override {
        vf::ClassDefinition const def(cls);
        vf::defineConstructor(def, Made<C>::constructor(), "value");
        vf::defineMethod(def, "make", Made<C>::factory(), "value");
    }
};

template <class C, class Base, char const* Name>
struct Hierarchy {
    using Type = C;
    using Info = MadeInfo<Base, C>;
    static constexpr char const* name = Name;
};
constexpr char kFirst[] = "TheBoundBaseFirst";
constexpr char kSecond[] = "TheBoundBaseAfterAPlainOne";
constexpr char kAfterPolymorphic[] = "TheBoundBaseAfterAPolymorphicOne";
constexpr char kNoVirtualDestructor[] = "ARootWithoutAVirtualDestructor";
constexpr char kWrappableSecond[] = "WrappableSecond";
constexpr char kWrappableSecondAsWrappable[] = "WrappableSecondUnderAWrappableClassInfo";
constexpr char kBoostSecond[] = "ShareableSecond";
constexpr char kStdSecond[] = "StdShareableSecond";
using HFirst = Hierarchy<First, vf::HandleClassInfo<First, 1>, kFirst>;
using HSecond = Hierarchy<Second, vf::HandleClassInfo<Second, 1>, kSecond>;
using HAfterPolymorphic = Hierarchy<AfterPolymorphic, vf::HandleClassInfo<AfterPolymorphic, 1>, kAfterPolymorphic>;
using HNoVirtualDestructor =
    Hierarchy<NoVirtualDestructor, vf::HandleClassInfo<NoVirtualDestructor, 1>, kNoVirtualDestructor>;
using HWrappableSecond = Hierarchy<WrappableSecond, vf::HandleClassInfo<WrappableSecond, 1>, kWrappableSecond>;
using HWrappableSecondAsWrappable =  // the samples' form
    Hierarchy<WrappableSecondAsWrappable, vf::HandleClassInfo<vf::full::Wrappable, 1>, kWrappableSecondAsWrappable>;
using HBoostSecond = Hierarchy<BoostSecond, vf::ShareableHandleClassInfo<BoostSecond>, kBoostSecond>;
using HStdSecond = Hierarchy<StdSecond, vf::StdShareableHandleClassInfo<StdSecond>, kStdSecond>;

// Every hierarchy; those whose objects the host instance owns; those whose
// objects tell their host objects that they die.
using Hierarchies = ::testing::Types<HFirst, HSecond, HAfterPolymorphic, HNoVirtualDestructor, HWrappableSecond,
                                     HWrappableSecondAsWrappable, HBoostSecond, HStdSecond>;
using OwnedHierarchies = ::testing::Types<HFirst, HSecond, HAfterPolymorphic, HNoVirtualDestructor,
                                          HWrappableSecond, HWrappableSecondAsWrappable>;
using WrappableHierarchies = ::testing::Types<HWrappableSecond, HWrappableSecondAsWrappable>;
struct HierarchyName {
    template <class Case>
    static std::string GetName(int) {
        return Case::name;
    }
};

template <class Case>
class ReleaseAddressTest : public binding_test::VvmTest {
protected:
    using C = typename Case::Type;

    void SetUp() override {
        VvmTest::SetUp();
        start_ = Counted::alive;
        hostClass<typename Case::Info>(classId());
    }
    static char const* classId() { return vf::BindingTraits<C>::classIdText(); }
    void TearDown() override {
        Case::Info::refuse = false;
        VvmTest::TearDown();
    }
    int alive() const { return Counted::alive - start_; }

    static Array constructed() { return runtime().construct(classId(), {Array::number(7)}).outputs.at(0); }
    static Array made() { return runtime().callStatic(classId(), "make", {Array::number(8)}).outputs.at(0); }
    // The object behind a host object, read the way its members read it.
    static C* objectOf(Array const& host) { return vf::impl::fromNative<C>(host.nativePointer(classId())); }

    int start_ = 0;
};
TYPED_TEST_SUITE(ReleaseAddressTest, Hierarchies, HierarchyName);
template <class Case>
class OwnedReleaseAddressTest : public ReleaseAddressTest<Case> {};
TYPED_TEST_SUITE(OwnedReleaseAddressTest, OwnedHierarchies, HierarchyName);
template <class Case>
class WrappableReleaseAddressTest : public ReleaseAddressTest<Case> {};
TYPED_TEST_SUITE(WrappableReleaseAddressTest, WrappableHierarchies, HierarchyName);

TYPED_TEST(ReleaseAddressTest, AnObjectTheHostMadeOrWasGivenGoesOnceWithItsRelease) {
    for (bool const byConstructor : {true, false}) {
        SCOPED_TRACE(byConstructor ? "constructed" : "a static factory's result");
        {
            Array const host = byConstructor ? this->constructed() : this->made();
            auto* const native = this->objectOf(host);
            ASSERT_NE(native, nullptr);
            EXPECT_EQ(native->value, byConstructor ? 7 : 8);
            EXPECT_EQ(this->alive(), 1);
        }  // the host releases its instance
        EXPECT_EQ(this->alive(), 0);
    }
    EXPECT_EQ(this->runtime().counters().releaseErrors, 0u);
}

// Released while the registry cannot change: the object stays with the entry
// that names it, and goes once when that entry does.
TYPED_TEST(ReleaseAddressTest, AnObjectKeptByAPinnedEntryGoesOnceWithIt) {
    void* native = nullptr;
    {
        Array const host = this->constructed();
        native = host.nativePointer(this->classId());
        this->runtime().setRequiredContextActive(false);
    }
    this->runtime().setRequiredContextActive(true);
    EXPECT_EQ(this->alive(), 1);
    EXPECT_TRUE(BindingRegistry::contains(native));
    {
        Array const again(BindingRegistry::announce(native, id(this->classId())));
        EXPECT_EQ(this->objectOf(again)->value, 7);
    }  // met again and released with the context active
    EXPECT_EQ(this->alive(), 0);
    EXPECT_FALSE(BindingRegistry::contains(native));
}

// A result that cannot reach the host: an object the host would have owned
// goes once; a shared object stays with its shared pointers.
TYPED_TEST(ReleaseAddressTest, AResultThatReachesNoHostObjectGoesOnce) {
    using C = typename TestFixture::C;
    this->constructed();  // the class is initialized
    TypeParam::Info::refuse = true;
    velk::COSValue slot;
    if constexpr (vf::impl::isShared<C>) {
        auto pointer = Made<C>::factory()(9);
        EXPECT_THROW(vf::impl::Converter<decltype(pointer)>::toSlot(slot, pointer), std::runtime_error);
        EXPECT_THROW(vf::impl::Converter<C*>::toSlot(slot, pointer.get()), std::runtime_error);
        EXPECT_EQ(this->alive(), 1);
    } else {
        EXPECT_THROW(vf::impl::Converter<C*>::toSlot(slot, new C(9)), std::runtime_error);
    }
    EXPECT_EQ(this->alive(), 0);
}

TYPED_TEST(WrappableReleaseAddressTest, NativeCodeDeletesAWrappableOnceAndItsHostObjectLetsItGo) {
    for (bool const byConstructor : {true, false}) {
        SCOPED_TRACE(byConstructor ? "constructed" : "a static factory's result");
        Array const host = byConstructor ? this->constructed() : this->made();
        delete this->objectOf(host);
        EXPECT_EQ(this->alive(), 0);
        EXPECT_FALSE(host.object()->isValid());
    }
    EXPECT_EQ(this->alive(), 0);
}

// A reference result of a handle class goes out as a copy that its binding
// owns and deletes.
TYPED_TEST(OwnedReleaseAddressTest, TheCopyOfAReferenceResultGoesOnceWithItsHostObject) {
    using C = typename TestFixture::C;
    C const source(5);
    {
        Array const copy(vf::impl::announceValue<C>(source));
        EXPECT_EQ(this->objectOf(copy)->value, 5);
        EXPECT_EQ(this->alive(), 2);
    }
    EXPECT_EQ(this->alive(), 1);
}

// Classes whose release would read their objects at another part than the
// one they are bound at: the class info names a base that is not where the
// objects are bound (full::Wrappable, full::Shareable after other bases of
// objects bound at their own address).
template <class Base, class C>
class ConstructorOnlyInfo : public Base {
public:
    ConstructorOnlyInfo(std::string const& name, std::string const& description) : Base(name, description) {}
    void initializeClass(velk::COSClass* cls, velk::COSClient const*) override {
        vf::ClassDefinition const def(cls);
        vf::defineConstructor(def, Made<C>::constructor(), "value");
    }
};
// A class whose static factory gives objects of another class.
template <class C>
class FactoryOnlyInfo : public vf::HandleClassInfo<Pad, 0> {
public:
    using HandleClassInfo::HandleClassInfo;
    void initializeClass(velk::COSClass* cls, velk::COSClient const*) override {
        vf::ClassDefinition const def(cls);
        vf::defineMethod(def, "make", Made<C>::factory(), "value");
    }
};

class ReleaseRefusalTest : public binding_test::VvmTest {};

TEST_F(ReleaseRefusalTest, AClassWhoseReleaseWouldReadOrDeleteItsObjectsAsAnotherTypeIsRefusedAtInitialization) {
    struct Case {
        char const* name;
        char const* classId;  // the class whose initialization is refused
        void (*add)();
        std::string refusal;
    };
    std::string const wrappable = "velk::factory::full::Wrappable";
    std::string const shareable = "velk::factory::full::BasicShareable<velk::factory::SharedFamily<velk::factory::"
                                  "BoostPointers> >";
    std::string const wrappableObject =
        "release_test::Object<release_test::Pad, release_test::Poly, velk::factory::full::Wrappable>";
    std::string const shareableObject =
        "release_test::Object<release_test::Pad, release_test::Widget, velk::factory::full::BasicShareable<"
        "velk::factory::SharedFamily<velk::factory::BoostPointers> > >";
    auto const refusal = [](char const* classId, std::string const& releasedAs, std::string const& source,
                            std::string const& object) {
        return "The class '" + std::string(classId) + "' releases each object as the '" + releasedAs +
               "' at the address it is bound at, but " + source + " objects of '" + object +
               "' bound at their '" + object + "' part: name '" + object +
               "' in the class info's template, or bind it with TypedDynamicCastCppManagedPolicy<" + releasedAs +
               ">.";
    };
    Case const cases[] = {
        {"a constructor of a class whose class info names full::Wrappable", "F5WrappableAtItsAddress",
         [] {
             hostClass<ConstructorOnlyInfo<vf::HandleClassInfo<vf::full::Wrappable, 1>, WrappableAtItsAddress>>(
                 "F5WrappableAtItsAddress");
         },
         refusal("F5WrappableAtItsAddress", wrappable, "a constructor makes", wrappableObject)},
        {"a constructor of a class whose class info names full::Shareable", "F5ShareableAtItsAddress",
         [] {
             hostClass<ConstructorOnlyInfo<vf::ShareableHandleClassInfo<vf::full::Shareable>, ShareableAtItsAddress>>(
                 "F5ShareableAtItsAddress");
         },
         refusal("F5ShareableAtItsAddress", shareable, "a constructor makes", shareableObject)},
        {"a constructor of a class whose class info deletes them as a base without a virtual destructor",
         "F5PastAPlainBase",
         [] { hostClass<ConstructorOnlyInfo<vf::HandleClassInfo<Pad, 1>, PastAPlainBase>>("F5PastAPlainBase"); },
         "The class 'F5PastAPlainBase' deletes each object as a 'release_test::Pad', which has no virtual "
         "destructor, but a constructor makes objects of 'release_test::Object<release_test::Pad>': name "
         "'release_test::Object<release_test::Pad>' in the class info's template, or give 'release_test::Pad' a "
         "virtual destructor."},
        {"a static factory of another class giving them", "F5Factory",
         [] {
             hostClass<binding_test::EmptyClassInfo<vf::HandleClassInfo<vf::full::Wrappable, 1>>>(
                 "F5WrappableAtItsAddress");
             hostClass<FactoryOnlyInfo<WrappableAtItsAddress>>("F5Factory");
         },
         refusal("F5WrappableAtItsAddress", wrappable, "the member 'make' of 'F5Factory' gives", wrappableObject)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        int const vvm = runtime().createVvm();
        runtime().switchVvm(vvm);
        EXPECT_EQ(host_test::frameworkMessage([&] {
                      c.add();
                      runtime().findMethods(c.classId, "make");
                  }),
                  c.refusal);
        runtime().switchVvm(vvm_);
        runtime().destroyVvm(vvm);
    }
}

}  // namespace
}  // namespace release_test
