#pragma once
// An author's check: every problem in both description texts in one run. The compile runs as
// compile_author_sources runs it (its result codes, error position and files are untouched);
// a separate pass over every record goes on past an error and reports what the compile could
// not, each problem once.

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "compiler/compile_report.hpp"
#include "toolkit/compile_author.hpp"

namespace compattatore {

enum class input_encoding { cp850, utf8 };

struct check_options {
    // utf8: the texts are converted to code page 850 before anything reads them; a character the
    // code page lacks is an error.
    input_encoding encoding = input_encoding::cp850;
};

// Where the records stand that the compile turned into grid cells and stations, so what a tool
// shows of the compiled scenario can point back at the line that made it.
struct record_places {
    std::unordered_map<std::int32_t, source_location> cells;  // by cell of the route grid
    // Each station record's name (code page 850) and where its keyword stands, in text order.
    std::vector<std::pair<std::string, source_location>> stations;
};

// At most this many diagnostics of each text are listed: past them one diagnostic of its own kind
// (more-problems) counts the rest, so no report, page or editor is flooded by a broken text.
inline constexpr std::size_t diagnostics_per_text = 1000;

// How many problems there are of each severity and kind, the kinds in the order they first
// appear.
struct problem_counts {
    std::size_t errors = 0;
    std::size_t warnings = 0;
    std::vector<std::pair<std::string, std::size_t>> kinds;
    void add(const diagnostic& d);
};

// "2 errors, 1 warning (not-a-number 2, keyword-typo 1)"; just the counts when there are none.
std::string counts_text(const problem_counts& c);

// A stable name for the kind of problem: the diagnostic's own, else one from its code.
std::string diagnostic_kind(const diagnostic& d);

struct author_check {
    author_compile compile;
    // Every problem, the compile's among them, in the order of the texts (line description first);
    // past diagnostics_per_text of a text, one more-problems diagnostic stands for its rest.
    std::vector<diagnostic> diagnostics;
    problem_counts totals;  // of every problem, listed or not
    record_places places;
    std::size_t count(severity level) const;
};

// Keeps the first `limit` diagnostics of each text (the list in text order, line description
// first) and puts one more-problems diagnostic after each text's in place of its rest, counting
// with it the problems already unlisted of each text (line description first).
void cap_per_text(std::vector<diagnostic>& all, std::size_t limit,
                  const problem_counts (&unlisted)[2]);

author_check check_author_sources(author_sources sources, const check_options& options = {});

}  // namespace compattatore
