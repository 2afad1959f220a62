// CppClass: a host class written directly on the host's descriptor classes,
// without the binding framework.  Its native object is one 32-bit integer.
//
// The class is added to the package "velk_factory", so its id is
// "velk_factory.CppClass": the method infos take it from the class object
// they are added to and use it for their signatures, for the class lookup of
// "foo" and for every native pointer.
#include "module_registrars.hpp"

#include <velk/factory/convert_arrays.hpp>
#include <velk/factory/definition.hpp>
#include <velk/factory/errors.hpp>

#include <velk/cos.hpp>
#include <zx/zx_array.hpp>

#include <cstdint>
#include <memory>

namespace {

// The host object in element 0 of an object array; a missing or empty array
// or an empty element is the framework's null-self error, not a crash.
velk::COSInterface* firstObject(zxArray const* array) {
    velk::COSInterface* object = nullptr;
    if (array && velk::factory::countArrayElements(array) > 0)
        object = cosiGetArrayElement(array, 0);
    velk::factory::impl::validateSelfPointer(object);
    return object;
}

}  // namespace

class CppCCI : public velk::COSClassInfo {
public:
    ~CppCCI() override = default;
    char const* getName() const override { return "CppClass"; }
    char const* getDescription() const override { return "Demonstrate stuff"; }
    char const* getDetailedDescription() const override { return "Demonstrate stuff"; }
    void initializeClass(velk::COSClass* cls, velk::COSClient const* client) override;
    void* allocateInstanceData() override { return nullptr; }
    void releaseInstanceData(void* unused, void* data) override { delete static_cast<std::int32_t*>(data); }
    bool isClassValid() override { return true; }
    bool canOtherClassContainThisClass(velk::COSInternedId) const override { return true; }
    bool canThisClassContainOtherClass(velk::COSInternedId) const override { return false; }
    bool isHandleClass() override { return true; }
    velk::MemberAccess getConnectAccess() const override { return velk::MemberAccessPrivate; }
    velk::COSConnectivity getConnectivity() const override { return velk::COSConnectivityNone; }
    bool isAbstract() const override { return false; }
};

// The constructor: binds a new integer (input 0) to the new host object that
// the host passes in output 0, and to no other: a host object of another
// class, a detached one or one that holds an integer already is refused
// before anything is made.  Signature: output of the class, input
// "int32 scalar".
class CppCtorCMI : public velk::COSMethodInfo {
public:
    explicit CppCtorCMI(velk::COSInternedId classId)
        : signature_(velk::COSMethodSignature::createMethodSignature()), classId_(classId) {
        signature_->addOutput(classId);
        signature_->addInput(velk::internal::makeInterned("int32 scalar"));
    }
    ~CppCtorCMI() override = default;

    char const* getName() const override { return "CppClass"; }
    velk::COSMethodSignature const* getMethodSignature() const override { return signature_.get(); }

    void invoke(void*, int*, velk::COSValue* out, int, velk::COSValue* in) override {
        auto const value = in[0].as<std::int32_t>();  // the low 32 bits
        velk::COSInterface* self = firstObject(out[0].array());
        // Bound already: it holds an integer (no registry entry names it).
        velk::factory::requireNewInstance(*self, classId_, self->getNativePointer(classId_) != nullptr);
        auto object = std::make_unique<std::int32_t>(value);
        self->setNativePointer(classId_, object.get());
        object.release();  // the instance owns it now (releaseInstanceData frees it)
        // The output count stays as it is; the instance in output 0 is the result.
    }

private:
    velk::COSMethodSignaturePtr signature_;
    velk::COSInternedId classId_;
};

// "foo": returns a new host object of the class holding input 1; the
// object's own integer is not used.  Signature: inputs the class and
// "int32 scalar", output the class.
class CppFooCMI : public velk::COSMethodInfo {
public:
    explicit CppFooCMI(velk::COSInternedId classId)
        : signature_(velk::COSMethodSignature::createMethodSignature()), classId_(classId) {
        signature_->addInput(classId);
        signature_->addInput(velk::internal::makeInterned("int32 scalar"));
        signature_->addOutput(classId);
    }
    ~CppFooCMI() override = default;

    char const* getName() const override { return "foo"; }
    velk::COSMethodSignature const* getMethodSignature() const override { return signature_.get(); }

    void invoke(void*, int* nOut, velk::COSValue* out, int, velk::COSValue* in) override {
        auto const value = in[1].as<std::int32_t>();  // the argument before the object
        firstObject(in[0].array());

        velk::COSClass* cls = velk::COSClass::getClass(classId_);
        if (!cls)  // the module was terminated in this VVM while the object lived
            velk::factory::throwFailToConstructException("The class 'velk_factory.CppClass' is not registered.");
        auto object = std::make_unique<std::int32_t>(value);
        velk::COSInterfacePtr instance = cls->createInstance();
        cls->initializeInstance(instance);

        matrix::from_vopsal result(omCreateVELKMatrix(1, 1, classId_));
        instance->setNativePointer(classId_, object.get());
        object.release();  // the new instance owns it now
        omSetArrayElement(result.get(), 0, instance);
        out[0].setArray(result.release());
        if (*nOut == 0)
            *nOut = 1;
    }

private:
    velk::COSMethodSignaturePtr signature_;
    velk::COSInternedId classId_;
};

void CppCCI::initializeClass(velk::COSClass* cls, velk::COSClient const*) {
    velk::COSInternedId const classId = cls->getClassID();
    cls->addMethod(new CppCtorCMI(classId));
    cls->addMethod(new CppFooCMI(classId));
}

void registerCppClass(velk::COSPackage* package) {
    package->addClass(new CppCCI, nullptr, velk::factory::packageLoadFlags);
}
