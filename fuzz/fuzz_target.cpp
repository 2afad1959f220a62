// The fuzz target: host values built from the fuzzer's bytes go into every
// constructor, method, static method, package function and property of the
// module, through the host runtime's checked dispatch, its unchecked
// dispatch and raw invoke on prepared slots.
//
// Each input runs in a VVM of its own, which is destroyed at the end; the
// host's counters of arrays, text buffers, instances and descriptors must
// then be back where they were, and no release may have failed.  Exceptions
// of the host's user family and standard exceptions are expected outcomes
// (the host's out-of-memory error too: allocations are bounded, see below);
// an internal error of the host, any other exception, a crash, a sanitizer
// report or a leak is a failure.
//
// The input is a little program: each step reads an operation byte and the
// bytes that operation needs; a value pool (at most kPoolSize values) holds
// what was made and what calls returned, so that objects come back into
// later calls (also after they were invalidated or their native objects went).
//
// Memory is bounded the way a host's is: a single allocation of more than
// kAllocationBudget bytes fails with std::bad_alloc, as it would when memory
// runs out, so that a value that asks for gigabytes (a text of 2^31 - 1
// characters) is an expected outcome rather than the fuzzer's out-of-memory
// stop.  The steps of one input together allocate at most kInputBudget bytes
// (what they free is not given back): a value may grow fourfold a step, as
// value semantics copy it (a VFVT whose vector is set to copies of itself),
// and each step takes the time of its copies.  Once the budget is spent the
// step's allocations fail and the input ends after it, so that no valid
// input runs into the fuzzer's timeout.
#include "registered_classes.hpp"
#include "replaced_allocation.hpp"

#include <velk_host/runtime.hpp>

#include <foundation/core/except/exception.hpp>
#include <ut/ut.hpp>
#include <velk/cos.hpp>
#include <zx/host_arrays.hpp>
#include <zx/zx_array.hpp>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// ---------------------------------------------------------------------------
// The allocation budget (the global allocation functions are those of
// tests/support/replaced_allocation.cpp).

namespace {
constexpr std::size_t kAllocationBudget = std::size_t{64} << 20;
constexpr std::size_t kInputBudget = std::size_t{64} << 20;

// What the steps of the current input have allocated, while they run.
class InputBudget {
public:
    // Counts the allocations from now on, from zero.
    static void start() noexcept {
        allocated_.store(0, std::memory_order_relaxed);
        spent_.store(false, std::memory_order_relaxed);
        counting_.store(true, std::memory_order_relaxed);
    }
    // Counts no more: what the harness does after the steps is not the input's.
    static void stop() noexcept { counting_.store(false, std::memory_order_relaxed); }
    // The bytes counted since start().
    static std::size_t allocated() noexcept { return allocated_.load(std::memory_order_relaxed); }
    // Whether an allocation failed for the budget since start().
    static bool spent() noexcept { return spent_.load(std::memory_order_relaxed); }
    // Whether an allocation of size bytes fits (then it is counted).
    static bool take(std::size_t size) noexcept {
        if (!counting_.load(std::memory_order_relaxed)) return true;
        std::size_t const used = allocated_.load(std::memory_order_relaxed);
        if (size > kInputBudget - used) {
            spent_.store(true, std::memory_order_relaxed);
            return false;
        }
        allocated_.store(used + size, std::memory_order_relaxed);
        return true;
    }

private:
    static inline std::atomic<std::size_t> allocated_{0};
    static inline std::atomic<bool> counting_{false};
    static inline std::atomic<bool> spent_{false};
};
}  // namespace

void* velk_test::tryAllocate(std::size_t size) noexcept {
    if (size > kAllocationBudget || !InputBudget::take(size)) return nullptr;
    return std::malloc(size);
}

namespace {

using velk_host::Runtime;
using velk_host::Value;

// ---------------------------------------------------------------------------
// What the module registered, read once from the host runtime.

struct Argument {
    std::string type;
};

struct Method {
    std::string name;
    bool constructor = false;
    bool isStatic = false;
    std::vector<Argument> in;
    std::vector<Argument> out;
};

struct Property {
    std::string name;
    std::string type;
};

struct Class {
    std::string id;
    std::vector<Method> methods;
    std::vector<Property> properties;
};

struct Function {
    std::string package;
    Method method;
};

struct Catalogue {
    std::vector<Class> classes;
    std::vector<Function> functions;
};

// A type name as the catalogue keeps it ("<none>" for the empty one).
std::string typeText(velk::COSInternedId const& type) { return type.empty() ? std::string("<none>") : type.str(); }

Method methodOf(velk::COSMethodInfo const* info, bool constructor) {
    Method m;
    m.name = info->getName();
    m.constructor = constructor;
    m.isStatic = info->isStatic();
    if (velk::COSMethodSignature const* sig = info->getMethodSignature()) {
        for (std::size_t i = 0; i < sig->inputCount(); ++i) m.in.push_back({typeText(sig->input(i).type)});
        for (std::size_t i = 0; i < sig->outputCount(); ++i) m.out.push_back({typeText(sig->output(i).type)});
    }
    return m;
}

// What the runtime lists as registered, in its order.
Catalogue readCatalogue(Runtime::Registered const& registered) {
    Catalogue c;
    for (Runtime::RegisteredClass const& rc : registered.classes) {
        Class k{rc.id, {}, {}};
        for (velk::COSMethodInfo const* m : rc.methods)
            k.methods.push_back(methodOf(m, std::string_view(rc.cls->getName()) == m->getName()));
        for (velk::COSPropInfo const* p : rc.properties)
            k.properties.push_back({p->getName(), typeText(p->getDataType().name())});
        c.classes.push_back(std::move(k));
    }
    for (Runtime::RegisteredFunction const& f : registered.functions)
        c.functions.push_back({f.package, methodOf(f.function, false)});
    return c;
}

bool isNumberType(std::string const& type) {
    static char const* const names[] = {"double scalar", "single scalar", "int8 scalar",  "uint8 scalar",
                                        "int16 scalar",  "uint16 scalar", "int32 scalar", "uint32 scalar",
                                        "int64 scalar",  "uint64 scalar", "logical scalar"};
    for (char const* n : names)
        if (type == n) return true;
    return false;
}

// ---------------------------------------------------------------------------
// The fuzzer's bytes.

class Bytes {
public:
    Bytes(std::uint8_t const* data, std::size_t size) : p_(data), end_(data + size) {}
    bool empty() const { return p_ == end_; }
    std::uint8_t byte() { return p_ == end_ ? 0 : *p_++; }
    // A number in [0, n) (0 for n == 0).
    std::size_t below(std::size_t n) { return n == 0 ? 0 : byte() % n; }
    template <class T>
    T raw() {
        T v{};
        std::size_t const n = std::min<std::size_t>(sizeof v, static_cast<std::size_t>(end_ - p_));
        std::memcpy(&v, p_, n);
        p_ += n;
        return v;
    }

private:
    std::uint8_t const* p_;
    std::uint8_t const* end_;
};

// ---------------------------------------------------------------------------
// Building host values.

constexpr std::size_t kPoolSize = 16;
constexpr std::size_t kMaxSteps = 48;

// Doubles at and beyond the limits that conversions to integers meet: NaN,
// the infinities, the edges of the 32- and 64-bit ranges and just past them.
double interestingDouble(Bytes& b) {
    static double const values[] = {
        0.0, -0.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), 2147483648.0, -2147483649.0, 1.8446744073709552e19, 0.5, -1.0,
        2147483647.0, -2147483648.0, 2147483647.5, -2147483648.9, 4294967296.0, 9.2233720368547758e18,
        -9.2233720368547758e18, 1e300, -1e300, std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::max()};
    std::size_t const k = b.below(std::size(values) + 2);
    if (k < std::size(values)) return values[k];
    return k == std::size(values) ? static_cast<double>(b.byte()) : b.raw<double>();
}

// The float nearest d (beyond the float range the infinity of its sign).
float toFloat(double d) {
    if (d > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
    if (d < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);  // NaN stays NaN
}

// An integer of type T at its limits, near zero, or any.
template <class T>
T interestingInteger(Bytes& b) {
    switch (b.below(6)) {
        case 0: return std::numeric_limits<T>::min();
        case 1: return std::numeric_limits<T>::max();
        case 2: return 0;
        case 3: return static_cast<T>(-1);
        case 4: return 1;
        default: return b.raw<T>();
    }
}

class Session {
public:
    // vvm: the input's VVM, which a step may replace; other: a second VVM
    // of the input (0 until a step needs one; the caller destroys it).
    Session(Catalogue const& catalogue, Bytes& bytes, int& vvm, int& other)
        : cat_(catalogue), b_(bytes), vvm_(vvm), other_(other) {}

    void run() {
        InputBudget::start();
        for (std::size_t step = 0; step < kMaxSteps && !b_.empty() && !InputBudget::spent(); ++step) {
            std::uint8_t const op = b_.byte();
            guarded([&] { dispatch(op); });
            if (contextOffSteps_ > 0 && --contextOffSteps_ == 0) rt().setRequiredContextActive(true);
        }
        InputBudget::stop();
        if (trace() && InputBudget::spent()) std::fprintf(stderr, "velk_fuzz: the input's budget is spent\n");
        rt().setRequiredContextActive(true);
        restoreDetached();
        pool_.clear();
    }

private:
    // Runs one step: expected exceptions end the step, anything else stops
    // the fuzzer.
    template <class F>
    void guarded(F&& f) {
        try {
            f();
        } catch (foundation::core::except::BadAllocException const& e) {
            if (trace()) std::fprintf(stderr, "velk_fuzz:   -> out of memory: %s\n", e.what());
        } catch (foundation::core::except::IInternalException const& e) {
            std::fprintf(stderr, "velk_fuzz: an internal error of the host: %s\n", e.what());
            std::abort();
        } catch (foundation::core::except::IException const& e) {
            if (trace()) std::fprintf(stderr, "velk_fuzz:   -> host exception: %s\n", e.what());
        } catch (std::exception const& e) {
            if (trace()) std::fprintf(stderr, "velk_fuzz:   -> standard exception: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "velk_fuzz: an exception of neither the host family nor the standard library\n");
            std::abort();
        }
    }

    void dispatch(std::uint8_t op) {
        if (trace())
            std::fprintf(stderr, "velk_fuzz: step %u, pool %zu, %zu bytes allocated\n", op, pool_.size(),
                         InputBudget::allocated());
        // The rarest operations on the top bytes, so that the seed corpus
        // keeps the meaning of the others.
        if (op >= 0xFC) {
            terminate();
            return;
        }
        if (op >= 0xF8) {
            contextOff();
            return;
        }
        switch (op % 12) {
            case 0:
            case 1: keep(makeValue(2)); break;
            case 2: construct(); break;
            case 3:
            case 4: callMethod(); break;
            case 5: callStaticOrFunction(); break;
            case 6: getProperty(); break;
            case 7: setProperty(); break;
            case 8:
            case 9: rawInvoke(); break;
            case 10: invalidate(); break;
            case 11: drop(); break;
        }
    }

    // Ends the module or the VVM while the pool's objects live; the steps
    // after it go on using them.  The module, terminated in the input's VVM,
    // is sometimes initialized again; a VVM torn down is replaced by a new
    // one (the module initialized in it), so that later steps call objects
    // of a VVM that is gone beside objects of a live one.
    void terminate() {
        switch (b_.below(3)) {
            case 0:
                if (trace()) std::fprintf(stderr, "velk_fuzz:   terminate the module\n");
                rt().terminateModule();
                break;
            case 1:
                if (trace()) std::fprintf(stderr, "velk_fuzz:   terminate and initialize the module\n");
                rt().terminateModule();
                rt().initializeModule();
                break;
            default: {
                if (trace()) std::fprintf(stderr, "velk_fuzz:   destroy the VVM\n");
                restoreDetached();  // the teardown releases them with their native objects
                int const next = rt().createVvm();
                rt().switchVvm(next);
                rt().destroyVvm(vvm_);
                vvm_ = next;
                rt().initializeModule();
                break;
            }
        }
    }

    // Turns the host's required context off for the next one to four steps:
    // releases and native deletions meanwhile happen while the registry
    // cannot change.
    void contextOff() {
        contextOffSteps_ = 2 + b_.below(4);  // this step and the next ones
        if (trace()) std::fprintf(stderr, "velk_fuzz:   required context off for %zu steps\n", contextOffSteps_ - 1);
        rt().setRequiredContextActive(false);
    }

    void keep(Value v) {
        if (pool_.size() < kPoolSize)
            pool_.push_back(std::move(v));
        else
            pool_[b_.below(kPoolSize)] = std::move(v);
    }
    void keepAll(velk_host::CallResult& r) {
        for (Value& v : r.outputs)
            if (v) keep(std::move(v));
    }

    // A value of the pool (shared), or a new one.
    Value anyValue(int depth) {
        if (!pool_.empty() && b_.below(3) != 0) return pool_[b_.below(pool_.size())];
        return makeValue(depth);
    }

    Class const* anyClass() { return cat_.classes.empty() ? nullptr : &cat_.classes[b_.below(cat_.classes.size())]; }

    std::string anyClassId() {
        switch (b_.below(8)) {
            case 0: return "velk_factory.NoSuchClass";
            case 1: return "";
            default: {
                Class const* c = anyClass();
                return c ? c->id : std::string();
            }
        }
    }

    std::vector<velk::COSInterfacePtr> poolObjects() {
        std::vector<velk::COSInterfacePtr> objects;
        for (Value const& v : pool_) {
            if (!v || !omIsVELK(v.get())) continue;
            for (std::uint64_t i = 0; i < v.numberOfElements(); ++i) objects.push_back(v.object(i));
        }
        return objects;
    }

    Value makeValue(int depth) {
        switch (b_.below(depth > 0 ? 12 : 10)) {
            case 0:
            case 1: return numeric();
            case 2: return chars();
            case 3: return strings();
            case 4: return objects();
            case 5: return Value::emptyObjects(anyClassId());
            case 6: return unconstructed();
            case 7: return Value();  // no value
            case 8: {
                if (pool_.empty()) return Value::emptyDouble();
                Value const& v = pool_[b_.below(pool_.size())];
                return v ? Value(matrix::zxCreateDeepCopy(v.get())) : Value();
            }
            case 9: return Value::logical(b_.byte() & 1);
            default: return cell(depth - 1);
        }
    }

    Value numeric() {
        static zxClassID const classes[] = {zxDOUBLE_CLASS, zxSINGLE_CLASS, zxINT8_CLASS,  zxUINT8_CLASS,
                                            zxINT16_CLASS,  zxUINT16_CLASS, zxINT32_CLASS, zxUINT32_CLASS,
                                            zxINT64_CLASS,  zxUINT64_CLASS, zxLOGICAL_CLASS};
        zxClassID const cls = classes[b_.below(std::size(classes))];
        zxArray* a = nullptr;
        switch (b_.below(4)) {
            case 0:
            case 1:  // scalars are the common case
                if (cls >= zxINT8_CLASS && cls <= zxUINT64_CLASS && b_.below(2)) {
                    std::uint64_t const bits = b_.raw<std::uint64_t>();
                    switch (cls) {
                        case zxINT8_CLASS: a = velk_host::zx::createScalarOf(static_cast<std::int8_t>(bits)); break;
                        case zxUINT8_CLASS: a = velk_host::zx::createScalarOf(static_cast<std::uint8_t>(bits)); break;
                        case zxINT16_CLASS: a = velk_host::zx::createScalarOf(static_cast<std::int16_t>(bits)); break;
                        case zxUINT16_CLASS: a = velk_host::zx::createScalarOf(static_cast<std::uint16_t>(bits)); break;
                        case zxINT32_CLASS: a = velk_host::zx::createScalarOf(static_cast<std::int32_t>(bits)); break;
                        case zxUINT32_CLASS: a = velk_host::zx::createScalarOf(static_cast<std::uint32_t>(bits)); break;
                        case zxINT64_CLASS: a = velk_host::zx::createScalarOf(static_cast<std::int64_t>(bits)); break;
                        default: a = velk_host::zx::createScalarOf(bits); break;
                    }
                } else {
                    a = velk_host::zx::createScalar(cls, interestingDouble(b_));
                }
                return Value(a);
            case 2: {
                std::size_t const m = b_.below(4), n = b_.below(4);
                a = velk_host::zx::createNumericMatrix(m, n, cls);
                break;
            }
            default: {
                std::vector<std::uint64_t> dims(b_.below(5));
                for (auto& d : dims) d = b_.below(3);
                a = velk_host::zx::createNumericArrayND(dims, cls);
                break;
            }
        }
        Value v(a);
        std::uint64_t const n = velk_host::zx::numberOfElements(a);
        for (std::uint64_t i = 0; i < n && i < 16; ++i) velk_host::zx::setNumericElement(a, i, interestingDouble(b_));
        return v;
    }

    std::u16string text() {
        std::u16string t(b_.below(12), u'a');
        for (char16_t& c : t) {
            switch (b_.below(5)) {
                case 0: c = static_cast<char16_t>(0xD800 + b_.below(0x800));  break;  // surrogates, paired or not
                case 1: c = static_cast<char16_t>(b_.raw<std::uint16_t>()); break;
                case 2: c = 0; break;
                default: c = static_cast<char16_t>(u'0' + b_.below(75)); break;
            }
        }
        return t;
    }
    // Names the module knows (enumeration names, days, property names) make
    // the text paths go further.
    std::u16string knownText() {
        static char16_t const* const words[] = {u"Monday", u"Tuesday", u"Sunday", u"Saturday", u"Friday",
                                                u"x",      u"Int",     u"",       u"Str",      u"vector"};
        return words[b_.below(std::size(words))];
    }

    Value chars() { return Value::chars16(b_.below(3) == 0 ? knownText() : text()); }

    Value strings() {
        std::size_t const m = b_.below(3), n = b_.below(4);
        std::vector<std::optional<std::u16string>> elements(m * n);
        for (auto& e : elements)
            if (b_.below(4) != 0) e = b_.below(2) ? knownText() : text();  // else missing
        return Value(velk_host::zx::createStringArray(m, n, elements));
    }

    Value cell(int depth) {
        std::size_t const m = b_.below(3), n = b_.below(3);
        Value c(matrix::zxCreateCellMatrix(m, n));
        for (std::size_t i = 0; i < m * n; ++i) {
            if (b_.below(4) == 0) continue;  // empty element
            Value e = b_.below(2) ? chars() : anyValue(depth);
            if (e) matrix::zxSetCell(c.get(), i, e.release());
        }
        return c;
    }

    Value objects() {
        std::vector<velk::COSInterfacePtr> const available = poolObjects();
        std::size_t const m = b_.below(3), n = b_.below(3);
        std::vector<velk::COSInterfacePtr> elements(m * n);
        for (auto& e : elements)
            if (!available.empty() && b_.below(4) != 0) e = available[b_.below(available.size())];
        // The array's class: the class of an element (homogeneous) or any class.
        std::string cls;
        // (An object whose VVM or module is gone may have no class.)
        if (!elements.empty() && elements[0] && elements[0]->getClass() && b_.below(2))
            cls = elements[0]->getClass()->getClassID().str();
        else
            cls = anyClassId();
        return Value::objects(m, n, cls, elements);
    }

    // A host object of a class whose constructor never ran; sometimes
    // detached right away.
    Value unconstructed() {
        Class const* c = anyClass();
        if (!c) return Value();
        velk::COSClass* cls = velk::COSClass::getClass(velk::internal::makeInterned(c->id));
        if (!cls) return Value();
        velk::COSInterfacePtr instance = cls->createInstance();
        cls->initializeInstance(instance);
        Value v(omCreateVELKScalar(instance));
        if (b_.below(4) == 0) detach(std::move(instance));
        return v;
    }

    // A scalar for an input or property of a number type: for a double or
    // single one NaN, an infinity or a value beyond the integer ranges (which
    // reach the native code as they are); for an integer one a double or an
    // integer of any class at its limits (which the host converts).
    Value numberFor(std::string const& type) {
        if (type == "double scalar" || type == "single scalar" || b_.below(3) == 0) {
            double const d = interestingDouble(b_);
            if (type == "single scalar" && b_.below(2)) return Value::of<float>(toFloat(d));
            return Value::number(d);
        }
        switch (b_.below(4)) {
            case 0: return Value::of<std::int32_t>(interestingInteger<std::int32_t>(b_));
            case 1: return Value::of<std::uint32_t>(interestingInteger<std::uint32_t>(b_));
            case 2: return Value::of<std::int64_t>(interestingInteger<std::int64_t>(b_));
            default: return Value::of<std::uint64_t>(interestingInteger<std::uint64_t>(b_));
        }
    }

    // Arguments for a method: its own count (sometimes one more or less for
    // the checked dispatch, which refuses them); inputs of a number type
    // often get a number at or beyond its limits, and half of the time every
    // input gets a value of the type its signature declares, so that calls of
    // many inputs get through the checked dispatch too.
    std::vector<Value> arguments(Method const* m, bool exactCount) {
        std::size_t const self = (m && !m->isStatic && !m->constructor && !m->in.empty()) ? 1 : 0;
        std::size_t count = m ? m->in.size() - self : b_.below(4);
        if (!exactCount && b_.below(8) == 0) count = count + 1 - 2 * b_.below(2) * (count > 0);
        bool const typed = m && b_.below(2) == 0;
        std::vector<Value> args;
        for (std::size_t i = 0; i < count; ++i) {
            std::string const* type = m && i + self < m->in.size() ? &m->in[i + self].type : nullptr;
            if (type && typed)
                args.push_back(typedValue(*type));
            else
                args.push_back(type && isNumberType(*type) && b_.below(2) ? numberFor(*type) : anyValue(2));
        }
        return args;
    }

    // A value of a declared input type: a number of that class, a text, or
    // an object of the class from the pool.
    Value typedValue(std::string const& type) {
        if (isNumberType(type)) return numberFor(type);
        if (type == "char") return chars();
        std::vector<Value const*> objects;
        for (Value const& v : pool_)
            if (v && omIsVELK(v.get()) && omGetArrayClassID(v.get()).str() == type) objects.push_back(&v);
        if (!objects.empty() && b_.below(4) != 0) return *objects[b_.below(objects.size())];
        return anyValue(2);
    }

    velk_host::CallOptions options(bool checked) {
        static int const counts[] = {1, 0, -1, 2, 3, 1};
        velk_host::CallOptions o;
        o.nOut = counts[b_.below(std::size(counts))];
        o.checked = checked;
        return o;
    }

    Method const* methodOf(Class const& c, bool wantConstructor) {
        std::vector<Method const*> ms;
        for (Method const& m : c.methods)
            if (m.constructor == wantConstructor) ms.push_back(&m);
        return ms.empty() ? nullptr : ms[b_.below(ms.size())];
    }

    void construct() {
        Class const* c = anyClass();
        if (!c) return;
        Method const* m = methodOf(*c, true);
        bool const checked = b_.below(4) != 0;
        std::vector<Value> args = arguments(m, !checked);
        velk_host::CallOptions const o = options(checked);
        traceCall("construct", c->id, "", args, checked, o.nOut);
        velk_host::CallResult r = rt().construct(c->id, args, o);
        keepAll(r);
    }

    // The object: a pool value (any class, any shape) or a new value.
    Value target() { return anyValue(1); }

    void callMethod() {
        Value object = target();
        Class const* c = anyClass();
        if (!c) return;
        // Mostly a method of the object's own class.
        if (object && omIsVELK(object.get()) && b_.below(4) != 0) {
            std::string const id = omGetArrayClassID(object.get()).str();
            for (Class const& k : cat_.classes)
                if (k.id == id) c = &k;
        }
        Method const* m = methodOf(*c, false);
        if (!m) return;
        bool const checked = b_.below(4) != 0;
        std::vector<Value> args = arguments(m, !checked);
        velk_host::CallOptions const o = options(checked);
        traceCall("method", object ? object.className() : "null", m->name, args, checked, o.nOut);
        velk_host::CallResult r = rt().callMethod(object, m->name, args, o);
        keepAll(r);
    }

    void callStaticOrFunction() {
        if (b_.below(2) && !cat_.functions.empty()) {
            Function const& f = cat_.functions[b_.below(cat_.functions.size())];
            bool const checked = b_.below(4) != 0;
            std::vector<Value> args = arguments(&f.method, !checked);
            velk_host::CallOptions const o = options(checked);
            traceCall("function", f.package, f.method.name, args, checked, o.nOut);
            velk_host::CallResult r = rt().callFunction(f.package, f.method.name, args, o);
            keepAll(r);
            return;
        }
        Class const* c = anyClass();
        if (!c) return;
        std::vector<Method const*> statics;
        for (Method const& m : c->methods)
            if (m.isStatic) statics.push_back(&m);
        if (statics.empty()) return;
        Method const* m = statics[b_.below(statics.size())];
        bool const checked = b_.below(4) != 0;
        std::vector<Value> args = arguments(m, !checked);
        velk_host::CallOptions const o = options(checked);
        traceCall("static", c->id, m->name, args, checked, o.nOut);
        velk_host::CallResult r = rt().callStatic(c->id, m->name, args, o);
        keepAll(r);
    }

    Property const* propertyOf(Value const& object) {
        Class const* c = anyClass();
        if (object && omIsVELK(object.get()) && b_.below(4) != 0) {
            std::string const id = omGetArrayClassID(object.get()).str();
            for (Class const& k : cat_.classes)
                if (k.id == id) c = &k;
        }
        if (!c || c->properties.empty()) return nullptr;
        return &c->properties[b_.below(c->properties.size())];
    }

    void getProperty() {
        Value object = target();
        if (Property const* p = propertyOf(object)) {
            traceCall("get", object ? object.className() : "null", p->name, {}, true, 1);
            keep(rt().getProperty(object, p->name));
        }
    }

    void setProperty() {
        Value object = target();
        if (Property const* p = propertyOf(object)) {
            Value v = isNumberType(p->type) && b_.below(2) ? numberFor(p->type) : anyValue(2);
            traceCall("set", object ? object.className() : "null", p->name, {v}, true, 1);
            rt().setProperty(object, p->name, v);
        }
    }

    // Raw invoke: the slots follow the signature's kinds (numbers by value,
    // everything else as an array of any kind, or none), with no checks and
    // no conversions.
    void rawInvoke() {
        Class const* c = anyClass();
        std::vector<velk::COSMethodInfo*> infos;
        Method const* m = nullptr;
        if (c && !c->methods.empty()) {
            m = &c->methods[b_.below(c->methods.size())];
            infos = rt().findMethods(c->id, m->name);
        }
        if (!m || infos.empty()) return;
        velk::COSMethodInfo* info = infos[b_.below(infos.size())];
        velk::COSMethodSignature const* sig = info->getMethodSignature();
        std::size_t const nIn = sig ? sig->inputCount() : 0;
        std::size_t const sigOuts = sig ? sig->outputCount() : 0;

        std::vector<Value> held;  // keeps the input arrays alive during the call
        std::vector<velk::COSValue> in(nIn);
        for (std::size_t i = 0; i < nIn; ++i) {
            std::string const type = sig->input(i).type.str();
            if (isNumberType(type)) {
                rawNumber(in[i], type);
            } else {
                Value v = b_.below(16) == 0 ? Value() : anyValue(2);
                in[i].setArray(v.get());
                held.push_back(std::move(v));
            }
        }

        velk_host::CallOptions const o = options(true);
        std::size_t const slots = std::max<std::size_t>({static_cast<std::size_t>(std::max(o.nOut, 0)), sigOuts, 1});
        std::vector<velk::COSValue> out(slots);
        Value constructed;
        bool foreign = false;  // output 0 is an instance of the input's other VVM
        if (m->constructor) {
            std::optional<Value> target = constructorTarget(*c, foreign);
            if (!target) return;
            constructed = std::move(*target);
            out[0].setArray(constructed.get());
        }
        int nOut = o.nOut;
        if (trace()) {
            std::vector<Value> shown;
            for (std::size_t i = 0, k = 0; i < nIn; ++i) {
                if (isNumberType(sig->input(i).type.str()))
                    shown.push_back(Value::number(static_cast<double>(in[i].raw())));
                else
                    shown.push_back(held[k++]);
            }
            traceCall("invokeRaw", c->id, m->name, shown, false, nOut);
        }
        auto collect = [&] {
            // Every array the method left in an output slot is the caller's.
            for (std::size_t k = 0; k < slots; ++k) {
                bool const number = sig && k < sigOuts && isNumberType(sig->output(k).type.str());
                if (number || !out[k].array()) continue;
                if (m->constructor && k == 0 && out[0].array() == constructed.get()) continue;
                keep(Value(out[k].array()));
                out[k].setArray(nullptr);
            }
        };
        try {
            Runtime::invokeRaw(info, &nOut, out.data(), static_cast<int>(nIn), in.data());
        } catch (...) {
            collect();
            throw;
        }
        collect();
        // An instance of the other VVM goes now, released there; it does not
        // join the pool, whose objects are of the input's VVM or of one gone.
        if (constructed && !foreign) keep(std::move(constructed));
    }

    // Output 0 of a raw constructor call: mostly the new instance of the
    // class, as the host makes it (none when the class is gone); else a host
    // object that is not that: a new instance of any class (another class, a
    // subclass), sometimes detached, a new instance of the class made in
    // another live VVM (on the top byte values, so that the seed corpus keeps
    // the meaning of the others), or a pool value (constructed already,
    // detached, released with its VVM, no object at all).
    std::optional<Value> constructorTarget(Class const& c, bool& foreign) {
        std::uint8_t const choice = b_.byte();
        if (choice >= 0xF8) {
            foreign = true;
            return otherVvmInstance(c);
        }
        switch (choice % 8) {
            case 0: return unconstructed();
            case 1: return pool_.empty() ? unconstructed() : pool_[b_.below(pool_.size())];
            default: return newInstance(c);
        }
    }

    // A new instance of the class in the current VVM, as the host makes one
    // for a constructor (none when the class is gone).
    static std::optional<Value> newInstance(Class const& c) {
        velk::COSClass* cls = velk::COSClass::getClass(velk::internal::makeInterned(c.id));
        if (!cls) return std::nullopt;
        velk::COSInterfacePtr instance = cls->createInstance();
        cls->initializeInstance(instance);
        return Value(omCreateVELKScalar(instance));
    }

    // A new instance of the class made in the input's other VVM, which is
    // created with the module initialized in it on first use and lives until
    // the input ends (none when its initialization failed).
    std::optional<Value> otherVvmInstance(Class const& c) {
        if (trace()) std::fprintf(stderr, "velk_fuzz:   output 0 from the other VVM\n");
        int const current = rt().currentVvm();
        bool const fresh = other_ == 0;
        if (fresh) other_ = rt().createVvm();
        if (!fresh && !otherReady_) return std::nullopt;
        rt().switchVvm(other_);
        try {
            if (fresh) rt().initializeModule();
            otherReady_ = true;
            std::optional<Value> instance = newInstance(c);
            rt().switchVvm(current);
            return instance;
        } catch (...) {
            rt().switchVvm(current);
            throw;
        }
    }

    // A number slot of raw invoke: any bits, or a value of the slot's type
    // at or beyond its limits (NaN and the infinities for double and single).
    void rawNumber(velk::COSValue& slot, std::string const& type) {
        switch (b_.below(3)) {
            case 0: slot.setRaw(b_.raw<std::uint64_t>()); return;
            case 1: slot.setRaw(b_.byte()); return;
            default: break;
        }
        if (type == "double scalar") slot.set(interestingDouble(b_));
        else if (type == "single scalar") slot.set(toFloat(interestingDouble(b_)));
        else if (type == "int8 scalar") slot.set(interestingInteger<std::int8_t>(b_));
        else if (type == "uint8 scalar") slot.set(interestingInteger<std::uint8_t>(b_));
        else if (type == "int16 scalar") slot.set(interestingInteger<std::int16_t>(b_));
        else if (type == "uint16 scalar") slot.set(interestingInteger<std::uint16_t>(b_));
        else if (type == "int32 scalar") slot.set(interestingInteger<std::int32_t>(b_));
        else if (type == "uint32 scalar") slot.set(interestingInteger<std::uint32_t>(b_));
        else if (type == "int64 scalar") slot.set(interestingInteger<std::int64_t>(b_));
        else if (type == "uint64 scalar") slot.set(interestingInteger<std::uint64_t>(b_));
        else slot.setRaw(b_.byte());  // logical
    }

    // Detaches the host object of a pool value (setValid(false)): the host
    // refuses it from then on and it has no native pointer any more.  The
    // host releases a detached instance with a null pointer, so storage it
    // owns would be lost: the binding is put back at the end of the input.
    void invalidate() {
        if (pool_.empty()) return;
        Value const& v = pool_[b_.below(pool_.size())];
        if (!v || !omIsVELK(v.get()) || v.numberOfElements() == 0) return;
        detach(v.object(b_.below(v.numberOfElements())));
    }
    void detach(velk::COSInterfacePtr o) {
        if (!o || !o->isValid() || !o->getClass()) return;
        velk::COSInternedId const id = o->getClass()->getClassID();
        void* const native = o->getNativePointer(id);
        o->setValid(false);
        detached_.push_back({std::move(o), id, native});
    }
    void restoreDetached() {
        for (Detached& d : detached_) {
            if (d.object->isValid()) continue;
            d.object->setValid(true);
            if (d.native) d.object->setNativePointer(d.id, d.native);
        }
        detached_.clear();
    }

    void drop() {
        if (!pool_.empty()) pool_.erase(pool_.begin() + static_cast<std::ptrdiff_t>(b_.below(pool_.size())));
    }

    static Runtime& rt() { return Runtime::instance(); }
    // VELK_FUZZ_TRACE=1 prints each step and call (to turn a failing input
    // into a regression test).
    static bool trace() {
        static bool const on = std::getenv("VELK_FUZZ_TRACE") != nullptr;
        return on;
    }
    static void traceCall(char const* what, std::string const& target, std::string const& name,
                          std::vector<Value> const& args, bool checked, int nOut) {
        if (!trace()) return;
        std::fprintf(stderr, "velk_fuzz:   %s %s %s (%s, nOut %d) args:", what, target.c_str(), name.c_str(),
                     checked ? "checked" : "raw mode", nOut);
        for (Value const& v : args)
            std::fprintf(stderr, " [%s %llu]", v ? v.className().c_str() : "null",
                         static_cast<unsigned long long>(v.numberOfElements()));
        std::fprintf(stderr, "\n");
    }

    struct Detached {
        velk::COSInterfacePtr object;
        velk::COSInternedId id;
        void* native;
    };

    Catalogue const& cat_;
    Bytes& b_;
    int& vvm_;
    int& other_;
    bool otherReady_ = false;  // the module is initialized in other_
    std::vector<Value> pool_;
    std::vector<Detached> detached_;
    std::size_t contextOffSteps_ = 0;  // while not 0, the required context is off
};

// ---------------------------------------------------------------------------

Catalogue const* catalogue = nullptr;
int baseVvm = 0;

void checkCounters(Runtime::Counters const& before, Runtime::Counters const& after) {
    struct Row {
        char const* name;
        std::size_t before, after;
    };
    Row const rows[] = {
        {"live arrays", before.liveArrays, after.liveArrays},
        {"live instances", before.liveInstances, after.liveInstances},
        {"release errors", before.releaseErrors, after.releaseErrors},
        {"live text buffers", before.liveBuffers, after.liveBuffers},
        {"live method infos", before.liveMethodInfos, after.liveMethodInfos},
        {"live class infos", before.liveClassInfos, after.liveClassInfos},
        {"live namespace infos", before.liveNamespaceInfos, after.liveNamespaceInfos},
        {"live property infos", before.livePropInfos, after.livePropInfos},
        {"live data types", before.liveDataTypes, after.liveDataTypes},
        {"live conversions", before.liveConversions, after.liveConversions},
        {"live signatures", before.liveSignatures, after.liveSignatures},
        {"host allocations", before.hostAllocations, after.hostAllocations},
    };
    bool ok = true;
    for (Row const& r : rows) {
        if (r.before != r.after) {
            std::fprintf(stderr, "velk_fuzz: %s: %zu before the input, %zu after its VVM went\n", r.name, r.before,
                         r.after);
            ok = false;
        }
    }
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Runtime& rt = Runtime::instance();
    rt.loadModule(VELK_MODULE_PATH);
    velk_host::ut::setConsoleSink([](std::string_view) {});  // dumpReg and friends print
    baseVvm = rt.currentVvm();
    rt.initializeModule();
    Runtime::Registered const registered = rt.registered();
    if (std::string const mismatch = host_test::registrationMismatch(registered); !mismatch.empty()) {
        std::fprintf(stderr, "velk_fuzz: the module did not register its classes and functions: %s\n",
                     mismatch.c_str());
        std::abort();
    }
    catalogue = new Catalogue(readCatalogue(registered));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    Runtime& rt = Runtime::instance();
    rt.setRequiredContextActive(true);
    Runtime::Counters const before = rt.counters();
    int vvm = rt.createVvm();
    int other = 0;
    rt.switchVvm(vvm);
    try {
        rt.initializeModule();
        // The required context is active but for the few steps after a
        // step that turns it off: meanwhile a release keeps every object a
        // registry entry names, and the VVM's teardown frees them.
        Bytes bytes(data, size);
        Session(*catalogue, bytes, vvm, other).run();
    } catch (foundation::core::except::BadAllocException const&) {
    } catch (foundation::core::except::IInternalException const& e) {
        std::fprintf(stderr, "velk_fuzz: an internal error of the host: %s\n", e.what());
        std::abort();
    } catch (foundation::core::except::IException const&) {
    } catch (std::exception const&) {
    }
    InputBudget::stop();
    rt.setRequiredContextActive(true);
    rt.switchVvm(baseVvm);
    if (other != 0) rt.destroyVvm(other);
    rt.destroyVvm(vvm);
    checkCounters(before, rt.counters());
    return 0;
}
