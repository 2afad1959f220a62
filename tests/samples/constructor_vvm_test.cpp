// A constructor binds only a new instance of its own VVM.  The host releases
// an instance in the VVM it belongs to, while a constructor binds into the
// registry of the current one: a fresh instance of the class made in another
// live VVM is refused as one constructed already, before anything is made,
// whichever of the two VVMs goes first.
#include "sample_fixture.hpp"

#include <gtest/gtest.h>

#include <foundation/core/except/exception.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sample_tests {
namespace {

using velk_host::Value;

// A class and the input slots of the constructor called (the overload with
// that many inputs).
struct ConstructorRow {
    char const* classId;
    std::vector<velk::COSValue> in;
};

std::vector<ConstructorRow> constructorRows() {
    return {
        {"velk_factory.Adder", {}},
        {"velk_factory.Container", {}},
        {"velk_factory.Week", {}},
        {"velk_factory.SharedBase", {}},
        {"velk_factory.StdSharedBase", {}},
        {"velk_factory.Prop", {}},
        {"velk_factory.CppClass", {velk::COSValue::from<std::int32_t>(4)}},  // written by hand
    };
}

// The current VVM's constructor of the row's class.
velk::COSMethodInfo* constructorOf(ConstructorRow const& row) {
    std::string const id = row.classId;
    for (velk::COSMethodInfo* m : rt().findMethods(id, id.substr(id.rfind('.') + 1)))
        if (m->getMethodSignature()->inputCount() == row.in.size()) return m;
    ADD_FAILURE() << id << " has no constructor of " << row.in.size() << " inputs";
    return nullptr;
}

// A new VVM with the module initialized in it; the current VVM stays.
int initializedVvm() {
    int const current = rt().currentVvm();
    int const vvm = rt().createVvm();
    rt().switchVvm(vvm);
    rt().initializeModule();
    rt().switchVvm(current);
    return vvm;
}

// A fresh instance of the class made in the VVM, as the host makes one for
// a constructor; the current VVM stays.
Value instanceIn(int vvm, char const* classId) {
    int const current = rt().currentVvm();
    rt().switchVvm(vvm);
    Value instance = unconstructed(classId);
    rt().switchVvm(current);
    return instance;
}

// Calls the current VVM's constructor raw with the host object as output 0
// and expects the framework's error for a host object constructed already;
// the host object keeps what it held.
void expectRefused(ConstructorRow const& row, Value const& host) {
    velk::COSInternedId const id = velk::internal::makeInterned(row.classId);
    void* const held = hostObject(host)->getNativePointer(id);
    RawCall call{1};
    call.out[0] = slotOf(host);
    std::vector<velk::COSValue> in = row.in;
    std::string message;
    try {
        host_test::invokeInto(call, constructorOf(row), std::move(in));
    } catch (foundation::core::except::IException const& e) {
        EXPECT_EQ(e.GetIdentifier(), "dserr:so:there");  // the framework's own error
        message = e.what();
    }
    EXPECT_EQ(message, std::string("The host object of '") + row.classId +
                           "' is constructed already: a constructor runs once, on the new host object of its call.");
    EXPECT_EQ(call.out[0].array(), host.get());
    EXPECT_EQ(hostObject(host)->getNativePointer(id), held);
}

class ConstructorVvmTest : public SampleTest {
protected:
    // Runs the case on each row, the row's class initialized in this VVM
    // first; the case sees the registry dump from before it.  Once the case
    // is done, the dump and the host's live counts are as before it.
    static void forEachRow(std::function<void(ConstructorRow const&, std::string const& dump)> const& runCase) {
        for (ConstructorRow const& row : constructorRows()) {
            SCOPED_TRACE(row.classId);
            ASSERT_NE(constructorOf(row), nullptr);
            host_test::Counters const start = rt().counters();
            std::string const dump = dumpedRegistry();
            runCase(row, dump);
            EXPECT_EQ(dumpedRegistry(), dump);
            host_test::expectLiveCountsAsIn(start);
        }
    }
};

// The instance's VVM goes last: nothing was bound in the constructor's VVM,
// so its registry names no host object once the instance is freed.
TEST_F(ConstructorVvmTest, AFreshInstanceOfAnotherLiveVvmIsRefused) {
    forEachRow([](ConstructorRow const& row, std::string const& dump) {
        int const other = initializedVvm();
        {
            Value const host = instanceIn(other, row.classId);
            expectRefused(row, host);
            EXPECT_EQ(dumpedRegistry(), dump);
        }  // freed in its own VVM
        EXPECT_EQ(dumpedRegistry(), dump);
        rt().destroyVvm(other);
    });
}

// The constructor's VVM goes first: nothing of the call is left for the
// instance's release, which frees all the instance held.
TEST_F(ConstructorVvmTest, AFreshInstanceIsRefusedByTheConstructorOfAVvmThatGoesFirst) {
    forEachRow([this](ConstructorRow const& row, std::string const& dump) {
        Value const host = unconstructed(row.classId);
        int const constructors = initializedVvm();
        rt().switchVvm(constructors);
        expectRefused(row, host);
        rt().switchVvm(vvm_);
        rt().destroyVvm(constructors);
        EXPECT_EQ(dumpedRegistry(), dump);
    });
}

}  // namespace
}  // namespace sample_tests
