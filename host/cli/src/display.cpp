/*
 * Turns arrays and exceptions into compact text. Arrays go through displayAt, which writes
 * elements row by row with elementText; that one calls back into displayAt for nested cells,
 * passing down a depth and a remaining character budget. display gives an unlimited budget, while
 * displayInError gives kErrorHead and hands the result to boundedInError with the value's size and
 * class. Exceptions take a separate path through errorLine, which rethrows them to sort them by
 * type. No state is kept between calls.
 */
#include "display.hpp"

#include "lexer.hpp"

#include <foundation/core/except/exception.hpp>
#include <velk/cos.hpp>
#include <zx/host_arrays.hpp>

#include <cxxabi.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fl/i18n.hpp>
#include <memory>
#include <typeinfo>

namespace velk_host::cli {

namespace zxh = velk_host::zx;

namespace {

template <class F>
std::string shortest(F v) {
    // NaN and the infinities are written here because to_chars would spell them "nan" and "inf".
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-Inf" : "Inf";
    char buf[64];
    // Without a format, to_chars writes the fewest digits that read back as the same F, at most
    // about two dozen characters, so the buffer suffices. The type matters: 0.1f gives "0.1", but
    // widened to double it would give "0.10000000149011612".
    auto const r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string sizeText(zxArray const* a) {
    std::string s;
    for (std::uint64_t d : zxh::dimensions(a)) s += (s.empty() ? "" : "x") + std::to_string(d);
    return s;
}

std::uint64_t rowCount(zxArray const* a) {
    auto const dims = zxh::dimensions(a);
    return dims.empty() ? 0 : dims[0];
}

// Relies on the numeric class ids being contiguous from double to uint64; logical is tested
// separately by the callers.
bool isNumericClass(std::uint32_t id) { return id >= zxDOUBLE_CLASS && id <= zxUINT64_CLASS; }

// One element of a numeric or logical array, without its class.
std::string numberText(zxArray const* a, std::uint32_t id, std::size_t i) {
    switch (id) {
    case zxDOUBLE_CLASS: return formatDouble(zxh::numericElement(a, i));
    case zxSINGLE_CLASS: return formatSingle(static_cast<float>(zxh::numericElement(a, i)));
    case zxLOGICAL_CLASS: return zxh::numericElement(a, i) != 0 ? "true" : "false";
    // Unsigned classes are read as uint64, so that values above the int64 maximum keep their
    // digits; the signed ones take the default branch.
    case zxUINT64_CLASS:
    case zxUINT32_CLASS:
    case zxUINT16_CLASS:
    case zxUINT8_CLASS: return std::to_string(zxh::uint64Element(a, i));
    default: return std::to_string(zxh::int64Element(a, i));
    }
}

std::string objectText(velk::COSInterface* o) {
    if (!o) return "empty";
    velk::COSClass* cls = o->getClass();
    std::string text = cls ? cls->getClassID().str() : std::string("?");
    text += " #" + std::to_string(o->getSerialNumber());
    return o->isValid() ? text : "invalid " + text;
}

// The displays below build at most `room` characters and a little more: a
// list stops at its first element past the room.  Unbounded: kAll.
constexpr std::size_t kAll = static_cast<std::size_t>(-1);

// Stops at 0, since the unsigned subtraction would wrap to a huge room once the text is longer
// than it.
std::size_t roomAfter(std::string const& s, std::size_t room) { return s.size() < room ? room - s.size() : 0; }

std::string objectsText(zxArray const* a, std::size_t room) {
    std::uint64_t const n = zxh::numberOfElements(a);
    std::string const cls = zxh::className(a);
    // A single null element does not take this short form: it falls through and shows as "<1x1
    // CLASS: empty>".
    if (n == 1 && cosiGetArrayElement(a, 0)) return "<" + objectText(cosiGetArrayElement(a, 0)) + ">";
    std::string s = "<" + sizeText(a) + " " + cls;
    if (n == 0) return s + ">";
    std::uint64_t const rows = rowCount(a);
    // The return for n == 0 keeps rows from being 0 here. Further dimensions are folded into
    // columns: 2x3x2 has n = 12 and is listed as 2 rows of 6.
    std::uint64_t const cols = n / rows;
    s += ": ";
    for (std::uint64_t r = 0; r < rows && s.size() <= room; ++r)
        for (std::uint64_t c = 0; c < cols && s.size() <= room; ++c)
            s += (c ? ", " : r ? "; " : "") + objectText(cosiGetArrayElement(a, c * rows + r));
    return s + ">";
}

// Cells nested deeper than this are not shown: each level would take a frame
// of the recursion below and repeat the text of the levels inside it.
constexpr int kMaxCellDepth = 200;

std::string displayAt(zxArray const* a, int depth, std::size_t room);

std::string elementText(zxArray const* a, std::uint32_t id, std::size_t i, int depth, std::size_t room) {
    switch (id) {
    case zxCHAR_CLASS: return quotedText(fl::i18n::ustring_to_utf8(std::u16string(1, zxh::charText(a)[i])), '\'');
    case zxCELL_CLASS: return displayAt(zxh::cellElement(a, i), depth + 1, room);
    case zxSTRING_CLASS: {
        auto const s = zxh::stringElement(a, i);
        // A missing string is written without quotes, which tells it from a string holding the
        // text "<missing>".
        return s ? quotedText(fl::i18n::ustring_to_utf8(textHead(*s, room)), '"') : "<missing>";
    }
    default: return numberText(a, id, i);
    }
}

// The display of a value that `depth` cells hold one inside the other.  A
// value given no room is past what is shown: "..." only tells that it is there.
std::string displayAt(zxArray const* a, int depth, std::size_t room) {
    if (!a) return "[] (0x0 double)";
    if (room == 0) return "...";
    std::uint32_t const id = zxh::classId(a);
    if (id == zxOBJECT_CLASS) return objectsText(a, room);
    std::uint64_t const n = zxh::numberOfElements(a);
    std::string const cls = zxh::className(a);
    // Only a char array of at most one row reads as text; a 2x2 one is listed by element, as
    // "['a', 'b'; 'c', 'd'] (2x2 char)".
    if (id == zxCHAR_CLASS && rowCount(a) <= 1)
        return quotedText(fl::i18n::ustring_to_utf8(textHead(zxh::charText(a), room)), '\'');
    bool const listable = isNumericClass(id) || id == zxLOGICAL_CLASS || id == zxCHAR_CLASS ||
                          id == zxCELL_CLASS || id == zxSTRING_CLASS;
    if (!listable) return "<" + sizeText(a) + " " + cls + ">";
    // A scalar double, logical or string stands alone, other numeric scalars add their class, as
    // "3 (int8)", and a 1x1 cell goes on to the list form, as "{3} (1x1 cell)".
    if (n == 1 && zxh::dimensions(a).size() == 2) {
        if (id == zxDOUBLE_CLASS || id == zxLOGICAL_CLASS || id == zxSTRING_CLASS) return elementText(a, id, 0, depth, room);
        if (isNumericClass(id)) return numberText(a, id, 0) + " (" + cls + ")";
    }
    // By rows: elements of a row separated by ", ", rows by "; ".
    bool const cell = id == zxCELL_CLASS;
    // The outermost cell has depth 0, so depths 0 to 199 are shown and a cell at depth 200 throws,
    // even an empty one.
    if (cell && depth >= kMaxCellDepth)
        throw ScriptError("display", "cells nested more than " + std::to_string(kMaxCellDepth) + " deep are not displayed");
    std::string s = cell ? "{" : "[";
    std::uint64_t const rows = rowCount(a);
    std::uint64_t const cols = rows ? n / rows : 0;
    for (std::uint64_t r = 0; r < rows && s.size() <= room; ++r)
        for (std::uint64_t c = 0; c < cols && s.size() <= room; ++c) {
            s += c ? ", " : r ? "; " : "";
            // Storage is column-major, hence c * rows + r. The element gets only the room that the
            // text so far has left, so nested cells share one budget.
            s += elementText(a, id, c * rows + r, depth, roomAfter(s, room));
        }
    return s + (cell ? "}" : "]") + " (" + sizeText(a) + " " + cls + ")";
}

}  // namespace

std::string formatDouble(double v) { return shortest(v); }
std::string formatSingle(float v) { return shortest(v); }

std::string display(zxArray const* a) { return displayAt(a, 0, kAll); }

std::string displayInError(zxArray const* a) {
    return boundedInError(displayAt(a, 0, kErrorHead), sizeText(a) + " " + zxh::className(a));
}

// The pointer must not be null, as rethrow_exception requires. ScriptError has to be caught before
// std::exception, its base, or its identifier would be lost.
std::string errorLine(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (foundation::core::except::IUserException const& e) {
        // The whole text: what() ends at a NUL that a quoted name may hold.
        return "error: " + e.GetIdentifier() + ": " + e.convert_str(e.GetUnicodeMessageTxt());
    } catch (foundation::core::except::IException const& e) {
        return "error: " + e.GetIdentifier() + ": " + e.what();
    } catch (ScriptError const& e) {
        return "error: " + e.identifier() + ": " + e.text();
    } catch (SyntaxError const& e) {
        return "error: velk-host:syntax: " + e.text();
    } catch (std::exception const& e) {
        int status = 0;
        // __cxa_demangle returns a malloc'd buffer, hence std::free as the deleter; when it fails,
        // the mangled name is shown instead.
        std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status),
                                                    std::free);
        return "error: " + std::string(status == 0 && name ? name.get() : typeid(e).name()) + ": " + e.what();
    } catch (...) {
        return "error: unknown: an exception of unknown type";
    }
}

}  // namespace velk_host::cli
