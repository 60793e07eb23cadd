/*
 * Recovers the line and train names from the description texts' file names by stripping the known
 * endings. A train description's name is ambiguous wherever it holds underscores, so the train is
 * read only for a given line, and the candidate lines are offered separately.
 */
#include "ground/file_names.hpp"

#include <cstddef>

namespace compattatore::file_name {

namespace {

// Only ASCII A to Z are folded, so code page 850 letters must match byte for byte. A name shorter
// than the suffix never matches.
bool ends_with_any_case(std::string_view name, std::string_view suffix) {
    if (name.size() < suffix.size()) return false;
    const std::string_view tail = name.substr(name.size() - suffix.size());
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        const char a = tail[i], b = suffix[i];
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a) != lower(b)) return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> line_of_line_description(std::string_view file_name) {
    if (!ends_with_any_case(file_name, line_description_suffix)) return std::nullopt;
    const std::size_t length = file_name.size() - line_description_suffix.size();
    if (length == 0) return std::nullopt;
    return std::string(file_name.substr(0, length));
}

std::optional<std::string> train_of_train_description(std::string_view file_name,
                                                      std::string_view line) {
    if (!ends_with_any_case(file_name, train_description_suffix)) return std::nullopt;
    const std::string_view stem =
        file_name.substr(0, file_name.size() - train_description_suffix.size());
    // Example: stem "L_IC_5" with line "L_IC" passes (size 6 > 5, '_' at index 4) and gives "5".
    // With line "L_IC_5" the train would be empty, so nullopt comes back.
    if (line.empty() || stem.size() <= line.size() + 1 || !stem.starts_with(line) ||
        stem[line.size()] != '_') {
        return std::nullopt;
    }
    return std::string(stem.substr(line.size() + 1));
}

std::vector<std::string> lines_of_train_description(std::string_view file_name) {
    std::vector<std::string> lines;
    if (!ends_with_any_case(file_name, train_description_suffix)) return lines;
    const std::string_view stem =
        file_name.substr(0, file_name.size() - train_description_suffix.size());
    // A cut leaves a line and a train of at least one byte each.
    for (std::size_t cut = stem.size() < 2 ? 0 : stem.size() - 1; cut > 0; --cut) {
        // Counting the cut down from the end puts longer lines first. For stem "L_IC_5" the cuts
        // at 4 and 1 give "L_IC", then "L".
        if (stem[cut] == '_' && cut + 1 < stem.size()) lines.emplace_back(stem.substr(0, cut));
    }
    return lines;
}

}  // namespace compattatore::file_name
