// The definitions behind shared_classes.hpp and the two class infos, for the
// unit of each family (shared_boost.cpp, shared_std.cpp), which instantiates
// them and holds the family's registrars.
#pragma once

#include "shared_ownership/shared_classes.hpp"

#include <velk/factory/convert_numbers.hpp>
#include <velk/factory/convert_shared.hpp>
#include <velk/factory/definition.hpp>
#include <velk/factory/shared_class_info.hpp>

#include <velk/cos.hpp>

#include <new>
#include <utility>

namespace velk::factory::samples {

// ---------------------------------------------------------------------------
// The native classes

template <class Sample>
std::atomic<std::int32_t> SharedBaseOf<Sample>::nextId{0};

// What this object owns alone goes in one loop here, not one destructor
// inside the other: each object that dies hands on its child and children
// first, so that chains and trees of any depth go in constant stack depth.
template <class Sample>
SharedBaseOf<Sample>::~SharedBaseOf() {
    std::vector<Ptr> pending = std::move(children);
    Ptr next = std::move(child);
    while (next || !pending.empty()) {
        if (!next) {
            next = std::move(pending.back());
            pending.pop_back();
        }
        if (next.use_count() != 1) {  // another owner keeps it, with what it holds
            next.reset();
            continue;
        }
        Ptr const dying = std::move(next);
        next = std::move(dying->child);
        try {
            for (Ptr& c : dying->children) pending.push_back(std::move(c));
            dying->children.clear();
        } catch (std::bad_alloc const&) {
            // Without memory, `dying` takes the rest of its children along.
        }
    }
}

template <class Sample>
int SharedBaseOf<Sample>::referenceKind() {
    return 0;
}
template <class Sample>
char const* SharedBaseOf<Sample>::getClassName() {
    return Sample::baseId;
}
template <class Sample>
void SharedBaseOf<Sample>::setId(int value) {
    id = value;
}
template <class Sample>
int SharedBaseOf<Sample>::getId() const {
    return id;
}
template <class Sample>
void SharedBaseOf<Sample>::setChild(Ptr c) {
    if (c.get() != this) child = std::move(c);
}
template <class Sample>
auto SharedBaseOf<Sample>::getChild() const -> Ptr {
    return child;
}
template <class Sample>
void SharedBaseOf<Sample>::setChildren(std::vector<Ptr> const& v) {
    children = v;
}
template <class Sample>
auto SharedBaseOf<Sample>::getChildren() const -> std::vector<Ptr> {
    return children;
}

template <class Sample>
auto SharedBaseOf<Sample>::create() -> Ptr {
    return Ptr(new SharedBaseOf);  // a failing control block deletes the object
}
template <class Sample>
auto SharedBaseOf<Sample>::clone() -> Ptr {
    Ptr copy = create();
    copy->setId(getId());
    return copy;
}
template <class Sample>
SharedBaseOf<Sample>* SharedBaseOf<Sample>::getNewInstance() const {
    return new SharedBaseOf;
}

template <class Sample>
SharedDerivedOf<Sample>::~SharedDerivedOf() = default;

template <class Sample>
char const* SharedDerivedOf<Sample>::getClassName() {
    return Sample::derivedId;
}
template <class Sample>
auto SharedDerivedOf<Sample>::create() -> Ptr {
    return Ptr(new SharedDerivedOf);
}

// ---------------------------------------------------------------------------
// The class infos

template <class Sample>
class BaseClassInfo : public SharedHandleClassInfo<SharedBaseOf<Sample>> {
    using B = SharedBaseOf<Sample>;

public:
    BaseClassInfo() : SharedHandleClassInfo<B>(Sample::baseName, "") {}
    ~BaseClassInfo() override = default;

    void initializeClass(velk::COSClass* cls, velk::COSClient const*) override {
        ClassDefinition def(cls);
        defineSuperclass(cls, "vopsal.mixin.Heterogeneous");
        defineConstructor(def, &B::create);
        defineProperty(def, "id", &B::getId, &B::setId);
        defineProperty(def, "child", &B::getChild, &B::setChild);
        defineProperty(def, "children", &B::getChildren, &B::setChildren);
        defineMethod(def, "clone", &B::clone);
        defineMethod(def, "getSharedBase", &B::getSharedBase);
        defineMethod(def, "setSharedBase", &B::setSharedBase);
        defineMethod(def, "getSharedBaseRef", &B::getSharedBaseRef);
        defineMethod(def, "setSharedBaseRef", &B::setSharedBaseRef);
        defineMethod(def, "getSharedBaseConstRef", &B::getSharedBaseConstRef);
        defineMethod(def, "setSharedBaseConstRef", &B::setSharedBaseConstRef);
        defineMethod(def, "getSharedBasePtr", &B::getSharedBasePtr);
        defineMethod(def, "setSharedBasePtr", &B::setSharedBasePtr);
        defineMethod(def, "getSharedBasePtrRef", &B::getSharedBasePtrRef);
        defineMethod(def, "setSharedBasePtrRef", &B::setSharedBasePtrRef);
        defineMethod(def, "getSharedBasePtrConstRef", &B::getSharedBasePtrConstRef);
        defineMethod(def, "setSharedBasePtrConstRef", &B::setSharedBasePtrConstRef);
        defineMethod(def, "getNewInstance", &B::getNewInstance);
    }
};

template <class Sample>
class DerivedClassInfo : public SharedHandleClassInfo<SharedDerivedOf<Sample>> {
    using D = SharedDerivedOf<Sample>;

public:
    DerivedClassInfo() : SharedHandleClassInfo<D>(Sample::derivedName, "") {}
    ~DerivedClassInfo() override = default;

    void initializeClass(velk::COSClass* cls, velk::COSClient const*) override {
        ClassDefinition def(cls);
        defineSuperclass(cls, Sample::baseId);
        defineConstructor(def, &D::create);
        defineMethod(def, "getSharedDerived", &D::getSharedDerived);
        defineMethod(def, "setSharedDerived", &D::setSharedDerived);
        defineMethod(def, "getSharedDerivedRef", &D::getSharedDerivedRef);
        defineMethod(def, "setSharedDerivedRef", &D::setSharedDerivedRef);
        defineMethod(def, "getSharedDerivedConstRef", &D::getSharedDerivedConstRef);
        defineMethod(def, "setSharedDerivedConstRef", &D::setSharedDerivedConstRef);
        defineMethod(def, "getSharedDerivedPtr", &D::getSharedDerivedPtr);
        defineMethod(def, "setSharedDerivedPtr", &D::setSharedDerivedPtr);
        defineMethod(def, "getSharedDerivedPtrRef", &D::getSharedDerivedPtrRef);
        defineMethod(def, "setSharedDerivedPtrRef", &D::setSharedDerivedPtrRef);
        defineMethod(def, "getSharedDerivedPtrConstRef", &D::getSharedDerivedPtrConstRef);
        defineMethod(def, "setSharedDerivedPtrConstRef", &D::setSharedDerivedPtrConstRef);
    }
};

}  // namespace velk::factory::samples
