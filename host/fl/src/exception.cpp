// Out-of-line members of the host's exception family.
#include <foundation/core/except/exception.hpp>

#include <fl/i18n.hpp>
#include <velk_host/catalogue.hpp>

namespace foundation::core::except {

IException::~IException() noexcept = default;

char const* IException::what() const noexcept {
    try {
        what_ = convert_str(ToUstringImpl());
    } catch (...) {
        what_.clear();  // out of memory while building the text: an empty message
    }
    return what_.c_str();
}

std::u16string IException::convert_str(std::string const& utf8) const { return fl::i18n::to_ustring(utf8); }

std::string IException::convert_str(std::u16string const& utf16) const { return fl::i18n::ustring_to_utf8(utf16); }

// An error without a message of its own is described by its identifier.
std::u16string IException::ToUstringImpl() const { return convert_str(GetIdentifier()); }

IUserException::~IUserException() noexcept = default;

std::u16string IUserException::ToUstringImpl() const { return GetUnicodeMessageTxt(); }

IMsgIDException::~IMsgIDException() noexcept = default;

std::u16string IMsgIDException::GetUnicodeMessageTxt() const { return velk_host::catalogue::text(GetBaseMsgID()); }

std::string IMsgIDException::get_error_id(resource_core::BaseMsgID const& id) { return id.component() + ":" + id.key(); }

IInternalException::~IInternalException() noexcept = default;

BadAllocException::~BadAllocException() noexcept = default;

char const* BadAllocException::what() const noexcept { return "Out of memory."; }

std::string BadAllocException::GetIdentifier() const { return "VOPSAL:nomem"; }

boost::exception_detail::clone_base const* BadAllocException::clone() const { return new BadAllocException(*this); }

void BadAllocException::rethrow() const { throw *this; }

BadAllocException bad_alloc() { return BadAllocException(); }

}  // namespace foundation::core::except
