// Host-internal: the host's virtual machines (VVMs).
//
// Each VVM has its own class-object state (packages, classes, instances,
// types: host/velk) and its own per-VVM records (host/usm).  One VVM is
// current; the module always works on the current one.  The host is called
// from one thread at a time (interning and the counters are the only parts
// that are safe to use from several threads).
#pragma once

#include <memory>
#include <vector>

namespace velk_host {

struct VvmObjects;  // the class-object state of one VVM (host/velk)

namespace vvm {

// A new VVM (not made current); returns its number (1, 2, ...).
int create();
// Makes the VVM current; velk::EHostError for an unknown number.
void switchTo(int vvm);
// The current VVM; creates VVM 1 when there is none yet.
int current();
// Whether a VVM is current (creates nothing).
bool hasCurrent();
bool exists(int vvm);
std::vector<int> list();
// Tears the VVM down (see tearDownVvmObjects, then the records' deleters).
// velk::EHostError for an unknown or the current VVM.
void destroy(int vvm);
// Tears every VVM down, the current one included (process exit).
void destroyAll();

// The class-object state of the current VVM (the VVM is created when needed).
VvmObjects& objects();
// The class-object state of a VVM, or null for an unknown number.
VvmObjects* objectsOf(int vvm);

void setRequiredContextActive(bool active);
bool requiredContextActive();
void setUsingUSM(bool usingUsm);
bool usingUSM();

// Makes a VVM current for the scope and restores the previous one after it
// (the host calls the module for an object of a VVM with that VVM current).
class Scope {
public:
    explicit Scope(int vvm);
    ~Scope();
    Scope(Scope const&) = delete;
    Scope& operator=(Scope const&) = delete;

private:
    int previous_;
    bool switched_;
};

}  // namespace vvm

// Implemented by host/velk.
struct VvmObjectsDeleter {
    void operator()(VvmObjects* objects) const noexcept;
};
using VvmObjectsPtr = std::unique_ptr<VvmObjects, VvmObjectsDeleter>;
VvmObjectsPtr createVvmObjects(int vvm);
// Releases the VVM's live instances (each once; they are detached and their
// shells stay until their last handle goes), then frees its packages,
// classes and their descriptors, then its data types and conversions.
void tearDownVvmObjects(VvmObjects& objects) noexcept;

}  // namespace velk_host
