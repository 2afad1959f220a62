// What --describe prints: the registrations of the current VVM.
#include <velk_host/runtime.hpp>

#include "runtime_internal.hpp"

#include <velk_host/cos_impl.hpp>
#include <velk_host/error_text.hpp>

#include <sstream>
#include <string>
#include <vector>

namespace velk_host {

namespace {

std::string methodAttributes(velk::COSMethodInfo const& m, bool constructor) {
    std::vector<std::string> a;
    if (constructor) a.push_back("constructor");
    if (m.isStatic()) a.push_back("static");
    if (m.isAbstract()) a.push_back("abstract");
    if (m.isSealed()) a.push_back("sealed");
    if (!m.isVisible()) a.push_back("hidden");
    if (m.getMemberAccess() != velk::MemberAccessPublic) a.push_back(rt::accessName(m.getMemberAccess()));
    if (m.isDestructible()) a.push_back("destructible");
    if (!m.isLocked()) a.push_back("unlocked");
    if (m.isExplicit()) a.push_back("explicit");
    if (m.isFirstArgDispatch()) a.push_back("first-arg-dispatch");
    if (m.doesMethodOverrideAllSignatures()) a.push_back("overrides-all");
    if (a.empty()) return {};
    std::string text = " [";
    for (std::size_t i = 0; i < a.size(); ++i) text += (i ? ", " : "") + a[i];
    return text + "]";
}

void signatureLines(std::ostream& out, velk::COSMethodSignature const* sig, std::string const& indent) {
    if (!sig) {
        out << indent << "(no signature)\n";
        return;
    }
    auto line = [&](char const* dir, velk::COSMethodSignature::Argument const& arg) {
        out << indent << dir << ' ' << (arg.type.empty() ? std::string("<none>") : arg.type.str());
        if (!arg.name.empty()) out << ' ' << arg.name.str();
        out << '\n';
    };
    for (std::size_t i = 0; i < sig->inputCount(); ++i) line("in ", sig->input(i));
    for (std::size_t i = 0; i < sig->outputCount(); ++i) line("out", sig->output(i));
}

void describeClass(std::ostream& out, ClassImpl& cls, std::string const& indent) {
    cls.ensureInitialized();
    out << indent << "class " << cls.id.str() << " [" << (cls.info->isHandleClass() ? "handle" : "value")
        << (cls.info->isAbstract() ? ", abstract" : "") << "]\n";
    std::string const inner = indent + "  ";
    for (velk::COSInternedId const& s : cls.superclasses) out << inner << "superclass " << s.str() << '\n';
    for (std::size_t i = 0; i < cls.methods.size(); ++i) {
        velk::COSMethodInfo* m = cls.methods[i];
        bool const constructor = cls.shortName == m->getName();
        out << inner << "method " << m->getName() << methodAttributes(*m, constructor) << '\n';
        signatureLines(out, m->getMethodSignature(), inner + "  ");
    }
    for (velk::COSPropInfo* p : cls.properties) {
        velk::COSInternedId const type = p->getDataType().name();
        out << inner << "property " << p->getName() << " : " << (type.empty() ? std::string("<none>") : type.str())
            << " [get " << rt::accessName(p->getMemberGetAccess()) << ", set " << rt::accessName(p->getMemberSetAccess())
            << "]\n";
    }
}

void describePackage(std::ostream& out, PackageImpl& p) {
    out << (p.parent ? "namespace " : "package ") << p.name.str() << '\n';
    for (std::size_t i = 0; i < p.members.size(); ++i) {
        PackageImpl::Member const m = p.members[i];
        if (m.cls) {
            if (!m.cls->removed) describeClass(out, *m.cls, "  ");
        } else {
            out << "  function " << m.function->getName() << methodAttributes(*m.function, false) << '\n';
            signatureLines(out, m.function->getMethodSignature(), "    ");
        }
    }
}

}  // namespace

std::string Runtime::describe(std::string const& name) {
    VvmObjects& objects = rt::filledObjects();
    std::ostringstream out;
    if (name.empty()) {
        // Copy: describing initializes classes, which may register more.
        std::vector<Registration> const order = objects.order;
        for (Registration const& r : order) {
            if (r.package && !r.package->removed) describePackage(out, *r.package);
            if (r.cls && !r.cls->removed) describeClass(out, *r.cls, "");
        }
        return out.str();
    }
    velk::COSInternedId const id = velk::internal::makeInterned(name);
    if (PackageImpl* p = findNamespace(objects, id)) {
        describePackage(out, *p);
    } else if (ClassImpl* c = velk_host::findClass(objects, id)) {
        describeClass(out, *c, "");
    } else {
        throw rt::hostError("UnknownName", "There is no package, namespace or class " + textInError(name) + ".");
    }
    return out.str();
}

Runtime::Registered Runtime::registered() {
    VvmObjects& objects = rt::filledObjects();
    Registered result;
    auto addClass = [&](ClassImpl& cls) {
        cls.ensureInitialized();
        result.classes.push_back({cls.id.str(), &cls, cls.methods, cls.properties});
    };
    std::vector<Registration> const order = objects.order;  // initializing may register more
    for (Registration const& r : order) {
        if (r.package && !r.package->removed)
            for (std::size_t i = 0; i < r.package->members.size(); ++i) {  // by index: it may grow
                PackageImpl::Member const m = r.package->members[i];
                if (!m.cls)
                    result.functions.push_back({r.package->name.str(), m.function});
                else if (!m.cls->removed)
                    addClass(*m.cls);
            }
        if (r.cls && !r.cls->removed) addClass(*r.cls);
    }
    return result;
}

}  // namespace velk_host
