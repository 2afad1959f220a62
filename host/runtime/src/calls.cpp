// The host's side of a call: the call sites (one lookup per call, for its
// count check and its call), the entry points, invoke and outputs; property
// reads and writes.  The input rules are in inputs.cpp, the overloads and
// the choice among them in overloads.cpp.
#include <velk_host/runtime.hpp>

#include "calls_internal.hpp"

#include <velk_host/cos_impl.hpp>
#include <zx/host_arrays.hpp>
#include <zx/object_arrays.hpp>

#include <boost/container/small_vector.hpp>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velk_host {

namespace {

using rt::Candidates;
using rt::Failure;
using rt::Prepared;
using rt::Subject;
using rt::hostError;

Value outputValue(velk::COSInternedId type, velk::COSValue slot) {
    switch (rt::numericType(type)) {
        case zxDOUBLE_CLASS: return Value(zx::createDoubleScalar(slot.as<double>()));
        case zxSINGLE_CLASS: return Value(zx::createScalar(zxSINGLE_CLASS, slot.as<double>()));
        case zxLOGICAL_CLASS: return Value(zx::createLogicalScalar(slot.raw() != 0));
        case zxINT8_CLASS: return Value::of(slot.as<std::int8_t>());
        case zxUINT8_CLASS: return Value::of(slot.as<std::uint8_t>());
        case zxINT16_CLASS: return Value::of(slot.as<std::int16_t>());
        case zxUINT16_CLASS: return Value::of(slot.as<std::uint16_t>());
        case zxINT32_CLASS: return Value::of(slot.as<std::int32_t>());
        case zxUINT32_CLASS: return Value::of(slot.as<std::uint32_t>());
        case zxINT64_CLASS: return Value::of(slot.as<std::int64_t>());
        case zxUINT64_CLASS: return Value::of(slot.as<std::uint64_t>());
        default: return Value(slot.array());
    }
}

CallResult invokePrepared(Prepared& p, CallOptions const& options, zxArray* constructed, Subject const& what) {
    velk::COSMethodSignature const* sig = p.method->getMethodSignature();
    std::size_t const sigOuts = sig ? sig->outputCount() : 0;
    if (options.checked && sig && options.nOut > static_cast<int>(std::max<std::size_t>(1, sigOuts))) {
        if (constructed) matrix::destroyArray(constructed);
        throw hostError("TooManyOutputs", what.text() + " has " + std::to_string(sigOuts) + " output" + (sigOuts == 1 ? "" : "s") +
                                              "; " + std::to_string(options.nOut) + " were asked for.");
    }
    std::size_t const slots = std::max({static_cast<std::size_t>(std::max(options.nOut, 0)), sigOuts, std::size_t{1}});
    boost::container::small_vector<velk::COSValue, 4> out(slots);
    if (constructed) out[0].setArray(constructed);
    int nOut = options.nOut;
    try {
        p.method->invoke(nullptr, &nOut, out.data(), static_cast<int>(p.in.size()), p.in.data());
    } catch (...) {
        if (constructed) matrix::destroyArray(constructed);  // releases the new instance again
        throw;
    }
    CallResult result;
    result.nOut = nOut;
    std::size_t count = std::min(slots, static_cast<std::size_t>(std::max(nOut, 0)));
    if (sig) count = std::min(count, sigOuts);
    if (constructed) count = std::max<std::size_t>(count, 1);  // the new object always comes back
    result.outputs.reserve(count);
    for (std::size_t k = 0; k < slots; ++k) {
        velk::COSInternedId const type = sig && k < sigOuts ? sig->output(k).type : velk::COSInternedId();
        if (constructed && k == 0) {
            zxArray* now = out[0].array();
            if (now != constructed) matrix::destroyArray(constructed);
            result.outputs.push_back(Value(now));
        } else if (k < count) {
            result.outputs.push_back(outputValue(type, out[k]));
        } else if (rt::numericType(type) == zxUNKNOWN_CLASS && out[k].array()) {
            matrix::destroyArray(out[k].array());  // written beyond what was asked for
        }
    }
    return result;
}

// The class on which a member call or property access dispatches, and its
// first element (null for an empty object array).
struct Target {
    ClassImpl* cls;
    InstanceImpl* instance;
};

// The class of an object array: the registered class of its class id, else
// the class of its first element when that is of this VVM (null when neither).
ClassImpl* classOf(VvmObjects& objects, zxArray* a, InstanceImpl* first) {
    velk::COSInternedId const id(zx::objectArrayClass(a));
    bool const own = first && first->owner() == &objects;
    // A class still registered under the array's class id is the one found by it.
    if (own && first->classImpl()->id == id && !first->classImpl()->removed) return first->classImpl();
    ClassImpl* cls = findClass(objects, id);
    if (!cls && own) cls = first->classImpl();
    return cls;
}

InstanceImpl* firstInstance(zxArray* a) {
    zx::ObjectElements const elements = zx::objectElements(a);
    return elements.count > 0 ? asInstance(elements.slots[0]) : nullptr;
}

// The elements of a checked call's target: none may be invalid or of another
// VVM.  A refusal is thrown when `what` is given, else answered false.
bool elementsPass(VvmObjects& objects, zx::ObjectElements const& elements, InstanceImpl* first, Subject const* what) {
    for (std::uint64_t i = 0; i < elements.count; ++i) {
        InstanceImpl* inst = i == 0 ? first : asInstance(elements.slots[i]);
        if (!inst) continue;
        if (!inst->isValid()) {
            if (!what) return false;
            throw hostError("InvalidObject", what->text() + ": the object is not valid (deleted or detached).");
        }
        if (inst->owner() != &objects) {
            if (!what) return false;
            throw hostError("ForeignObject", what->text() + ": the object belongs to another VVM.");
        }
    }
    return true;
}

[[noreturn]] void raiseNotAnObject(Subject const& what, zxArray* a) {
    throw hostError("NotAnObject", what.text() + ": the target is not an object (" + rt::describeValue(a) + ").");
}
[[noreturn]] void raiseUnknownClass(Subject const& what) {
    throw hostError("UnknownClass", what.text() + ": the class of the object is unknown.");
}
// Member calls and property access on an object whose class was removed.
std::string unregisteredText(Subject const& what, ClassImpl const& cls) {
    return what.text() + ": the class '" + cls.id.str() + "' of the object is no longer registered.";
}

// Checked calls refuse a target that holds an invalid object or one of another
// VVM.  An empty object array passes for member calls (the method gets it as
// it is and reports its own error: see CallSite); property access needs an
// object, since the accessor is handed the object itself, and a class still
// registered: after its package is gone its properties are too.
Target propertyTarget(VvmObjects& objects, Value const& object, Subject const& what) {
    zxArray* a = object.get();
    zx::ObjectElements const elements = zx::objectElements(a);
    if (!elements.isObjectArray) raiseNotAnObject(what, a);
    InstanceImpl* const first = elements.count > 0 ? asInstance(elements.slots[0]) : nullptr;
    if (!first) throw hostError("EmptyObject", what.text() + ": the target object array is empty.");
    elementsPass(objects, elements, first, &what);
    ClassImpl* cls = classOf(objects, a, first);
    if (!cls) raiseUnknownClass(what);
    if (cls->removed) throw hostError("UnregisteredClass", unregisteredText(what, *cls));
    return {cls, first};
}

}  // namespace

// A site's lookup finds what the call needs and refuses nothing: the call
// reports the faults in its order (reachesInputs), its count check none but
// a lookup that found nothing to call, a target the call refuses before its
// inputs and the count.
inline VvmObjects& CallSite::begin() {
    objects_ = &rt::filledObjects();
    return *objects_;
}

inline void CallSite::settle() {
    found_ = (cls_ || package_) && !candidates_.empty();
    abstract_ = kind_ == Kind::Constructor && cls_ && cls_->info->isAbstract();
    clear_ = found_ && !abstract_ && elementsValid_;
    shape_ = objects_->shape;  // after the lookup: finding may initialize classes
}

CallSite Runtime::constructorSite(std::string const& classId) {
    CallSite site(CallSite::Kind::Constructor, &classId, nullptr, nullptr);
    VvmObjects& objects = site.begin();
    if ((site.cls_ = rt::classNamed(objects, classId))) rt::constructorsOf(*site.cls_, site.candidates_);
    site.settle();
    return site;
}

CallSite Runtime::methodSite(Value const& object, std::string const& name) {
    CallSite site(CallSite::Kind::Method, nullptr, &name, &object);
    VvmObjects& objects = site.begin();
    zxArray* a = object.get();
    zx::ObjectElements const elements = zx::objectElements(a);
    if ((site.targetIsObject_ = elements.isObjectArray)) {
        InstanceImpl* const first = elements.count > 0 ? asInstance(elements.slots[0]) : nullptr;
        site.elementsValid_ = elementsPass(objects, elements, first, nullptr);
        // A removed class has no methods to call (the call refuses it).
        if ((site.cls_ = classOf(objects, a, first)) && !site.cls_->removed)
            rt::overloadsOf(objects, *site.cls_, rt::Overloads::Members, name, site.candidates_);
    }
    site.settle();
    return site;
}

CallSite Runtime::staticSite(std::string const& classId, std::string const& name) {
    CallSite site(CallSite::Kind::Static, &classId, &name, nullptr);
    VvmObjects& objects = site.begin();
    if ((site.cls_ = rt::classNamed(objects, classId))) rt::overloadsOf(objects, *site.cls_, rt::Overloads::Statics, name, site.candidates_);
    site.settle();
    return site;
}

CallSite Runtime::functionSite(std::string const& package, std::string const& name) {
    CallSite site(CallSite::Kind::Function, &package, &name, nullptr);
    VvmObjects& objects = site.begin();
    if ((site.package_ = rt::namespaceNamed(objects, package))) rt::functionsOf(*site.package_, name, site.candidates_);
    site.settle();
    return site;
}

CallSite CallSite::lookUpAgain() const {
    Runtime& rt = Runtime::instance();
    switch (kind_) {
        case Kind::Constructor: return rt.constructorSite(*scope_);
        case Kind::Method: return rt.methodSite(*object_, *name_);
        case Kind::Static: return rt.staticSite(*scope_, *name_);
        case Kind::Function: break;
    }
    return rt.functionSite(*scope_, *name_);
}

bool CallSite::reachesInputs(bool checked, bool raise, bool recheck) const {
    auto refused = [raise](char const* key, auto&& text) {
        if (raise) throw hostError(key, text());
        return false;
    };
    switch (kind_) {
        case Kind::Constructor:
            if (!cls_) return refused("UnknownClass", [&] { return "There is no class " + textInError(*scope_) + "."; });
            if (checked && abstract_)
                return refused("AbstractClass",
                               [&] { return "The class " + textInError(*scope_) + " is abstract and cannot be constructed."; });
            if (candidates_.empty())
                return refused("NoConstructor", [&] { return "The class " + textInError(*scope_) + " has no constructor."; });
            return true;
        case Kind::Static:
            if (!cls_) return refused("UnknownClass", [&] { return "There is no class " + textInError(*scope_) + "."; });
            if (candidates_.empty())
                return refused("UnknownMethod", [&] {
                    return "The class " + textInError(*scope_) + " has no static method " + textInError(*name_) + ".";
                });
            return true;
        case Kind::Function:
            if (!package_) return refused("UnknownPackage", [&] { return "There is no package " + textInError(*scope_) + "."; });
            if (candidates_.empty())
                return refused("UnknownFunction", [&] {
                    return "The package " + textInError(*scope_) + " has no function " + textInError(*name_) + ".";
                });
            return true;
        case Kind::Method: {
            Subject const what{"The method", *name_};
            if (!targetIsObject_) {
                if (raise) raiseNotAnObject(what, object_->get());
                return false;
            }
            if (checked && (recheck || !elementsValid_)) {
                zx::ObjectElements const elements = zx::objectElements(object_->get());
                InstanceImpl* const first = elements.count > 0 ? asInstance(elements.slots[0]) : nullptr;
                if (!elementsPass(*objects_, elements, first, raise ? &what : nullptr)) return false;
            }
            if (!cls_) {
                if (raise) raiseUnknownClass(what);
                return false;
            }
            if (cls_->removed) return refused("UnregisteredClass", [&] { return unregisteredText(what, *cls_); });
            if (candidates_.empty())
                return refused("UnknownMethod",
                               [&] { return "The class '" + cls_->id.str() + "' has no method " + textInError(*name_) + "."; });
            return true;
        }
    }
    return true;
}

inline bool CallSite::stale() const {
    VvmObjects const& objects = rt::filledObjects();
    return &objects != objects_ || objects.shape != shape_;
}

void CallSite::checkCount(std::size_t given) const {
    // The VVM changed since the lookup (the site's own may be gone): another
    // lookup, as the call makes.
    if (stale()) return lookUpAgain().checkCount(given);
    // A name that finds nothing to call, or a target with an element that is
    // invalid or of another VVM, is refused before any argument runs.
    if (!found_ || !elementsValid_) reachesInputs(true, true, false);
    if (!clear_) return;  // the call reports that itself
    switch (kind_) {
        case Kind::Constructor: rt::checkInputCount(Subject{"The constructor", {}, *scope_}, candidates_, given); return;
        case Kind::Method: rt::checkInputCount(Subject{"The method", *name_, cls_->id.str()}, candidates_, given); return;
        case Kind::Static: rt::checkInputCount(Subject{"The static method", *name_, *scope_}, candidates_, given); return;
        case Kind::Function: rt::checkInputCount(Subject{"The function", *name_, *scope_}, candidates_, given); return;
    }
}

CallResult CallSite::call(std::vector<Value> const& args, CallOptions options) const {
    // Building the arguments may have run code: another lookup when the VVM
    // changed, and the target's elements checked again in any case.
    if (stale()) return lookUpAgain().invoke(args, options, false);
    return invoke(args, options, true);
}

CallResult CallSite::invoke(std::vector<Value> const& args, CallOptions const& options, bool recheck) const {
    // The refusals before the inputs, when there may be one: a lookup that
    // found nothing, an abstract class or an invalid element, or code that
    // ran since the lookup (the target's elements again).
    if (options.checked ? !clear_ || (recheck && kind_ == Kind::Method) : !found_) reachesInputs(options.checked, true, recheck);
    Prepared p;
    switch (kind_) {
        case Kind::Constructor: {
            Subject const what{"The constructor", {}, *scope_};
            rt::choose(*objects_, what, candidates_, nullptr, args, options.checked, p);
            // The inputs passed: now the new instance, as a 1-by-1 array in output 0.
            velk::COSInterfacePtr instance = cls_->createInstance();
            cls_->initializeInstance(instance);
            zxArray* array = omCreateVELKMatrix(1, 1, cls_->id);
            omSetArrayElement(array, 0, instance);
            instance.reset();
            return invokePrepared(p, options, array, what);
        }
        case Kind::Method: {
            Subject const what{"The method", *name_, cls_->id.str()};
            rt::choose(*objects_, what, candidates_, object_->get(), args, options.checked, p);
            return invokePrepared(p, options, nullptr, what);
        }
        case Kind::Static: {
            Subject const what{"The static method", *name_, *scope_};
            rt::choose(*objects_, what, candidates_, nullptr, args, options.checked, p);
            return invokePrepared(p, options, nullptr, what);
        }
        case Kind::Function: break;
    }
    Subject const what{"The function", *name_, *scope_};
    rt::choose(*objects_, what, candidates_, nullptr, args, options.checked, p);
    return invokePrepared(p, options, nullptr, what);
}

// A lookup and its call with nothing between them: no second look.  Each is
// compiled as one function with its site's lookup, invoke and outputs, so
// that the site costs nothing over a call written out in one piece.
[[gnu::flatten]] CallResult Runtime::construct(std::string const& classId, std::vector<Value> const& args,
                                               CallOptions options) {
    return constructorSite(classId).invoke(args, options, false);
}
[[gnu::flatten]] CallResult Runtime::callMethod(Value const& object, std::string const& name, std::vector<Value> const& args,
                                                CallOptions options) {
    return methodSite(object, name).invoke(args, options, false);
}
[[gnu::flatten]] CallResult Runtime::callStatic(std::string const& classId, std::string const& name,
                                                std::vector<Value> const& args, CallOptions options) {
    return staticSite(classId, name).invoke(args, options, false);
}
[[gnu::flatten]] CallResult Runtime::callFunction(std::string const& package, std::string const& name,
                                                  std::vector<Value> const& args, CallOptions options) {
    return functionSite(package, name).invoke(args, options, false);
}

void Runtime::checkConstructCount(std::string const& classId, std::size_t given) { constructorSite(classId).checkCount(given); }
void Runtime::checkMethodCount(Value const& object, std::string const& name, std::size_t given) {
    methodSite(object, name).checkCount(given);
}
void Runtime::checkStaticCount(std::string const& classId, std::string const& name, std::size_t given) {
    staticSite(classId, name).checkCount(given);
}
void Runtime::checkFunctionCount(std::string const& package, std::string const& name, std::size_t given) {
    functionSite(package, name).checkCount(given);
}

namespace {
velk::COSPropInfo* propertyOf(ClassImpl& cls, std::string const& name) {
    if (velk::COSPropInfo* p = rt::propertyIn(cls, name)) return p;
    throw hostError("UnknownProperty", "The class '" + cls.id.str() + "' has no property " + textInError(name) + ".");
}
}  // namespace

velk::COSPropInfo* Runtime::findProperty(Value const& object, std::string const& name) {
    VvmObjects& objects = rt::filledObjects();
    zxArray* a = object.get();
    if (!omIsVELK(a)) return nullptr;
    ClassImpl* cls = classOf(objects, a, firstInstance(a));
    return cls ? rt::propertyIn(*cls, name) : nullptr;
}

Value Runtime::getProperty(Value const& object, std::string const& name) {
    VvmObjects& objects = rt::filledObjects();
    Target const target = propertyTarget(objects, object, Subject{"The property", name});
    velk::COSPropInfo* prop = propertyOf(*target.cls, name);
    if (prop->getMemberGetAccess() != velk::MemberAccessPublic)
        throw hostError("NoGetAccess", Subject{"The property", name, target.cls->id.str()}.text() +
                                           " cannot be read (get access " + rt::accessName(prop->getMemberGetAccess()) + ").");
    velk::COSInternedId const type = prop->getDataType().name();
    velk::COSValue const value = prop->getValue(target.instance);
    // The host keeps a copy of its own; the value goes back to the property
    // after every read.
    Value result;
    try {
        if (rt::numericType(type) != zxUNKNOWN_CLASS)
            result = outputValue(type, value);
        else if (zxArray* a = value.array())
            result = Value(matrix::zxCreateDeepCopy(a));
    } catch (...) {
        try {
            prop->releaseValue(target.instance, value);
        } catch (...) {
        }
        throw;
    }
    prop->releaseValue(target.instance, value);
    return result;
}

void Runtime::setProperty(Value const& object, std::string const& name, Value const& value) {
    VvmObjects& objects = rt::filledObjects();
    Target const target = propertyTarget(objects, object, Subject{"The property", name});
    velk::COSPropInfo* prop = propertyOf(*target.cls, name);
    Subject const what{"The property", name, target.cls->id.str()};
    if (prop->getMemberSetAccess() != velk::MemberAccessPublic)
        throw hostError("NoSetAccess", what.text() + " cannot be written (set access " + rt::accessName(prop->getMemberSetAccess()) + ").");
    velk::COSInternedId const type = prop->getDataType().name();
    rt::Rule rule;
    if (!rt::findRule(objects, type, rule)) throw hostError("UnknownType", what.text() + ": the host does not know the type '" + type.str() + "'.");
    Prepared p;
    p.reset(nullptr, 1);
    if (Failure failure; !rt::prepare(objects, rule, value.get(), p.in[0], p.temps, failure))
        rt::raise(Failure{failure.key, what.text() + " (" + type.str() + "): " + rt::sentence(failure.text), failure.moduleError});
    prop->setValue(target.instance, p.in[0]);
}

}  // namespace velk_host
