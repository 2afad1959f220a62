// The host runtime: plays the host for tests and for the command-line host.
//
// It loads a module, runs its entry points per VVM, finds what the module
// registered and calls it the way the host does: it chooses the overload,
// checks and converts the inputs against the signature, invokes, and turns the
// output slots back into host values.
#pragma once

#include <velk/cos.hpp>
#include <zx/host_arrays.hpp>

#include <boost/container/small_vector.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velk_host {

// A host value: one counted reference to a host array (null = no value).
class Value {
public:
    Value() noexcept = default;
    // Takes over one reference to the array.
    explicit Value(zxArray* adopt) noexcept : a_(adopt) {}
    Value(Value const& other);
    Value(Value&& other) noexcept : a_(other.a_) { other.a_ = nullptr; }
    Value& operator=(Value other) noexcept {
        std::swap(a_, other.a_);
        return *this;
    }
    ~Value();

    static Value number(double v);                 // double scalar
    template <class T>
    static Value of(T v) {                         // scalar of T's class
        return Value(zx::createScalarOf<T>(v));
    }
    static Value logical(bool v);
    static Value chars(std::string const& utf8);   // char array
    static Value chars16(std::u16string const& t); // char array
    static Value string(std::u16string const& t);  // 1-by-1 string array
    static Value emptyDouble();                    // 0-by-0 double
    static Value emptyObjects(std::string const& classId);  // 0-by-0 object array
    static Value objects(std::size_t m, std::size_t n, std::string const& classId,
                         std::vector<velk::COSInterfacePtr> const& elements);
    // [a, b; c, d]: an m-by-n object array of the single objects given (column
    // order), of their common class (omSetClassOfHeterogeneousArray when the
    // classes differ).  Objects without a common class are a host error
    // ("NoCommonClass"); so is anything but a 1-by-1 object array.
    static Value concatenateObjects(std::size_t m, std::size_t n, std::vector<Value> const& items);
    // {a, b; c, d}: an m-by-n cell holding the values given (column order; a
    // null value leaves its element empty).  A value holding an object of
    // another VVM is refused ("ForeignObject"), as concatenateObjects refuses it.
    static Value cell(std::size_t m, std::size_t n, std::vector<Value> const& items);

    zxArray* get() const noexcept { return a_; }
    zxArray* release() noexcept {
        zxArray* a = a_;
        a_ = nullptr;
        return a;
    }
    explicit operator bool() const noexcept { return a_ != nullptr; }

    // Reading back (the value must be of the right kind).
    double toDouble() const;                       // numeric or logical scalar
    std::int64_t toInt64() const;
    std::uint64_t toUInt64() const;
    std::string text() const;                      // char array or string scalar, UTF-8
    std::u16string text16() const;
    std::string className() const;
    std::uint64_t numberOfElements() const;
    velk::COSInterfacePtr object(std::size_t i = 0) const;  // element of an object array
    void* nativePointer(std::string const& classId, std::size_t i = 0) const;

private:
    zxArray* a_ = nullptr;
};

struct CallOptions {
    int nOut = 1;          // outputs asked for (-1, 0, n)
    bool checked = true;   // false: no overload choice by type and no input checks
};

struct CallResult {
    int nOut = 0;                // the output count after the call
    std::vector<Value> outputs;  // one per output written (empty Values for unwritten slots)
};

class Runtime;
class ClassImpl;
class PackageImpl;
struct VvmObjects;

// One call resolved: what it names in its messages, its target (the class,
// package or object) and the overloads of the name there.  Runtime's
// constructorSite, methodSite, staticSite and functionSite make one per call.
// A site refers to the names and the object it was made from: they must
// outlive it.  The lookup refuses nothing itself: the call reports every
// fault, in its order, and the count check only a name that finds nothing
// to call, a method's target the call would not take and a count no
// overload takes.
class CallSite {
public:
    struct Candidate {
        velk::COSMethodInfo* method;
        bool withObject;  // the object is its input 0
    };
    // Few overloads share a name: the candidates stay on the stack.
    using Candidates = boost::container::small_vector<Candidate, 4>;

    // The argument count of the call, checked before its arguments are built
    // (a script may give a million): throws the call's own WrongInputCount
    // error when no overload takes `given` arguments, and the call's own
    // refusal when the lookup found nothing to call (no class, package,
    // object or overload of the name) or a method's target holds an element
    // that is invalid or of another VVM; does nothing otherwise (the call
    // reports every other fault itself).  When the VVM changed since the
    // lookup, it looks up again, as the call does.
    void checkCount(std::size_t given) const;
    // The call (current VVM).  Errors are exceptions of the host family (host
    // refusals are velk::EHostError) or whatever the module threw.  When the
    // VVM changed since the lookup (another VVM current, a class, method or
    // type added or removed meanwhile), the call looks its target up again.
    CallResult call(std::vector<Value> const& args, CallOptions options = {}) const;

private:
    friend class Runtime;
    enum class Kind : unsigned char { Constructor, Method, Static, Function };
    CallSite(Kind kind, std::string const* scope, std::string const* name, Value const* object) noexcept
        : kind_(kind), scope_(scope), name_(name), object_(object) {}
    // The objects of the current VVM, kept for the call; then what the
    // lookup found, settled (Runtime's *Site functions look up).
    VvmObjects& begin();
    void settle();
    // Whether the VVM changed since the lookup (another one current, or a
    // class, method or type added or removed): what was found may be gone.
    bool stale() const;
    CallSite lookUpAgain() const;
    // Whether the call gets as far as its inputs; when not, the refusal is
    // thrown when `raise` is set.  `recheck`: the target's elements are
    // checked again (code may have run since the lookup).
    bool reachesInputs(bool checked, bool raise, bool recheck) const;
    CallResult invoke(std::vector<Value> const& args, CallOptions const& options, bool recheck) const;

    Kind kind_;
    std::string const* scope_;  // the class id or package named (null for a method)
    std::string const* name_;   // the method or function (null for a constructor)
    Value const* object_;       // a method's target (else null)
    VvmObjects* objects_ = nullptr;
    std::uint64_t shape_ = 0;   // the VVM's shape when looked up
    ClassImpl* cls_ = nullptr;
    PackageImpl* package_ = nullptr;
    bool targetIsObject_ = false;  // a method's target is an object array
    bool elementsValid_ = true;    // ... and its elements passed a checked call's checks
    bool abstract_ = false;        // a constructor's class is abstract
    bool found_ = false;           // the target and candidates were found
    bool clear_ = false;           // ... and nothing refuses a checked call before its inputs
    Candidates candidates_;
};

class Runtime {
public:
    // The process's host.  The first call creates VVM 1 and makes it current.
    static Runtime& instance();

    // Loads the module (once per path) and runs its static initializers.
    void loadModule(std::string const& path);
    // Unloads the module loaded from path (its static destructors run); a path
    // not loaded is refused ("NotLoaded").  The host unloads a module only once
    // nothing of it is left in a VVM: it is terminated, and every VVM it was
    // initialized in is torn down (their records and descriptors are its
    // objects).
    void unloadModule(std::string const& path);
    // The module built beside the running program (lib/libvelk_factory.so).
    static std::string defaultModulePath();

    // VVMs -------------------------------------------------------------------
    int createVvm();                  // a new VVM; returns its number (not made current)
    void switchVvm(int vvm);          // makes it current
    int currentVvm() const;
    // Tears a VVM down: releases its host objects, packages and types, then
    // runs the deleters of its per-VVM records.  The current VVM cannot go.
    void destroyVvm(int vvm);
    void setRequiredContextActive(bool active);
    bool requiredContextActive() const;
    void setUsingUSM(bool using_);
    std::vector<int> vvms() const;    // the VVMs that exist, in order of creation

    // Module entry points (current VVM): those of the module loaded first, or
    // of the module loaded from path.
    void initializeModule();   // VPInitialize_velk_factory
    void terminateModule();    // VPTerminate_velk_factory
    void initializeModule(std::string const& path);
    void terminateModule(std::string const& path);

    // Lookup (current VVM).  Namespaces are filled on first use.
    velk::COSPackage* findPackage(std::string const& name);
    velk::COSClass* findClass(std::string const& classId);
    std::vector<velk::COSMethodInfo*> findMethods(std::string const& classId, std::string const& name);
    std::vector<velk::COSMethodInfo*> findFunctions(std::string const& package, std::string const& name);
    velk::COSPropInfo* findProperty(std::string const& classId, std::string const& name);  // own or inherited
    // The length of the longest class id or namespace name registered in
    // the VVM: no longer name finds anything.
    std::size_t longestName();
    // The property of an object's class, own or inherited (also when that
    // class is no longer registered; null for anything but an object array).
    velk::COSPropInfo* findProperty(Value const& object, std::string const& name);

    // Call sites (current VVM): one lookup of a call, for its count check and
    // its call.  The names and the object must outlive the site.
    CallSite constructorSite(std::string const& classId);
    CallSite methodSite(Value const& object, std::string const& name);
    CallSite staticSite(std::string const& classId, std::string const& name);
    CallSite functionSite(std::string const& package, std::string const& name);

    // Calls (current VVM): a site's lookup and call, in one.  Errors are
    // exceptions of the host family (host refusals are velk::EHostError) or
    // whatever the module threw.
    CallResult construct(std::string const& classId, std::vector<Value> const& args, CallOptions options = {});
    CallResult callMethod(Value const& object, std::string const& name, std::vector<Value> const& args,
                          CallOptions options = {});
    CallResult callStatic(std::string const& classId, std::string const& name, std::vector<Value> const& args,
                          CallOptions options = {});
    CallResult callFunction(std::string const& package, std::string const& name, std::vector<Value> const& args,
                            CallOptions options = {});
    // The argument count of the same calls: a site's lookup and count check
    // (CallSite::checkCount), for a caller that does not call with the site.
    void checkConstructCount(std::string const& classId, std::size_t given);
    void checkMethodCount(Value const& object, std::string const& name, std::size_t given);
    void checkStaticCount(std::string const& classId, std::string const& name, std::size_t given);
    void checkFunctionCount(std::string const& package, std::string const& name, std::size_t given);

    // Property access needs a registered class: after its package is gone
    // an object's properties are refused ("UnregisteredClass").
    Value getProperty(Value const& object, std::string const& name);
    void setProperty(Value const& object, std::string const& name, Value const& value);

    // Raw invoke on prepared slots: no overload choice, no checks, no conversions.
    static void invokeRaw(velk::COSMethodInfo* method, int* nOut, velk::COSValue* out, int nIn, velk::COSValue* in);

    // The text --describe prints (everything, or one package, namespace or class).
    std::string describe(std::string const& name = {});

    // What the current VVM has registered, in the order describe lists it
    // (namespaces filled, classes initialized): each class with its own
    // methods (constructors included) and properties, and the package
    // functions with the name of their package or namespace.
    struct RegisteredClass {
        std::string id;
        velk::COSClass* cls;
        std::vector<velk::COSMethodInfo*> methods;
        std::vector<velk::COSPropInfo*> properties;
    };
    struct RegisteredFunction {
        std::string package;
        velk::COSMethodInfo* function;
    };
    struct Registered {
        std::vector<RegisteredClass> classes;
        std::vector<RegisteredFunction> functions;
    };
    Registered registered();

    // Counters ---------------------------------------------------------------
    struct Counters {
        std::size_t liveArrays, liveBuffers, liveInstances, liveMethodInfos, liveClassInfos, liveNamespaceInfos,
            livePropInfos, liveDataTypes, liveConversions, liveSignatures, legacyErrors, setValidCalls, retractCalls,
            releaseErrors;
        // Storage taken with the class-scope operator new of method, class
        // and namespace infos and not yet returned; zero-filled host storage
        // (data types) not yet freed.
        std::size_t methodInfoAllocations, classInfoAllocations, namespaceInfoAllocations, hostAllocations;
    };
    Counters counters() const;

private:
    Runtime();
};

}  // namespace velk_host
