// The framework's errors: message IDs, arguments, the legacy error path and
// the bases the exceptions can be caught by.
#include <velk/factory/errors.hpp>

#include <ut/ut.hpp>
#include <zx/host_arrays.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace ids = velk_factory::velk_factory;
namespace fx = foundation::core::except;
using resource_core::MsgArgument;
using velk::factory::MsgIdException;

// Whether raise() throws exactly MsgIdException<Id>.
template <class Id>
bool throwsOwnType(void (*raise)()) {
    // The id is part of the exception's type, so a MsgIdException of another id falls to the
    // catch-all and gives false, as does a raise that returns.
    try {
        raise();
    } catch (MsgIdException<Id> const&) {
        return true;
    } catch (...) {
    }
    return false;
}

// How many of the host and standard bases catch what raise() throws.
template <class Base>
bool caughtAs(void (*raise)()) {
    // A handler matches only a public, unambiguous base, so true also shows that Base occurs in
    // the exception's hierarchy without ambiguity.
    try {
        raise();
    } catch (Base const&) {
        return true;
    } catch (...) {
    }
    return false;
}

// One row of the table that each ErrorFunctions test runs over. raise is a plain function pointer,
// so its lambda can capture nothing.
struct ErrorCase {
    char const* name;
    void (*raise)();
    // The throwsOwnType instance for the row's id type; it carries the expected type into a table
    // whose rows all have the same type.
    bool (*ownType)(void (*)());
    // Component and key joined by a colon must give the exception's identifier.
    std::string component;
    std::string key;
    std::vector<MsgArgument> arguments;
    // Whether the host's legacy error function is to see the error as well as the C++ exception
    // being thrown.
    bool legacyPath;
};

// The argument must arrive unchanged. 0xFFFFFFFFFF needs 40 bits, so passing through a 32-bit
// index would cut it to 0xFFFFFFFF. A UTF-8 name stays a std::string and a UTF-16 name a
// std::u16string; the latter ends in the lone surrogate 0xD800, which is not valid UTF-16 and
// would not survive a strict conversion. The two null pointer checks must give the same error as
// errorNullSelf.
std::vector<ErrorCase> const kErrorCases = {
    {"errorMustBeCellArray", [] { velk::factory::errorMustBeCellArray(); }, &throwsOwnType<ids::must_be_cell_array>,
     "velk_factory:velk_factory", "must_be_cell_array", {}, true},
    {"errorMustBeString0", [] { velk::factory::errorMustBeString(0); }, &throwsOwnType<ids::must_be_string>,
     "velk_factory:velk_factory", "must_be_string", {std::uint64_t{0}}, true},
    {"errorMustBeStringLarge", [] { velk::factory::errorMustBeString(0xFFFFFFFFFFULL); },
     &throwsOwnType<ids::must_be_string>, "velk_factory:velk_factory", "must_be_string",
     {std::uint64_t{0xFFFFFFFFFFULL}}, true},
    {"errorNoDuplicatesUtf8", [] { velk::factory::errorNoDuplicates(std::string("d\xc3\xa9j\xc3\xa0")); },
     &throwsOwnType<ids::no_duplicates>, "velk_factory:velk_factory", "no_duplicates",
     {std::string("d\xc3\xa9j\xc3\xa0")}, true},
    {"errorNoDuplicatesUtf16", [] { velk::factory::errorNoDuplicates(std::u16string(u"d\u00e9j\u00e0\xD800")); },
     &throwsOwnType<ids::no_duplicates>, "velk_factory:velk_factory", "no_duplicates",
     {std::u16string(u"d\u00e9j\u00e0\xD800")}, true},
    {"throwFailToConstructException", [] { velk::factory::throwFailToConstructException("velk_factory.Adder"); },
     &throwsOwnType<ids::cannot_construct>, "velk_factory:velk_factory", "cannot_construct",
     {std::string("velk_factory.Adder")}, false},
    {"errorNullSelf", [] { velk::factory::errorNullSelf(); }, &throwsOwnType<ids::null_self>,
     "velk_factory:velk_factory", "null_self", {}, true},
    {"validateSelfPointerNull", [] { velk::factory::impl::validateSelfPointer(nullptr); },
     &throwsOwnType<ids::null_self>, "velk_factory:velk_factory", "null_self", {}, true},
    {"validatedPointerNull", [] { velk::factory::impl::validatedPointer(static_cast<int*>(nullptr)); },
     &throwsOwnType<ids::null_self>, "velk_factory:velk_factory", "null_self", {}, true},
    {"errorNullFcnPtr", [] { velk::factory::errorNullFcnPtr(); }, &throwsOwnType<ids::null_fcn_ptr>,
     "velk_factory:velk_factory", "null_fcn_ptr", {}, true},
    {"raiseRequireString",
     [] { velk::factory::detail::raiseThroughLegacyPath(component_VOPSAL::catalog_class::key_RequireString()); },
     &throwsOwnType<component_VOPSAL::catalog_class::key_RequireString>, "VOPSAL:class", "RequireString", {},
     true},
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in place of the
// struct's bytes.
void PrintTo(ErrorCase const& c, std::ostream* os) { *os << c.name; }

class ErrorFunctions : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ErrorFunctions, CarryTheirMessageIdAndReachTheLegacyPathAsDeclared) {
    ErrorCase const& c = GetParam();
    // The legacy count carries over from earlier tests, so it is cleared before the single raise.
    velk_host::zx::resetLegacyErrors();
    try {
        c.raise();
        // Reached only when raise comes back without throwing. An exception that is no
        // IMsgIDException leaves the test body, and GoogleTest reports that as a failure.
        FAIL() << "returned";
    } catch (fx::IMsgIDException const& e) {
        resource_core::BaseMsgID const& id = e.GetBaseMsgID();
        EXPECT_EQ(id.component(), c.component);
        EXPECT_EQ(id.key(), c.key);
        EXPECT_EQ(id.arguments(), c.arguments);
        EXPECT_EQ(e.GetIdentifier(), c.component + ":" + c.key);
        // Exactly one legacy call, with the same identifier as the exception, or none at all: a
        // second report of the same error would fail here.
        if (c.legacyPath) {
            EXPECT_EQ(velk_host::zx::legacyErrorCount(), 1u);
            EXPECT_EQ(velk_host::zx::lastLegacyErrorId(), e.GetIdentifier());
        } else {
            EXPECT_EQ(velk_host::zx::legacyErrorCount(), 0u);
        }
    }
}

// Each check raises the error anew, so every base is tested against a fresh throw.
TEST_P(ErrorFunctions, AreCaughtByEveryBase) {
    ErrorCase const& c = GetParam();
    EXPECT_TRUE(c.ownType(c.raise));
    EXPECT_TRUE(caughtAs<fx::IMsgIDException>(c.raise));
    EXPECT_TRUE(caughtAs<fx::IUserException>(c.raise));
    EXPECT_TRUE(caughtAs<fx::IException>(c.raise));
    EXPECT_TRUE(caughtAs<boost::exception>(c.raise));
    EXPECT_TRUE(caughtAs<boost::exception_detail::clone_base>(c.raise));
    EXPECT_TRUE(caughtAs<std::exception>(c.raise));
    // The counterpart to the checks above: these are user errors and must not be taken for
    // internal ones.
    EXPECT_FALSE(caughtAs<fx::IInternalException>(c.raise));
}

TEST_P(ErrorFunctions, CloneAndRethrowKeepIdAndIdentifier) {
    ErrorCase const& c = GetParam();
    try {
        c.raise();
    } catch (fx::IMsgIDException const& e) {
        // clone returns a new object that the caller owns, hence the unique_ptr.
        std::unique_ptr<boost::exception_detail::clone_base const> copy(e.clone());
        try {
            // rethrow throws the clone with its full type, so the inner handler can catch it by
            // the same interface. The outer exception stays alive meanwhile, which allows
            // comparing the two.
            copy->rethrow();
            FAIL() << "rethrow returned";
        } catch (fx::IMsgIDException const& again) {
            EXPECT_EQ(again.GetBaseMsgID(), e.GetBaseMsgID());
            EXPECT_EQ(again.GetIdentifier(), e.GetIdentifier());
            // Different addresses show that the inner handler got an object of its own and not the
            // original.
            EXPECT_NE(&again, &e);
        }
        // The standard part answers what the host part answers (each call
        // rebuilds the text, so copy it before the next).
        std::string const standard = dynamic_cast<std::exception const&>(e).what();
        std::string const host = static_cast<fx::IException const&>(e).what();
        EXPECT_EQ(standard, host);
        // Two empty texts would also be equal, so the text is checked for content too.
        EXPECT_FALSE(host.empty());
    }
}

// The row's name becomes part of the test's name, so it must be unique and consist of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(All, ErrorFunctions, ::testing::ValuesIn(kErrorCases),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(ValidateSelfPointer, NonNullReturnsWithoutTellingTheHost) {
    velk_host::zx::resetLegacyErrors();
    int object = 0;
    EXPECT_NO_THROW(velk::factory::impl::validateSelfPointer(&object));
    // Address 1 holds no object: the check may compare the pointer with null but must not read
    // through it.
    EXPECT_NO_THROW(velk::factory::impl::validateSelfPointer(reinterpret_cast<void const*>(1)));
    EXPECT_EQ(velk_host::zx::legacyErrorCount(), 0u);
}

TEST(ValidateSelfPointer, NullIsSeenByTheLegacyPathBeforeTheThrow) {
    velk_host::zx::resetLegacyErrors();
    // Read inside the handler, so a 1 proves that the legacy call came before the throw; it stays
    // 0 if nothing is thrown.
    std::size_t seenAtCatch = 0;
    try {
        velk::factory::impl::validateSelfPointer(nullptr);
    } catch (MsgIdException<ids::null_self> const& e) {
        seenAtCatch = velk_host::zx::legacyErrorCount();
        EXPECT_TRUE(e.GetBaseMsgID().arguments().empty());
    }
    EXPECT_EQ(seenAtCatch, 1u);
    EXPECT_EQ(velk_host::zx::lastLegacyErrorId(), "velk_factory:velk_factory:null_self");
}

// ---------------------------------------------------------------------------
// velk::factory::Exception

TEST(FactoryException, ReportsItsIdentifierAndUtf16MessageWithoutTheLegacyPath) {
    velk_host::zx::resetLegacyErrors();
    // The three UTF-8 bytes e2 82 ac must become the single UTF-16 unit 20AC in the message, while
    // what() gives the UTF-8 text back unchanged.
    std::string const text = "Jorvel \xe2\x82\xac";  // with a euro sign
    try {
        throw velk::factory::Exception(text);
    } catch (fx::IUserException const& e) {
        // The identifier does not depend on the text: the test below gets the same one for "abc".
        EXPECT_EQ(e.GetIdentifier(), "dserr:so:there");
        EXPECT_EQ(e.GetUnicodeMessageTxt(), u"Jorvel \u20ac");
        EXPECT_EQ(std::string(e.what()), text);
        std::string const standard = dynamic_cast<std::exception const&>(e).what();
        EXPECT_EQ(standard, text);
    }
    // This exception is only thrown, so code that watches the legacy path does not see it.
    EXPECT_EQ(velk_host::zx::legacyErrorCount(), 0u);
}

TEST(FactoryException, IsCaughtByItsBasesAndSurvivesCopyCloneAndRethrow) {
    using UserBase = fx::Exception<fx::IUserException, std::exception, void>;
    auto raise = [] { throw velk::factory::Exception("abc"); };
    EXPECT_THROW(raise(), velk::factory::Exception);
    // The alias is needed because the commas in the template's argument list would split the
    // macro's arguments.
    EXPECT_THROW(raise(), UserBase);
    EXPECT_THROW(raise(), fx::IUserException);
    EXPECT_THROW(raise(), fx::IException);
    EXPECT_THROW(raise(), boost::exception);
    EXPECT_THROW(raise(), std::exception);

    velk::factory::Exception const original("abc");
    velk::factory::Exception const copy(original);  // NOLINT(performance-unnecessary-copy-initialization)
    EXPECT_EQ(copy.GetIdentifier(), "dserr:so:there");
    EXPECT_EQ(copy.GetUnicodeMessageTxt(), u"abc");

    // Cloned from an object that was never thrown: clone and rethrow must work without a throw
    // before them, and keep the type, identifier and message.
    std::unique_ptr<boost::exception_detail::clone_base const> cloned(original.clone());
    try {
        cloned->rethrow();
        FAIL() << "rethrow returned";
    } catch (velk::factory::Exception const& e) {
        EXPECT_EQ(e.GetIdentifier(), "dserr:so:there");
        EXPECT_EQ(e.GetUnicodeMessageTxt(), u"abc");
    }
}

TEST(Dummy, WritesInternalError) {
    std::string text;
    // The sink holds a reference to the local text, so the previous sink must be put back before
    // the test returns.
    auto previous = velk_host::ut::setConsoleSink([&](std::string_view s) { text += s; });
    velk::factory::dummy(0, nullptr, 0, nullptr);
    velk_host::ut::setConsoleSink(previous);
    // The whole output is compared, so a trailing newline or a second message would fail.
    EXPECT_EQ(text, "Internal Error!");
}

}  // namespace
