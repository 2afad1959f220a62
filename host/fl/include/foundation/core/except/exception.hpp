// The host's exception family.
//
//   IException            every host exception (Boost exception and clone bases)
//   ├─ IUserException     an error the user made; has a message text
//   │  └─ IMsgIDException an error whose text comes from the message catalogue
//   └─ IInternalException a fault of the host itself
//
// Exception<Id, std::exception, void> is the concrete type thrown for a
// message ID class Id (a class derived from resource_core::BaseMsgID whose
// default constructor fills component, key and arguments, or whose
// constructors take the arguments).  Exception<IUserException, std::exception,
// void> is the base of user errors that carry their own text.
#pragma once

#include <resource_core/base_msg_id.hpp>

#include <boost/exception/exception.hpp>

#include <exception>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

namespace foundation::core::except {

class IException : public virtual boost::exception, public virtual boost::exception_detail::clone_base {
public:
    // Slots 1 and 2 (clone, rethrow) come from boost::exception_detail::clone_base.
    ~IException() noexcept override;
    // The message text, UTF-8.
    virtual char const* what() const noexcept;
    virtual std::u16string convert_str(std::string const& utf8) const;
    virtual std::string convert_str(std::u16string const& utf16) const;
    // The message text, UTF-16.
    virtual std::u16string ToUstringImpl() const;
    // "component:key" for message-ID errors, the error's own identifier otherwise.
    virtual std::string GetIdentifier() const = 0;

protected:
    IException() = default;
    IException(IException const&) = default;
    IException& operator=(IException const&) = default;

private:
    mutable std::string what_;
};

class IUserException : public IException {
public:
    ~IUserException() noexcept override;
    std::u16string ToUstringImpl() const override;
    virtual std::u16string GetUnicodeMessageTxt() const = 0;

protected:
    IUserException() = default;
    IUserException(IUserException const&) = default;
    IUserException& operator=(IUserException const&) = default;
};

class IMsgIDException : public IUserException {
public:
    ~IMsgIDException() noexcept override;
    // The catalogue text of GetBaseMsgID(), placeholders filled.
    std::u16string GetUnicodeMessageTxt() const override;
    virtual resource_core::BaseMsgID const& GetBaseMsgID() const = 0;

protected:
    IMsgIDException() = default;
    IMsgIDException(IMsgIDException const&) = default;
    IMsgIDException& operator=(IMsgIDException const&) = default;
    // "component:key".
    static std::string get_error_id(resource_core::BaseMsgID const& id);
};

class IInternalException : public IException {
public:
    ~IInternalException() noexcept override;

protected:
    IInternalException() = default;
    IInternalException(IInternalException const&) = default;
    IInternalException& operator=(IInternalException const&) = default;
};

template <class Id, class StdBase, class Extra>
class Exception;

namespace detail {

template <class Id, class StdBase, bool IsMsgId>
class ExceptionImpl;

// A message-ID error.
template <class Id, class StdBase>
class ExceptionImpl<Id, StdBase, true> : public IMsgIDException, public StdBase {
public:
    explicit ExceptionImpl(resource_core::BaseMsgID const& id) : msgId_(id), identifier_(get_error_id(msgId_)) {}
    ExceptionImpl() : ExceptionImpl(Id()) {}
    ExceptionImpl(ExceptionImpl const&) = default;
    ~ExceptionImpl() noexcept override = default;

    char const* what() const noexcept override { return IException::what(); }
    std::string GetIdentifier() const override { return identifier_; }
    resource_core::BaseMsgID const& GetBaseMsgID() const override { return msgId_; }
    boost::exception_detail::clone_base const* clone() const override;
    void rethrow() const override;

private:
    resource_core::BaseMsgID msgId_;
    std::string identifier_;
};

// A user or internal error of another kind: Id is the interface it implements.
template <class Id, class StdBase>
class ExceptionImpl<Id, StdBase, false> : public Id, public StdBase {
    static_assert(std::is_base_of_v<IException, Id>, "Exception<Id, ...>: Id must be a message ID or a host exception interface");

public:
    ExceptionImpl() = default;
    ExceptionImpl(ExceptionImpl const&) = default;
    ~ExceptionImpl() noexcept override = default;
    char const* what() const noexcept override { return IException::what(); }
};

}  // namespace detail

template <class Id, class StdBase = std::exception, class Extra = void>
class Exception : public detail::ExceptionImpl<Id, StdBase, std::is_base_of_v<resource_core::BaseMsgID, Id>> {
    using Impl = detail::ExceptionImpl<Id, StdBase, std::is_base_of_v<resource_core::BaseMsgID, Id>>;

public:
    using Impl::Impl;
    Exception() = default;
    Exception(Exception const&) = default;
    ~Exception() noexcept override = default;
    // clone and rethrow: provided here for message-ID errors; a user error
    // derived from Exception<IUserException, ...> provides its own.
};

namespace detail {
template <class Id, class StdBase>
boost::exception_detail::clone_base const* ExceptionImpl<Id, StdBase, true>::clone() const {
    return new Exception<Id, StdBase, void>(static_cast<Exception<Id, StdBase, void> const&>(*this));
}
template <class Id, class StdBase>
void ExceptionImpl<Id, StdBase, true>::rethrow() const {
    throw static_cast<Exception<Id, StdBase, void> const&>(*this);
}
}  // namespace detail

// The host's allocation failure: caught as std::bad_alloc or as a host exception.
class BadAllocException : public IInternalException, public std::bad_alloc {
public:
    BadAllocException() = default;
    BadAllocException(BadAllocException const&) = default;
    ~BadAllocException() noexcept override;
    char const* what() const noexcept override;
    std::string GetIdentifier() const override;
    boost::exception_detail::clone_base const* clone() const override;
    void rethrow() const override;
};

// The object to throw on allocation failure: `throw bad_alloc();`.
BadAllocException bad_alloc();

}  // namespace foundation::core::except
