// Small hand-written descriptors with which the host tests play the module.
#pragma once

#include <velk/cos.hpp>
#include <velk/errors.hpp>
#include <velk_host/runtime.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hostfix {

inline velk::COSInternedId id(char const* text) { return velk::internal::makeInterned(text); }

// What the descriptors of one test report; shared with the test because the
// host frees the descriptors when the VVM goes.
struct Log {
    int classInits = 0;
    int fills = 0;
    std::vector<std::string> events;
    std::vector<void*> released;
};

class TestClassInfo : public velk::COSClassInfo {
public:
    TestClassInfo(std::string name, std::shared_ptr<Log> log, std::function<void(velk::COSClass*)> init = {})
        : name_(std::move(name)), log_(std::move(log)), init_(std::move(init)) {}

    char const* getName() const override { return name_.c_str(); }
    void initializeClass(velk::COSClass* cls, velk::COSClient const*) override {
        ++log_->classInits;
        log_->events.push_back("init " + name_);
        if (init_) init_(cls);
    }
    void* allocateInstanceData() override { return allocate ? allocate() : nullptr; }
    void releaseInstanceData(void*, void* data) override {
        log_->released.push_back(data);
        log_->events.push_back("release " + name_);
        if (onRelease) onRelease(data);
    }
    bool isClassValid() override { return true; }
    bool isHandleClass() override { return true; }
    bool isAbstract() const override { return abstract; }

    std::function<void*()> allocate;
    std::function<void(void*)> onRelease;
    bool abstract = false;

private:
    std::string name_;
    std::shared_ptr<Log> log_;
    std::function<void(velk::COSClass*)> init_;
};

class TestNamespace : public velk::COSNamespaceInfo {
public:
    TestNamespace(std::string name, std::shared_ptr<Log> log, std::function<void(velk::COSPackage*)> fill = {})
        : name_(std::move(name)), log_(std::move(log)), fill_(std::move(fill)) {}
    char const* getName() const override { return name_.c_str(); }
    void initializeNamespace(velk::COSPackage* package) override {
        ++log_->fills;
        log_->events.push_back(std::string("fill ") + package->getName());
        if (fill_) fill_(package);
    }

private:
    std::string name_;
    std::shared_ptr<Log> log_;
    std::function<void(velk::COSPackage*)> fill_;
};

class TestMethod : public velk::COSMethodInfo {
public:
    using Body = std::function<void(int* nOut, velk::COSValue* out, int nIn, velk::COSValue* in)>;
    TestMethod(std::string name, std::vector<char const*> inputs, std::vector<char const*> outputs, Body body,
               bool isStaticMethod = false)
        : name_(std::move(name)), body_(std::move(body)), static_(isStaticMethod),
          signature_(velk::COSMethodSignature::createMethodSignature()) {
        for (char const* t : inputs) signature_->addInput(id(t));
        for (char const* t : outputs) signature_->addNamedOutput(id(t), id("result"));
    }
    char const* getName() const override { return name_.c_str(); }
    velk::COSMethodSignature const* getMethodSignature() const override { return signature_.get(); }
    void invoke(void*, int* nOut, velk::COSValue* out, int nIn, velk::COSValue* in) override { body_(nOut, out, nIn, in); }
    bool isStatic() const override { return static_; }

private:
    std::string name_;
    Body body_;
    bool static_;
    velk::COSMethodSignaturePtr signature_;
};

class TestProperty : public velk::COSPropInfo {
public:
    TestProperty(std::string name, char const* type, std::shared_ptr<Log> log) : name_(std::move(name)), type_(type), log_(std::move(log)) {}
    char const* getName() const override { return name_.c_str(); }
    velk::COSDataTypePtr getDataType() const override { return velk::COSDataTypePtr(type_); }
    velk::MemberAccess getMemberGetAccess() const override { return getAccess; }
    velk::MemberAccess getMemberSetAccess() const override { return setAccess; }
    velk::COSValue getValue(velk::COSInterface* object) override {
        log_->events.push_back("get " + name_);
        return get(object);
    }
    void setValue(velk::COSInterface* object, velk::COSValue value) override {
        log_->events.push_back("set " + name_);
        set(object, value);
    }
    void releaseValue(velk::COSInterface* object, velk::COSValue value) override {
        log_->events.push_back("releaseValue " + name_);
        if (release) release(object, value);
    }

    std::function<velk::COSValue(velk::COSInterface*)> get;
    std::function<void(velk::COSInterface*, velk::COSValue)> set;
    std::function<void(velk::COSInterface*, velk::COSValue)> release;
    velk::MemberAccess getAccess = velk::MemberAccessPublic;
    velk::MemberAccess setAccess = velk::MemberAccessPublic;

private:
    std::string name_;
    char const* type_;
    std::shared_ptr<Log> log_;
};

// A VVM of the test's own, current while the object lives; torn down after.
class ScopedVvm {
public:
    ScopedVvm() : host_(velk_host::Runtime::instance()), previous_(host_.currentVvm()), vvm_(host_.createVvm()) {
        host_.switchVvm(vvm_);
    }
    ~ScopedVvm() {
        host_.switchVvm(previous_);
        if (!destroyed_) host_.destroyVvm(vvm_);
    }
    // Tears the VVM down now (another one becomes current).
    void destroy() {
        host_.switchVvm(previous_);
        host_.destroyVvm(vvm_);
        destroyed_ = true;
    }
    int number() const { return vvm_; }

private:
    velk_host::Runtime& host_;
    int previous_;
    int vvm_;
    bool destroyed_ = false;
};

}  // namespace hostfix
