// Signatures1 from the host: the 187 cells of the signature matrix, generated
// here from the same table (a row per family, K from its first to its last)
// and checked as a whole: signatures and registration order, results, the
// output-count rules, "null_self", releases, and registration under failing
// host operations.
#include "recording_class.hpp"
#include "sample_fixture.hpp"

#include "signature_matrix/signatures1.hpp"

#include <velk_host/faults.hpp>
#include <velk_host/interning_log.hpp>
#include <velk_host/runtime.hpp>

#include <foundation/core/except/exception.hpp>
#include <velk/cos.hpp>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace sample_tests {
namespace {

using host_test::argsOf;
using velk_host::Value;

// The qualified name finds the class in the host and is also the type name of "this" and of a
// constructor's result. The constructors themselves are looked up by the bare name "Signatures1",
// so the two strings are not interchangeable.
constexpr char const* kClass = "velk_factory.Signatures1";
constexpr char const* kDouble = "double scalar";

// ---------------------------------------------------------------------------
// The cell table

enum class Kind {
    constructor,  // K doubles in, the new object out
    factory,      // a text, then K doubles
    nullary,      // no input
    free,         // static: K doubles
    member,       // the object ("this"), then K doubles; the adapted cells too
};

struct Row {
    char const* stem;
    Kind kind;
    bool result;  // a double result (or the new object)
    // Both ends are included. A row from 0 to 20 therefore stands for 21 cells, and the nullary
    // row from 0 to 0 for one. The sum over the table is 20 + 1 + 20 + 6 * 21 + 20 = 187.
    std::size_t first, last;
};

constexpr Row kTable[] = {
    {"constructor", Kind::constructor, true, 1, 20},
    {"nullaryFactoryConstructor", Kind::nullary, true, 0, 0},
    {"factoryConstructor", Kind::factory, true, 0, 19},
    {"staticMethod", Kind::free, true, 0, 20},
    {"staticVoidMethod", Kind::free, false, 0, 20},
    {"method", Kind::member, true, 0, 20},
    {"constMethod", Kind::member, true, 0, 20},
    {"voidMethod", Kind::member, false, 0, 20},
    {"constVoidMethod", Kind::member, false, 0, 20},
    {"adaptedMethod", Kind::member, true, 0, 19},
};

// One signature of the matrix: a row and its number of doubles K. Names, inputs and outputs are
// worked out from the table alone, without asking the host, so they can serve as the expected side
// of the comparisons. The row pointer refers into kTable, and methodOf compares it by address.
struct Cell {
    Row const* row;
    std::size_t k;

    bool isConstructor() const { return row->kind == Kind::constructor || row->kind == Kind::factory || row->kind == Kind::nullary; }
    bool hasObject() const { return row->kind == Kind::member; }
    bool isStatic() const { return row->kind == Kind::free; }
    // The nullary row has a single cell, so its name carries no number. Other rows append K even
    // when it is 0, as in "staticMethod0".
    std::string cell() const { return row->kind == Kind::nullary ? row->stem : row->stem + std::to_string(k); }
    // Every constructor bears the class's name.
    std::string hostName() const { return isConstructor() ? "Signatures1" : cell(); }
    // The input slot of the first double.
    std::size_t firstDouble() const { return hasObject() || row->kind == Kind::factory ? 1 : 0; }
    // Counts the leading object or text together with the doubles: method20 takes 21 inputs,
    // factoryConstructor19 takes 20.
    std::size_t inputCount() const { return firstDouble() + k; }

    std::vector<Arg> inputs() const {
        std::vector<Arg> in;
        if (hasObject()) in.push_back({kClass, "this"});
        if (row->kind == Kind::factory) in.push_back({"char", "p0"});
        // The object is called "this" and uses up no number, while a factory's text is p0 and
        // does. So method2 has this, p0, p1, and factoryConstructor2 has p0 for the text, then p1
        // and p2 for the doubles.
        std::size_t const named = in.size() - (hasObject() ? 1 : 0);
        for (std::size_t i = 0; i < k; ++i) in.push_back({kDouble, "p" + std::to_string(named + i)});
        return in;
    }
    std::vector<Arg> outputs() const {
        // A void cell has an empty output list here, although the type name "void" is still
        // interned for it.
        if (!row->result) return {};
        return {{isConstructor() ? kClass : kDouble, "result"}};
    }
};

// The 187 cells in the order of the table.
std::vector<Cell> const& allCells() {
    static std::vector<Cell> const cells = [] {
        std::vector<Cell> v;
        // The loop variable has to be a reference: the cells store its address, which must stay
        // that of the table's row after the loop ends.
        for (Row const& row : kTable)
            for (std::size_t k = row.first; k <= row.last; ++k) v.push_back({&row, k});
        return v;
    }();
    return cells;
}

// The filter is a plain function pointer, so callers can pass a lambda without captures. The
// result keeps the order of the table.
std::vector<Cell> cellsWhere(bool (*keep)(Cell const&)) {
    std::vector<Cell> v;
    for (Cell const& c : allCells())
        if (keep(c)) v.push_back(c);
    return v;
}

// Comparing bit patterns tells -0.0 from 0.0 and lets a NaN equal itself, neither of which a
// comparison of doubles does.
std::uint64_t bits(double d) { return std::bit_cast<std::uint64_t>(d); }

// ---------------------------------------------------------------------------
// Fixtures

using host_test::RecordingClass;

// Shared by the tests of the whole matrix. start_ holds the host's counters as they were once the
// class existed, so a test that ends by comparing with it sees just what the test itself left
// alive.
class SignatureMatrixTest : public SampleTest {
protected:
    // The class is defined on first use; the counters start after it.
    void SetUp() override {
        SampleTest::SetUp();
        // A fatal failure here keeps the test body from running, so the bodies may use the class
        // without checking for it again.
        ASSERT_NE(rt().findClass(kClass), nullptr);
        start_ = rt().counters();
    }

    static velk::COSClassInfo* classInfo() { return rt().findClass(kClass)->getClassInfo(); }

    // The class defined on a recording class object.
    static void defineOn(RecordingClass& cls) { classInfo()->initializeClass(&cls, nullptr); }

    // The host's method object of a cell (the constructors by their place).
    static velk::COSMethodInfo* methodOf(Cell const& c) {
        if (!c.isConstructor()) {
            auto const found = rt().findMethods(kClass, c.hostName());
            // ASSERT macros need a function returning void, so this records the failure and goes
            // on. The null pointer returned for an empty result is what the tests with raw calls
            // check before they invoke the method.
            EXPECT_EQ(found.size(), 1u) << c.cell();
            return found.empty() ? nullptr : found[0];
        }
        // The 41 constructors share one name and can be told apart only by position. The place is
        // the number of constructor cells that precede this one in the table: constructor1 is at
        // 0, constructor20 at 19, the nullary one at 20 and factoryConstructor0 at 21. This relies
        // on the host listing them in registration order.
        auto const constructors = rt().findMethods(kClass, "Signatures1");
        std::size_t place = 0;
        for (Cell const& other : allCells()) {
            if (other.row == c.row && other.k == c.k) break;
            place += other.isConstructor() ? 1 : 0;
        }
        return place < constructors.size() ? constructors[place] : nullptr;
    }

    static Value newObject() { return rt().construct(kClass, {Value::number(1)}).outputs.at(0); }

    // The value of the Signatures1 bound to a host object (NaN for none).
    static double valueOf(Value const& v) {
        void* native = v.nativePointer(kClass);
        // NaN compares unequal to any expected number. A test that expects NaN must check isBound
        // first, or an object without a native one would pass for a right answer.
        if (!native) return std::numeric_limits<double>::signaling_NaN();
        // A void pointer may be cast back only to the type it was made from, here the Wrappable
        // base. The second cast then goes down to Signatures1 and applies whatever offset lies
        // between the two.
        return static_cast<Signatures1 const*>(static_cast<velk::factory::full::Wrappable*>(native))->value();
    }
    static bool isBound(Value const& v) { return v.nativePointer(kClass) != nullptr; }
};

// ---------------------------------------------------------------------------
// Signatures and registration

TEST_F(SignatureMatrixTest, TheClassReceives187MethodsInTheOrderOfTheTable) {
    RecordingClass cls("Signatures1", kClass);
    defineOn(cls);
    auto const& cells = allCells();
    ASSERT_EQ(cells.size(), 187u);
    // This and the check before it must be fatal, because the loop below indexes both lists with
    // the same i.
    ASSERT_EQ(cls.methods.size(), cells.size());
    EXPECT_TRUE(cls.properties.empty());
    EXPECT_TRUE(cls.superclasses.empty());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        Cell const& c = cells[i];
        SCOPED_TRACE(std::to_string(i + 1) + ": " + c.cell());
        velk::COSMethodInfo const* m = cls.methods[i].get();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->getName(), c.hostName());
        ASSERT_NE(m->getMethodSignature(), nullptr);
        EXPECT_EQ(argsOf(*m->getMethodSignature(), true), c.inputs());
        EXPECT_EQ(argsOf(*m->getMethodSignature(), false), c.outputs());
    }
    EXPECT_EQ(cls.methods.front()->getMethodSignature()->inputCount(), 1u);  // constructor1
    EXPECT_STREQ(cls.methods.back()->getName(), "adaptedMethod19");
}

// A cell's type names are interned output first, then its inputs in position
// order; the signature's parameter names ("result", "this", p0 ...) come after.
TEST_F(SignatureMatrixTest, ACellInternsItsOutputTypeThenItsInputTypesInOrder) {
    velk_host::interning::Recording interning;
    RecordingClass cls("Signatures1", kClass, &interning);
    defineOn(cls);
    auto const& cells = allCells();
    ASSERT_EQ(cls.internedBy.size(), cells.size());
    std::string const d = kDouble, s = kClass;
    struct Case {
        char const* stem;
        std::size_t k;
        std::vector<std::string> types;
    };
    Case const cases[] = {
        {"constructor", 2, {s, d, d}},
        {"nullaryFactoryConstructor", 0, {s}},
        {"factoryConstructor", 2, {s, "char", d, d}},
        {"staticMethod", 3, {d, d, d, d}},
        {"staticVoidMethod", 2, {"void", d, d}},
        {"method", 3, {d, s, d, d, d}},
        {"constMethod", 1, {d, s, d}},
        {"voidMethod", 2, {"void", s, d, d}},
        {"constVoidMethod", 0, {"void", s}},
        {"adaptedMethod", 2, {d, s, d, d}},
    };
    for (Case const& c : cases) {
        std::size_t i = 0;
        while (i < cells.size() && !(cells[i].row->stem == std::string(c.stem) && cells[i].k == c.k)) ++i;
        ASSERT_LT(i, cells.size()) << c.stem << c.k;
        SCOPED_TRACE(cells[i].cell());
        // The table above lists types only; the names are appended from the cell, the output's
        // before the inputs'. For factoryConstructor2 the whole list is the class, "char", two
        // doubles, then "result", p0, p1, p2. For constVoidMethod0 it is "void", the class and
        // "this", with no "result".
        std::vector<std::string> expected = c.types;
        for (Arg const& a : cells[i].outputs()) expected.push_back(a.name);
        for (Arg const& a : cells[i].inputs()) expected.push_back(a.name);
        EXPECT_EQ(cls.internedBy[i], expected);
    }
}

TEST_F(SignatureMatrixTest, EveryCellHasTheSignatureOfItsRowInTheHost) {
    EXPECT_EQ(rt().findMethods(kClass, "Signatures1").size(), 41u);
    for (Cell const& c : allCells()) {
        SCOPED_TRACE(c.cell());
        host_test::expectMethodIs(methodOf(c), {kClass, c.hostName(), c.isStatic(), c.inputs(), c.outputs()});
    }
}

TEST_F(SignatureMatrixTest, TheClassInfoDescribesAHandleClass) {
    expectClass({kClass, "Signatures1", "a class for testing constructors", false, {}});
}

// ---------------------------------------------------------------------------
// Results

// Input sets for K doubles: 1 .. K, and values no conversion may touch.
std::vector<std::vector<double>> inputSets(std::size_t k) {
    double const special[] = {std::numeric_limits<double>::quiet_NaN(), -0.0, std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::denorm_min(), -1e308};
    std::vector<double> counting, odd;
    // The special values repeat after five, so a sixth input is NaN again. For K = 0 both sets are
    // empty and the cell is simply called twice alike.
    for (std::size_t i = 0; i < k; ++i) {
        counting.push_back(static_cast<double>(i + 1));
        odd.push_back(special[i % std::size(special)]);
    }
    return {counting, odd};
}

std::vector<Value> argumentsOf(Cell const& c, std::vector<double> const& doubles) {
    std::vector<Value> args;
    if (c.row->kind == Kind::factory) args.push_back(Value::chars("some text"));
    for (double d : doubles) args.push_back(Value::number(d));
    return args;
}

// The expected answer is K itself and does not depend on the values passed: staticMethod3 gives 3
// for 1, 2, 3 and also for NaN, -0.0 and infinity. The object of a member cell is not counted, so
// method3 gives 3 as well.
TEST_F(SignatureMatrixTest, AMethodOfKDoublesAnswersKAndAVoidOneNothing) {
    Value const object = newObject();
    for (Cell const& c : cellsWhere([](Cell const& c) { return !c.isConstructor(); })) {
        for (auto const& doubles : inputSets(c.k)) {
            SCOPED_TRACE(c.cell());
            std::vector<Value> const args = argumentsOf(c, doubles);
            velk_host::CallResult const r = c.isStatic() ? rt().callStatic(kClass, c.hostName(), args)
                                                         : rt().callMethod(object, c.hostName(), args);
            if (c.row->result) {
                ASSERT_EQ(r.outputs.size(), 1u);
                EXPECT_EQ(bits(r.outputs[0].toDouble()), bits(static_cast<double>(c.k)));
            } else {
                EXPECT_TRUE(r.outputs.empty());
            }
        }
    }
}

struct SumCase {
    std::vector<double> inputs;
    double value;
};

TEST_F(SignatureMatrixTest, AConstructorKeepsTheSumOfItsInputsFromFirstToLast) {
    double const inf = std::numeric_limits<double>::infinity();
    double const nan = std::numeric_limits<double>::quiet_NaN();
    // The first case would fail with a sum started from 0.0, since 0.0 + -0.0 is 0.0. The last two
    // depend on rounding: neighbouring doubles near 1e16 are 2 apart, so adding 1 there is lost.
    // From the first input on, 1e16 - 1e16 + 1 is 1, while 1 + 1e16 - 1e16 is 0.
    std::vector<SumCase> cases = {
        {{-0.0}, -0.0},  // one input is kept as it is
        {{nan}, nan},
        {{5e-324}, 5e-324},
        {{inf, -inf}, nan},
        {{inf, 1}, inf},
        {{1e16, -1e16, 1}, 1},  // added from the first input on ...
        {{1, 1e16, -1e16}, 0},  // ... not from the last back
    };
    for (std::size_t k = 1; k <= 20; ++k) {
        SumCase counting{{}, static_cast<double>(k * (k + 1) / 2)};
        for (std::size_t i = 1; i <= k; ++i) counting.inputs.push_back(static_cast<double>(i));
        cases.push_back(counting);
        // The two order-sensitive cases are repeated for each longer constructor, padded with
        // zeros that leave the sum as it was. K = 3 is already covered by the cases above.
        if (k > 3) {
            SumCase first{{1e16, -1e16, 1}, 1}, last{{1, 1e16, -1e16}, 0};
            first.inputs.resize(k, 0.0);
            last.inputs.resize(k, 0.0);
            cases.push_back(first);
            cases.push_back(last);
        }
    }
    for (SumCase const& sc : cases) {
        SCOPED_TRACE("constructor" + std::to_string(sc.inputs.size()) + " from " + std::to_string(sc.inputs[0]));
        std::vector<Value> args;
        for (double d : sc.inputs) args.push_back(Value::number(d));
        Value const object = rt().construct(kClass, args).outputs.at(0);
        // Must come before the value is read: valueOf gives NaN for an unbound object, which the
        // NaN cases would accept.
        ASSERT_TRUE(isBound(object));
        // The sign and payload of a NaN produced by inf - inf are not fixed, so these cases ask
        // only for some NaN rather than for equal bits.
        if (std::isnan(sc.value))
            EXPECT_TRUE(std::isnan(valueOf(object)));
        else
            EXPECT_EQ(bits(valueOf(object)), bits(sc.value));
    }
}

TEST_F(SignatureMatrixTest, AFactoryIgnoresItsInputs) {
    for (Cell const& c : cellsWhere([](Cell const& c) { return c.row->kind == Kind::factory || c.row->kind == Kind::nullary; })) {
        for (auto const& doubles : inputSets(c.k)) {
            SCOPED_TRACE(c.cell());
            Value const object = rt().construct(kClass, argumentsOf(c, doubles)).outputs.at(0);
            ASSERT_TRUE(isBound(object));
            // A factory that summed its doubles would show up in the counting set, where K = 3
            // would give 6 instead of 0.
            EXPECT_EQ(bits(valueOf(object)), bits(0.0));
        }
    }
}

// ---------------------------------------------------------------------------
// Output counts, on the raw slots

constexpr std::uint64_t kUntouched = 0x5a5a'a5a5'5a5a'a5a5;

struct Slots {
    std::vector<velk::COSValue> in;
    velk::COSValue out[4];

    Slots() {
        // With a known pattern in each output slot, a test can tell a slot that was not written
        // from one that was written with zero.
        for (velk::COSValue& v : out) v.setRaw(kUntouched);
    }
};

// The inputs of a method cell: the object, then the doubles 1 .. K.
Slots slotsFor(Cell const& c, Value const& object) {
    Slots s;
    // The length of this vector is also the input count passed to the call, so each cell is
    // invoked with one input too many. method2 gets four slots: the object, 1, 2 and the filler.
    // The slots hold raw handles, so the object passed in must outlive them.
    s.in.resize(c.inputCount() + 1);  // one slot more than the cell reads
    if (c.hasObject()) s.in[0].setArray(object.get());
    for (std::size_t i = 0; i < c.k; ++i) s.in[c.firstDouble() + i].set<double>(static_cast<double>(i + 1));
    s.in.back().setRaw(kUntouched);
    return s;
}

TEST_F(SignatureMatrixTest, AResultRaisesCountZeroToOneAndANegativeCountWritesNothing) {
    Value const object = newObject();
    for (Cell const& c : cellsWhere([](Cell const& c) { return !c.isConstructor(); })) {
        velk::COSMethodInfo* m = methodOf(c);
        ASSERT_NE(m, nullptr);
        for (int asked : {-1, 0, 1, 3}) {
            SCOPED_TRACE(c.cell() + " asked for " + std::to_string(asked));
            Slots s = slotsFor(c, object);
            int nOut = asked;
            velk_host::Runtime::invokeRaw(m, &nOut, s.out, static_cast<int>(s.in.size()), s.in.data());
            bool const written = c.row->result && asked >= 0;
            // The count is passed by address and the cell may change it. staticMethod4 asked for 0
            // leaves 1 in it and 4 in slot 0. Asked for 3, it still fills just slot 0 and the
            // count stays 3. A void cell leaves count and slots alone in all four cases.
            EXPECT_EQ(nOut, c.row->result && asked == 0 ? 1 : asked);
            EXPECT_EQ(s.out[0].raw(), written ? bits(static_cast<double>(c.k)) : kUntouched);
            for (int k = 1; k < 4; ++k) EXPECT_EQ(s.out[k].raw(), kUntouched) << "slot " << k;
        }
    }
}

TEST_F(SignatureMatrixTest, AConstructorRaisesCountZeroToOneAndWritesNoSlot) {
    for (Cell const& c : cellsWhere([](Cell const& c) { return c.isConstructor(); })) {
        velk::COSMethodInfo* m = methodOf(c);
        ASSERT_NE(m, nullptr);
        for (int asked : {-1, 0, 1, 3}) {
            SCOPED_TRACE(c.cell() + " asked for " + std::to_string(asked));
            Value const target = unconstructed(kClass);
            Value const text = Value::chars("");
            // A constructor cell takes no object, so the empty Value is not used. For a factory,
            // slot 0 is still unset after this call and receives the text on the next line.
            Slots s = slotsFor(c, Value());
            if (c.row->kind == Kind::factory) s.in[0].setArray(text.get());
            // The host object to be built on is handed in through the output slot. The constructor
            // binds its native object to it and must leave the handle in place, which the check
            // after the call confirms.
            s.out[0].setArray(target.get());
            int nOut = asked;
            velk_host::Runtime::invokeRaw(m, &nOut, s.out, static_cast<int>(s.in.size()), s.in.data());
            EXPECT_EQ(nOut, asked == 0 ? 1 : asked);
            EXPECT_EQ(s.out[0].array(), target.get());
            for (int k = 1; k < 4; ++k) EXPECT_EQ(s.out[k].raw(), kUntouched) << "slot " << k;
            // Built and bound whatever the count.
            ASSERT_TRUE(isBound(target));
            // The inputs are 1 to K, so constructor4 must hold 10; factories and the nullary cell
            // hold 0.
            double const sum = c.row->kind == Kind::constructor ? static_cast<double>(c.k * (c.k + 1) / 2) : 0.0;
            EXPECT_EQ(valueOf(target), sum);
        }
    }
    // By now each target has gone out of scope, so an object that was bound but not deleted with
    // its host object would show here.
    host_test::expectLiveCountsAsIn(start_);
}

// ---------------------------------------------------------------------------
// The object of member and adapted cells

TEST_F(SignatureMatrixTest, AMemberOrAdaptedCellWithoutObjectRaisesNullSelf) {
    struct Missing {
        char const* what;
        Value object;
    };
    // The two ways to have no object differ: the first array has no element at all, the second has
    // one element to which nothing was bound. Both must end in the same error.
    Missing const missing[] = {
        {"an empty object array", Value::emptyObjects(kClass)},
        {"a host object without native object", unconstructed(kClass)},
    };
    for (Cell const& c : cellsWhere([](Cell const& c) { return c.hasObject(); })) {
        for (Missing const& m : missing) {
            SCOPED_TRACE(c.cell() + " on " + m.what);
            velk_host::CallResult r;
            expectNullSelf([&] { r = rt().callMethod(m.object, c.hostName(), argumentsOf(c, inputSets(c.k)[0]), unchecked(0)); });
        }
    }
}

// ---------------------------------------------------------------------------
// Releases

TEST_F(SignatureMatrixTest, ReleasingAnInstanceDeletesItsObjectOnce) {
    std::size_t const retracts = rt().counters().retractCalls;
    {
        Value const a = newObject();
        Value const copy = a;  // the same host object
        EXPECT_TRUE(isBound(a));
    }
    // Two Values went out of scope, but they shared one host object, so the count may rise by one
    // only.
    EXPECT_EQ(rt().counters().retractCalls, retracts + 1);
    host_test::expectLiveCountsAsIn(start_);
}

// A release looks its pointer up among the bound objects before it deletes anything. The count
// shows this three ways: a second release of the same object, a null pointer and an address that
// was never bound.
TEST_F(SignatureMatrixTest, AReleaseWhoseEntryIsGoneDeletesNothing) {
    velk::COSClassInfo* info = classInfo();
    std::size_t const retracts = rt().counters().retractCalls;
    {
        Value const a = newObject();
        void* native = a.nativePointer(kClass);
        ASSERT_NE(native, nullptr);
        info->releaseInstanceData(nullptr, native);  // removes the entry and deletes the object
        EXPECT_EQ(rt().counters().retractCalls, retracts + 1);
        // The host's own release of the instance then finds no entry.
    }
    EXPECT_EQ(rt().counters().retractCalls, retracts + 1);

    Signatures1* const never = nullptr;  // no entry for these: nothing is deleted
    info->releaseInstanceData(nullptr, never);
    // An int on the stack, not a Signatures1: deleting it or using it as an object would be
    // undefined, so the release has to decide from the address alone.
    int unbound = 0;
    info->releaseInstanceData(nullptr, &unbound);
    EXPECT_EQ(rt().counters().retractCalls, retracts + 1);
    host_test::expectLiveCountsAsIn(start_);
}

// ---------------------------------------------------------------------------
// Registration while host operations fail

using velk_host::faults::Site;

struct FaultCase {
    char const* what;
    Site site;
    // GoogleTest finds this function by argument lookup and prints the name of the site instead of
    // the raw bytes of the struct.
    friend void PrintTo(FaultCase const& f, std::ostream* os) { *os << f.what; }
};

class SignatureMatrixFaultTest : public SignatureMatrixTest, public ::testing::WithParamInterface<FaultCase> {
protected:
    void TearDown() override {
        // Operations are numbered from 1 in the test, so 0 matches none of them. Clearing comes
        // before the base class's TearDown, so that a fault left armed by a failed check cannot
        // strike there or in a later test.
        velk_host::faults::failNth(GetParam().site, 0);
        SignatureMatrixTest::TearDown();
    }
};

// The operations of the site fail in turn during the definition: the host's
// bad_alloc comes out, every method handed over before it is complete, and
// nothing that the failed method object built stays behind.
TEST_P(SignatureMatrixFaultTest, AFailedMethodObjectLeavesNothingBehind) {
    Site const site = GetParam().site;
    std::size_t total = 0;
    {
        // A run without faults first counts how many operations of this site one full definition
        // takes. Its class object is gone before the counters are read below, so it does not
        // distort them.
        RecordingClass cls("Signatures1", kClass);
        std::size_t const before = velk_host::faults::calls(site);
        defineOn(cls);
        total = velk_host::faults::calls(site) - before;
    }
    // With a total of 0 the loop would not run once and the test would pass without having checked
    // anything.
    ASSERT_GT(total, 0u);

    // Every operation of the first and last cells, and between them a prime
    // stride that lands on every place within a cell in turn.
    std::size_t const stride = total > 1000 ? 7 : 1;
    host_test::Counters const start = rt().counters();
    std::size_t previousHandedOver = 0;
    // Single steps are taken below 100 and over the last 100. With 2000 operations, n goes 1, 2
    // ... 100, 107 ... 1899, 1906, 1907 ... 2000. A long step is taken only when at least 100
    // operations remain, so it cannot jump past the end, and the last operation is tested too.
    for (std::size_t n = 1; n <= total; n += (n < 100 || n + 100 > total) ? 1 : stride) {
        SCOPED_TRACE("operation " + std::to_string(n) + " of " + std::to_string(total));
        {
            RecordingClass cls("Signatures1", kClass);
            velk_host::faults::failNth(site, n);
            bool hostBadAlloc = false;
            try {
                defineOn(cls);
            } catch (foundation::core::except::BadAllocException const&) {
                hostBadAlloc = true;
            }
            EXPECT_TRUE(hostBadAlloc);
            // The fault must have been used up, which shows that the definition really reached
            // operation n and that nothing is left armed for the next round.
            EXPECT_FALSE(velk_host::faults::armed(site));
            EXPECT_LT(cls.methods.size(), 187u);
            // A later failure can only come after as many complete methods as an earlier one, so
            // the number handed over must not fall as n grows.
            EXPECT_GE(cls.methods.size(), previousHandedOver);
            previousHandedOver = cls.methods.size();
            for (auto const& m : cls.methods) {
                ASSERT_NE(m, nullptr);
                EXPECT_NE(m->getMethodSignature(), nullptr);
            }
        }
        // Read after the inner scope has closed and destroyed the recording class with the methods
        // it received. Any difference that remains belongs to the method object whose construction
        // failed.
        host_test::Counters const now = rt().counters();
        EXPECT_EQ(now.methodInfoAllocations, start.methodInfoAllocations);
        EXPECT_EQ(now.liveMethodInfos, start.liveMethodInfos);
        EXPECT_EQ(now.liveSignatures, start.liveSignatures);
    }
    host_test::expectLiveCountsAsIn(start_);
}

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Sites, SignatureMatrixFaultTest,
                         ::testing::Values(FaultCase{"methodInfoAllocation", Site::methodInfoAllocation},
                                           FaultCase{"interning", Site::interning},
                                           FaultCase{"signature", Site::signature}),
                         [](auto const& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace sample_tests
