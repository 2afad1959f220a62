// The host's message catalogue (English).
#include <velk_host/catalogue.hpp>

#include <fl/i18n.hpp>

#include <map>
#include <utility>

namespace velk_host::catalogue {

namespace {

// An entry under the key "*" answers every key of its component.
std::map<std::pair<std::string, std::string>, char16_t const*> const& entries() {
    static std::map<std::pair<std::string, std::string>, char16_t const*> const table{
        // The binding framework's own messages.
        {{"velk_factory:velk_factory", "cannot_construct"}, u"Unable to construct an object of '{0}'."},
        {{"velk_factory:velk_factory", "null_fcn_ptr"}, u"The property cannot be accessed this way: it has no accessor for this operation."},
        {{"velk_factory:velk_factory", "null_self"}, u"The object is not valid: it has no native object, or it has been deleted."},
        {{"velk_factory:velk_factory", "must_be_cell_array"}, u"The value must be a string array or a cell array of character vectors."},
        {{"velk_factory:velk_factory", "must_be_string"}, u"Element {0} (zero-based) of the cell array must be a character vector."},
        {{"velk_factory:velk_factory", "no_duplicates"}, u"The text '{0}' occurs more than once; duplicate values are not allowed."},
        // The host's own messages.
        {{"VOPSAL:class", "RequireString"}, u"The value must be a character vector or a string scalar."},
        {{"VOPSAL:string", "MissingNotSupported"}, u"Missing string values are not supported."},
        {{"VOPSAL:regexp", "InvalidPattern"}, u"Invalid regular expression '{0}': {1}."},
        {{"VELK:enumeration", "NoElements"}, u"The enumeration has no more elements."},
        // Refusals of the host: the argument is the whole detail.
        {{"VELK:host", "*"}, u"{0}"},
    };
    return table;
}

void appendArgument(std::u16string& out, resource_core::MsgArgument const& argument) {
    switch (argument.index()) {
        case 0: {
            std::string const digits = std::to_string(std::get<0>(argument));
            out.append(digits.begin(), digits.end());
            break;
        }
        case 1:
            out += fl::i18n::to_ustring(std::get<1>(argument));
            break;
        default:
            out += std::get<2>(argument);
            break;
    }
}

}  // namespace

std::optional<std::u16string> lookup(std::string const& component, std::string const& key) {
    auto const& table = entries();
    auto it = table.find({component, key});
    if (it == table.end()) it = table.find({component, "*"});
    if (it == table.end()) return std::nullopt;
    return std::u16string(it->second);
}

std::u16string format(std::u16string const& pattern, std::vector<resource_core::MsgArgument> const& arguments) {
    std::u16string out;
    out.reserve(pattern.size());
    std::size_t i = 0;
    while (i < pattern.size()) {
        char16_t const c = pattern[i];
        if (c == u'{') {
            std::size_t j = i + 1;
            std::size_t index = 0;
            bool digits = false;
            while (j < pattern.size() && pattern[j] >= u'0' && pattern[j] <= u'9' && j - i <= 9) {
                index = index * 10 + static_cast<std::size_t>(pattern[j] - u'0');
                digits = true;
                ++j;
            }
            if (digits && j < pattern.size() && pattern[j] == u'}' && index < arguments.size()) {
                appendArgument(out, arguments[index]);
                i = j + 1;
                continue;
            }
        }
        out.push_back(c);
        ++i;
    }
    return out;
}

std::u16string text(resource_core::BaseMsgID const& id) {
    if (auto entry = lookup(id.component(), id.key())) return format(*entry, id.arguments());
    return u"Error " + fl::i18n::to_ustring(id.component()) + u":" + fl::i18n::to_ustring(id.key()) +
           u" (no message text in the catalogue).";
}

std::string textUtf8(resource_core::BaseMsgID const& id) { return fl::i18n::ustring_to_utf8(text(id)); }

}  // namespace velk_host::catalogue
