// The host's exception family and its message catalogue.
#include <foundation/core/except/exception.hpp>
#include <velk/errors.hpp>
#include <velk_host/catalogue.hpp>

#include <boost/exception/exception.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <new>

namespace ex = foundation::core::except;
namespace catalogue = velk_host::catalogue;

namespace {

// Throws errors of the host's exception family and checks which base classes catch them, what
// identifier and text they give, and that their clones rethrow as the full type. The message ids
// declared here carry a component, a key and arguments, from which the catalogue forms the text.
// OwnError supplies its identifier and text itself instead. The catalogue is also called directly,
// for its lookup and its placeholder rules, and the last tests cover host errors and failed
// allocation.
struct MustBeString : resource_core::BaseMsgID {
    explicit MustBeString(std::uint64_t index)
        : BaseMsgID("velk_factory:velk_factory", "must_be_string", {index}) {}
};
using EMustBeString = ex::Exception<MustBeString>;

struct NoDuplicates : resource_core::BaseMsgID {
    explicit NoDuplicates(std::u16string text) : BaseMsgID("velk_factory:velk_factory", "no_duplicates", {std::move(text)}) {}
};

// An id the catalogue has no text for, used to reach the fallback text. It needs no arguments, so
// its exception can be default-constructed.
struct Unknown : resource_core::BaseMsgID {
    Unknown() : BaseMsgID("someone:else", "nothing_known") {}
};

// A user error with its own text, as a framework derives one.
class OwnError : public ex::Exception<ex::IUserException> {
public:
    explicit OwnError(std::string text) : text_(std::move(text)) {}
    std::string GetIdentifier() const override { return "own:error"; }
    // The only text override here: what() is inherited, yet gives the same text back in UTF-8.
    std::u16string GetUnicodeMessageTxt() const override { return convert_str(text_); }
    // The caller owns the copy. Each further derived class needs its own clone and rethrow,
    // because "new OwnError" and "throw *this" both produce exactly the type named here and would
    // cut a derived object down to it.
    boost::exception_detail::clone_base const* clone() const override { return new OwnError(*this); }
    void rethrow() const override { throw *this; }

private:
    std::string text_;
};

// True if a handler for Catch takes what thrower throws. A handler matches a base only if it is
// public and unambiguous, so true also shows that the base does not occur twice as separate parts.
// False covers two outcomes, another exception or none at all, and the exception does not leave
// this function in either case.
template <class Catch>
bool caughtAs(std::function<void()> const& thrower) {
    try {
        thrower();
    } catch (Catch const&) {
        return true;
    } catch (...) {
        return false;
    }
    return false;
}

TEST(FlExceptions, MessageIdErrorsAreCaughtByEveryBase) {
    auto thrower = [] { throw EMustBeString(MustBeString(3)); };
    EXPECT_TRUE(caughtAs<EMustBeString>(thrower));
    EXPECT_TRUE(caughtAs<ex::IMsgIDException>(thrower));
    EXPECT_TRUE(caughtAs<ex::IUserException>(thrower));
    EXPECT_TRUE(caughtAs<ex::IException>(thrower));
    EXPECT_TRUE(caughtAs<boost::exception>(thrower));
    EXPECT_TRUE(caughtAs<boost::exception_detail::clone_base>(thrower));
    EXPECT_TRUE(caughtAs<std::exception>(thrower));
    // User and internal errors are separate branches, so a handler for one must not take the
    // other.
    EXPECT_FALSE(caughtAs<ex::IInternalException>(thrower));

    auto own = [] { throw OwnError("mine"); };
    EXPECT_TRUE(caughtAs<ex::Exception<ex::IUserException>>(own));
    EXPECT_TRUE(caughtAs<ex::IUserException>(own));
    EXPECT_TRUE(caughtAs<std::exception>(own));
    // OwnError has no message id, so a handler that would ask for one must not receive it.
    EXPECT_FALSE(caughtAs<ex::IMsgIDException>(own));
}

TEST(FlExceptions, IdentifierTextAndArguments) {
    EMustBeString const e(MustBeString(0));
    // The identifier is the component and the key joined by a colon; the component already
    // contains one of its own.
    EXPECT_EQ(e.GetIdentifier(), "velk_factory:velk_factory:must_be_string");
    EXPECT_EQ(e.GetBaseMsgID().arguments().size(), 1u);
    // Access by position works only while the 64-bit integer is the first alternative of an
    // argument.
    EXPECT_EQ(std::get<0>(e.GetBaseMsgID().arguments()[0]), 0u);
    std::string const text = e.what();
    EXPECT_NE(text.find("Element 0 "), std::string::npos) << text;
    // The std::exception part answers the same text.
    EXPECT_EQ(std::string(static_cast<std::exception const&>(e).what()), text);
    EXPECT_EQ(e.GetUnicodeMessageTxt(), e.convert_str(text));
    EXPECT_EQ(e.ToUstringImpl(), e.GetUnicodeMessageTxt());

    ex::Exception<NoDuplicates> const d(NoDuplicates(u"\u00E9t\u00E9"));
    // The accented letter is one UTF-16 unit, 00E9, in the wide text and the two UTF-8 bytes C3 A9
    // in what(). Checking both shows that the argument is converted and not cut to single bytes.
    EXPECT_NE(d.GetUnicodeMessageTxt().find(u"'\u00E9t\u00E9'"), std::u16string::npos);
    EXPECT_NE(std::string(d.what()).find("'\xC3\xA9t\xC3\xA9'"), std::string::npos);

    OwnError const own("d\xC3\xA9j\xC3\xA0");
    EXPECT_EQ(own.GetUnicodeMessageTxt(), u"d\u00E9j\u00E0");
    EXPECT_STREQ(own.what(), "d\xC3\xA9j\xC3\xA0");
}

TEST(FlExceptions, CloneAndRethrowKeepIdAndIdentifier) {
    EMustBeString const original(MustBeString(7));
    // clone() hands over a new object, which the smart pointer deletes through the virtual
    // destructor of clone_base.
    std::unique_ptr<boost::exception_detail::clone_base const> copy(original.clone());
    // The cast succeeds only if the copy has the complete type and was not sliced to a base.
    auto const* typed = dynamic_cast<EMustBeString const*>(copy.get());
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->GetBaseMsgID(), original.GetBaseMsgID());
    EXPECT_EQ(typed->GetIdentifier(), original.GetIdentifier());
    try {
        copy->rethrow();
        // Without this line a rethrow that returned would skip the handler, and the test would
        // pass with nothing checked.
        FAIL() << "rethrow returned";
    } catch (ex::IMsgIDException const& e) {
        EXPECT_EQ(e.GetBaseMsgID(), original.GetBaseMsgID());
        EXPECT_EQ(e.GetIdentifier(), "velk_factory:velk_factory:must_be_string");
        // Caught through a base reference, the exception must still be the full type underneath.
        EXPECT_NE(dynamic_cast<EMustBeString const*>(&e), nullptr);
    }
    OwnError const own("x");
    std::unique_ptr<boost::exception_detail::clone_base const> ownCopy(own.clone());
    EXPECT_THROW(ownCopy->rethrow(), OwnError);
}

TEST(FlExceptions, CatalogueTexts) {
    struct Case {
        resource_core::BaseMsgID id;
        std::u16string expected;
    } const cases[] = {
        {{"velk_factory:velk_factory", "cannot_construct", {std::string("velk_factory.Adder")}},
         u"Unable to construct an object of 'velk_factory.Adder'."},
        {{"velk_factory:velk_factory", "must_be_string", {std::uint64_t{12}}},
         u"Element 12 (zero-based) of the cell array must be a character vector."},
        {{"velk_factory:velk_factory", "no_duplicates", {std::u16string(u"b")}},
         u"The text 'b' occurs more than once; duplicate values are not allowed."},
        {{"VELK:host", "SignatureMismatch", {std::string("Too many inputs.")}}, u"Too many inputs."},
        {{"VOPSAL:regexp", "InvalidPattern", {std::u16string(u"("), std::string("U_REGEX_MISMATCHED_PAREN")}},
         u"Invalid regular expression '(': U_REGEX_MISMATCHED_PAREN."},
        // A placeholder without an argument stays as written.
        {{"velk_factory:velk_factory", "cannot_construct"}, u"Unable to construct an object of '{0}'."},
    };
    // The rows cover narrow, wide and integer arguments, a text that is nothing but its
    // placeholder, and a placeholder left unfilled.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.id.key());
        EXPECT_EQ(catalogue::text(c.id), c.expected);
    }
    // Every key the module raises has a text of its own.
    std::pair<char const*, char const*> const keys[] = {
        {"velk_factory:velk_factory", "cannot_construct"}, {"velk_factory:velk_factory", "null_fcn_ptr"},
        {"velk_factory:velk_factory", "null_self"},        {"velk_factory:velk_factory", "must_be_cell_array"},
        {"velk_factory:velk_factory", "must_be_string"},   {"velk_factory:velk_factory", "no_duplicates"},
        {"VOPSAL:class", "RequireString"},                 {"VOPSAL:string", "MissingNotSupported"},
        {"VELK:enumeration", "NoElements"},                {"VELK:host", "AnyReason"},
    };
    // lookup gives an empty optional for an unknown key, so a missing text shows up here and is
    // not hidden by a fallback.
    for (auto const& [component, key] : keys) EXPECT_TRUE(catalogue::lookup(component, key).has_value()) << key;

    EXPECT_FALSE(catalogue::lookup("someone:else", "nothing_known").has_value());
    ex::Exception<Unknown> const unknown;
    // Although lookup finds nothing, the exception still has a text, and that text names the full
    // identifier so the error can be traced.
    std::string const text = unknown.what();
    EXPECT_NE(text.find("someone:else:nothing_known"), std::string::npos) << text;

    // Placeholders may repeat and come in any order: {1} is filled twice around {0}, while {2} has
    // no argument and stays. The number is the largest 64-bit unsigned value, which would come out
    // as -1 if it were formatted as signed.
    EXPECT_EQ(catalogue::format(u"{1}-{0}-{1}{2}", {std::string("a"), std::uint64_t{18446744073709551615ull}}),
              u"18446744073709551615-a-18446744073709551615{2}");
    // Braces that do not enclose an index are plain text, even an opening one at the very end of
    // the pattern.
    EXPECT_EQ(catalogue::format(u"{x} {", {std::string("a")}), u"{x} {");
}

TEST(FlExceptions, HostErrorsCarryTheirDetail) {
    // Only the last part of the identifier is passed in; the component in front of it comes from
    // HostMsgID. The detail is the whole message, with nothing added.
    velk::EHostError const e(velk::HostMsgID("InvalidObject", "The object was deleted."));
    EXPECT_EQ(e.GetIdentifier(), "VELK:host:InvalidObject");
    EXPECT_STREQ(e.what(), "The object was deleted.");
    velk::ENoElements const none;
    EXPECT_EQ(none.GetIdentifier(), "VELK:enumeration:NoElements");
    EXPECT_STREQ(none.what(), "The enumeration has no more elements.");
}

TEST(FlExceptions, BadAlloc) {
    auto thrower = [] { throw ex::bad_alloc(); };
    EXPECT_TRUE(caughtAs<std::bad_alloc>(thrower));
    EXPECT_TRUE(caughtAs<ex::IInternalException>(thrower));
    EXPECT_TRUE(caughtAs<ex::IException>(thrower));
    // std::bad_alloc brings its own std::exception part. A second one from the family's bases
    // would make the match ambiguous, and this handler would no longer catch the error.
    EXPECT_TRUE(caughtAs<std::exception>(thrower));
    EXPECT_FALSE(caughtAs<ex::IUserException>(thrower));
    ex::BadAllocException const e;
    EXPECT_STREQ(e.what(), "Out of memory.");
    // A handler for std::bad_alloc must get the family's text too, not the standard library's.
    EXPECT_STREQ(static_cast<std::bad_alloc const&>(e).what(), "Out of memory.");
    std::unique_ptr<boost::exception_detail::clone_base const> copy(e.clone());
    // The copy keeps its type here as well, so a stored allocation failure can be raised again
    // later.
    EXPECT_THROW(copy->rethrow(), ex::BadAllocException);
}

}  // namespace
