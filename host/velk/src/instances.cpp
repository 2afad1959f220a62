// Host objects (instances), their two reference counts and their release.
#include <velk/cos.hpp>
#include <velk/errors.hpp>
#include <velk_host/cos_impl.hpp>
#include <velk_host/object_refs.hpp>
#include <velk_host/vvm.hpp>

#include <atomic>
#include <cstdio>
#include <exception>

namespace velk_host {

namespace {
std::atomic<std::uint64_t> nextSerial{0};
}

// Releases that fall due while another release runs on the same thread wait
// in a list, and the outermost release works them off one after the other.
// A release that drops the last reference on another instance (a native
// object whose destructor lets go of the next one, and so on down a chain)
// therefore never nests: a chain of any length goes in a loop, in constant
// stack depth.  The list is intrusive (links in the instances themselves), so
// queueing allocates nothing and cannot fail.
class InstanceImpl::PendingReleases {
public:
    // Marks a release run; the first (outermost) one on the thread drains.
    class Run {
    public:
        Run() noexcept : outermost_(!active_) { active_ = true; }
        Run(Run const&) = delete;
        Run& operator=(Run const&) = delete;
        // Releases what fell due meanwhile, including what those releases
        // let fall due in turn, until nothing waits.
        ~Run() {
            if (!outermost_) return;
            while (InstanceImpl* next = head_) {
                unlink(next);
                if (next->external_ > 0 || next->internal_ > 0) continue;  // held again while it waited
                if (!next->released_) next->release();
                next->freeIfUnheld();
            }
            active_ = false;
        }

    private:
        bool outermost_;
    };

    // Whether a release runs on this thread now.
    static bool active() noexcept { return active_; }

    static void push(InstanceImpl* instance) noexcept {
        instance->pending_ = true;
        instance->previousPending_ = nullptr;
        instance->nextPending_ = head_;
        if (head_) head_->previousPending_ = instance;
        head_ = instance;
    }

    static void unlink(InstanceImpl* instance) noexcept {
        if (!instance->pending_) return;
        if (instance->previousPending_)
            instance->previousPending_->nextPending_ = instance->nextPending_;
        else
            head_ = instance->nextPending_;
        if (instance->nextPending_) instance->nextPending_->previousPending_ = instance->previousPending_;
        instance->pending_ = false;
        instance->previousPending_ = nullptr;
        instance->nextPending_ = nullptr;
    }

private:
    static thread_local InstanceImpl* head_;
    static thread_local bool active_;
};

thread_local InstanceImpl* InstanceImpl::PendingReleases::head_ = nullptr;
thread_local bool InstanceImpl::PendingReleases::active_ = false;

InstanceImpl* asInstance(velk::COSInterface const* object) noexcept {
    return const_cast<InstanceImpl*>(dynamic_cast<InstanceImpl const*>(object));
}

InstanceImpl::InstanceImpl(ClassImpl& cls, void* data)
    : cls_(&cls), owner_(&cls.owner), serial_(nextSerial.fetch_add(1) + 1) {
    if (data) natives_.emplace_back(cls.id.get(), data);
    owner_->instances.insert(this);
    ++hostCounters().liveInstances;
}

InstanceImpl::~InstanceImpl() {
    PendingReleases::unlink(this);
    if (owner_) owner_->instances.erase(this);
    --hostCounters().liveInstances;
}

void* InstanceImpl::getNativePointer(velk::COSInternedId const& classId) const {
    if (!valid_) return nullptr;
    for (auto const& [id, p] : natives_)
        if (id == classId.get()) return p;
    if (!cls_ || classId == cls_->id) return nullptr;
    // An ancestor without a binding of its own answers the instance's own.
    if (!isA(*owner_, cls_->id, classId)) return nullptr;
    for (auto const& [id, p] : natives_)
        if (id == cls_->id.get()) return p;
    return nullptr;
}

void InstanceImpl::setNativePointer(velk::COSInternedId const& classId, void* object) {
    if (!valid_) return;  // detached: holds no native pointer any more
    for (auto it = natives_.begin(); it != natives_.end(); ++it)
        if (it->first == classId.get()) {
            if (object)
                it->second = object;
            else
                natives_.erase(it);
            return;
        }
    if (object) natives_.emplace_back(classId.get(), object);
}

void InstanceImpl::setValid(bool valid) {
    ++hostCounters().setValidCalls;
    valid_ = valid;
    if (!valid) natives_.clear();
}

void InstanceImpl::incrementRefCount() { ++internal_; }

void InstanceImpl::decrementRefCount() {
    if (internal_ <= 0) return;  // nothing to drop: ignored
    --internal_;
    dropped();
}

void InstanceImpl::releaseExternal() noexcept {
    if (external_ <= 0) return;
    --external_;
    dropped();
}

void InstanceImpl::dropped() noexcept {
    if (external_ > 0 || internal_ > 0 || inRelease_ || pending_) return;
    if (released_) {
        delete this;  // a released shell: nothing of it runs any more
        return;
    }
    if (PendingReleases::active()) {
        PendingReleases::push(this);  // released by the outermost release, once this one returns
        return;
    }
    PendingReleases::Run const run;
    release();
    freeIfUnheld();
}

void InstanceImpl::freeIfUnheld() noexcept {
    if (external_ == 0 && internal_ == 0) delete this;  // else a handle was taken during the release
}

void InstanceImpl::release() noexcept {
    released_ = true;
    inRelease_ = true;
    if (cls_ && owner_ && !owner_->tornDown) {
        void* data = nullptr;
        if (valid_)
            for (auto const& [id, p] : natives_)
                if (id == cls_->id.get()) data = p;
        velk::COSClassInfo* info = cls_->info;
        vvm::Scope scope(owner_->vvm);
        try {
            info->releaseInstanceData(nullptr, data);
        } catch (std::exception const& e) {
            ++hostCounters().releaseErrors;
            std::fprintf(stderr, "velk-host: releasing an instance of '%s' failed: %s\n", cls_->id.c_str(), e.what());
        } catch (...) {
            ++hostCounters().releaseErrors;
            std::fprintf(stderr, "velk-host: releasing an instance of '%s' failed with an unknown exception\n",
                         cls_->id.c_str());
        }
    }
    valid_ = false;
    natives_.clear();
    inRelease_ = false;
}

void InstanceImpl::releaseForTeardown() noexcept {
    if (released_) return;
    PendingReleases::unlink(this);  // released now rather than when its turn comes
    PendingReleases::Run const run;
    release();
    freeIfUnheld();
}

void InstanceImpl::detachFromVvm() noexcept {
    cls_ = nullptr;
    owner_ = nullptr;
    valid_ = false;
    natives_.clear();
}

void addExternalReference(velk::COSInterface* object) noexcept {
    if (InstanceImpl* i = asInstance(object)) i->addExternal();
}

void releaseExternalReference(velk::COSInterface* object) noexcept {
    if (InstanceImpl* i = asInstance(object)) i->releaseExternal();
}

}  // namespace velk_host

// ---------------------------------------------------------------------------
// COSInterfacePtr

namespace velk {

namespace {
void acquire(COSInterface* o, int type) {
    if (!o) return;
    if (type == 1)
        o->incrementRefCount();
    else
        velk_host::addExternalReference(o);
}
void drop(COSInterface* o, int type) noexcept {
    if (!o) return;
    if (type == 1) {
        try {
            o->decrementRefCount();
        } catch (...) {
        }
    } else {
        velk_host::releaseExternalReference(o);
    }
}
}  // namespace

COSInterfacePtr::COSInterfacePtr(COSInterface* object) : object_(object) { acquire(object_, type_); }

COSInterfacePtr::COSInterfacePtr(COSInterfacePtr const& other) : object_(other.object_), type_(other.type_) {
    acquire(object_, type_);
}

COSInterfacePtr& COSInterfacePtr::operator=(COSInterfacePtr const& other) {
    if (this != &other) {
        COSInterfacePtr copy(other);
        std::swap(object_, copy.object_);
        std::swap(type_, copy.type_);
    }
    return *this;
}

COSInterfacePtr& COSInterfacePtr::operator=(COSInterfacePtr&& other) noexcept {
    if (this != &other) {
        COSInterface* old = object_;
        int const oldType = type_;
        object_ = other.object_;
        type_ = other.type_;
        other.object_ = nullptr;
        drop(old, oldType);
    }
    return *this;
}

COSInterfacePtr::~COSInterfacePtr() { reset(); }

void COSInterfacePtr::setReferenceType(int type) {
    int const t = type == 1 ? 1 : 0;
    if (t == type_) return;
    acquire(object_, t);  // first the new kind, so that the object never drops to zero
    drop(object_, type_);
    type_ = t;
}

void COSInterfacePtr::reset() noexcept {
    COSInterface* old = object_;
    object_ = nullptr;
    drop(old, type_);
}

}  // namespace velk
