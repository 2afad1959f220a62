// The host's VVMs and their per-VVM records.
#include <foundation/usm/detail.hpp>
#include <velk/errors.hpp>
#include <velk_host/vvm.hpp>

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

namespace velk_host {

namespace {

// One VVM with its class objects and its records. Records sit in a list because callers keep
// Record references and pointers across later inserts, and tearDown relies on the insertion order
// to release the newest first.
struct Vvm {
    explicit Vvm(int n) : number(n) {}
    struct Entry {
        std::uint64_t id;
        std::type_index type;
        foundation::usm::Record record;
    };
    int number;
    VvmObjectsPtr objects;     // created on first use
    std::list<Entry> records;  // in order of insertion; stable addresses
    // Set once and never cleared; it makes a nested tearDown return at once and stops switchTo and
    // objectsOf from reviving the VVM.
    bool tearingDown = false;
};

struct State {
    std::map<int, std::unique_ptr<Vvm>> vvms;
    // 0 means that no VVM is current; real numbers start at 1.
    int current = 0;
    int nextNumber = 1;
    bool requiredContext = true;
    bool usingUsm = true;
    std::atomic<std::uint64_t> nextId{0};
    // The VVM last found: every host operation asks for the current one.
    int lastNumber = 0;
    // Not owning; erase() clears it before the VVM it points to is freed.
    Vvm* last = nullptr;
};

// Never destroyed: the storage is asked from static destructors of any library.
State& state() {
    static State* const s = new State;
    return *s;
}

velk::EHostError hostError(char const* key, std::string text) { return velk::EHostError(velk::HostMsgID(key, std::move(text))); }

// Looks in the one-entry cache before the map. A miss leaves the cache as it was, so probing an
// unknown number costs nothing later.
Vvm* find(int n) {
    State& s = state();
    if (s.last && s.lastNumber == n) return s.last;
    auto it = s.vvms.find(n);
    if (it == s.vvms.end()) return nullptr;
    s.lastNumber = n;
    s.last = it->second.get();
    return s.last;
}

void erase(int n) {
    State& s = state();
    if (s.lastNumber == n) s.last = nullptr;
    s.vvms.erase(n);
}

// Dereferences without a check because current() returns only a number that exists, creating a VVM
// if needed.
Vvm& currentVvm() { return *find(vvm::current()); }

Vvm::Entry* findEntry(Vvm& v, std::uint64_t id, std::type_info const& type) {
    for (Vvm::Entry& e : v.records)
        if (e.id == id && e.type == std::type_index(type)) return &e;
    return nullptr;
}

// Releases the host objects, packages and types, then runs each record's
// deleter (newest first) after unlinking it.
void tearDown(Vvm& v) noexcept {
    if (v.tearingDown) return;
    v.tearingDown = true;
    // Deleters reach the records through the current VVM, so this one must be current while they
    // run. Scope sets it directly, as switchTo would refuse a VVM in teardown.
    vvm::Scope scope(v.number);
    if (v.objects) tearDownVvmObjects(*v.objects);
    // Tests for empty on each pass, so a record that a deleter inserts is drained too.
    while (!v.records.empty()) {
        foundation::usm::Record record = std::move(v.records.back().record);
        v.records.pop_back();
        record.reset();  // may call back into the storage
    }
    if (v.objects) tearDownVvmObjects(*v.objects);  // instances a deleter made
    v.objects.reset();
}

}  // namespace

namespace vvm {

int create() {
    State& s = state();
    // Numbers only go up, so the number of a destroyed VVM is never given out again.
    int const n = s.nextNumber++;
    s.vvms.emplace(n, std::make_unique<Vvm>(n));
    return n;
}

void switchTo(int n) {
    Vvm* v = find(n);
    if (!v || v->tearingDown) throw hostError("UnknownVvm", "There is no VVM " + std::to_string(n) + ".");
    state().current = n;
}

int current() {
    State& s = state();
    // A current number whose VVM is gone counts as none, and a fresh VVM takes its place.
    if (s.current == 0 || !find(s.current)) s.current = create();
    return s.current;
}

bool hasCurrent() { return state().current != 0 && find(state().current); }

bool exists(int n) { return find(n) != nullptr; }

std::vector<int> list() {
    std::vector<int> result;
    for (auto const& [n, v] : state().vvms) result.push_back(n);
    return result;
}

void destroy(int n) {
    Vvm* v = find(n);
    if (!v) throw hostError("UnknownVvm", "There is no VVM " + std::to_string(n) + ".");
    if (n == state().current) throw hostError("CurrentVvm", "VVM " + std::to_string(n) + " is current and cannot be torn down.");
    tearDown(*v);
    erase(n);
}

// With VVMs 1, 2 and 3 and 2 current, the order is 1, 3, 2. The scan restarts from the map's
// beginning after each teardown, because erasing, or a deleter that creates a VVM, changes the
// map.
void destroyAll() {
    State& s = state();
    // Others first, the current one last.
    for (;;) {
        int victim = 0;
        for (auto const& [n, v] : s.vvms)
            if (n != s.current && !v->tearingDown) {
                victim = n;
                break;
            }
        if (!victim) break;
        tearDown(*find(victim));
        erase(victim);
    }
    if (Vvm* v = find(s.current)) {
        // Copied first, since code run by the teardown may change s.current.
        int const n = s.current;
        tearDown(*v);
        erase(n);
    }
    s.current = 0;
}

VvmObjects& objects() {
    State& s = state();
    // The current VVM is nearly always the one last found.
    Vvm& v = s.last && s.current != 0 && s.lastNumber == s.current ? *s.last : currentVvm();
    if (!v.objects) v.objects = createVvmObjects(v.number);
    return *v.objects;
}

VvmObjects* objectsOf(int n) {
    Vvm* v = find(n);
    if (!v) return nullptr;
    // During teardown nothing is created, so the result can be null for a known VVM as well.
    if (!v->objects && !v->tearingDown) v->objects = createVvmObjects(n);
    return v->objects.get();
}

void setRequiredContextActive(bool active) { state().requiredContext = active; }
bool requiredContextActive() { return state().requiredContext; }
void setUsingUSM(bool usingUsm) { state().usingUsm = usingUsm; }
bool usingUSM() { return state().usingUsm; }

// An unknown number leaves the current VVM in place without an error.
Scope::Scope(int n) : previous_(state().current), switched_(false) {
    if (n != previous_ && find(n)) {
        state().current = n;
        switched_ = true;
    }
}

Scope::~Scope() {
    // If the previous VVM was destroyed meanwhile, none is current afterwards and the next
    // current() creates one.
    if (switched_) state().current = find(previous_) ? previous_ : 0;
}

}  // namespace vvm
}  // namespace velk_host

namespace foundation::usm {

using velk_host::Vvm;

// Ids start at 1 and come from one counter for all VVMs and types, so an id can have a separate
// record in each VVM.
std::uint64_t Detail<scope::Vvm>::getNextID(std::type_info const&) { return velk_host::state().nextId.fetch_add(1) + 1; }

Record* Detail<scope::Vvm>::find(std::uint64_t id, std::type_info const& type) {
    // A lookup must not create a VVM, which currentVvm() would do.
    if (!velk_host::vvm::hasCurrent()) return nullptr;
    Vvm::Entry* e = velk_host::findEntry(velk_host::currentVvm(), id, type);
    return e ? &e->record : nullptr;
}

Record& Detail<scope::Vvm>::findOrInsert(std::uint64_t id, std::type_info const& type, Record&& record) {
    Vvm& v = velk_host::currentVvm();
    // An existing entry wins; the record passed in is then not moved from and stays with the
    // caller.
    if (Vvm::Entry* e = velk_host::findEntry(v, id, type)) return e->record;
    v.records.push_back(Vvm::Entry{id, std::type_index(type), std::move(record)});
    return v.records.back().record;
}

Record& Detail<scope::Vvm>::insert(std::uint64_t id, std::type_info const& type, Record&& record) {
    return findOrInsert(id, type, std::move(record));
}

bool Detail<scope::Vvm>::erase(std::uint64_t id, std::type_info const& type) {
    if (!velk_host::vvm::hasCurrent()) return false;
    Vvm& v = velk_host::currentVvm();
    for (auto it = v.records.begin(); it != v.records.end(); ++it)
        if (it->id == id && it->type == std::type_index(type)) {
            // Moved out so that the record outlives its list node.
            Record record = std::move(it->record);
            v.records.erase(it);
            record.reset();  // after unlinking: the deleter may call back
            return true;
        }
    return false;
}

bool Detail<scope::Vvm>::isRequiredContextActive() { return velk_host::state().requiredContext; }

}  // namespace foundation::usm
