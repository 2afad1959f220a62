// The framework's errors: raising functions and velk::factory::Exception.
#include <velk/factory/errors.hpp>

#include <velk/cos.hpp>

#include <fl/i18n.hpp>
#include <ut/ut.hpp>

namespace velk::factory {

namespace ids = ::velk_factory::velk_factory;

void errorMustBeCellArray() { detail::raiseThroughLegacyPath(ids::must_be_cell_array()); }

void errorMustBeString(unsigned long long index) {
    detail::raiseThroughLegacyPath(ids::must_be_string(static_cast<std::uint64_t>(index)));
}

void errorNoDuplicates(std::string const& element) { detail::raiseThroughLegacyPath(ids::no_duplicates(element)); }

void errorNoDuplicates(std::u16string const& element) { detail::raiseThroughLegacyPath(ids::no_duplicates(element)); }

void throwFailToConstructException(std::string const& text) {
    throw MsgIdException<ids::cannot_construct>(ids::cannot_construct(text));
}

void requireNewInstance(velk::COSInterface const& host, velk::COSInternedId const& classId, bool bound) {
    velk::COSClass const* const cls = host.isValid() ? host.getClass() : nullptr;
    // The class the current VVM registers under the id, last: an instance of
    // another VVM has a class of the same id, but is released in its own VVM,
    // while the binding would go into the current one's registry.
    if (cls && cls->getClassID() == classId && !bound && cls == velk::COSClass::getClass(classId)) return;
    throw Exception("The host object of '" + classId.str() +
                    "' is constructed already: a constructor runs once, on the new host object of its call.");
}

void errorNullSelf() { detail::raiseThroughLegacyPath(ids::null_self()); }

void errorNullFcnPtr() { detail::raiseThroughLegacyPath(ids::null_fcn_ptr()); }

void impl::validateSelfPointer(void const* const p) {
    if (p == nullptr) errorNullSelf();
}

// ---------------------------------------------------------------------------

char const* NoObject::what() const noexcept { return "no object to refer to"; }

// ---------------------------------------------------------------------------

Exception::Exception(std::string const& message) : message_(message), identifier_("dserr:so:there") {}

Exception::Exception(Exception const& other) = default;

Exception::~Exception() noexcept = default;

boost::exception_detail::clone_base const* Exception::clone() const { return new Exception(*this); }

void Exception::rethrow() const { throw *this; }

std::string Exception::GetIdentifier() const { return identifier_; }

std::u16string Exception::GetUnicodeMessageTxt() const { return fl::i18n::to_ustring(message_); }

void dummy(int, zxArray*, int, zxArray*) { utPrintf("Internal Error!"); }

}  // namespace velk::factory
