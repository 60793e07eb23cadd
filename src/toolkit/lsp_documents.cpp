#include "toolkit/lsp_documents.hpp"

#include <algorithm>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

#include "ground/code_page_850.hpp"
#include "ground/file_names.hpp"
#include "ground/keyword_match.hpp"
#include "ground/kilometres.hpp"
#include "ground/utf8_path.hpp"
#include "toolkit/check_author.hpp"
#include "toolkit/compile_diagnostics.hpp"

namespace compattatore::lsp {

namespace fs = std::filesystem;

namespace {

std::string file_name_of(const fs::path& p) {
    return utf8_of(p.filename());
}

// The line a line description names ("<line>_linea.txt"); empty when the name is not of that
// form.
std::string line_of(const fs::path& p) {
    return file_name::line_of_line_description(file_name_of(p)).value_or("");
}

// Whether a train description's name ("<line>_<train>-.txt") belongs to the line.
bool train_of_line(const fs::path& p, const std::string& line) {
    return file_name::train_of_train_description(file_name_of(p), line).has_value();
}

}  // namespace

description_kind guess_kind(const std::optional<fs::path>& path, std::string_view text) {
    if (path) {
        const std::string n = file_name_of(*path);
        if (file_name::line_of_line_description(n)) return description_kind::line;
        if (!file_name::lines_of_train_description(n).empty()) return description_kind::train;
    }
    // Records only one of the two descriptions has.
    const std::string t = folded(text.substr(0, std::min<std::size_t>(text.size(), 1 << 16)));
    for (const char* k : {"[stazioni]", "[segnali]", "stazione", "numero vetture", "segnale"}) {
        if (t.find(k) != std::string::npos) return description_kind::train;
    }
    return description_kind::line;
}

open_document& document_store::open(std::string uri, std::string text,
                                    std::optional<std::int64_t> version) {
    open_document d;
    const file_uri where = parse_file_uri(uri);
    d.path = where.path;
    d.uri_refused = where.refused;
    d.kind = guess_kind(d.path, text);
    d.uri = uri;
    d.text = std::move(text);
    d.version = version;
    return documents_[std::move(uri)] = std::move(d);
}

open_document& document_store::refuse(const std::string& uri, std::string reason) {
    open_document* d = find(uri);
    if (d == nullptr) d = &open(uri, "", std::nullopt);
    d->text.clear();
    d->text.shrink_to_fit();
    d->stations = nullptr;
    d->refused = std::move(reason);
    return *d;
}

open_document* document_store::find(const std::string& uri) {
    const auto it = documents_.find(uri);
    return it == documents_.end() ? nullptr : &it->second;
}

namespace {

// One of the two descriptions of a check: open in the editor, or a file beside it.
struct side {
    open_document* doc = nullptr;
    std::optional<fs::path> path;
    std::optional<std::string> bytes;  // a file's, once read
    std::string problem;               // why the file at path could not be read
};

struct description_pair {
    side line;
    side train;
    side& of(description_kind k) { return k == description_kind::line ? line : train; }
};

bool same_folder(const open_document& a, const open_document& b) {
    return a.path && b.path && a.path->parent_path() == b.path->parent_path();
}

// An open partner: one whose name fits first, else any of the other kind in the same folder.
open_document* open_partner(std::map<std::string, open_document>& docs, const open_document& d,
                            const std::string& line) {
    const description_kind want =
        d.kind == description_kind::line ? description_kind::train : description_kind::line;
    open_document* any = nullptr;
    for (auto& [uri, o] : docs) {
        if (o.kind != want || !o.refused.empty() || !same_folder(o, d)) continue;
        const bool fits = want == description_kind::line ? line_of(*o.path) == line
                                                         : train_of_line(*o.path, line);
        if (!line.empty() && fits) return &o;
        if (any == nullptr) any = &o;
    }
    return any;
}

// A partner on disk: the file named for the line, trains sorted by name. Whatever stands at the
// name is taken: reading it tells a file from a FIFO or a folder.
std::optional<fs::path> disk_partner(const open_document& d, const std::string& line,
                                     folder_listing& listing) {
    if (!d.path || line.empty()) return std::nullopt;
    const fs::path folder = d.path->parent_path();
    if (d.kind == description_kind::train) {
        return folder / path_from_utf8(line + std::string(file_name::line_description_suffix));
    }
    const std::string* first = nullptr;
    for (const std::string& name : listing.train_names(folder)) {
        if (train_of_line(name, line) && (!first || name < *first)) {
            first = &name;
        }
    }
    if (first == nullptr) return std::nullopt;
    return folder / path_from_utf8(*first);
}

}  // namespace

namespace {

// The line a train description belongs to. Its name alone does not say where the line's name
// ends ("L_IC_5-.txt"): of the lines it allows, longest first, the first whose line description
// is open beside it or stands in its folder; else the longest.
std::string line_of_train(const std::map<std::string, open_document>& docs,
                          const open_document& d) {
    const std::vector<std::string> lines =
        file_name::lines_of_train_description(file_name_of(*d.path));
    if (lines.empty()) return "";
    const fs::path folder = d.path->parent_path();
    for (const std::string& line : lines) {
        for (const auto& [uri, o] : docs) {
            if (o.kind == description_kind::line && same_folder(o, d) && line_of(*o.path) == line) {
                return line;
            }
        }
        std::error_code ec;
        const std::string name = line + std::string(file_name::line_description_suffix);
        if (fs::exists(folder / path_from_utf8(name), ec)) {
            return line;
        }
    }
    return lines.front();
}

description_pair pair_for(std::map<std::string, open_document>& docs, open_document& d,
                          folder_listing& listing) {
    description_pair p;
    p.of(d.kind).doc = &d;
    p.of(d.kind).path = d.path;
    const std::string line = !d.path                            ? ""
                             : d.kind == description_kind::line ? line_of(*d.path)
                                                                : line_of_train(docs, d);
    side& other =
        p.of(d.kind == description_kind::line ? description_kind::train : description_kind::line);
    if (open_document* o = open_partner(docs, d, line); o != nullptr) {
        other.doc = o;
        other.path = o->path;
    } else {
        other.path = disk_partner(d, line, listing);
    }
    return p;
}

// Reads a partner from disk, once per check; a name with nothing standing there is no partner.
void load(side& s, std::size_t limit) {
    if (s.doc != nullptr || !s.path) return;
    disk_text t = read_partner(*s.path, limit);
    if (!t.bytes && t.problem.empty()) s.path.reset();
    s.bytes = std::move(t.bytes);
    s.problem = std::move(t.problem);
}

// The editor's text as it is, a file on disk turned from code page 850 into the same UTF-8, so
// the check reads both alike.
std::optional<std::string> text_of(const side& s) {
    if (s.doc != nullptr) return s.doc->text;
    if (!s.bytes) return std::nullopt;
    return cp850_to_utf8(*s.bytes);
}

}  // namespace

namespace {

using nlohmann::json;

json position_json(std::size_t line, std::size_t column) {
    return {{"line", line}, {"character", column}};
}

// Where a place of a text is in the editor: 1-based line and byte column of the code page text
// (one byte per character), the field `length` bytes long; the whole line when no length is
// known, the first line when there is no place.
json range_of(const line_index& lines, std::int32_t line, std::int32_t column, std::int32_t length,
              position_encoding e) {
    const std::size_t l = line > 0 ? static_cast<std::size_t>(line - 1) : 0;
    const std::size_t from = line > 0 && column > 0 ? static_cast<std::size_t>(column - 1) : 0;
    const std::size_t start = lines.column(l, from, e);
    const std::size_t end = length > 0 ? lines.column(l, from + static_cast<std::size_t>(length), e)
                                       : lines.end_column(l, e);
    return {{"start", position_json(l, start)}, {"end", position_json(l, std::max(start, end))}};
}

// The words check prints after FILE:LINE:COLUMN: and the severity. A problem only the checker
// finds has no result code: its own message stands, without an "[R0]".
std::string message_of(const diagnostic& d, const station_table_t& table) {
    std::string m;
    if (d.level == severity::error && d.code == 0) {
        m = d.message;
        if (d.has_position) {
            m += " at " + std::to_string(d.position) + " m (km " +
                 kilometres_text(progressive_metres(table, d.position)) + ")";
        }
    } else {
        const std::string full = format_diagnostic(d, {}, table);
        const std::string_view mark = d.level == severity::error ? " error: " : " warning: ";
        const std::size_t at = full.find(mark);
        m = at == std::string::npos ? full : full.substr(at + mark.size());
    }
    if (!d.help.empty()) m += "\nhelp: " + d.help;
    return m;
}

}  // namespace

namespace {

struct check_context {
    description_pair& pair;
    std::map<std::string, json>& out;
    std::map<std::string, line_index> lines;
    position_encoding e;

    const line_index& lines_of(open_document& d) {
        return lines.try_emplace(d.uri, d.text).first->second;
    }
    // The open document a problem of kind k is shown in, and the words naming its file when
    // that is the other one.
    open_document* shown_in(description_kind k, std::string& prefix) {
        side& s = pair.of(k);
        if (s.doc != nullptr) return s.doc;
        side& other =
            pair.of(k == description_kind::line ? description_kind::train : description_kind::line);
        const std::string fallback =
            k == description_kind::line ? "line description" : "train description";
        prefix = (s.path ? file_name_of(*s.path) : fallback) + ": ";
        return other.doc;
    }
    std::string uri_of(description_kind k) {
        const side& s = pair.of(k);
        if (s.doc != nullptr) return s.doc->uri;
        return s.path ? path_uri(*s.path) : "";
    }
};

json related_of(check_context& c, const diagnostic& d) {
    json related = json::array();
    for (const diagnostic_note& n : d.notes) {
        const std::string uri = c.uri_of(n.where.file);
        if (uri.empty()) continue;
        open_document* doc = c.pair.of(n.where.file).doc;
        const json range =
            doc != nullptr ? range_of(c.lines_of(*doc), n.where.line, n.where.column, n.length, c.e)
                           : range_of(line_index(""), 0, 0, 0, c.e);
        related.push_back({{"location", {{"uri", uri}, {"range", range}}}, {"message", n.message}});
    }
    return related;
}

// The words for a partner that is not there, or not readable, in place of the compile's result
// (101 for the line, the generic 25 for the train); empty for every other problem.
std::string absent_partner(const description_pair& pair, const diagnostic& d) {
    const bool line = d.where.file == description_kind::line;
    const side& s = line ? pair.line : pair.train;
    if (s.doc != nullptr || s.bytes || d.code != (line ? 101 : 25)) return "";
    const std::string what = line ? "line description" : "train description";
    const std::string code = " [R" + std::to_string(d.code) + "]";
    if (!s.problem.empty()) return "the " + what + " cannot be read: " + s.problem + code;
    if (line) return "";  // the compile's own words say it
    return "train description file missing" + code +
           "\nhelp: a train description <line>_<train>-.txt beside the line description is "
           "checked with it";
}

void add_diagnostic(check_context& c, const diagnostic& d, const station_table_t& table) {
    std::string prefix;
    open_document* doc = c.shown_in(d.where.file, prefix);
    if (doc == nullptr) return;
    const bool here = prefix.empty();
    json j = {
        {"range", range_of(c.lines_of(*doc), here ? d.where.line : 0, d.where.column,
                           here ? d.length : 0, c.e)},
        {"severity", d.level == severity::error ? 1 : 2},
        {"source", "compattatore"},
        {"message", prefix + message_of(d, table)},
    };
    if (std::string absent = absent_partner(c.pair, d); !absent.empty()) {
        j["message"] = prefix + absent;
    }
    if (d.code != 0) {
        std::string code = "R";  // appended, not added: GCC 12 warns falsely on "R" + string
        code += std::to_string(d.code);
        j["code"] = code;
    } else if (!d.kind.empty()) {
        j["code"] = d.kind;
    }
    if (json related = related_of(c, d); !related.empty()) j["relatedInformation"] = related;
    c.out[doc->uri].push_back(std::move(j));
}

// The scenario's names from the pair's file names: the line from the line description's name, or
// the longest the train's allows; the train as what follows that line in the train's name.
std::pair<std::string, std::string> names_of(const description_pair& pair) {
    std::string line = pair.line.path ? line_of(*pair.line.path) : "";
    std::vector<std::string> lines;
    if (pair.train.path)
        lines = file_name::lines_of_train_description(file_name_of(*pair.train.path));
    if (line.empty() && !lines.empty()) line = lines.front();
    std::optional<std::string> train;
    if (pair.train.path) {
        train = file_name::train_of_train_description(file_name_of(*pair.train.path), line);
        // Another line's train beside it: its number as its own name gives it.
        if (!train && !lines.empty()) {
            train = file_name::train_of_train_description(file_name_of(*pair.train.path),
                                                          lines.front());
        }
    }
    return {line.empty() ? "linea" : line, train.value_or("1")};
}

json note_at_start(int severity, const std::string& code, const std::string& message) {
    const json start = position_json(0, 0);
    return {{"range", {{"start", start}, {"end", start}}},
            {"severity", severity},
            {"source", "compattatore"},
            {"code", code},
            {"message", message}};
}

void check_pair(description_pair& pair, std::map<std::string, json>& out, position_encoding e,
                std::size_t limit) {
    load(pair.line, limit);
    load(pair.train, limit);
    author_sources sources;
    sources.line_text = text_of(pair.line);
    sources.train_text = text_of(pair.train);
    std::tie(sources.line_name, sources.train_number) = names_of(pair);
    sources.profile = true;  // as check runs it: curves are read only with the profile
    const author_check r =
        check_author_sources(std::move(sources), {.encoding = input_encoding::utf8});
    auto table = std::make_shared<const station_table_t>(r.compile.model.station_table);
    check_context c{pair, out, {}, e};
    for (side* s : {&pair.line, &pair.train}) {
        if (s->doc == nullptr) continue;
        out[s->doc->uri] = json::array();
        s->doc->stations = table;
        if (!s->doc->uri_refused.empty()) {
            out[s->doc->uri].push_back(
                note_at_start(2, "uri-refused",
                              "no description beside this one is read: its URI is refused: " +
                                  s->doc->uri_refused));
        }
    }
    for (const diagnostic& d : r.diagnostics) add_diagnostic(c, d, *table);
}

}  // namespace

std::map<std::string, json> document_store::check_around(const std::string& uri,
                                                         position_encoding e) {
    std::map<std::string, json> out;
    open_document* d = find(uri);
    if (d == nullptr) return out;
    if (!d->refused.empty()) {
        out[uri] = json::array({note_at_start(1, "not-checked", d->refused)});
        return out;
    }
    // A line description is checked with every open train description paired with it.
    bool checked = false;
    if (d->kind == description_kind::line) {
        for (auto& [u, o] : documents_) {
            if (o.kind != description_kind::train || !o.refused.empty()) continue;
            description_pair p = pair_for(documents_, o, listing_);
            if (p.line.doc != d) continue;
            check_pair(p, out, e, limit_);
            checked = true;
        }
    }
    if (!checked) {
        description_pair p = pair_for(documents_, *d, listing_);
        check_pair(p, out, e, limit_);
    }
    return out;
}

}  // namespace compattatore::lsp
