// The native classes of the shared-ownership samples, written once over the
// framework's shared-pointer family trait (SharedFamily, shareable.hpp) and
// instantiated for both families:
//
//   velkFactorySharedTests::SharedBase, SharedDerived            Boost shared pointers
//   velkFactoryStdSharedTests::StdSharedBase, StdSharedDerived   standard shared pointers
//
// Every object takes an id from its family's own process-wide counter (the
// two families never share one).  A base object holds one child and a list
// of children, all shared.  Each class has twelve holder accessors that work
// on the calling VVM's Holder of its shared pointer, one per way a native
// signature passes or returns a shared object; the accessors never use the
// object they are called on.
//
// Ownership: objects are owned by shared pointers only (the host's shared
// registry while the host holds one, the holders, other objects' children,
// native callers), except the one getNewInstance hands out, which no shared
// pointer owns: it is the caller's.
#pragma once

#include "shared_ownership/holder.hpp"

#include <velk/factory/binding.hpp>
#include <velk/factory/errors.hpp>
#include <velk/factory/shareable.hpp>

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

namespace velk::factory::samples {

// The twelve holder operations of one class T.  The reference forms of an
// empty holder have no object to refer to: they raise NoObject, which the
// method objects turn into the empty object array.
template <class Family, class T>
struct HeldObject {
    using Ptr = typename Family::template Pointer<T>;

    static Ptr& pointer() { return tests::Holder<Ptr>::instance(); }
    static T* get() { return pointer().get(); }
    static T& ref() {
        if (T* object = get()) return *object;
        throw NoObject();
    }
    // Shares ownership of the object (an empty holder for null); for an
    // object that no shared pointer owns, raises the family's bad_weak_ptr
    // and leaves the holder as it was.
    static void setObject(T* object) {
        Ptr shared = Family::lock(object);
        pointer() = std::move(shared);
    }
    static void setPointer(Ptr const& shared) { pointer() = shared; }
};

// The base class.  Sample names the family and the host class names.
template <class Sample>
class SharedBaseOf : public Sample::Family::Shareable {
public:
    using Family = typename Sample::Family;
    using Ptr = typename Family::template Pointer<SharedBaseOf>;

    SharedBaseOf() noexcept : id(nextId.fetch_add(1)) {}
    SharedBaseOf(SharedBaseOf const&) = delete;
    SharedBaseOf& operator=(SharedBaseOf const&) = delete;
    ~SharedBaseOf() override;

    int referenceKind() override;
    char const* getClassName() override;
    virtual void setId(int value);
    virtual int getId() const;
    // Keeps the previous child when c is this object itself.
    virtual void setChild(Ptr c);
    virtual Ptr getChild() const;
    virtual void setChildren(std::vector<Ptr> const& v);
    virtual std::vector<Ptr> getChildren() const;

    // A new object owned by a new shared pointer (the sole owner).
    static Ptr create();
    // A new base object with this object's id (a new id is still drawn).
    Ptr clone();
    // A new base object that no shared pointer owns: the caller owns it.
    SharedBaseOf* getNewInstance() const;

    // The holder of base objects, in every form.
    SharedBaseOf* getSharedBase() const { return Held::get(); }
    SharedBaseOf& getSharedBaseRef() const { return Held::ref(); }
    SharedBaseOf const& getSharedBaseConstRef() const { return Held::ref(); }
    Ptr getSharedBasePtr() const { return Held::pointer(); }
    Ptr& getSharedBasePtrRef() { return Held::pointer(); }
    Ptr const& getSharedBasePtrConstRef() const { return Held::pointer(); }
    void setSharedBase(SharedBaseOf* object) { Held::setObject(object); }
    void setSharedBaseRef(SharedBaseOf& object) { Held::setObject(&object); }
    void setSharedBaseConstRef(SharedBaseOf const& object) { Held::setObject(const_cast<SharedBaseOf*>(&object)); }
    void setSharedBasePtr(Ptr shared) { Held::setPointer(shared); }
    void setSharedBasePtrRef(Ptr& shared) { Held::setPointer(shared); }
    void setSharedBasePtrConstRef(Ptr const& shared) { Held::setPointer(shared); }

    // The family's id counter: process-wide, never reset.
    static std::atomic<std::int32_t> nextId;

private:
    using Held = HeldObject<Family, SharedBaseOf>;

    int id;
    Ptr child;
    std::vector<Ptr> children;
};

template <class Sample>
class SharedDerivedOf : public SharedBaseOf<Sample> {
public:
    using Family = typename Sample::Family;
    using Ptr = typename Family::template Pointer<SharedDerivedOf>;

    SharedDerivedOf() noexcept = default;
    ~SharedDerivedOf() override;

    char const* getClassName() override;

    static Ptr create();

    // The holder of derived objects, in every form.
    SharedDerivedOf* getSharedDerived() const { return Held::get(); }
    SharedDerivedOf& getSharedDerivedRef() const { return Held::ref(); }
    SharedDerivedOf const& getSharedDerivedConstRef() const { return Held::ref(); }
    Ptr getSharedDerivedPtr() const { return Held::pointer(); }
    Ptr& getSharedDerivedPtrRef() const { return Held::pointer(); }
    Ptr const& getSharedDerivedPtrConstRef() const { return Held::pointer(); }
    void setSharedDerived(SharedDerivedOf* object) { Held::setObject(object); }
    void setSharedDerivedRef(SharedDerivedOf& object) { Held::setObject(&object); }
    void setSharedDerivedConstRef(SharedDerivedOf const& object) {
        Held::setObject(const_cast<SharedDerivedOf*>(&object));
    }
    void setSharedDerivedPtr(Ptr shared) { Held::setPointer(shared); }
    void setSharedDerivedPtrRef(Ptr& shared) { Held::setPointer(shared); }
    void setSharedDerivedPtrConstRef(Ptr const& shared) { Held::setPointer(shared); }

private:
    using Held = HeldObject<Family, SharedDerivedOf>;

    // Never set or read.
    typename Family::template Pointer<SharedBaseOf<Sample>> other;
};

// The two instances: the family and the class names (class infos, host ids).
struct BoostSample {
    using Family = BoostSharedFamily;
    static constexpr char const* baseName = "SharedBase";
    static constexpr char const* derivedName = "SharedDerived";
    static constexpr char const* baseId = "velk_factory.SharedBase";
    static constexpr char const* derivedId = "velk_factory.SharedDerived";
};
struct StdSample {
    using Family = StdSharedFamily;
    static constexpr char const* baseName = "StdSharedBase";
    static constexpr char const* derivedName = "StdSharedDerived";
    static constexpr char const* baseId = "velk_factory.StdSharedBase";
    static constexpr char const* derivedId = "velk_factory.StdSharedDerived";
};

extern template class SharedBaseOf<BoostSample>;
extern template class SharedDerivedOf<BoostSample>;
extern template class SharedBaseOf<StdSample>;
extern template class SharedDerivedOf<StdSample>;

}  // namespace velk::factory::samples

namespace velkFactorySharedTests {
using SharedBase = velk::factory::samples::SharedBaseOf<velk::factory::samples::BoostSample>;
using SharedDerived = velk::factory::samples::SharedDerivedOf<velk::factory::samples::BoostSample>;
}  // namespace velkFactorySharedTests

namespace velkFactoryStdSharedTests {
using StdSharedBase = velk::factory::samples::SharedBaseOf<velk::factory::samples::StdSample>;
using StdSharedDerived = velk::factory::samples::SharedDerivedOf<velk::factory::samples::StdSample>;
}  // namespace velkFactoryStdSharedTests

VELK_FACTORY_BIND_CLASS(velkFactorySharedTests::SharedBase, velk::factory::samples::BoostSample::baseId,
                        velk::factory::TypedDynamicCastCppManagedPolicy<velk::factory::full::Shareable>);
VELK_FACTORY_BIND_CLASS(velkFactorySharedTests::SharedDerived, velk::factory::samples::BoostSample::derivedId,
                        velk::factory::TypedDynamicCastCppManagedPolicy<velk::factory::full::Shareable>);
VELK_FACTORY_BIND_CLASS(velkFactoryStdSharedTests::StdSharedBase, velk::factory::samples::StdSample::baseId,
                        velk::factory::TypedDynamicCastCppManagedPolicy<velk::factory::full::StdShareable>);
VELK_FACTORY_BIND_CLASS(velkFactoryStdSharedTests::StdSharedDerived, velk::factory::samples::StdSample::derivedId,
                        velk::factory::TypedDynamicCastCppManagedPolicy<velk::factory::full::StdShareable>);
