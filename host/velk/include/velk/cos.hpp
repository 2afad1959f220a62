// The host's class-object system (VELK), as modules see it.
//
// Modules describe classes to the host with descriptor objects derived from
// the bases below (class, method, property, namespace infos, data types,
// conversions).  The host calls their virtual operations in the order they are
// declared here; every operation that is not pure has a host default.  The
// host objects (packages, classes, instances) are interfaces implemented by the
// host.
#pragma once

#include <velk/interned.hpp>
#include <zx/zx_array.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace velk {

class COSClass;
class COSClassInfo;
class COSInterface;
class COSMethodInfo;
class COSNamespaceInfo;
class COSPackage;
class COSPropInfo;
class COSDataType;
class COSTypeConversion;

// Opaque host types that descriptors receive and pass back untouched.
class COSClient;
class COSLoadInfo;
class COSModule;
class COSMethodSelector;

enum MemberAccess : int { MemberAccessPublic = 0, MemberAccessProtected = 1, MemberAccessPrivate = 2, MemberAccessNone = 5 };
enum ExtendedAccess : int { ExtendedAccessNone = 0 };
enum ClassAccess : int { ClassAccessPublic = 0 };
enum COSConnectivity : int { COSConnectivityNone = 0 };
enum COSArrayNature : int { COSArrayNatureDefault = 0 };
enum OverloadsKeyOperations : int { OverloadsKeyOperationsNo = 0 };

// One 8-byte value slot: a number by value, anything else as a zxArray*.
class COSValue {
public:
    constexpr COSValue() noexcept = default;

    static COSValue fromArray(zxArray* array) noexcept {
        COSValue v;
        v.setArray(array);
        return v;
    }
    template <class T>
    static COSValue from(T value) noexcept {
        COSValue v;
        v.set(value);
        return v;
    }

    zxArray* array() const noexcept {
        zxArray* a;
        std::memcpy(&a, &bits_, sizeof a);
        return a;
    }
    void setArray(zxArray* array) noexcept {
        bits_ = 0;
        std::memcpy(&bits_, &array, sizeof array);
    }
    // The low sizeof(T) bytes of the slot as a T.
    template <class T>
    T as() const noexcept {
        static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= 8);
        T value;
        std::memcpy(&value, &bits_, sizeof value);
        return value;
    }
    // Stores the bytes of value; the rest of the slot is zero.
    template <class T>
    void set(T value) noexcept {
        static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= 8);
        bits_ = 0;
        std::memcpy(&bits_, &value, sizeof value);
    }
    std::uint64_t raw() const noexcept { return bits_; }
    void setRaw(std::uint64_t bits) noexcept { bits_ = bits; }

private:
    std::uint64_t bits_ = 0;
};
static_assert(sizeof(COSValue) == 8);

// ---------------------------------------------------------------------------
// Host objects

// A host object.  Two reference counts keep it alive: the external one
// (handles held by values and callers) and the internal one (native links
// counted with incrementRefCount).  When both reach zero the host releases the
// instance: releaseInstanceData of its class info, once.
class COSInterface {
public:
    // The native object bound to this instance for the class id: for the
    // instance's own class and for every ancestor.  Null if none, for an
    // unrelated id, and once the instance is invalid.
    virtual void* getNativePointer(COSInternedId const& classId) const = 0;
    virtual void setNativePointer(COSInternedId const& classId, void* object) = 0;
    virtual COSClass* getClass() const = 0;
    // setValid(false) detaches the instance: the host refuses calls on it and
    // it holds no native pointer any more.
    virtual void setValid(bool valid) = 0;
    virtual void incrementRefCount() = 0;
    virtual void decrementRefCount() = 0;
    // Host-side answers (the registry dump prints the two counts).
    virtual bool isValid() const = 0;
    virtual std::int32_t getExternalRefCount() const = 0;
    virtual std::int32_t getInternalRefCount() const = 0;
    virtual std::uint64_t getSerialNumber() const = 0;

protected:
    ~COSInterface() = default;
};

// A counted handle of a host object.  It holds one reference of its type:
// 0 external (the default), 1 internal.
class COSInterfacePtr {
public:
    COSInterfacePtr() noexcept = default;
    COSInterfacePtr(std::nullptr_t) noexcept {}  // NOLINT(google-explicit-constructor)
    explicit COSInterfacePtr(COSInterface* object);
    COSInterfacePtr(COSInterfacePtr const& other);
    COSInterfacePtr(COSInterfacePtr&& other) noexcept : object_(other.object_), type_(other.type_) { other.object_ = nullptr; }
    COSInterfacePtr& operator=(COSInterfacePtr const& other);
    COSInterfacePtr& operator=(COSInterfacePtr&& other) noexcept;
    ~COSInterfacePtr();

    COSInterface* get() const noexcept { return object_; }
    COSInterface* operator->() const noexcept { return object_; }
    COSInterface& operator*() const noexcept { return *object_; }
    explicit operator bool() const noexcept { return object_ != nullptr; }
    friend bool operator==(COSInterfacePtr const& a, COSInterfacePtr const& b) noexcept { return a.object_ == b.object_; }

    // Moves the reference this handle holds to the given kind.
    void setReferenceType(int type);
    int referenceType() const noexcept { return type_; }
    void reset() noexcept;

private:
    COSInterface* object_ = nullptr;
    int type_ = 0;
};

// ---------------------------------------------------------------------------
// Enumerations

template <class T>
class EnumerationUtil {
public:
    EnumerationUtil() noexcept = default;
    EnumerationUtil(EnumerationUtil const&) = delete;
    EnumerationUtil& operator=(EnumerationUtil const&) = delete;
    virtual ~EnumerationUtil() = default;
    virtual bool hasMoreElements() = 0;
    virtual T nextElement() = 0;

    void addRef() noexcept { ++refCount_; }
    // Destroys the enumeration at the last reference, through `release`
    // (delete by default; enumerations from the C heap pass their own).
    std::uint32_t releaseRef() noexcept { return --refCount_; }

private:
    std::uint32_t refCount_ = 0;
};

// Raised when an enumeration without further elements is asked for one.
void throwNoElements();

// A handle that holds one reference to an enumeration.
template <class T>
class Enumeration {
public:
    using Destroy = void (*)(EnumerationUtil<T>*);

    Enumeration() noexcept = default;
    // Takes one reference; destroy frees the enumeration at the last one
    // (null: plain delete).
    explicit Enumeration(EnumerationUtil<T>* e, Destroy destroy = nullptr) noexcept : e_(e), destroy_(destroy) {
        if (e_) e_->addRef();
    }
    Enumeration(Enumeration const& o) noexcept : e_(o.e_), destroy_(o.destroy_) {
        if (e_) e_->addRef();
    }
    Enumeration(Enumeration&& o) noexcept : e_(std::exchange(o.e_, nullptr)), destroy_(o.destroy_) {}
    Enumeration& operator=(Enumeration o) noexcept {
        std::swap(e_, o.e_);
        std::swap(destroy_, o.destroy_);
        return *this;
    }
    ~Enumeration() { reset(); }

    bool hasMoreElements() const { return e_ && e_->hasMoreElements(); }
    // The next element; ENoElements when there is none.
    T nextElement() const {
        if (!e_ || !e_->hasMoreElements()) throwNoElements();
        return e_->nextElement();
    }
    EnumerationUtil<T>* get() const noexcept { return e_; }

private:
    void reset() noexcept {
        if (e_ && e_->releaseRef() == 0) {
            if (destroy_)
                destroy_(e_);
            else
                delete e_;
        }
        e_ = nullptr;
    }
    EnumerationUtil<T>* e_ = nullptr;
    Destroy destroy_ = nullptr;
};

// ---------------------------------------------------------------------------
// Signatures

class COSMethodSignature;

struct COSMethodSignatureDeleter {
    void operator()(COSMethodSignature* signature) const noexcept;
};
using COSMethodSignaturePtr = std::unique_ptr<COSMethodSignature, COSMethodSignatureDeleter>;

// The inputs and outputs of a method, each a type and a name (the unnamed
// operations leave the name empty), in call order.
class COSMethodSignature {
public:
    struct Argument {
        COSInternedId type;
        COSInternedId name;
    };

    static COSMethodSignaturePtr createMethodSignature();

    virtual void addInput(COSInternedId const& type) = 0;
    virtual void addNamedInput(COSInternedId const& type, COSInternedId const& name) = 0;
    virtual void addOutput(COSInternedId const& type) = 0;
    virtual void addNamedOutput(COSInternedId const& type, COSInternedId const& name) = 0;
    virtual std::size_t inputCount() const = 0;
    virtual std::size_t outputCount() const = 0;
    virtual Argument const& input(std::size_t i) const = 0;
    virtual Argument const& output(std::size_t i) const = 0;

protected:
    friend struct COSMethodSignatureDeleter;
    virtual ~COSMethodSignature() = default;
};

// ---------------------------------------------------------------------------
// Data types

// A handle naming a data type of the type repository.
class COSDataTypePtr {
public:
    COSDataTypePtr() noexcept = default;
    explicit COSDataTypePtr(COSInternedId name) noexcept : name_(name) {}
    explicit COSDataTypePtr(char const* name) : name_(internal::makeInterned(name)) {}
    COSInternedId name() const noexcept { return name_; }
    // The registered data type of that name, or null (built-in types).
    COSDataType* get() const;

private:
    COSInternedId name_;
};

class COSDataType {
public:
    explicit COSDataType(OverloadsKeyOperations keyOperations = OverloadsKeyOperationsNo) noexcept;
    COSDataType(COSDataType const&) = delete;
    COSDataType& operator=(COSDataType const&) = delete;

    // Zero-filled storage from the host's allocator (bad_alloc() on failure);
    // returned with utFree.
    static void* operator new(std::size_t size);
    static void operator delete(void* p) noexcept;

    virtual ~COSDataType();                                              // 1
    virtual char const* getNativeTypeName() const = 0;                   // 2
    virtual char const* getName() const = 0;                             // 3
    virtual char const* getDescription() const;                          // 4
    virtual char const* getDetailedDescription() const;                  // 5
    virtual char const* getPossibleValuesDescription() const;            // 6
    virtual bool isPossibleValuesFinite() const;                         // 7
    virtual Enumeration<COSValue> getPossibleValues() const;             // 8
    virtual COSValue getDefaultValue() const;                            // 9
    virtual int getKind() const;                                         // 10
    virtual char const* getCategory() const;                             // 11
    virtual int getSubKind() const;                                      // 12
    virtual bool checkValue(COSValue value) const;                       // 13
    virtual bool isEqual(COSValue a, COSValue b) const;                  // 14
    virtual bool isEqualWithEqualNans(COSValue a, COSValue b) const;     // 15
    virtual bool isIdentical(COSValue a, COSValue b) const;              // 16
    virtual int compare(COSValue a, COSValue b) const;                   // 17
    virtual std::size_t getValueByteSize(COSValue value) const;          // 18
    virtual COSValue copyValue(COSValue value) const;                    // 19
    virtual void copyInternal(COSValue from, COSValue& to) const;        // 20
    virtual void destroyValue(COSValue value) const;                     // 21
    virtual void destroyInternal(COSValue& value) const;                 // 22
    virtual std::size_t getHashCode(COSValue value) const;               // 23
    virtual bool canContainInterfaces() const;                           // 24
    virtual COSValue getReference(COSValue value) const;                 // 25
    virtual void releaseReference(COSValue value) const;                 // 26
    virtual Enumeration<COSInterface*> getInterfaces(COSValue value) const;  // 27
    virtual int getVopFormat() const;                                    // 28
    virtual bool isVOPSALArrayType() const;                              // 29
    virtual std::size_t keyHash(COSValue value) const;                   // 30
    virtual bool keyMatch(COSValue a, COSValue b) const;                 // 31

    OverloadsKeyOperations keyOperations() const noexcept { return keyOperations_; }

private:
    OverloadsKeyOperations keyOperations_;
};

class COSTypeConversion {
public:
    COSTypeConversion() noexcept;
    COSTypeConversion(COSTypeConversion const&) = delete;
    COSTypeConversion& operator=(COSTypeConversion const&) = delete;
    virtual ~COSTypeConversion();
    // From the target type back to a plain host value.
    virtual COSValue convertBack(COSValue value) = 0;
    // From any host value to the target type.
    virtual COSValue convert(COSValue value) = 0;
};

class RegexpComparison {
public:
    RegexpComparison() noexcept = default;
    virtual ~RegexpComparison() = default;
    virtual bool matches(COSValue value, COSValue pattern) const = 0;
};

// The host's registry of data types and conversions of the current VVM.
class COSTypeRepository {
public:
    // Takes the type over.
    static void addGlobalType(COSDataType* type);
    // Takes the conversion over.
    static void addConversion(COSInternedId const& from, COSInternedId const& to, COSTypeConversion* conversion);
    // Null when none is registered.
    static COSTypeConversion* getConversion(COSInternedId const& from, COSInternedId const& to);
    static COSDataType* getType(COSInternedId const& name);
};

// ---------------------------------------------------------------------------
// Descriptors

class COSMethodInfo {
public:
    COSMethodInfo() noexcept;
    COSMethodInfo(COSMethodInfo const&) = delete;
    COSMethodInfo& operator=(COSMethodInfo const&) = delete;

    // Storage of method infos handed to the host (counted).
    static void* operator new(std::size_t size);
    static void operator delete(void* p) noexcept;

    virtual ~COSMethodInfo();                                            // 1
    virtual char const* getName() const = 0;                             // 2
    virtual char const* getDescription() const;                          // 3
    virtual bool isLookupScope() const;                                  // 4
    virtual char const* getDetailedDescription() const;                  // 5
    virtual MemberAccess getMemberAccess() const;                        // 6
    virtual ExtendedAccess getExtendedAccess() const;                    // 7
    virtual COSMethodSignature const* getMethodSignature() const;        // 8
    // nOut: outputs wanted (the method may change it); out, in: value slots.
    virtual void invoke(void* host, int* nOut, COSValue* out, int nIn, COSValue* in) = 0;  // 9
    virtual bool isFirstArgDispatch() const;                             // 10
    virtual bool isStatic() const;                                       // 11
    virtual bool isAbstract() const;                                     // 12
    virtual bool isSealed() const;                                       // 13
    virtual bool isVisible() const;                                      // 14
    virtual bool isDestructible() const;                                 // 15
    virtual bool isLocked() const;                                       // 16
    virtual bool isExplicit() const;                                     // 17
    virtual bool doesMethodOverrideAllSignatures() const;                // 18
};

class COSClassInfo {
public:
    COSClassInfo() noexcept;
    COSClassInfo(COSClassInfo const&) = delete;
    COSClassInfo& operator=(COSClassInfo const&) = delete;

    static void* operator new(std::size_t size);
    static void operator delete(void* p) noexcept;

    virtual ~COSClassInfo();                                             // 1
    virtual char const* getName() const = 0;                             // 2
    virtual char const* getDescription() const;                          // 3
    virtual char const* getDetailedDescription() const;                  // 4
    virtual ClassAccess getAccess() const;                               // 5
    virtual void initializeClass(COSClass* cls, COSClient const* client) = 0;  // 6
    virtual void* allocateInstanceData() = 0;                            // 7
    virtual void releaseInstanceData(void* unused, void* data) = 0;      // 8
    virtual void updateInstance(void* data);                             // 9
    virtual bool isClassValid() = 0;                                     // 10
    virtual bool isHidden() const;                                       // 11
    virtual bool isCompatibleInexactProperties() const;                  // 12
    virtual bool isFullNameDisplayed() const;                            // 13
    virtual bool isPropertyNameReservedByThisClass(char const* name) const;  // 14
    virtual bool canOtherClassContainThisClass(COSInternedId other) const;   // 15
    virtual bool canThisClassContainOtherClass(COSInternedId other) const;   // 16
    virtual bool isHandleClass() = 0;                                    // 17
    virtual bool isHandleCompatible() const;                             // 18
    virtual bool isEnumeration() const;                                  // 19
    virtual MemberAccess getConnectAccess() const;                       // 20
    virtual COSConnectivity getConnectivity() const;                     // 21
    virtual bool areChildrenSaved() const;                               // 22
    virtual bool isAbstract() const;                                     // 23
    virtual bool useClassDefaultsOnLoad() const;                         // 24
    virtual bool isSealed() const;                                       // 25
    virtual bool isPropertyTruncationAllowed() const;                    // 26
    virtual bool isConstructedOnLoad() const;                            // 27
    virtual bool arePropertiesCaseInsensitive() const;                   // 28
    virtual bool isInstanceLeaf() const;                                 // 29
    virtual bool isDestructible() const;                                 // 30
    virtual bool isLocked() const;                                       // 31
    virtual void instanceLoaded(COSInterfacePtr instance, COSLoadInfo const* info);  // 32
    virtual bool customSave(COSInterfacePtr instance, COSValue& value, COSDataTypePtr& type);  // 33
    virtual void customLoad(COSInterfacePtr& instance, COSValue value, COSDataTypePtr type);   // 34
    virtual COSModule* getModule();                                      // 35
    virtual bool areClassFunctionsAllowed() const;                       // 36
    virtual bool areExtensionMethodsAllowed() const;                     // 37
    virtual bool usesRootRecords() const;                                // 38
    virtual bool doEventsHaveSeparateNamespace() const;                  // 39
    virtual bool doesInexactPropertyNameIssueWarning();                  // 40
    virtual bool usesCustomChildrenList() const;                         // 41
    virtual COSArrayNature getArrayNature();                             // 42
    virtual Enumeration<COSInterface*> getChildrenOfInstance(COSInterface* instance) const;  // 43
    virtual void classIsAbstract();                                      // 44
    virtual bool allowInstanceUpdates() const;                           // 45
    virtual bool isIDConsistent() const;                                 // 46
    virtual void copyData(COSInterface const* from, COSInterface* to, COSInternedId const& classId);  // 47
    virtual bool willAllocateData() const;                               // 48
};

class COSNamespaceInfo {
public:
    COSNamespaceInfo() noexcept;
    COSNamespaceInfo(COSNamespaceInfo const&) = delete;
    COSNamespaceInfo& operator=(COSNamespaceInfo const&) = delete;

    static void* operator new(std::size_t size);
    static void operator delete(void* p) noexcept;

    virtual ~COSNamespaceInfo();                                         // 1
    virtual char const* getName() const = 0;                             // 2
    virtual char const* getDescription() const;                          // 3
    virtual char const* getDetailedDescription() const;                  // 4
    virtual void attemptToLoadInnerNamespace(char const* name);          // 5
    virtual void attemptToLoadSubPackage(char const* name);              // 6
    virtual void throwErrorForDefinitionOfExistingName(char const* name);  // 7
    virtual void attemptToLoadClass(char const* name);                   // 8
    virtual void attemptToLoadFunction(char const* name);                // 9
    virtual void attemptToLoadType(char const* name);                    // 10
    virtual COSMethodSelector const* getMethodSelector() const;          // 11
    virtual void initializeNamespace(COSPackage* package) = 0;           // 12
    virtual void initializePackage(COSPackage* package);                 // 13
    virtual bool isDestructible() const;                                 // 14
    virtual bool isLocked() const;                                       // 15
    virtual bool canLoadDynamicContent() const;                          // 16
};

// Property infos come from the ordinary allocator; the host counts live ones.
class COSPropInfo {
public:
    COSPropInfo() noexcept;
    COSPropInfo(COSPropInfo const&) noexcept;
    COSPropInfo& operator=(COSPropInfo const&) noexcept { return *this; }

    virtual ~COSPropInfo();                                              // 1
    virtual char const* getName() const = 0;                             // 2
    virtual char const* getDescription() const;                          // 3
    virtual char const* getDetailedDescription() const;                  // 4
    virtual COSValue getDefaultValue() const;                            // 5
    virtual COSDataTypePtr getDataType() const = 0;                      // 6
    virtual MemberAccess getMemberGetAccess() const;                     // 7
    virtual ExtendedAccess getExtendedGetAccess() const;                 // 8
    virtual MemberAccess getMemberSetAccess() const;                     // 9
    virtual ExtendedAccess getExtendedSetAccess() const;                 // 10
    virtual bool isSealed() const;                                       // 11
    virtual bool hasInternalDefault() const;                             // 12
    virtual bool isInitAllowed() const;                                  // 13
    virtual bool isDefaultAllowed() const;                               // 14
    virtual bool isResetAllowed() const;                                 // 15
    virtual bool isAbstract() const;                                     // 16
    virtual bool isTransient() const;                                    // 17
    virtual bool isCopyAllowed() const;                                  // 18
    virtual bool isWarnOnCopyError() const;                              // 19
    virtual bool isListenerGetAllowed() const;                           // 20
    virtual bool isListenerSetAllowed() const;                           // 21
    virtual bool isInspectAllowed() const;                               // 22
    virtual bool isAbortSet() const;                                     // 23
    virtual bool isVisible() const;                                      // 24
    virtual bool isNeverAmbiguous() const;                               // 25
    virtual double getPartialMatchPriority() const;                      // 26
    virtual bool isStatic() const;                                       // 27
    virtual bool isDependent() const;                                    // 28
    virtual bool isGrandfathered() const;                                // 29
    virtual bool isWeakReference() const;                                // 30
    virtual COSValue getValue(COSInterface* object) = 0;                 // 31
    virtual void setValue(COSInterface* object, COSValue value) = 0;     // 32
    virtual void releaseValue(COSInterface* object, COSValue value) = 0; // 33
    virtual bool canContainInterfaces() const;                           // 34
    virtual bool isDestructible() const;                                 // 35
    virtual Enumeration<COSInterface*> getInterfaces(COSClient const* client, COSInterface* object);  // 36
    virtual Enumeration<zxArray*> getVPArrays(COSClient const* client, COSInterface* object);        // 37
};

// ---------------------------------------------------------------------------
// Packages and classes

class COSPackage {
public:
    // Adds a namespace at the top level, under the name its info gives
    // (dotted names allowed).  The host owns the info and later asks it to
    // fill the package (initializeNamespace).
    static void addNamespace(COSNamespaceInfo* info);
    static void removeNamespace(COSInternedId const& name);
    // The package of a namespace the host knows, or null.
    static COSPackage* getNamespace(COSInternedId const& name);

    // The class's id is the package name, a dot and the class info's name.
    virtual void addClass(COSClassInfo* info, void* reserved, int loadFlags) = 0;
    virtual void addFunction(COSMethodInfo* method, void* reserved, int loadFlags) = 0;
    // A namespace inside this package: its name is this package's name, a
    // dot and the info's name.
    virtual void addInnerNamespace(COSNamespaceInfo* info) = 0;
    virtual char const* getName() const = 0;

protected:
    ~COSPackage() = default;
};

class COSClass {
public:
    static COSClass* getClass(COSInternedId const& classId);
    // A top-level class; its id is its name.
    static void addClass(COSClassInfo* info);

    // The short name, borne by constructors.
    virtual char const* getName() const = 0;
    // A new instance: the class info allocates its native data, which is
    // bound for the class id.
    virtual COSInterfacePtr createInstance() = 0;
    virtual void initializeInstance(COSInterfacePtr instance) = 0;
    virtual COSInternedId getClassID() const = 0;
    virtual void addSuperclass(COSInternedId const& name, bool a, bool b, bool c) = 0;
    virtual void addProperty(COSPropInfo* property) = 0;
    virtual void addMethod(COSMethodInfo* method) = 0;
    virtual COSClassInfo* getClassInfo() const = 0;

protected:
    ~COSClass() = default;
};

}  // namespace velk

// ---------------------------------------------------------------------------
// Object arrays

// The host object at an element, as a counted handle (null for an empty element).
velk::COSInterfacePtr omGetArrayElement(zxArray const* array, std::size_t index);
// The host object at an element, not counted.
velk::COSInterface* cosiGetArrayElement(zxArray const* array, std::size_t index);
void omSetArrayElement(zxArray* array, std::size_t index, velk::COSInterfacePtr const& object);
// An m-by-n object array of the class, elements empty.
zxArray* omCreateVELKMatrix(std::size_t m, std::size_t n, velk::COSInternedId const& classId);
zxArray* omCreateVELKScalar(velk::COSInterfacePtr const& object);
bool omIsVELK(zxArray const* array);
// Sets the array's class to the most specific common superclass of its elements.
void omSetClassOfHeterogeneousArray(zxArray* array);
// Whether per-VVM storage is in use.
bool omGetVelkUsingUSM();
// The class id of an object array.
velk::COSInternedId omGetArrayClassID(zxArray const* array);
