#include "toolkit/diagnostic_render.hpp"

#include <algorithm>
#include <utility>

#include "ground/code_page_850.hpp"
#include "ground/text_lines.hpp"

namespace compattatore {

source_lines::source_lines(std::string text, bool utf8) : text_(std::move(text)), utf8_(utf8) {
    // Cut as the readers cut: a lone CR ends a line too, or the caret would stand under another
    // line than the one the diagnostic names. A line end closing the text starts no line.
    std::size_t start = 0;
    for (std::size_t i = 0; i < text_.size();) {
        const std::size_t end = line_end_at(text_, i);
        if (end == 0) {
            ++i;
            continue;
        }
        starts_.push_back(start);
        ends_.push_back(i);
        i += end;
        start = i;
    }
    if (start < text_.size()) {
        starts_.push_back(start);
        ends_.push_back(text_.size());
    }
}

std::string_view source_lines::line(std::int32_t number) const {
    if (!has(number)) return {};
    const auto i = static_cast<std::size_t>(number) - 1;
    return std::string_view(text_).substr(starts_[i], ends_[i] - starts_[i]);
}

namespace {

namespace ansi {
constexpr const char* bold = "\033[1m";
constexpr const char* red = "\033[1;31m";
constexpr const char* magenta = "\033[1;35m";
constexpr const char* cyan = "\033[1;36m";
constexpr const char* green = "\033[1;32m";
constexpr const char* reset = "\033[0m";
}  // namespace ansi

struct painter {
    bool color;
    std::string operator()(const char* code, const std::string& text) const {
        if (!color) return text;
        std::string out(code);
        out.append(text).append(ansi::reset);
        return out;
    }
};

// The length of the valid UTF-8 sequence at i, 0 when the bytes there are no such sequence.
std::size_t valid_sequence(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const unsigned char lead = b(0);
    std::size_t n = 0;
    unsigned char low = 0x80;  // the range of the byte after the lead
    unsigned char high = 0xBF;
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) n = 2;
    if (lead >= 0xE0 && lead <= 0xEF) n = 3;
    if (lead >= 0xF0 && lead <= 0xF4) n = 4;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
    if (n == 0 || i + n > s.size() || b(1) < low || b(1) > high) return 0;
    for (std::size_t k = 2; k < n; ++k) {
        if ((b(k) & 0xC0) != 0x80) return 0;
    }
    return n;
}

bool is_control(std::string_view s, std::size_t i, std::size_t n) {
    const auto lead = static_cast<unsigned char>(s[i]);
    if (n == 1) return lead < 0x20 || lead == 0x7F;
    return n == 2 && lead == 0xC2 && static_cast<unsigned char>(s[i + 1]) < 0xA0;
}

void append_escaped(std::string& out, unsigned char c) {
    static constexpr char digits[] = "0123456789abcdef";
    if (c == '\n') {
        out += "\\n";
    } else if (c == '\r') {
        out += "\\r";
    } else if (c == '\t') {
        out += "\\t";
    } else {
        out.append("\\x").append(1, digits[c >> 4]).append(1, digits[c & 0xF]);
    }
}

// The bytes of one character as the excerpt counts them: one in code page 850; in UTF-8 the
// sequence its lead byte starts, cut at the end of the text.
std::size_t character_size(std::string_view text, std::size_t i, bool utf8) {
    if (!utf8) return 1;
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return std::min(n, text.size() - i);
}

// The line as the characters a terminal shows, each in UTF-8. A control character would move the
// terminal's cursor: shown as a space, and a sequence that is no character as U+FFFD. A tab
// stays, and the underline copies it, so the caret lines up whatever the terminal's tab width.
std::vector<std::string> characters(std::string_view text, bool utf8) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = character_size(text, i, utf8);
        std::string c(text.substr(i, n));
        if (utf8 && valid_sequence(text, i) != n) c = "\uFFFD";
        if (c != "\t" && is_control(text, i, n)) c.assign(1, ' ');
        out.push_back(utf8 ? c : cp850_to_utf8(c));
        i += n;
    }
    return out;
}

// A line of up to this many bytes is shown whole. Of a longer one, at most context_characters are
// shown each side of the field, and at most field_characters of the field itself: a line of
// megabytes costs no more to show than a short one.
constexpr std::size_t whole_line_bytes = 512;
constexpr std::size_t context_characters = 60;
constexpr std::size_t field_characters = 120;

// The part of a line an excerpt shows, with the column of the field within it.
struct shown_part {
    std::vector<std::string> text;
    std::size_t start = 0;  // characters before the field
    std::size_t field = 1;  // characters underlined at most
    bool cut_before = false;
    bool cut_after = false;
};

// The byte after `count` more characters from `at`, and how many there were.
std::pair<std::size_t, std::size_t> skip_characters(std::string_view text, std::size_t at,
                                                    std::size_t count, bool utf8) {
    std::size_t done = 0;
    for (; done < count && at < text.size(); ++done) at += character_size(text, at, utf8);
    return {at, done};
}

shown_part part_around(std::string_view line, bool utf8, std::int32_t column, std::int32_t length) {
    const auto start = static_cast<std::size_t>(std::max(column, 1)) - 1;
    const std::size_t field =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(length, 1)), field_characters);
    const bool whole = line.size() <= whole_line_bytes;
    const std::size_t before =
        !whole && start > context_characters ? start - context_characters : 0;
    const auto [from, skipped] = skip_characters(line, 0, before, utf8);
    const auto [to, kept] = skip_characters(
        line, from, whole ? line.size() : start - skipped + field + context_characters, utf8);
    shown_part p;
    p.text = characters(line.substr(from, to - from), utf8);
    p.start = std::min(start - skipped, kept);
    p.field = whole ? static_cast<std::size_t>(std::max(length, 1)) : field;
    p.cut_before = from > 0;
    p.cut_after = to < line.size();
    return p;
}

constexpr const char* cut_mark = "\u2026";

// "   53 | source" and "      | ^~~~~": the underline starts under the column'th character.
std::string excerpt(const shown_part& part, std::int32_t line, std::size_t gutter,
                    const painter& paint) {
    const std::string number = std::to_string(line);
    std::string out(gutter + 1 - number.size(), ' ');
    out.append(number).append(" | ");
    if (part.cut_before) out.append(cut_mark);
    for (const std::string& c : part.text) out.append(c);
    if (part.cut_after) out.append(cut_mark);
    out.append("\n");
    const std::size_t left = part.text.size() - part.start;
    const std::size_t wide = std::max<std::size_t>(1, std::min(part.field, left));
    std::string pad(part.cut_before ? 1 : 0, ' ');
    for (std::size_t i = 0; i < part.start; ++i) pad += part.text[i] == "\t" ? '\t' : ' ';
    out.append(gutter + 1, ' ').append(" | ").append(pad);
    out.append(paint(ansi::green, std::string(1, '^').append(wide - 1, '~'))).append("\n");
    return out;
}

std::size_t gutter_width(const diagnostic& d) {
    std::int32_t widest = d.where.line;
    for (const diagnostic_note& n : d.notes) widest = std::max(widest, n.where.line);
    return std::max<std::size_t>(4, std::to_string(widest).size());
}

// The excerpt of a place, or nothing when its text or line is not at hand.
std::string excerpt_of(const diagnostic_sources& sources, const source_location& where,
                       std::int32_t length, std::size_t gutter, const painter& paint) {
    const source_lines* lines = sources.of(where.file);
    if (lines == nullptr || where.line <= 0 || !lines->has(where.line)) return {};
    return excerpt(part_around(lines->line(where.line), lines->utf8(), where.column, length),
                   where.line, gutter, paint);
}

}  // namespace

std::string terminal_safe(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t n = valid_sequence(utf8, i);
        if (n == 0 || is_control(utf8, i, n)) {
            // Each byte of it, so what the bytes were can still be read.
            for (std::size_t k = 0; k < std::max<std::size_t>(n, 1); ++k) {
                append_escaped(out, static_cast<unsigned char>(utf8[i + k]));
            }
            i += std::max<std::size_t>(n, 1);
            continue;
        }
        out.append(utf8.substr(i, n));
        i += n;
    }
    return out;
}

std::string render_diagnostic(const diagnostic& d, const diagnostic_files& files,
                              const diagnostic_sources& sources, const station_table_t& table,
                              render_style style) {
    const painter paint{style.color};
    const bool error = d.level == severity::error;
    const std::size_t gutter = gutter_width(d);
    std::string out = paint(ansi::bold, terminal_safe(diagnostic_place(files, d.where))) + " " +
                      paint(error ? ansi::red : ansi::magenta, error ? "error:" : "warning:") +
                      " " + paint(ansi::bold, terminal_safe(diagnostic_statement(d, table))) + "\n";
    out += excerpt_of(sources, d.where, d.length, gutter, paint);
    if (!d.help.empty()) {
        out += std::string(gutter + 1, ' ') + " = " + paint(ansi::bold, "help:") + " " +
               terminal_safe(cp850_to_utf8(d.help)) + "\n";
    }
    for (const diagnostic_note& n : d.notes) {
        out += paint(ansi::bold, terminal_safe(diagnostic_place(files, n.where))) + " " +
               paint(ansi::cyan, "note:") + " " + terminal_safe(cp850_to_utf8(n.message)) + "\n";
        out += excerpt_of(sources, n.where, n.length, gutter, paint);
    }
    return out;
}

}  // namespace compattatore
