// The call-overhead cases shared by the benchmark program and by the
// instruction counter (bench/instructions.sh).
//
// Native functions, each called four ways:
//   (a) Direct       the native function itself
//   (b) Framework    the framework's method object (impl::MethodImpl), invoke on prepared slots
//   (c) HandWritten  a method info written by hand on the host's bases (as CppClass is), invoke
//                    on the same prepared slots
//   (d) Dispatch     the host runtime's full dispatch by name (overload choice, checks,
//                    conversions, output values)
//
// The native functions live in call_cases.cpp, so that no path can inline them.
// Four are getters of the module's VelkFactoryBuiltInTester (its
// Int and String rows, by value and by const reference): (a) calls them
// through a member-function pointer, as the method object does, (b) and (d)
// use the method objects that the module registered.
#pragma once

#include "builtin_types/builtin_tester.hpp"

#include <velk_host/runtime.hpp>

#include <velk/factory/wrappable.hpp>

#include <velk/cos.hpp>
#include <zx/zx_array.hpp>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace bench {

class Counter {
public:
    explicit Counter(int base) noexcept : base_(base) {}
    // int (int), a member.
    int step(int x) const noexcept;
    // A member taking a bound object by pointer.
    int combine(Counter const* other) const noexcept;

private:
    int base_;
};

// double (double, double, double), a static method.
double mix(double a, double b, double c) noexcept;
// std::string (), a static method.
std::string label();

using Tester = VelkFactoryBuiltInTester;
using TesterInt = int (Tester::*)();
using TesterIntCref = int const& (Tester::*)();
using TesterString = std::string (Tester::*)();
using TesterStringCref = std::string const& (Tester::*)();

// The cells of the signature matrix (velk_factory.Signatures1): K doubles in,
// K out, as a static function and as a member of an object bound through its
// full::Wrappable part.  Instantiated for K = 0, 1, 10 and 20.
template <class... D>
double matrixStatic(D... inputs) noexcept;
class MatrixSelf : public velk::factory::full::Wrappable {
public:
    template <class... D>
    double method(D... inputs) noexcept;
};

// The matrix's cases come last (isMatrix).
enum class Fn {
    IntMember,
    Static3,
    String,
    ObjectPtr,
    TesterInt,
    TesterIntCref,
    TesterString,
    TesterStringCref,
    MatrixStatic0,
    MatrixStatic1,
    MatrixStatic10,
    MatrixStatic20,
    MatrixMember0,
    MatrixMember1,
    MatrixMember10,
    MatrixMember20,
};
inline constexpr Fn allFunctions[] = {Fn::IntMember,      Fn::Static3,        Fn::String,         Fn::ObjectPtr,
                                      Fn::TesterInt,      Fn::TesterIntCref,  Fn::TesterString,   Fn::TesterStringCref,
                                      Fn::MatrixStatic0,  Fn::MatrixStatic1,  Fn::MatrixStatic10, Fn::MatrixStatic20,
                                      Fn::MatrixMember0,  Fn::MatrixMember1,  Fn::MatrixMember10, Fn::MatrixMember20};
enum class Path { Direct, Framework, HandWritten, Dispatch };

// The inputs of a matrix case and whether it is a member.
constexpr std::size_t matrixInputs(Fn f) {
    switch (f) {
        case Fn::MatrixStatic1: case Fn::MatrixMember1: return 1;
        case Fn::MatrixStatic10: case Fn::MatrixMember10: return 10;
        case Fn::MatrixStatic20: case Fn::MatrixMember20: return 20;
        default: return 0;
    }
}
constexpr bool isMatrix(Fn f) { return f >= Fn::MatrixStatic0; }
constexpr bool isMatrixMember(Fn f) { return f >= Fn::MatrixMember0; }

// A direct call of a matrix cell with the doubles x, x + 1, ...
template <std::size_t>
using MatrixDouble = double;
template <bool Member, std::size_t... I>
double callMatrix(MatrixSelf& self, double x, std::index_sequence<I...>) {
    if constexpr (Member)
        return self.method(MatrixDouble<I>(x + I)...);
    else
        return matrixStatic(MatrixDouble<I>(x + I)...);
}
template <bool Member, std::size_t K>
double callMatrix(MatrixSelf& self, double x) {
    return callMatrix<Member>(self, x, std::make_index_sequence<K>());
}

char const* fnName(Fn f);
char const* pathName(Path p);

// A VVM of its own with the classes "BenchCounter" and "BenchMatrix" (both
// kinds of method objects), two bound counters, the matrix's object, the
// module initialized with one tester, and the prepared slots of every case.
class CallSetup {
public:
    CallSetup();
    ~CallSetup();
    CallSetup(CallSetup const&) = delete;
    CallSetup& operator=(CallSetup const&) = delete;

    // One call of the case; the result is consumed (output arrays freed).
    inline void call(Fn f, Path p);

    Counter a{40};
    Counter b{2};
    MatrixSelf self;  // the object of the matrix's member cells

private:
    struct Slots {
        velk::COSMethodInfo* framework = nullptr;
        velk::COSMethodInfo* handWritten = nullptr;
        std::vector<velk::COSValue> in;
        std::string method;          // name for the dispatch
        std::string classId = "BenchCounter";
        bool isStatic = false;
        velk_host::Value object;     // of a member, for the dispatch
        std::vector<velk_host::Value> args;
        // How the output is consumed, read from the slots: one load whatever
        // the number of cases.
        enum class Out : unsigned char { Int, Double, Text } out = Out::Int;
    };
    static bool isText(Fn f) noexcept { return f == Fn::String || f == Fn::TesterString || f == Fn::TesterStringCref; }
    Slots& slots(Fn f) { return slots_[static_cast<int>(f)]; }
    inline void invoke(Fn f, velk::COSMethodInfo* m);

    velk_host::Value objectA_, objectB_, matrixObject_, testerObject_;
    Tester* tester_ = nullptr;
    // The tester's getters, called through their pointers as a method object does.
    TesterInt testerInt_ = nullptr;
    TesterIntCref testerIntCref_ = nullptr;
    TesterString testerString_ = nullptr;
    TesterStringCref testerStringCref_ = nullptr;
    std::vector<std::unique_ptr<velk::COSMethodInfo>> handWrittenTesterMethods_;
    Slots slots_[std::size(allFunctions)];
    int previousVvm_ = 0;
    int vvm_ = 0;
    int sink_ = 0;
    double dsink_ = 0;
};

inline void CallSetup::invoke(Fn f, velk::COSMethodInfo* m) {
    Slots& s = slots(f);
    velk::COSValue out[1];
    int nOut = 1;
    m->invoke(nullptr, &nOut, out, static_cast<int>(s.in.size()), s.in.data());
    if (s.out == Slots::Out::Text)
        matrix::destroyArray(out[0].array());
    else if (s.out == Slots::Out::Double)
        dsink_ += out[0].as<double>();
    else
        sink_ += out[0].as<int>();
}

inline void CallSetup::call(Fn f, Path p) {
    switch (p) {
        case Path::Direct:
            switch (f) {
                case Fn::IntMember: sink_ += a.step(sink_ & 7); break;
                case Fn::Static3: dsink_ += mix(1.5, dsink_ * 0.0, 3.0); break;
                case Fn::String: sink_ += static_cast<int>(label().size()); break;
                case Fn::ObjectPtr: sink_ += a.combine(&b); break;
                case Fn::TesterInt: sink_ += (tester_->*testerInt_)(); break;
                case Fn::TesterIntCref: sink_ += (tester_->*testerIntCref_)(); break;
                case Fn::TesterString: sink_ += static_cast<int>((tester_->*testerString_)().size()); break;
                case Fn::TesterStringCref: sink_ += static_cast<int>((tester_->*testerStringCref_)().size()); break;
                case Fn::MatrixStatic0: dsink_ += callMatrix<false, 0>(self, dsink_ * 0.0); break;
                case Fn::MatrixStatic1: dsink_ += callMatrix<false, 1>(self, dsink_ * 0.0); break;
                case Fn::MatrixStatic10: dsink_ += callMatrix<false, 10>(self, dsink_ * 0.0); break;
                case Fn::MatrixStatic20: dsink_ += callMatrix<false, 20>(self, dsink_ * 0.0); break;
                case Fn::MatrixMember0: dsink_ += callMatrix<true, 0>(self, dsink_ * 0.0); break;
                case Fn::MatrixMember1: dsink_ += callMatrix<true, 1>(self, dsink_ * 0.0); break;
                case Fn::MatrixMember10: dsink_ += callMatrix<true, 10>(self, dsink_ * 0.0); break;
                case Fn::MatrixMember20: dsink_ += callMatrix<true, 20>(self, dsink_ * 0.0); break;
            }
            break;
        // One code path for both method infos, so that the harness costs
        // the same instructions for (b) and (c).
        case Path::Framework:
        case Path::HandWritten: invoke(f, p == Path::Framework ? slots(f).framework : slots(f).handWritten); break;
        case Path::Dispatch: {
            Slots& s = slots(f);
            velk_host::Runtime& rt = velk_host::Runtime::instance();
            velk_host::CallResult r = s.isStatic ? rt.callStatic(s.classId, s.method, s.args)
                                                 : rt.callMethod(s.object, s.method, s.args);
            sink_ += static_cast<int>(r.outputs.size());
            break;
        }
    }
}

}  // namespace bench
