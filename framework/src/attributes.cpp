// Method attributes and parameter names.
#include <velk/factory/attributes.hpp>

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>
#include <boost/lexical_cast.hpp>

#include <algorithm>

namespace velk::factory {

// The flag is kept in the negative: attributes that name no flag count as locked, and only
// UNLOCKED turns that off.
bool MethodAttributes::isLocked() const noexcept { return (flags_ & UNLOCKED) == 0; }

bool MethodAttributes::doesMethodOverrideAllSignatures() const noexcept { return (flags_ & OVERRIDE) != 0; }

// The order of the tests decides when several flags are set: _PROTECT wins over _PRIVATE, and
// _PRIVATE over NOACCESS. With none of them the method is public.
velk::MemberAccess MethodAttributes::getMemberAccess() const noexcept {
    if (flags_ & _PROTECT) return velk::MemberAccessProtected;
    if (flags_ & _PRIVATE) return velk::MemberAccessPrivate;
    if (flags_ & NOACCESS) return velk::MemberAccessNone;
    return velk::MemberAccessPublic;
}

namespace {

// Split at every ','; empty pieces are names too.
std::vector<std::string> splitNames(std::string const& text) {
    std::vector<std::string> names;
    // Boost's split would turn the empty text into one empty piece; leaving first makes it no
    // names at all.
    if (text.empty()) return names;
    boost::algorithm::split(names, text, boost::algorithm::is_any_of(","));
    return names;
}

}  // namespace

ParameterNamer::ParameterNamer(std::string const& names) : names_(splitNames(names)) {}

ParameterNamer::ParameterNamer(char const* names) : names_(names ? splitNames(names) : std::vector<std::string>()) {
    // The C-string form keeps the empty text as one empty name (which counts
    // as no list when naming).
    if (names && !*names) names_.emplace_back();
}

// Names are counted from 1, generated ones from 0: with "a, b", index 2 gives "b", index 3 gives
// "p2", and index 0 gives "p0".
velk::COSString const ParameterNamer::getInputParameter(unsigned index) const {
    bool const oneEmptyName = names_.size() == 1 && names_[0].empty();
    if (index >= 1 && index - 1 < names_.size() && !oneEmptyName) {
        std::string name = names_[index - 1];
        // Drops inner spaces as well as those around the commas: "my name" becomes "myname".
        name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
        return velk::COSString(name);
    }
    std::string const name = "p" + boost::lexical_cast<std::string>(index == 0 ? 0u : index - 1);
    return velk::COSString(name);
}

velk::COSString const ParameterNamer::getOutputParameter(unsigned /*index*/) const { return velk::COSString("result"); }

}  // namespace velk::factory
