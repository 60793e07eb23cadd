/*
 * Translates between the editor's view of text and the compiler's, and between file: URIs and
 * paths. line_index cuts the text into lines through text_lines. Its characters and column methods
 * walk one line a UTF-8 sequence at a time, counting each sequence either as its byte length or as
 * one or two UTF-16 units. to_code_page converts the whole text in one call and falls back to one
 * character at a time when that call throws. parse_file_uri strips the scheme, query, fragment and
 * authority before decode_path undoes the %-escapes; path_uri escapes a path back into a URI.
 */
#include "toolkit/lsp_text.hpp"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "ground/code_page_850.hpp"
#include "ground/text_lines.hpp"
#include "ground/utf8_path.hpp"

namespace compattatore::lsp {

namespace {

std::size_t sequence_length(unsigned char lead) {
    return utf8_sequence_length(lead);
}

// The units one character of the given byte length takes: UTF-8 counts its bytes, while UTF-16
// counts 2 for a 4-byte sequence and 1 otherwise, so 'é' is 2 or 1 and a 4-byte emoji is 4 or 2.
std::size_t units(std::size_t sequence, position_encoding e) {
    if (e == position_encoding::utf8) return sequence;
    return sequence == 4 ? 2 : 1;  // beyond the basic plane a character takes a surrogate pair
}

}  // namespace

line_index::line_index(std::string_view utf8) : lines_(utf8) {}

std::string_view line_index::line(std::size_t i) const {
    return lines_.line(i);
}

// Stops before any character that would carry the count past the column, so a column inside a
// character lands before it. For 'a😀b' in UTF-16, column 2 gives 1 because the emoji would reach
// 3, and column 3 gives 2. A column past the end gives the line's character count, and a line past
// the last gives 0.
std::size_t line_index::characters(std::size_t line_number, std::size_t column,
                                   position_encoding e) const {
    const std::string_view l = line(line_number);
    std::size_t at = 0, counted = 0, n = 0;
    while (at < l.size()) {
        const std::size_t s = sequence_length(static_cast<unsigned char>(l[at]));
        if (counted + units(s, e) > column) break;
        counted += units(s, e);
        at += s;
        ++n;
    }
    return n;
}

// Sums the units of the first `characters` characters, stopping at the line's end: for 'a😀b', 2
// characters is column 3 in UTF-16 and 5 in UTF-8.
std::size_t line_index::column(std::size_t line_number, std::size_t characters,
                               position_encoding e) const {
    const std::string_view l = line(line_number);
    std::size_t at = 0, counted = 0;
    for (std::size_t n = 0; n < characters && at < l.size(); ++n) {
        const std::size_t s = sequence_length(static_cast<unsigned char>(l[at]));
        counted += units(s, e);
        at += s;
    }
    return counted;
}

std::size_t line_index::end_column(std::size_t line_number, position_encoding e) const {
    // A line holds no more characters than bytes, so its byte count, taken as a character count,
    // reaches the line's end.
    return column(line_number, line(line_number).size(), e);
}

namespace {

// The slow way, for a text with characters the page lacks: one character at a time.
std::string map_each_character(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t s = sequence_length(static_cast<unsigned char>(utf8[at]));
        // substr stops at the text's end, so a sequence cut short there is taken as it is and `at`
        // then lands exactly on the end.
        const std::string_view c = utf8.substr(at, s);
        at += c.size();
        try {
            out += utf8_to_cp850(c);
        } catch (const std::invalid_argument&) {
            out.push_back('?');
        }
    }
    return out;
}

}  // namespace

std::string to_code_page(std::string_view utf8) {
    // The whole text goes in one call, so a text the page fully covers is converted once; only a
    // throw sends it down the character-by-character path.
    try {
        return utf8_to_cp850(utf8);
    } catch (const std::invalid_argument&) {
    }
    return map_each_character(utf8);
}

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool same_letters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The path of a URI with its %-escapes decoded; empty with the reason in `refused` when an
// escape would cut the path (NUL) or add a separator the URI does not show.
std::string decode_path(std::string_view encoded, std::string& refused) {
    std::string path;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        char c = encoded[i];
        if (c == '\\') {
            // Not a URI's character: a separator on Windows, part of a name elsewhere.
            refused = "a backslash";
            return "";
        }
        if (c == '%') {
            // Both digits must lie inside the text, so a '%' in the last two places, as in 'a%4',
            // reads as -1 and is refused.
            const int hi = i + 2 < encoded.size() ? hex_digit(encoded[i + 1]) : -1;
            const int lo = hi >= 0 ? hex_digit(encoded[i + 2]) : -1;
            if (lo < 0) {
                refused = "a '%' not followed by two hexadecimal digits";
                return "";
            }
            // '%41' gives 4 * 16 + 1 = 65, which is 'A'; the loop's own increment then steps past
            // the second digit.
            c = static_cast<char>(hi * 16 + lo);
            i += 2;
            if (c == '/' || c == '\\') {
                refused = "an encoded path separator (%2F or %5C)";
                return "";
            }
        }
        if (c == '\0') {
            refused = "a NUL character (%00)";
            return "";
        }
        path.push_back(c);
    }
    return path;
}

// "/C:/x" or "/C:" on Windows: the drive letter starts the path.
bool drive_path(std::string_view p) {
    return p.size() >= 3 && p[0] == '/' && std::isalpha(static_cast<unsigned char>(p[1])) &&
           p[2] == ':' && (p.size() == 3 || p[3] == '/' || p[3] == '\\');
}

}  // namespace

file_uri parse_file_uri(std::string_view uri, path_style style) {
    const std::size_t colon = uri.find(':');
    // A URI of another scheme, such as 'untitled:x', gives neither a path nor a reason; the
    // scheme's letters are compared ignoring case.
    if (colon == std::string_view::npos || !same_letters(uri.substr(0, colon), "file")) return {};
    std::string_view rest = uri.substr(colon + 1);
    // The query and fragment are cut before decoding, so an escaped '%3F' stays part of a file
    // name.
    rest = rest.substr(0, rest.find_first_of("?#"));
    file_uri r;
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const std::size_t slash = std::min(rest.find('/'), rest.size());
        const std::string_view host = rest.substr(0, slash);
        if (!host.empty() && !same_letters(host, "localhost")) {
            r.refused = "it names another machine ('" + std::string(host) + "')";
            return r;
        }
        rest.remove_prefix(slash);
    }
    if (!rest.starts_with('/')) {
        r.refused = "its path is not absolute";
        return r;
    }
    if (rest.starts_with("//")) {
        // "file:////server/share": another machine's share, as Windows reads the path.
        r.refused = "its path starts with '//', another machine's share";
        return r;
    }
    std::string path = decode_path(rest, r.refused);
    if (!r.refused.empty()) return r;
    // This runs after decoding, so '/c%3A/x' also becomes 'c:/x'; with posix style the leading
    // slash stays.
    if (style == path_style::windows && drive_path(path)) path.erase(0, 1);
    try {
        r.path = path_from_utf8(path);
    } catch (const std::exception&) {
        r.refused = "its path is not UTF-8";
    }
    return r;
}

std::string path_uri(const std::filesystem::path& path) {
    constexpr std::string_view keep = "-._~/";
    constexpr char digits[] = "0123456789ABCDEF";
    const std::string p = generic_utf8_of(path);
    // A path with a drive letter ("Z:/x") gets the slash every URI path starts with.
    const bool drive = drive_path("/" + p);
    std::string uri = drive ? "file:///" : "file://";
    for (std::size_t i = 0; i < p.size(); ++i) {
        const char ch = p[i];
        const auto c = static_cast<unsigned char>(ch);
        // Letters, digits and '-._~/' stay as they are, and so does a drive path's colon at index
        // 1. Every other byte is escaped, including each byte of a multibyte character.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || keep.find(ch) != std::string_view::npos ||
                           (drive && i == 1);
        if (plain) {
            uri.push_back(ch);
        } else {
            uri += '%';
            // The high nibble comes first, then the low one: a space, 0x20, becomes '%20'.
            uri += digits[c >> 4];
            uri += digits[c & 15];
        }
    }
    return uri;
}

}  // namespace compattatore::lsp
