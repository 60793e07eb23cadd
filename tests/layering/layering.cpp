/*
 * Checks the include directives of the C++ files under src/ against a room table saying which
 * rooms each room may use. parse_room_table reads the table and table_faults checks it for unknown
 * rooms and cycles. includes_of scans a text line by line, joining continuations, into
 * include_directive records, and check_text passes each through refusal to collect violations.
 * check_tree lists root/src, requiring each top-level entry to be a room's folder and each room to
 * have one, then checks every C++ file of each room in sorted order; describe turns a violation
 * into a message.
 */
#include "layering/layering.hpp"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace compattatore::layering {
namespace {

// Empty pieces are dropped, so repeated or trailing separators add nothing, and the entry
// "ground=" gives an empty set of uses.
std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in{std::string(text)};
    while (std::getline(in, part, separator)) {
        if (!part.empty()) parts.push_back(part);
    }
    return parts;
}

// Gives the empty view when s is empty or all blanks, so callers test empty() rather than npos.
std::string_view skip_blanks(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    return first == std::string_view::npos ? std::string_view{} : s.substr(first);
}

// The set keeps names sorted, so {"base", "left"} reads "base, left", and an empty set reads "no
// other room".
std::string joined(const std::set<std::string>& rooms) {
    std::string text;
    for (const auto& room : rooms) text += (text.empty() ? "" : ", ") + room;
    return text.empty() ? "no other room" : text;
}

// Depth-first walk that records the path, so a cycle is reported with every room on it.
void find_cycles(const room_table& table, const std::string& room, std::vector<std::string>& path,
                 std::set<std::string>& done, std::vector<std::string>& faults) {
    // A room already on the path closes a cycle made of the path from its first appearance; path
    // [a, b, c] with room a gives "cycle: a -> b -> c -> a".
    if (const auto on_path = std::find(path.begin(), path.end(), room); on_path != path.end()) {
        std::string cycle;
        for (auto it = on_path; it != path.end(); ++it) cycle += *it + " -> ";
        faults.push_back("cycle: " + cycle + room);
        return;
    }
    // A room in done was already walked whole, so each cycle is reported once and no room is
    // walked twice.
    if (done.count(room) != 0) return;
    path.push_back(room);
    // A used room with no entry of its own is a leaf here; table_faults reports it separately.
    if (const auto entry = table.find(room); entry != table.end()) {
        for (const auto& used : entry->second) find_cycles(table, used, path, done, faults);
    }
    path.pop_back();
    // A room enters done only after all its uses are walked, so while it is still on the path a
    // return to it is seen as a cycle.
    done.insert(room);
}

// Why an include of a file in `room` is not allowed, or empty when it is.
std::string refusal(const room_table& table, std::string_view room, const include_directive& inc) {
    if (!inc.resolvable) return "an include the check cannot read (a macro): write the path";
    const auto slash = inc.path.find('/');
    // The room is the part before the first slash, so a path with no slash, like "d.hpp", names
    // the empty room.
    const std::string named = slash == std::string::npos ? "" : inc.path.substr(0, slash);
    const bool names_room = table.count(named) != 0;
    // An angle include whose first folder is no room, like <vector> or <CLI/CLI.hpp>, is allowed,
    // while <right/c.hpp> goes through the same checks as a quoted include.
    if (!inc.quoted && !names_room) return {};  // a system or outside library's header
    if (named.empty()) return "names no room (write the room's folder first)";
    if (!names_room) return "'" + named + "' is not a room";
    // Wrapping the path in slashes lets a ".." at either end match too: "left/../../x.hpp" becomes
    // "/left/../../x.hpp/", which holds "/../".
    if (("/" + inc.path + "/").find("/../") != std::string::npos) {
        return "climbs out of its room with '..'";
    }
    if (named == room) return {};
    // at() finds the room because check_text, the only caller, refuses a room not in the table.
    const auto& may_use = table.at(std::string(room));
    if (may_use.count(named) != 0) return {};
    return std::string(room) + " may not use " + named + " (it may use " + joined(may_use) + ")";
}

bool is_cpp_file(const std::filesystem::path& p) {
    static const std::set<std::string> extensions{".cpp", ".hpp", ".h", ".cc", ".hh", ".ipp"};
    // Only the last extension counts, so "notes.txt" and "x.hpp.bak" are skipped.
    return extensions.count(p.extension().string()) != 0;
}

std::string read_file(const std::filesystem::path& p) {
    // Binary mode keeps CR bytes as they are; includes_of strips them itself.
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + p.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void check_room_folder(const room_table& table, const std::filesystem::path& root,
                       const std::string& room, std::vector<violation>& found) {
    std::vector<std::filesystem::path> files;
    // check_tree calls this only for a room whose folder it found, and every subfolder is walked
    // too.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "src" / room)) {
        if (entry.is_regular_file() && is_cpp_file(entry.path())) files.push_back(entry.path());
    }
    // Sorting fixes the order of the report, since the order of directory iteration is
    // unspecified.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        // Names are relative to root with forward slashes, like "src/left/deep/e.hpp".
        const auto name = std::filesystem::relative(file, root).generic_string();
        auto in_file = check_text(table, room, name, read_file(file));
        found.insert(found.end(), in_file.begin(), in_file.end());
    }
}

}  // namespace

room_table parse_room_table(std::string_view text) {
    room_table table;
    // Entries are separated by spaces, and an entry with no '=' or starting with one throws. A
    // room listed twice merges its uses, since table[] reuses the entry.
    for (const auto& entry : split(text, ' ')) {
        const auto equals = entry.find('=');
        if (equals == std::string::npos || equals == 0) {
            throw std::invalid_argument("room table entry without 'room=': " + entry);
        }
        auto& uses = table[entry.substr(0, equals)];
        for (const auto& used : split(entry.substr(equals + 1), ',')) uses.insert(used);
    }
    return table;
}

std::vector<std::string> table_faults(const room_table& table) {
    std::vector<std::string> faults;
    for (const auto& [room, uses] : table) {
        for (const auto& used : uses) {
            if (table.count(used) == 0) faults.push_back(room + " uses " + used + ", not a room");
        }
    }
    std::vector<std::string> path;
    std::set<std::string> done;
    // Walking from every room in table order reaches rooms that no other room uses. path is empty
    // again after each call, and done carries over between calls.
    for (const auto& entry : table) find_cycles(table, entry.first, path, done, faults);
    return faults;
}

namespace {

// The name of a "path" or <path> at the start of rest, or nullopt when rest starts with neither.
std::optional<include_directive> quoted_name(std::string_view rest, int line) {
    // A missing closing mark gives nullopt, so the unfinished name "top/d.hpp is no include.
    // quoted is true only for the double-quote form.
    if (rest.empty() || (rest.front() != '"' && rest.front() != '<')) return std::nullopt;
    const char close = rest.front() == '"' ? '"' : '>';
    const auto end = rest.find(close, 1);
    if (end == std::string_view::npos) return std::nullopt;
    return include_directive{line, std::string(rest.substr(1, end - 1)), close == '"'};
}

// The directive of one logical line (its continuations joined): an include, or an include
// whose name the check cannot read (a macro), or none.
void directive_of(std::string_view logical, int line, std::vector<include_directive>& found) {
    auto rest = skip_blanks(logical);
    // A '#' must be the first nonblank character of the logical line, so one after other text, as
    // in a comment or a string, starts nothing.
    if (rest.empty() || rest.front() != '#') return;
    rest = skip_blanks(rest.substr(1));
    constexpr std::string_view keyword = "include";
    if (!rest.starts_with(keyword)) return;
    rest = rest.substr(keyword.size());
    // Another directive that starts with the word (include_next).
    if (!rest.empty() &&
        (std::isalnum(static_cast<unsigned char>(rest.front())) != 0 || rest.front() == '_')) {
        return;
    }
    rest = skip_blanks(rest);
    // If the rest holds no quote or bracket at all and is not empty, it is read as a macro and
    // recorded unresolvable. An opening mark with no closing one records nothing.
    if (auto named = quoted_name(rest, line)) {
        found.push_back(std::move(*named));
    } else if (rest.find_first_of("\"<") == std::string_view::npos && !rest.empty()) {
        found.push_back({line, std::string(rest), false, false});
    }
}

// Every __has_include("path") or __has_include(<path>) of a line: a test for a header is a use.
void has_includes_of(std::string_view logical, int line, std::vector<include_directive>& found) {
    constexpr std::string_view probe = "__has_include(";
    // Each search restarts one past the last hit, so several probes on one line are all found.
    // Blanks after the parenthesis are skipped, as in "__has_include( <left/b.hpp>)".
    for (auto at = logical.find(probe); at != std::string_view::npos;
         at = logical.find(probe, at + 1)) {
        if (auto named = quoted_name(skip_blanks(logical.substr(at + probe.size())), line)) {
            found.push_back(std::move(*named));
        }
    }
}

}  // namespace

std::vector<include_directive> includes_of(std::string_view text) {
    std::vector<include_directive> found;
    int number = 0;
    std::istringstream in{std::string(text)};
    std::string logical;
    int first = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        // Dropping the CR of a CR LF end lets a backslash before it still continue the line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // first is the number of the logical line's first physical line, so a continued directive
        // is reported where it starts.
        if (logical.empty()) first = number;
        // A line continuation joins the next line to this one before any directive is read.
        if (!line.empty() && line.back() == '\\') {
            // The backslash is dropped with nothing put in its place: "#include " followed by "
            // \"top/d.hpp\"" joins into one directive.
            logical.append(line, 0, line.size() - 1);
            continue;
        }
        logical += line;
        // Both scans run on each logical line, so "#if __has_include(...)" yields uses even though
        // directive_of ignores it.
        directive_of(logical, first, found);
        has_includes_of(logical, first, found);
        logical.clear();
    }
    return found;
}

std::vector<violation> check_text(const room_table& table, std::string_view room,
                                  std::string_view file, std::string_view text) {
    // An unknown room throws before any text is read.
    if (table.count(room) == 0) throw std::invalid_argument("not a room: " + std::string(room));
    std::vector<violation> found;
    for (const auto& inc : includes_of(text)) {
        if (auto reason = refusal(table, room, inc); !reason.empty()) {
            // An unresolvable include is shown bare, like HEADER, and the others with their quotes
            // or brackets.
            const auto written = !inc.resolvable ? inc.path
                                 : inc.quoted    ? '"' + inc.path + '"'
                                                 : '<' + inc.path + '>';
            found.push_back({std::string(file), inc.line, written, std::move(reason)});
        }
    }
    return found;
}

std::vector<violation> check_tree(const room_table& table, const std::filesystem::path& root) {
    std::vector<violation> found;
    std::vector<std::filesystem::path> entries;
    // Only the top level of src is listed here; check_room_folder walks each room's folder in
    // depth.
    for (const auto& entry : std::filesystem::directory_iterator(root / "src")) {
        entries.push_back(entry.path());
    }
    std::sort(entries.begin(), entries.end());
    for (const auto& entry : entries) {
        const auto name = entry.filename().string();
        const auto shown = "src/" + name;
        if (!std::filesystem::is_directory(entry)) {
            found.push_back({shown, 0, "", "a file outside every room"});
        } else if (table.count(name) == 0) {
            found.push_back({shown, 0, "", "a folder that is not a room of the table"});
        } else {
            check_room_folder(table, root, name, found);
        }
    }
    // A second pass over the table adds the rooms with no folder after every fault found in the
    // folders.
    for (const auto& entry : table) {
        if (!std::filesystem::is_directory(root / "src" / entry.first)) {
            found.push_back({"src/" + entry.first, 0, "", "a room of the table with no folder"});
        }
    }
    return found;
}

std::string describe(const violation& v) {
    if (v.line == 0) return v.file + ": " + v.reason;
    return v.file + ":" + std::to_string(v.line) + ": #include " + v.include + ": " + v.reason;
}

}  // namespace compattatore::layering
