// The om* functions: host objects in host arrays.
#include <velk/cos.hpp>
#include <velk/errors.hpp>
#include <velk_host/cos_impl.hpp>
#include <velk_host/object_refs.hpp>
#include <velk_host/vvm.hpp>
#include <zx/host_arrays.hpp>
#include <zx/object_arrays.hpp>

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

[[noreturn]] __attribute__((noinline, cold)) void refuseElement(zxArray const* array, std::size_t index, char const* operation) {
    velk_host::zx::ObjectElements const elements = velk_host::zx::objectElements(array);
    if (!elements.isObjectArray)
        throw velk::EHostError(velk::HostMsgID("NotAnObjectArray", std::string(operation) + ": the value is not an object array."));
    throw velk::EHostError(velk::HostMsgID("IndexOutOfRange", std::string(operation) + ": index " + std::to_string(index) +
                                                                  " is outside an object array of " +
                                                                  std::to_string(elements.count) + " elements."));
}

// Every member call reads its object through here: the messages are built
// apart, only for a refusal.
inline velk::COSInterface** slotChecked(zxArray const* array, std::size_t index, char const* operation) {
    velk::COSInterface** slot = velk_host::zx::objectSlot(array, index);
    if (!slot) [[unlikely]]
        refuseElement(array, index, operation);
    return slot;
}

}  // namespace

velk::COSInterfacePtr omGetArrayElement(zxArray const* array, std::size_t index) {
    return velk::COSInterfacePtr(*slotChecked(array, index, "omGetArrayElement"));
}

velk::COSInterface* cosiGetArrayElement(zxArray const* array, std::size_t index) {
    return *slotChecked(array, index, "cosiGetArrayElement");
}

void omSetArrayElement(zxArray* array, std::size_t index, velk::COSInterfacePtr const& object) {
    velk::COSInterface** slot = slotChecked(array, index, "omSetArrayElement");
    velk::COSInterface* const old = *slot;
    velk_host::addExternalReference(object.get());  // first: the old element may be the same object
    *slot = object.get();
    velk_host::releaseExternalReference(old);
}

zxArray* omCreateVELKMatrix(std::size_t m, std::size_t n, velk::COSInternedId const& classId) {
    return velk_host::zx::createObjectArray(m, n, classId.get());
}

zxArray* omCreateVELKScalar(velk::COSInterfacePtr const& object) {
    if (!object) return velk_host::zx::createObjectArray(0, 0, velk::COSInternedId().get());
    velk::COSClass* cls = object->getClass();
    velk::COSInternedId const id = cls ? cls->getClassID() : velk::COSInternedId();
    zxArray* array = velk_host::zx::createObjectArray(1, 1, id.get());
    omSetArrayElement(array, 0, object);
    return array;
}

bool omIsVELK(zxArray const* array) { return array && velk_host::zx::isObjectArray(array); }

// The classes every non-empty element is (the host's mixin aside) are
// intersected; the array takes the most specific of them.  Elements that
// share no such class give the array the host's mixin when every one of them
// has the mixin as an ancestor; otherwise the class stays as it was.
void omSetClassOfHeterogeneousArray(zxArray* array) {
    if (!omIsVELK(array)) return;
    std::uint64_t const n = velk_host::zx::numberOfElements(array);
    velk::COSInterface** slots = velk_host::zx::objectSlots(array);
    velk::COSInternedId const mixin = velk::internal::makeInterned(velk_host::kHeterogeneousMixin);
    // The lineage (nearest first) of the first element's class, then keep
    // only the classes every other element is.
    std::vector<velk_host::ClassImpl*> elementClasses;
    std::vector<velk_host::ClassImpl*> common;
    for (std::uint64_t i = 0; i < n; ++i) {
        velk_host::InstanceImpl* inst = velk_host::asInstance(slots[i]);
        if (!inst || !inst->classImpl()) continue;
        velk_host::ClassImpl* cls = inst->classImpl();
        std::vector<velk_host::ClassImpl*> mine = velk_host::lineage(*cls);
        if (elementClasses.empty()) {
            common = std::move(mine);
        } else {
            std::unordered_set<velk_host::ClassImpl*> const set(mine.begin(), mine.end());
            std::erase_if(common, [&](velk_host::ClassImpl* c) { return !set.count(c); });
        }
        elementClasses.push_back(cls);
    }
    if (elementClasses.empty()) return;  // no element: the class stays
    std::erase_if(common, [&](velk_host::ClassImpl* c) { return c->id == mixin; });
    // The most specific: a common class that is no other common class's ancestor.
    for (velk_host::ClassImpl* candidate : common) {
        bool isAncestorOfOther = false;
        for (velk_host::ClassImpl* other : common)
            if (other != candidate && velk_host::isA(other->owner, other->id, candidate->id)) {
                isAncestorOfOther = true;
                break;
            }
        if (!isAncestorOfOther) {
            velk_host::zx::setObjectArrayClass(array, candidate->id.get());
            return;
        }
    }
    // Nothing in common: the mixin, when every element's class has it.
    for (velk_host::ClassImpl* cls : elementClasses)
        if (!velk_host::isA(cls->owner, cls->id, mixin)) return;  // the class stays
    velk_host::zx::setObjectArrayClass(array, mixin.get());
}

bool omGetVelkUsingUSM() { return velk_host::vvm::usingUSM(); }

velk::COSInternedId omGetArrayClassID(zxArray const* array) {
    if (!omIsVELK(array)) return {};
    return velk::COSInternedId(velk_host::zx::objectArrayClass(array));
}
