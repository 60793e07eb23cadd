/*
 * Converts the line and train names an author types in UTF-8 into code page 850 and checks that
 * they can name the output files. typed quotes a name for a one-line message, and cp850_name runs
 * the per-name checks, stopping at the first failure. read_identity checks the line name, then the
 * train name, then the output file names built from both, and returns at the first problem.
 * read_names converts without any checks and never reports a problem.
 */
#include "toolkit/compile_names.hpp"

#include <optional>
#include <stdexcept>

#include "ground/code_page_850.hpp"
#include "ground/file_names.hpp"
#include "ground/scenario_names.hpp"
#include "toolkit/json_text.hpp"

namespace compattatore {

namespace {

// A name as typed, for a message that must stay one line: control characters as \xNN, and a
// very long name cut at a character boundary.
std::string typed(std::string_view utf8) {
    constexpr std::size_t shown = 60;
    std::string_view part = utf8;
    if (part.size() > shown) {
        // The cut starts at byte 60 and steps back over continuation bytes (10xxxxxx) so it never
        // splits a UTF-8 sequence. For example, if byte 60 is the second byte of a character
        // starting at byte 59, the cut moves to 59.
        std::size_t cut = shown;
        while (cut > 0 && (static_cast<unsigned char>(part[cut]) & 0xC0) == 0x80) --cut;
        part = part.substr(0, cut);
    }
    std::string out = "\"";
    for (const char ch : part) {
        const auto c = static_cast<unsigned char>(ch);
        // Bytes from 0x20 up, except DEL, pass through unchanged, including the bytes of multibyte
        // UTF-8 characters. Every other byte is written as \x followed by its hex digits.
        if (c >= 0x20 && c != 0x7F) {
            out += ch;
            continue;
        }
        out += "\\x" + hex_digits(std::string_view(&ch, 1));
    }
    // A shortened name ends in ..." followed by the full length, so a 200-byte name shows its
    // first 60 bytes or fewer and then (200 bytes).
    if (part.size() == utf8.size()) return out + "\"";
    return out + "...\" (" + std::to_string(utf8.size()) + " bytes)";
}

// The name in code page 850, or nullopt with problem set.
std::optional<std::string> cp850_name(std::string_view option, std::string_view utf8,
                                      std::string& problem) {
    const std::string shown = std::string(option) + " " + typed(utf8);
    // The checks run in order: valid UTF-8 first, then conversion (which throws invalid_argument
    // for a character code page 850 lacks), then name_problem on the converted name.
    if (!is_utf8(utf8)) {
        problem = shown + " cannot name the files: it is not UTF-8";
        return std::nullopt;
    }
    std::string name;
    try {
        name = utf8_to_cp850(utf8);
    } catch (const std::invalid_argument&) {
        problem = shown + " cannot name the files: it holds a character code page 850 lacks";
        return std::nullopt;
    }
    if (const auto why = name_problem(name)) {
        problem = shown + " cannot name the files: " + *why;
        return std::nullopt;
    }
    return name;
}

}  // namespace

std::vector<std::string> output_names(const scenario_model& m) {
    std::vector<std::string> names;
    // The profile name comes first, and only when profile_option is nonzero, matching the order in
    // which the files are written.
    if (m.profile_option != 0) names.push_back(file_name::line_profile(m));
    names.push_back(file_name::station_table(m));
    names.push_back(file_name::route_grid(m));
    return names;
}

author_identity read_identity(std::string_view line_utf8, std::string_view train_utf8, bool profile,
                              names_given given) {
    author_identity id;
    // The labels say where each name came from, so a problem points at the option or at the file
    // it was taken from.
    const std::string line_label = given.line ? "--line" : "the line's name from LINE_FILE";
    const std::string train_label = given.train ? "--train" : "the train's number from TRAIN_FILE";
    const auto line = cp850_name(line_label, line_utf8, id.problem);
    // On a problem, the train name is not checked and the names in id stay empty.
    if (!line) return id;
    const auto train = cp850_name(train_label, train_utf8, id.problem);
    if (!train) return id;
    // This model carries only the names and the profile option, which is enough for output_names
    // to build the file names that file_names_problem checks together.
    scenario_model m;
    m.line_name = *line;
    m.train_number = *train;
    m.profile_option = profile ? 1 : 0;
    if (const auto why = file_names_problem(output_names(m))) {
        id.problem = line_label + " and " + train_label + " cannot name the files: " + *why;
        return id;
    }
    // The names are filled in only when every check has passed, leaving problem empty.
    id.line_name = *line;
    id.train_number = *train;
    return id;
}

author_identity read_names(std::string_view line_utf8, std::string_view train_utf8) {
    const auto as_cp850 = [](std::string_view utf8) {
        try {
            return utf8_to_cp850(utf8);
        } catch (const std::invalid_argument&) {
            // A name that does not convert is kept byte for byte as given, so read_names never
            // fails.
            return std::string(utf8);
        }
    };
    author_identity id;
    id.line_name = as_cp850(line_utf8);
    id.train_number = as_cp850(train_utf8);
    return id;
}

}  // namespace compattatore
