// The framework's errors.
//
// Every failure the framework reports is an exception of the host's exception
// family that carries a message ID: a component, a key and at most one
// argument.  The module ships no message text; the host resolves the ID from
// its own catalogue.  Most errors are first handed to the host's legacy error
// path (matrix::detail::do_legacy_zx_error) and then thrown; a few are only
// thrown.
#pragma once

#include <velk/factory/export.hpp>

#include <foundation/core/except/exception.hpp>
#include <resource_core/base_msg_id.hpp>
#include <velk/interned.hpp>
#include <zx/zx_array.hpp>

#include <cstdint>
#include <exception>
#include <string>

namespace velk {
class COSInterface;
}  // namespace velk

// Message IDs of the framework (component "velk_factory:velk_factory").
namespace velk_factory::velk_factory {

inline constexpr char const* const kComponent = "velk_factory:velk_factory";

// A native class could not be constructed; the argument is the caller's text.
struct cannot_construct : resource_core::BaseMsgID {
    explicit cannot_construct(std::string const& text) : BaseMsgID(kComponent, "cannot_construct", {text}) {}
};

// A property value operation on a property without the accessor it needs.
struct null_fcn_ptr : resource_core::BaseMsgID {
    null_fcn_ptr() : BaseMsgID(kComponent, "null_fcn_ptr") {}
};

// A host object without the native object a call needs.
struct null_self : resource_core::BaseMsgID {
    null_self() : BaseMsgID(kComponent, "null_self") {}
};

// A value that must be a cell array (or a host string array) was not.
struct must_be_cell_array : resource_core::BaseMsgID {
    must_be_cell_array() : BaseMsgID(kComponent, "must_be_cell_array") {}
};

// The element at the zero-based index of a cell is not a char array.
struct must_be_string : resource_core::BaseMsgID {
    explicit must_be_string(std::uint64_t index) : BaseMsgID(kComponent, "must_be_string", {index}) {}
};

// A set received the same text twice; the argument is the repeated text.
struct no_duplicates : resource_core::BaseMsgID {
    explicit no_duplicates(std::string const& element) : BaseMsgID(kComponent, "no_duplicates", {element}) {}
    explicit no_duplicates(std::u16string const& element) : BaseMsgID(kComponent, "no_duplicates", {element}) {}
};

}  // namespace velk_factory::velk_factory

// A key of the host's own catalogue: a value that must be text was not.
namespace component_VOPSAL::catalog_class {
struct key_RequireString : resource_core::BaseMsgID {
    key_RequireString() : BaseMsgID("VOPSAL:class", "RequireString") {}
};
}  // namespace component_VOPSAL::catalog_class

namespace velk::factory {

// The exception thrown for a message ID class.
template <class Id>
using MsgIdException = foundation::core::except::Exception<Id, std::exception, void>;

namespace detail {

// Builds the exception for the message ID, hands it to the host's legacy
// error path and then throws a copy of it.  Never returns.
template <class Id>
[[noreturn]] void raiseThroughLegacyPath(Id const& id) {
    MsgIdException<Id> const error(id);
    matrix::detail::do_legacy_zx_error(error);
    throw error;
}

}  // namespace detail

// Raising functions.  None of them returns; all but
// throwFailToConstructException go through the legacy error path first.
[[noreturn]] VELK_FACTORY_API void errorMustBeCellArray();
[[noreturn]] VELK_FACTORY_API void errorMustBeString(unsigned long long index);
[[noreturn]] VELK_FACTORY_API void errorNoDuplicates(std::string const& element);
[[noreturn]] VELK_FACTORY_API void errorNoDuplicates(std::u16string const& element);
// Only thrown: the host is not told first.
[[noreturn]] VELK_FACTORY_API void throwFailToConstructException(std::string const& text);
// Returns when a constructor of the class may bind the host object in output
// 0 of its call: a valid one of the class itself (not of a subclass) as the
// current VVM registers it, that no constructor has bound yet (`bound`: the
// caller's own test).  Anything else raises the framework's Exception naming
// the class id: the release of a host object of another class never passes
// the class id back, a detached one takes no native pointer, one of another
// VVM is released there while its binding would be in the current VVM's
// registry, and a second binding would leave the first object's entry naming
// the host object after its release.
VELK_FACTORY_API void requireNewInstance(velk::COSInterface const& host, velk::COSInternedId const& classId,
                                         bool bound);
[[noreturn]] VELK_FACTORY_API void errorNullSelf();
[[noreturn]] VELK_FACTORY_API void errorNullFcnPtr();

namespace impl {
// Returns when p is not null; raises null_self otherwise.
VELK_FACTORY_API void validateSelfPointer(void const* const p);
// The pointer itself, once validateSelfPointer has let it pass.
template <class T>
T* validatedPointer(T* p) {
    validateSelfPointer(p);
    return p;
}
}  // namespace impl

// Raised by a native function whose result is a reference to an object of a
// bound class (C& or C const&) when there is no object to refer to.  A method
// object gives the host the empty object array of C instead; native callers
// see an error (they test for an object through a pointer form first).
class VELK_FACTORY_API NoObject : public std::exception {
public:
    char const* what() const noexcept override;
};

// The framework's own user error, for native code that fails with a message
// of its own.  Thrown directly, without the legacy error path.
class VELK_FACTORY_API Exception
    : public foundation::core::except::Exception<foundation::core::except::IUserException, std::exception, void> {
    using Base = foundation::core::except::Exception<foundation::core::except::IUserException, std::exception, void>;

public:
    explicit Exception(std::string const& message);
    Exception(Exception const& other);
    ~Exception() noexcept override;

    boost::exception_detail::clone_base const* clone() const override;
    void rethrow() const override;
    // "dserr:so:there".
    std::string GetIdentifier() const override;
    // The message, converted from UTF-8 to UTF-16.
    std::u16string GetUnicodeMessageTxt() const override;

    std::string const& message() const noexcept { return message_; }

private:
    std::string message_;
    std::string identifier_;
};

// Exported stub: writes "Internal Error!".
VELK_FACTORY_API void dummy(int, zxArray*, int, zxArray*);

}  // namespace velk::factory
