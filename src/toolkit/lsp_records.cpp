/*
 * Answers the editor's outline, hover and completion requests over one open description, reading
 * its text line by line through a line_index built anew for each request. Editor positions arrive
 * in the negotiated encoding, become character counts through lines.characters, and go back out
 * through line_range, which turns character counts into the editor's columns. Section headers,
 * lines whose trimmed text starts with '[', group the outline and decide which records completion
 * offers. Hover reads a line as code page 850 bytes, one per character, so that field_under_column
 * can find the field under a 1-based column.
 */
#include "toolkit/lsp_records.hpp"

#include <charconv>
#include <optional>
#include <string_view>

#include "ground/code_page_850.hpp"
#include "ground/keyword_match.hpp"
#include "ground/kilometres.hpp"
#include "ground/record_keywords.hpp"
#include "ground/record_schema.hpp"

namespace compattatore::lsp {

using nlohmann::json;

namespace {

// The route position a record starts with: its first value after the keyword.
std::optional<std::int32_t> first_value(std::string_view line) {
    // Without a comma the line holds only a keyword and no position. from_chars stops at the first
    // non-digit, so in `keyword, 1200, x` the rest `1200, x` gives 1200; a rest that does not
    // start with a number gives nullopt.
    const std::size_t comma = line.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    const std::string_view rest = trim_blanks(line.substr(comma + 1));
    std::int32_t v = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), v);
    if (ec != std::errc{} || end == rest.data()) return std::nullopt;
    return v;
}

// One outline entry: the name shown to the editor and its protocol symbol kind number.
struct outline_entry {
    std::string name;
    int kind;  // the protocol's symbol kind
};

// The protocol's symbol kind numbers: 3 Namespace, 5 Class, 10 Enum, 14 Constant, 16 Number, 24
// Event.
constexpr int kind_namespace = 3, kind_class = 5, kind_enum = 10, kind_constant = 14,
              kind_number = 16, kind_event = 24;

// The keyword is the trimmed text before the first comma, or the whole line when there is none; a
// line with no keyword or no leading position gives no entry. A train description lists stations,
// signals and slowdowns; any other kind lists speed boards, direction boards and curves.
std::optional<outline_entry> outline_of(std::string_view line, description_kind file) {
    const std::string_view keyword = trim_blanks(line.substr(0, line.find(',')));
    const std::optional<std::int32_t> at = first_value(line);
    if (keyword.empty() || !at) return std::nullopt;
    // Every name ends in its position: a first value of 1200 gives ` at 1200 m`.
    const std::string where = " at " + std::to_string(*at) + " m";
    if (file == description_kind::train) {
        if (names(train_keyword::station, keyword)) {
            // A station is named by its last value: `keyword, 1200, Name` becomes `Name at 1200
            // m`.
            const std::size_t last = line.rfind(',');
            return outline_entry{std::string(trim_blanks(line.substr(last + 1))) + where,
                                 kind_class};
        }
        if (names(train_keyword::signal, keyword))
            return outline_entry{"signal" + where, kind_event};
        if (names(train_keyword::slowdown, keyword)) {
            return outline_entry{"slowdown" + where, kind_enum};
        }
        return std::nullopt;
    }
    if (names(line_keyword::speed_board, keyword)) {
        return outline_entry{"speed board" + where, kind_constant};
    }
    if (names(line_keyword::direction_board, keyword)) {
        return outline_entry{"direction board" + where, kind_constant};
    }
    if (names(line_keyword::curve, keyword)) {
        // A curve's name adds the keyword's characters after its fifth, passed through folded.
        return outline_entry{"curve " + folded(keyword.substr(5)) + where, kind_number};
    }
    return std::nullopt;
}

// from and to count characters of line l; lines.column turns each into the editor's column in
// encoding e, so one call serves UTF-8 and UTF-16 clients alike.
json line_range(const line_index& lines, std::size_t l, std::size_t from, std::size_t to,
                position_encoding e) {
    return {{"start", {{"line", l}, {"character", lines.column(l, from, e)}}},
            {"end", {{"line", l}, {"character", lines.column(l, to, e)}}}};
}

std::size_t characters_in(std::string_view utf8) {
    std::size_t n = 0;
    // Counts code points: every byte except a continuation byte (10xxxxxx) starts one, so `é`, the
    // two bytes C3 A9, counts 1.
    for (const char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

}  // namespace

// Each header line becomes a Namespace symbol and each recognised record below it becomes one of
// its children, stretching the header's range down to that record's line; records above any header
// stand at the top level, and other lines add nothing.
json document_symbols(const open_document& d, position_encoding e) {
    const line_index lines(d.text);
    json out = json::array();
    json* section = nullptr;
    for (std::size_t l = 0; l < lines.count(); ++l) {
        const std::string_view text = lines.line(l);
        const std::size_t length = characters_in(text);
        // The range spans the whole line, from character 0 to its character count.
        const json range = line_range(lines, l, 0, length, e);
        if (trim_blanks(text).starts_with('[')) {
            out.push_back({{"name", std::string(trim_blanks(text))},
                           {"kind", kind_namespace},
                           {"range", range},
                           {"selectionRange", range},
                           {"children", json::array()}});
            // out is appended to only while section is null or just before section is pointed at
            // the new last element, so section keeps naming out's last header.
            section = &out.back();
            continue;
        }
        std::optional<outline_entry> entry = outline_of(text, d.kind);
        if (!entry) continue;
        json symbol = {{"name", entry->name},
                       {"kind", entry->kind},
                       {"range", range},
                       {"selectionRange", range}};
        // With the document's stations known, the detail adds the position's kilometre reading.
        if (const std::optional<std::int32_t> at = first_value(text); at && d.stations) {
            symbol["detail"] = "km " + kilometres_text(progressive_metres(*d.stations, *at));
        }
        if (section != nullptr) {
            (*section)["range"]["end"] = range["end"];
            (*section)["children"].push_back(std::move(symbol));
        } else {
            out.push_back(std::move(symbol));
        }
    }
    return out;
}

namespace {

// The section header in force on a line: the last one above it, lower case; empty before any.
std::string section_of(const line_index& lines, std::size_t line) {
    // Starts at the line above, so a header line's own section is the one before it; min keeps a
    // line past the end from reading beyond the index.
    for (std::size_t l = std::min(line, lines.count()); l-- > 0;) {
        const std::string_view t = trim_blanks(lines.line(l));
        // Keeps the header up to and including ']'; with no ']', npos + 1 wraps to 0 and the name
        // is empty, the same as before any header.
        if (t.starts_with('[')) return folded(t.substr(0, t.find(']') + 1));
    }
    return "";
}

// Lines before any header count as general.
bool in_general(const line_index& lines, std::size_t line) {
    const std::string s = section_of(lines, line);
    return s.empty() || s == section::general;
}

std::string range_text(const value_range& r) {
    return std::to_string(r.min) + " to " + std::to_string(r.max);
}

// A value as the stored field keeps it: a field that keeps only its low bits wraps around.
std::string decoded(const field_schema& f, std::string_view written) {
    if (f.kind == value_kind::text) return "`" + std::string(trim_blanks(written)) + "`";
    const std::string_view w = trim_blanks(written);
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    // The whole trimmed text must be a number: `12x` stops at x and is reported as not a number.
    if (ec != std::errc{} || end != w.data() + w.size())
        return "`" + std::string(w) + "`: not a number";
    std::string out = std::to_string(v);
    if (!f.unit.empty()) out += " " + std::string(f.unit);
    // A number in range is shown as written with its unit: `250` in a metre field gives `250 m`.
    if (f.allowed.holds(v)) return out;
    // Only a wrapping field has a kept value; any other number outside the range is reported as
    // stopping the compile.
    const std::optional<std::int64_t> kept =
        f.kind == value_kind::wraps ? kept_low_bits(f, v) : std::nullopt;
    if (!kept) return out + ": outside the allowed range, the compile stops";
    return out + ": the field keeps " + std::to_string(*kept);
}

// Markdown for one field: its name, its 1-based place (index 0 of 3 reads `value 1 of 3`) and
// meaning, then its unit and, for numbers, the allowed range with any multiple and the range the
// scenario keeps to.
std::string field_lines(const field_schema& f, std::size_t index, std::size_t count) {
    std::string t = "**" + std::string(f.name) + "** (value " + std::to_string(index + 1) + " of " +
                    std::to_string(count) + "): " + std::string(f.meaning) + "\n\n";
    if (!f.unit.empty()) t += "- unit: " + std::string(f.unit) + "\n";
    if (f.kind != value_kind::text) {
        t += "- allowed: " + range_text(f.allowed);
        if (f.multiple_of != 0) t += ", a multiple of " + std::to_string(f.multiple_of);
        t += "\n- the scenario keeps to: " + range_text(f.plausible) + "\n";
    }
    return t;
}

// Only a record outside the general section whose first field is in metres gets a position line;
// any other gives an empty string.
std::string position_line(const record_schema& r, std::string_view line, const open_document& d) {
    if (r.general || r.fields.empty() || r.fields[0].unit != "m") return "";
    const std::optional<std::int32_t> at = first_value(line);
    if (!at) return "";
    std::string t = "\nPosition: " + std::to_string(*at) + " m";
    if (d.stations) t += ", km " + kilometres_text(progressive_metres(*d.stations, *at));
    return t + "\n";
}

}  // namespace

// Hover over a record: the cursor's character count plus one is the 1-based column for
// field_under_column, and since code page 850 has one byte per character the field's column and
// length index both the bytes and the characters. Null past the last line or off any record.
json hover_at(const open_document& d, std::size_t line, std::size_t character,
              position_encoding e) {
    const line_index lines(d.text);
    if (line >= lines.count()) return nullptr;
    const std::string bytes = to_code_page(lines.line(line));
    const auto column = static_cast<std::int32_t>(lines.characters(line, character, e) + 1);
    const std::optional<field_at> f =
        field_under_column(d.kind, bytes, column, in_general(lines, line));
    if (!f || f->record == nullptr) return nullptr;
    const record_schema& r = *f->record;
    std::string text = "**" + std::string(r.name) + "** `" + r.keyword->written +
                       "`: " + std::string(r.meaning) + "\n\n";
    // The field's bytes go back to UTF-8 for the markdown and for decoded.
    const std::string written = cp850_to_utf8(std::string_view(bytes).substr(
        static_cast<std::size_t>(f->column - 1), static_cast<std::size_t>(f->length)));
    if (f->value) {
        const field_schema& field = r.fields[*f->value];
        text += field_lines(field, *f->value, r.fields.size());
        text += "- value: " + decoded(field, written) + "\n";
    } else {
        // On the keyword itself the value names are listed and the trailing comma becomes the
        // newline; with no fields the colon is replaced instead.
        text += "Values:";
        for (const field_schema& field : r.fields) text += " " + std::string(field.name) + ",";
        text.back() = '\n';
    }
    text += position_line(r, lines.line(line), d);
    const auto from = static_cast<std::size_t>(f->column - 1);
    return {
        {"contents", {{"kind", "markdown"}, {"value", text}}},
        {"range", line_range(lines, line, from, from + static_cast<std::size_t>(f->length), e)}};
}

namespace {

// The keyword and a snippet of the record's values, each a tab stop named for the value.
std::string snippet_of(const record_schema& r) {
    // A keyword K with fields a and b gives `K, ${1:a}, ${2:b}`, and the editor moves from stop to
    // stop.
    std::string s = r.keyword->written;
    int stop = 1;
    for (const field_schema& f : r.fields) {
        s += ", ${" + std::to_string(stop++) + ":" + std::string(f.name) + "}";
    }
    return s;
}

// A record is offered only for its own kind of description, then by section; in a line
// description's general section only general records fit.
bool belongs(const record_schema& r, description_kind file, const std::string& section_name) {
    if (r.file != file) return false;
    if (section_name.empty()) return true;  // before any header: anything of this description
    if (file == description_kind::line && section_name == section::general) return r.general;
    return r.section == section_name;
}

// A snippet item (kind 15, insertTextFormat 2) whose documentation lists each value with its unit;
// its textEdit replaces edit_range with the snippet.
json record_item(const record_schema& r, const json& edit_range) {
    std::string doc = std::string(r.meaning) + "\n\n";
    for (const field_schema& f : r.fields) {
        doc += "- " + std::string(f.name) +
               (f.unit.empty() ? "" : " (" + std::string(f.unit) + ")") + ": " +
               std::string(f.meaning) + "\n";
    }
    return {{"label", r.keyword->written},
            {"kind", 15},  // snippet
            {"detail", r.name},
            {"documentation", {{"kind", "markdown"}, {"value", doc}}},
            {"insertTextFormat", 2},
            {"textEdit", {{"range", edit_range}, {"newText", snippet_of(r)}}}};
}

}  // namespace

// Completion of a record keyword: the edit range runs from the line's first non-blank to the
// cursor, and the items are the records that belong in the cursor's section.
json completion_at(const open_document& d, std::size_t line, std::size_t character,
                   position_encoding e) {
    const line_index lines(d.text);
    json items = json::array();
    if (line >= lines.count()) return items;
    // at counts characters up to the cursor; turned back with utf8 it is the byte offset below
    // which a comma is looked for.
    const std::size_t at = lines.characters(line, character, e);
    const std::string_view text = lines.line(line);
    // blanks is a byte index, but spaces and tabs are one byte each, so it equals the character
    // index line_range expects; an all-blank line starts at 0.
    const std::size_t blanks = text.find_first_not_of(" \t");
    const std::size_t start = blanks == std::string_view::npos ? 0 : blanks;
    // Records are offered only while the keyword is written: before the line's first comma.
    if (text.substr(0, lines.column(line, at, position_encoding::utf8)).find(',') !=
        std::string_view::npos) {
        return items;
    }
    // max keeps the range from running backwards when the cursor sits among the leading blanks.
    const json range = line_range(lines, line, start, std::max(start, at), e);
    const std::string section_name = section_of(lines, line);
    for (const record_schema& r : all_records()) {
        if (belongs(r, d.kind, section_name)) items.push_back(record_item(r, range));
    }
    return items;
}

}  // namespace compattatore::lsp
