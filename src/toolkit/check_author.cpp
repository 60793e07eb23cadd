#include "toolkit/check_author.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "ground/code_page_850.hpp"
#include "ground/diagnostic_kinds.hpp"
#include "ground/result_codes.hpp"
#include "ground/text_lines.hpp"
#include "toolkit/check_pass.hpp"

namespace compattatore {

std::size_t author_check::count(severity level) const {
    return level == severity::error ? totals.errors : totals.warnings;
}

std::string diagnostic_kind(const diagnostic& d) {
    if (!d.kind.empty()) return d.kind;
    return d.level == severity::error ? "code-" + std::to_string(d.code) : "warning";
}

void problem_counts::add(const diagnostic& d) {
    ++(d.level == severity::error ? errors : warnings);
    const std::string kind = diagnostic_kind(d);
    auto it = std::ranges::find(kinds, kind, &std::pair<std::string, std::size_t>::first);
    if (it == kinds.end()) {
        kinds.emplace_back(kind, 1);
    } else {
        ++it->second;
    }
}

std::string counts_text(const problem_counts& c) {
    const auto plural = [](std::size_t n, const char* word) {
        return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
    };
    std::string out = plural(c.errors, "error") + ", " + plural(c.warnings, "warning");
    for (std::size_t i = 0; i < c.kinds.size(); ++i) {
        out += (i == 0 ? " (" : ", ") + c.kinds[i].first + " " + std::to_string(c.kinds[i].second);
    }
    return c.kinds.empty() ? out : out + ")";
}

namespace {

diagnostic more_problems(description_kind file, const problem_counts& rest) {
    diagnostic d;
    d.level = rest.errors > 0 ? severity::error : severity::warning;
    d.where = {file, 0, 0};
    d.kind = std::string(problem::more_problems);
    d.message = "and " + std::to_string(rest.errors + rest.warnings) +
                " more problems in this text, not listed: " + counts_text(rest);
    d.help = "correct the ones listed and check again";
    return d;
}

}  // namespace

void cap_per_text(std::vector<diagnostic>& all, std::size_t limit,
                  const problem_counts (&unlisted)[2]) {
    std::vector<diagnostic> out;
    std::size_t listed[2] = {0, 0};
    problem_counts rest[2] = {unlisted[0], unlisted[1]};
    for (diagnostic& d : all) {
        const std::size_t f = d.where.file == description_kind::line ? 0 : 1;
        if (listed[f] < limit) {
            ++listed[f];
            out.push_back(std::move(d));
        } else {
            rest[f].add(d);
        }
    }
    // Each text's marker after its own diagnostics: the line description's before the train's.
    const auto train_start = std::ranges::find(out, description_kind::train,
                                               [](const diagnostic& d) { return d.where.file; }) -
                             out.begin();
    if (rest[1].errors + rest[1].warnings > 0) {
        out.push_back(more_problems(description_kind::train, rest[1]));
    }
    if (rest[0].errors + rest[0].warnings > 0) {
        out.insert(out.begin() + train_start, more_problems(description_kind::line, rest[0]));
    }
    all = std::move(out);
}

namespace {

// The length of the UTF-8 sequence a lead byte starts, 0 for a byte no sequence starts with.
std::size_t sequence_length(unsigned char lead) {
    const std::size_t n = utf8_sequence_length(lead);
    return n == 1 && lead >= 0x80 ? 0 : n;
}

// Whether the whole text is UTF-8 with at least one character beyond ASCII.
bool is_utf8_beyond_ascii(std::string_view text) {
    bool beyond = false;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = sequence_length(static_cast<unsigned char>(text[i]));
        if (n == 0 || i + n > text.size()) return false;
        for (std::size_t k = 1; k < n; ++k) {
            if (!is_utf8_continuation(static_cast<unsigned char>(text[i + k]))) return false;
        }
        beyond = beyond || n > 1;
        i += n;
    }
    return beyond;
}

struct place {
    std::int32_t line = 1;
    std::int32_t column = 1;
};

// Moves p past text[i]: a line end (the LF of a CR LF, a lone LF or a lone CR) starts the next
// line; the CR of a CR LF is not a column.
void advance(place& p, std::string_view text, std::size_t i) {
    const std::size_t end = line_end_at(text, i);
    if (end == 1) {
        ++p.line;
        p.column = 1;
    } else if (end == 0) {
        ++p.column;
    }
}

place place_of(std::string_view text, std::size_t offset) {
    place p;
    for (std::size_t i = 0; i < offset; ++i) advance(p, text, i);
    return p;
}

// "U+20AC": a character named without its bytes, which no code page 850 message can hold.
std::string code_point_name(std::string_view character) {
    const auto lead = static_cast<unsigned char>(character[0]);
    std::uint32_t value = character.size() == 1   ? lead
                          : character.size() == 2 ? lead & 0x1Fu
                          : character.size() == 3 ? lead & 0x0Fu
                                                  : lead & 0x07u;
    for (std::size_t k = 1; k < character.size(); ++k) {
        value = (value << 6) | (static_cast<unsigned char>(character[k]) & 0x3Fu);
    }
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(value));
    return text;
}

// The character in code page 850 between backquotes, or its code point when the page lacks it.
std::string meant_in_cp850(std::string_view character) {
    try {
        std::string quoted_character = "`";
        quoted_character += utf8_to_cp850(character);
        quoted_character += '`';
        return quoted_character;
    } catch (const std::invalid_argument&) {
        return code_point_name(character);
    }
}

void note_utf8(check_state& s, description_kind file, std::string_view text) {
    if (!is_utf8_beyond_ascii(text)) return;
    std::size_t at = 0;
    while (static_cast<unsigned char>(text[at]) < 0x80) ++at;
    const std::size_t n = sequence_length(static_cast<unsigned char>(text[at]));
    const std::string_view character = text.substr(at, n);
    const place p = place_of(text, at);
    // Messages quote description bytes in code page 850: the character meant is written so, and
    // the bytes as they stand show what the simulator will show.
    s.warning(problem::utf8_text, {file, p.line, p.column}, static_cast<std::int32_t>(n),
              "the text is UTF-8, not code page 850: " + meant_in_cp850(character) + " shows as `" +
                  std::string(character) + "` in the simulator")
        .help = "save the file in code page 850, or check it with `--input-encoding utf-8`";
}

// The text in code page 850; a character the page lacks is an error at its place and becomes
// `?` so the rest can still be checked.
std::string from_utf8(check_state& s, description_kind file, std::string_view text) {
    try {
        return utf8_to_cp850(text);
    } catch (const std::invalid_argument&) {
    }
    std::string out;
    place p;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n =
            std::max<std::size_t>(1, sequence_length(static_cast<unsigned char>(text[i])));
        n = std::min(n, text.size() - i);
        const std::string_view character = text.substr(i, n);
        try {
            out += utf8_to_cp850(character);
        } catch (const std::invalid_argument&) {
            s.error(0, problem::not_in_code_page, {file, p.line, p.column}, 1,
                    code_point_name(character) + " has no character in code page 850")
                .help = "write it with a letter code page 850 has";
            out += '?';
        }
        advance(p, text, i);
        i += n;
    }
    return out;
}

}  // namespace

namespace {

// The compile's diagnostics as the checker keeps its own: past list_limit warnings of a text, each
// only as an unlisted_problem. Its errors are few (it stops at the first) and always listed.
class compile_keeper {
  public:
    explicit compile_keeper(std::size_t limit) : limit_(limit) {}
    void operator()(diagnostic&& d) {
        std::size_t& n = kept_[d.where.file == description_kind::line ? 0 : 1];
        if (d.level == severity::warning && d.where.line > 0 && n >= limit_) {
            if (d.kind.empty()) d.kind = std::string(compile_warning_kind(d.message));
            unlisted.push_back(unlisted_problem::of(d));
            return;
        }
        ++n;
        listed.push_back(std::move(d));
    }
    std::vector<diagnostic> listed;
    std::vector<unlisted_problem> unlisted;

  private:
    std::size_t limit_;
    std::size_t kept_[2] = {0, 0};
};

void read_texts(check_state& s, author_sources& sources, const check_options& options) {
    const std::pair<std::optional<std::string>*, description_kind> texts[] = {
        {&sources.line_text, description_kind::line},
        {&sources.train_text, description_kind::train},
    };
    for (const auto& [text, file] : texts) {
        if (!text->has_value()) continue;
        if (options.encoding == input_encoding::utf8) {
            **text = from_utf8(s, file, **text);
        } else {
            note_utf8(s, file, **text);
        }
        try {
            check_text(s, file, **text);
        } catch (const std::exception&) {
            // A value the pass cannot work with ends the pass over this text; the compile's own
            // diagnostics still come through.
        }
    }
}

}  // namespace

author_check check_author_sources(author_sources sources, const check_options& options) {
    // Each side keeps the first ones of each text whole, and of the rest only what counting them
    // needs: the first diagnostics_per_text in text order are among those kept whole.
    check_state s;
    s.profile = sources.profile;
    s.list_limit = diagnostics_per_text;
    read_texts(s, sources, options);
    // The findings once both texts are read are few, and listed whatever came before.
    s.list_limit = static_cast<std::size_t>(-1);
    check_texts_end(s, sources.line_text.has_value(), sources.train_text.has_value());
    auto keeper = std::make_shared<compile_keeper>(diagnostics_per_text);
    author_check r;
    r.compile = compile_author_sources(std::move(sources),
                                       [keeper](diagnostic&& d) { (*keeper)(std::move(d)); });
    keeper->listed.insert(keeper->listed.end(),
                          std::make_move_iterator(r.compile.report.diagnostics.begin()),
                          std::make_move_iterator(r.compile.report.diagnostics.end()));
    r.compile.report.diagnostics = std::move(keeper->listed);
    merged_problems merged = merged_diagnostics(s, r.compile.report.diagnostics, keeper->unlisted);
    r.diagnostics = std::move(merged.listed);
    for (const diagnostic& d : r.diagnostics) r.totals.add(d);
    problem_counts rest[2];
    for (const unlisted_problem& u : merged.unlisted) {
        diagnostic d;
        d.level = u.error ? severity::error : severity::warning;
        d.code = u.code;
        d.kind = std::string(u.kind_name());
        r.totals.add(d);
        rest[u.train ? 1 : 0].add(d);
    }
    cap_per_text(r.diagnostics, diagnostics_per_text, rest);
    for (const auto& [cell, o] : s.cells) r.places.cells.emplace(cell, o.where);
    for (const station_seen& st : s.stations) r.places.stations.emplace_back(st.name, st.where);
    return r;
}

}  // namespace compattatore
