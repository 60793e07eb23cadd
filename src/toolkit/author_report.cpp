/*
 * Completes the names an author left out, reads the two description texts, decides on colour and
 * prints diagnostics with source excerpts under a problem limit. complete_names fills the line
 * name before the train number, because the train's file-name pattern needs the line name.
 * show_diagnostics reads the files a second time for excerpts and counts what it has shown against
 * the totals, so the stop line can say how many problems were left out.
 */
#include "toolkit/author_report.hpp"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "ground/diagnostic_kinds.hpp"
#include "ground/file_names.hpp"
#include "ground/files.hpp"
#include "toolkit/diagnostic_render.hpp"
#include "toolkit/folders.hpp"

namespace compattatore {

namespace {

// The count is always written and only exactly 1 drops the "s": 0 gives "0 problems", 1 gives "1
// problem", 3 gives "3 problems".
std::string plural(std::size_t n, const char* word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

// The text as the checker saw it, for excerpts; empty when it cannot be read now.
source_lines excerpt_text(const std::filesystem::path& path, input_encoding encoding) {
    // A pipe or FIFO was read to its end already, and opening a FIFO again would wait for a
    // writer: only a regular file is read again.
    std::error_code ec;
    // The error_code overload turns a missing path or a failed status query into false instead of
    // an exception, so diagnostics are then shown without excerpts.
    if (!std::filesystem::is_regular_file(path, ec)) return {};
    std::optional<std::string> text;
    try {
        text = read_input(path);
    } catch (const std::exception&) {
        // A failed read only costs the excerpts; the diagnostics themselves are still shown.
        return {};
    }
    if (!text) return {};
    // Read as UTF-8, the columns count its characters: shown as they are.
    return source_lines(std::move(*text), encoding == input_encoding::utf8);
}

}  // namespace

std::optional<std::string> complete_names(author_files& files) {
    if (!files.line_name) {
        const std::string name = files.line_file.filename().string();
        files.line_name = file_name::line_of_line_description(name);
        if (!files.line_name) {
            return "cannot tell the line's name from the file name \"" + name +
                   "\" (not <line>_linea.txt): give --line";
        }
    }
    if (!files.train_number) {
        const std::string name = files.train_file.filename().string();
        // Dereferencing line_name is sound here: the block above either filled it or returned.
        files.train_number = file_name::train_of_train_description(name, *files.line_name);
        if (!files.train_number) {
            return "cannot tell the train's number from the file name \"" + name + "\" (not " +
                   *files.line_name + "_<train>-.txt): give --train";
        }
    }
    return std::nullopt;
}

std::optional<author_sources> read_author_texts(const author_files& files,
                                                const author_identity& id, bool profile,
                                                std::ostream& err) {
    author_sources sources;
    // Both reads share one try, so the first file that cannot be read ends the whole read; only
    // file_error is caught, and any other exception passes to the caller.
    try {
        sources.line_text = read_input(files.line_file);
        sources.train_text = read_input(files.train_file);
    } catch (const file_error& e) {
        refuse(err, e.what());
        return std::nullopt;
    }
    sources.line_name = id.line_name;
    sources.train_number = id.train_number;
    sources.profile = profile;
    return sources;
}

bool wants_color(color_mode mode, bool terminal, const char* no_color) {
    // An explicit always or never wins over the terminal and NO_COLOR.
    if (mode != color_mode::automatic) return mode == color_mode::always;
    // In automatic mode colour needs a terminal and NO_COLOR unset or empty: NO_COLOR="1" turns
    // colour off, NO_COLOR="" leaves it on.
    return terminal && (no_color == nullptr || *no_color == '\0');
}

std::string check_summary(const std::vector<diagnostic>& all) {
    problem_counts counts;
    for (const diagnostic& d : all) counts.add(d);
    return counts_text(counts);
}

void show_diagnostics(std::ostream& err, const std::vector<diagnostic>& all,
                      const problem_counts& totals, const author_files& files,
                      const report_options& report, const station_table_t& table) {
    // With nothing to show, neither file is read again.
    if (all.empty()) return;
    const source_lines line = excerpt_text(files.line_file, report.encoding);
    const source_lines train = excerpt_text(files.train_file, report.encoding);
    const diagnostic_files names{files.line_file.string(), files.train_file.string()};
    const diagnostic_sources sources{&line, &train};
    problem_counts shown;
    for (const diagnostic& d : all) {
        // The limit is on problems, warnings among them: a text of a million warnings must not
        // flood the terminal either.
        if (report.max_errors && shown.errors + shown.warnings == *report.max_errors) {
            const problem_counts rest{
                totals.errors - shown.errors, totals.warnings - shown.warnings, {}};
            err << "compattatore: stopped after " << plural(*report.max_errors, "problem")
                << " (--max-errors " << *report.max_errors << "); not shown: " << counts_text(rest)
                << "\n";
            return;
        }
        err << render_diagnostic(d, names, sources, table, {report.color});
        // A more-problems marker is rendered but not counted: its problems are already in totals
        // as unlisted, and counting it would push shown past totals.
        if (d.kind != problem::more_problems) shown.add(d);
    }
}

}  // namespace compattatore
