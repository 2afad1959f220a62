// The descriptor bases: host defaults for every slot a module may leave to
// the host, the counted allocation operators, signatures.
#include <velk/cos.hpp>
#include <velk/errors.hpp>
#include <velk_host/cos_impl.hpp>
#include <velk_host/faults.hpp>

#include <foundation/core/except/exception.hpp>
#include <ut/ut.hpp>

#include <functional>
#include <new>
#include <vector>

namespace velk_host {
HostCounters& hostCounters() {
    static HostCounters* const c = new HostCounters;  // never destroyed
    return *c;
}
}  // namespace velk_host

namespace velk {

using velk_host::hostCounters;

void throwNoElements() { throw ENoElements(); }

// ---------------------------------------------------------------------------
// COSMethodSignature

namespace {

class SignatureImpl final : public COSMethodSignature {
public:
    SignatureImpl() noexcept { ++hostCounters().liveSignatures; }
    ~SignatureImpl() override { --hostCounters().liveSignatures; }

    void addInput(COSInternedId const& type) override { add(inputs_, type, {}); }
    void addNamedInput(COSInternedId const& type, COSInternedId const& name) override { add(inputs_, type, name); }
    void addOutput(COSInternedId const& type) override { add(outputs_, type, {}); }
    void addNamedOutput(COSInternedId const& type, COSInternedId const& name) override { add(outputs_, type, name); }
    std::size_t inputCount() const override { return inputs_.size(); }
    std::size_t outputCount() const override { return outputs_.size(); }
    Argument const& input(std::size_t i) const override { return inputs_.at(i); }
    Argument const& output(std::size_t i) const override { return outputs_.at(i); }

private:
    static void add(std::vector<Argument>& to, COSInternedId const& type, COSInternedId const& name) {
        velk_host::faults::hit(velk_host::faults::Site::signature);
        to.push_back({type, name});
    }

    std::vector<Argument> inputs_;
    std::vector<Argument> outputs_;
};

}  // namespace

COSMethodSignaturePtr COSMethodSignature::createMethodSignature() {
    velk_host::faults::hit(velk_host::faults::Site::signature);
    return COSMethodSignaturePtr(new SignatureImpl);
}

void COSMethodSignatureDeleter::operator()(COSMethodSignature* signature) const noexcept { delete signature; }

// ---------------------------------------------------------------------------
// Counted class-scope storage

namespace {
void* countedNew(std::size_t size, std::atomic<std::size_t>& counter) {
    void* p = ::operator new(size);
    ++counter;
    return p;
}
void countedDelete(void* p, std::atomic<std::size_t>& counter) noexcept {
    if (!p) return;
    --counter;
    ::operator delete(p);
}
}  // namespace

// ---------------------------------------------------------------------------
// COSMethodInfo

COSMethodInfo::COSMethodInfo() noexcept { ++hostCounters().liveMethodInfos; }
COSMethodInfo::~COSMethodInfo() { --hostCounters().liveMethodInfos; }
void* COSMethodInfo::operator new(std::size_t size) {
    velk_host::faults::hit(velk_host::faults::Site::methodInfoAllocation);
    return countedNew(size, hostCounters().methodInfoAllocations);
}
void COSMethodInfo::operator delete(void* p) noexcept { countedDelete(p, hostCounters().methodInfoAllocations); }

char const* COSMethodInfo::getDescription() const { return ""; }
bool COSMethodInfo::isLookupScope() const { return false; }
char const* COSMethodInfo::getDetailedDescription() const { return ""; }
MemberAccess COSMethodInfo::getMemberAccess() const { return MemberAccessPublic; }
ExtendedAccess COSMethodInfo::getExtendedAccess() const { return ExtendedAccessNone; }
COSMethodSignature const* COSMethodInfo::getMethodSignature() const { return nullptr; }
bool COSMethodInfo::isFirstArgDispatch() const { return false; }
bool COSMethodInfo::isStatic() const { return false; }
bool COSMethodInfo::isAbstract() const { return false; }
bool COSMethodInfo::isSealed() const { return false; }
bool COSMethodInfo::isVisible() const { return true; }
bool COSMethodInfo::isDestructible() const { return false; }
bool COSMethodInfo::isLocked() const { return true; }
bool COSMethodInfo::isExplicit() const { return false; }
bool COSMethodInfo::doesMethodOverrideAllSignatures() const { return false; }

// ---------------------------------------------------------------------------
// COSClassInfo

COSClassInfo::COSClassInfo() noexcept { ++hostCounters().liveClassInfos; }
COSClassInfo::~COSClassInfo() { --hostCounters().liveClassInfos; }
void* COSClassInfo::operator new(std::size_t size) { return countedNew(size, hostCounters().classInfoAllocations); }
void COSClassInfo::operator delete(void* p) noexcept { countedDelete(p, hostCounters().classInfoAllocations); }

char const* COSClassInfo::getDescription() const { return ""; }
char const* COSClassInfo::getDetailedDescription() const { return ""; }
ClassAccess COSClassInfo::getAccess() const { return ClassAccessPublic; }
void COSClassInfo::updateInstance(void*) {}
bool COSClassInfo::isHidden() const { return false; }
bool COSClassInfo::isCompatibleInexactProperties() const { return false; }
bool COSClassInfo::isFullNameDisplayed() const { return false; }
bool COSClassInfo::isPropertyNameReservedByThisClass(char const*) const { return false; }
bool COSClassInfo::canOtherClassContainThisClass(COSInternedId) const { return true; }
bool COSClassInfo::canThisClassContainOtherClass(COSInternedId) const { return true; }
bool COSClassInfo::isHandleCompatible() const { return false; }
bool COSClassInfo::isEnumeration() const { return false; }
MemberAccess COSClassInfo::getConnectAccess() const { return MemberAccessPublic; }
COSConnectivity COSClassInfo::getConnectivity() const { return COSConnectivityNone; }
bool COSClassInfo::areChildrenSaved() const { return false; }
bool COSClassInfo::isAbstract() const { return false; }
bool COSClassInfo::useClassDefaultsOnLoad() const { return false; }
bool COSClassInfo::isSealed() const { return false; }
bool COSClassInfo::isPropertyTruncationAllowed() const { return false; }
bool COSClassInfo::isConstructedOnLoad() const { return false; }
bool COSClassInfo::arePropertiesCaseInsensitive() const { return false; }
bool COSClassInfo::isInstanceLeaf() const { return false; }
bool COSClassInfo::isDestructible() const { return false; }
bool COSClassInfo::isLocked() const { return false; }
void COSClassInfo::instanceLoaded(COSInterfacePtr, COSLoadInfo const*) {}
bool COSClassInfo::customSave(COSInterfacePtr, COSValue&, COSDataTypePtr&) { return false; }
void COSClassInfo::customLoad(COSInterfacePtr&, COSValue, COSDataTypePtr) {}
COSModule* COSClassInfo::getModule() { return nullptr; }
bool COSClassInfo::areClassFunctionsAllowed() const { return false; }
bool COSClassInfo::areExtensionMethodsAllowed() const { return false; }
bool COSClassInfo::usesRootRecords() const { return false; }
bool COSClassInfo::doEventsHaveSeparateNamespace() const { return false; }
bool COSClassInfo::doesInexactPropertyNameIssueWarning() { return false; }
bool COSClassInfo::usesCustomChildrenList() const { return false; }
COSArrayNature COSClassInfo::getArrayNature() { return COSArrayNatureDefault; }
Enumeration<COSInterface*> COSClassInfo::getChildrenOfInstance(COSInterface*) const { return {}; }
void COSClassInfo::classIsAbstract() {}
bool COSClassInfo::allowInstanceUpdates() const { return false; }
bool COSClassInfo::isIDConsistent() const { return true; }
void COSClassInfo::copyData(COSInterface const*, COSInterface*, COSInternedId const&) {}
bool COSClassInfo::willAllocateData() const { return false; }

// ---------------------------------------------------------------------------
// COSNamespaceInfo

COSNamespaceInfo::COSNamespaceInfo() noexcept { ++hostCounters().liveNamespaceInfos; }
COSNamespaceInfo::~COSNamespaceInfo() { --hostCounters().liveNamespaceInfos; }
void* COSNamespaceInfo::operator new(std::size_t size) { return countedNew(size, hostCounters().namespaceInfoAllocations); }
void COSNamespaceInfo::operator delete(void* p) noexcept { countedDelete(p, hostCounters().namespaceInfoAllocations); }

char const* COSNamespaceInfo::getDescription() const { return ""; }
char const* COSNamespaceInfo::getDetailedDescription() const { return ""; }
void COSNamespaceInfo::attemptToLoadInnerNamespace(char const*) {}
void COSNamespaceInfo::attemptToLoadSubPackage(char const*) {}
void COSNamespaceInfo::throwErrorForDefinitionOfExistingName(char const* name) {
    throw EHostError(HostMsgID("ExistingName", std::string("The name '") + (name ? name : "") + "' is already defined."));
}
void COSNamespaceInfo::attemptToLoadClass(char const*) {}
void COSNamespaceInfo::attemptToLoadFunction(char const*) {}
void COSNamespaceInfo::attemptToLoadType(char const*) {}
COSMethodSelector const* COSNamespaceInfo::getMethodSelector() const { return nullptr; }
void COSNamespaceInfo::initializePackage(COSPackage*) {}
bool COSNamespaceInfo::isDestructible() const { return false; }
bool COSNamespaceInfo::isLocked() const { return false; }
bool COSNamespaceInfo::canLoadDynamicContent() const { return false; }

// ---------------------------------------------------------------------------
// COSPropInfo

COSPropInfo::COSPropInfo() noexcept { ++hostCounters().livePropInfos; }
COSPropInfo::COSPropInfo(COSPropInfo const&) noexcept { ++hostCounters().livePropInfos; }
COSPropInfo::~COSPropInfo() { --hostCounters().livePropInfos; }

char const* COSPropInfo::getDescription() const { return ""; }
char const* COSPropInfo::getDetailedDescription() const { return ""; }
COSValue COSPropInfo::getDefaultValue() const { return {}; }
MemberAccess COSPropInfo::getMemberGetAccess() const { return MemberAccessPublic; }
ExtendedAccess COSPropInfo::getExtendedGetAccess() const { return ExtendedAccessNone; }
MemberAccess COSPropInfo::getMemberSetAccess() const { return MemberAccessPublic; }
ExtendedAccess COSPropInfo::getExtendedSetAccess() const { return ExtendedAccessNone; }
bool COSPropInfo::isSealed() const { return false; }
bool COSPropInfo::hasInternalDefault() const { return false; }
bool COSPropInfo::isInitAllowed() const { return false; }
bool COSPropInfo::isDefaultAllowed() const { return false; }
bool COSPropInfo::isResetAllowed() const { return false; }
bool COSPropInfo::isAbstract() const { return false; }
bool COSPropInfo::isTransient() const { return false; }
bool COSPropInfo::isCopyAllowed() const { return false; }
bool COSPropInfo::isWarnOnCopyError() const { return false; }
bool COSPropInfo::isListenerGetAllowed() const { return false; }
bool COSPropInfo::isListenerSetAllowed() const { return false; }
bool COSPropInfo::isInspectAllowed() const { return false; }
bool COSPropInfo::isAbortSet() const { return false; }
bool COSPropInfo::isVisible() const { return true; }
bool COSPropInfo::isNeverAmbiguous() const { return false; }
double COSPropInfo::getPartialMatchPriority() const { return 0.0; }
bool COSPropInfo::isStatic() const { return false; }
bool COSPropInfo::isDependent() const { return false; }
bool COSPropInfo::isGrandfathered() const { return false; }
bool COSPropInfo::isWeakReference() const { return false; }
bool COSPropInfo::canContainInterfaces() const { return false; }
bool COSPropInfo::isDestructible() const { return false; }
Enumeration<COSInterface*> COSPropInfo::getInterfaces(COSClient const*, COSInterface*) { return {}; }
Enumeration<zxArray*> COSPropInfo::getVPArrays(COSClient const*, COSInterface*) { return {}; }

// ---------------------------------------------------------------------------
// COSDataType

COSDataType::COSDataType(OverloadsKeyOperations keyOperations) noexcept : keyOperations_(keyOperations) {
    ++hostCounters().liveDataTypes;
}
COSDataType::~COSDataType() { --hostCounters().liveDataTypes; }

void* COSDataType::operator new(std::size_t size) {
    void* p = velk_host::ut::utCalloc(size);
    if (!p) throw foundation::core::except::bad_alloc();
    return p;
}
void COSDataType::operator delete(void* p) noexcept { utFree(p); }

char const* COSDataType::getDescription() const { return ""; }
char const* COSDataType::getDetailedDescription() const { return ""; }
char const* COSDataType::getPossibleValuesDescription() const { return ""; }
bool COSDataType::isPossibleValuesFinite() const { return false; }
Enumeration<COSValue> COSDataType::getPossibleValues() const { return {}; }
COSValue COSDataType::getDefaultValue() const { return {}; }
int COSDataType::getKind() const { return 0; }
char const* COSDataType::getCategory() const { return ""; }
int COSDataType::getSubKind() const { return 0; }
bool COSDataType::checkValue(COSValue) const { return true; }
bool COSDataType::isEqual(COSValue a, COSValue b) const { return a.raw() == b.raw(); }
bool COSDataType::isEqualWithEqualNans(COSValue a, COSValue b) const { return isEqual(a, b); }
bool COSDataType::isIdentical(COSValue a, COSValue b) const { return isEqual(a, b); }
int COSDataType::compare(COSValue a, COSValue b) const { return isEqual(a, b) ? 0 : 2; }
std::size_t COSDataType::getValueByteSize(COSValue) const { return sizeof(COSValue); }
COSValue COSDataType::copyValue(COSValue value) const { return value; }
void COSDataType::copyInternal(COSValue from, COSValue& to) const { to = copyValue(from); }
void COSDataType::destroyValue(COSValue) const {}
void COSDataType::destroyInternal(COSValue& value) const {
    destroyValue(value);
    value = COSValue();
}
std::size_t COSDataType::getHashCode(COSValue value) const { return std::hash<std::uint64_t>()(value.raw()); }
bool COSDataType::canContainInterfaces() const { return false; }
COSValue COSDataType::getReference(COSValue value) const { return value; }
void COSDataType::releaseReference(COSValue) const {}
Enumeration<COSInterface*> COSDataType::getInterfaces(COSValue) const { return {}; }
int COSDataType::getVopFormat() const { return 0; }
bool COSDataType::isVOPSALArrayType() const { return false; }
std::size_t COSDataType::keyHash(COSValue value) const { return getHashCode(value); }
bool COSDataType::keyMatch(COSValue a, COSValue b) const { return isEqual(a, b); }

// ---------------------------------------------------------------------------
// COSTypeConversion

COSTypeConversion::COSTypeConversion() noexcept { ++hostCounters().liveConversions; }
COSTypeConversion::~COSTypeConversion() { --hostCounters().liveConversions; }

}  // namespace velk
