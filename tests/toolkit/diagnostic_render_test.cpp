// How a diagnostic reads on a terminal: the first line editors jump to, the source line with the
// field underlined (lined up under accented names and tabs), the help, and each note at its own
// place; and the summary, colour choice and the names taken from the file names.

#include "toolkit/diagnostic_render.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "toolkit/author_report.hpp"

namespace compattatore {
namespace {

// The line description's name comes first and the train's second. The same order holds for
// `diagnostic_sources` below.
const diagnostic_files names{"L.txt", "T.txt"};

// Line 1 plain, line 2 with an accented name (code page 850: 0x95 is ò) and a tab, line 3 ending
// in CR LF, line 4 with a control character.
const source_lines line_text(
    "pendenza, 0, 1\n"
    "stazione, 90800, \tSAN NICOL\x95, 12\n"
    "curva, 100, 300\r\n"
    "segnale,\x1b 2800\n");
// Line 1 ends in a lone CR, which ends a line for the readers as it does here.
const source_lines train_text("treno, 2063\rsegnale, 2810, 2,4\n");

// Builds an error with code 25, the code printed as "[R25]". A length of 0 means the extent is
// unknown and is drawn as a single caret.
diagnostic at(description_kind file, std::int32_t line, std::int32_t column, std::int32_t length) {
    diagnostic d;
    d.where = {file, line, column};
    d.length = length;
    d.code = 25;
    d.message = "not a number";
    return d;
}

// Each case pairs a diagnostic with the exact text `render_diagnostic` must return.
struct render_case {
    const char* name;
    diagnostic d;
    std::string expected;
};

// The message is cleared, so the first line takes the meaning of code 16. The position 2800 adds
// "at 2800 m (km 2+800)". The note points into the other file and brings its own excerpt.
diagnostic with_help_and_note() {
    diagnostic d = at(description_kind::train, 2, 10, 4);
    d.code = 16;
    d.message.clear();
    d.has_position = true;
    d.position = 2800;
    d.help = "move it to a free cell";
    d.notes.push_back({{description_kind::line, 4, 1}, 7, "the cell holds the signal from line 4"});
    return d;
}

// Code 0 leaves the "[R..]" tag off. Column 31 falls after the tab and the accented name, and the
// quoted field is converted from code page 850 like the excerpt.
diagnostic warning_quoting(std::string quoted) {
    diagnostic d = at(description_kind::line, 2, 31, 2);
    d.level = severity::warning;
    d.code = 0;
    d.message = "value \"" + quoted + "\" is odd";
    d.help = "did you mean `SAN NICOL\x95`?";
    return d;
}

const render_case render_cases[] = {
    {"after_a_lone_cr", at(description_kind::train, 2, 1, 7),
     "T.txt:2:1: error: not a number [R25]\n"
     "    2 | segnale, 2810, 2,4\n"
     "      | ^~~~~~~\n"},
    {"field_extent", at(description_kind::line, 1, 11, 1),
     "L.txt:1:11: error: not a number [R25]\n"
     "    1 | pendenza, 0, 1\n"
     "      |           ^\n"},
    {"accented_name_and_tab_line_up", at(description_kind::line, 2, 19, 10),
     "L.txt:2:19: error: not a number [R25]\n"
     "    2 | stazione, 90800, \tSAN NICOL\xc3\xb2, 12\n"
     "      |                  \t^~~~~~~~~~\n"},
    {"after_the_accent", warning_quoting("12\x95"),
     "L.txt:2:31: warning: value \"12\xc3\xb2\" is odd\n"
     "    2 | stazione, 90800, \tSAN NICOL\xc3\xb2, 12\n"
     "      |                  \t            ^~\n"
     "      = help: did you mean `SAN NICOL\xc3\xb2`?\n"},
    {"extent_cut_at_line_end_and_CR_dropped", at(description_kind::line, 3, 13, 40),
     "L.txt:3:13: error: not a number [R25]\n"
     "    3 | curva, 100, 300\n"
     "      |             ^~~\n"},
    {"unknown_extent_is_one_caret", at(description_kind::line, 3, 1, 0),
     "L.txt:3:1: error: not a number [R25]\n"
     "    3 | curva, 100, 300\n"
     "      | ^\n"},
    {"past_the_end_points_after_the_last_character", at(description_kind::line, 1, 40, 3),
     "L.txt:1:40: error: not a number [R25]\n"
     "    1 | pendenza, 0, 1\n"
     "      |               ^\n"},
    {"control_character_shown_as_space", at(description_kind::line, 4, 10, 5),
     "L.txt:4:10: error: not a number [R25]\n"
     "    4 | segnale,  2800\n"
     "      |          ^~~~~\n"},
    {"code_meaning_position_help_and_note_in_the_other_file", with_help_and_note(),
     "T.txt:2:10: error: signal on a cell that is not free [R16] at 2800 m (km 2+800)\n"
     "    2 | segnale, 2810, 2,4\n"
     "      |          ^~~~\n"
     "      = help: move it to a free cell\n"
     "L.txt:4:1: note: the cell holds the signal from line 4\n"
     "    4 | segnale,  2800\n"
     "      | ^~~~~~~\n"},
    {"no_place_in_the_text", at(description_kind::train, 0, 0, 0),
     "T.txt: error: not a number [R25]\n"},
    {"line_beyond_the_text", at(description_kind::train, 9, 1, 3),
     "T.txt:9:1: error: not a number [R25]\n"},
    {"wide_line_numbers_widen_the_gutter",
     [] {
         diagnostic d = at(description_kind::train, 12345, 1, 0);
         d.notes.push_back({{description_kind::train, 1, 1}, 5, "started here"});
         return d;
     }(),
     "T.txt:12345:1: error: not a number [R25]\n"
     "T.txt:1:1: note: started here\n"
     "     1 | treno, 2063\n"
     "       | ^~~~~\n"},
};

TEST(DiagnosticRender, ShowsTheSourceLineUnderlinedWithHelpAndNotes) {
    // Both texts are given, so excerpts can come from either file, including a note's.
    const diagnostic_sources sources{&line_text, &train_text};
    for (const render_case& k : render_cases) {
        EXPECT_EQ(render_diagnostic(k.d, names, sources, {}, {}), k.expected) << k.name;
    }
}

// Read as UTF-8, a text's columns count its characters, and its lines are shown as they are.
TEST(DiagnosticRender, TextsReadAsUtf8AreShownAsTheyAreAndCountCharacters) {
    const source_lines utf8_text("stazione, 1, SAN NICOL\xc3\x92 \xe2\x82\xac, 12\n", true);
    diagnostic d = at(description_kind::train, 1, 25, 1);
    d.code = 0;  // no result code for a character the code page lacks
    d.message = "no such character";
    // Only the train text is given, and `true` reads it as UTF-8. Column 25 is the 25th character
    // rather than the 25th byte, so the caret sits after 24 spaces even though the line holds
    // multi-byte characters.
    EXPECT_EQ(render_diagnostic(d, names, {nullptr, &utf8_text}, {}, {}),
              "T.txt:1:25: error: no such character\n"
              "    1 | stazione, 1, SAN NICOL\xc3\x92 \xe2\x82\xac, 12\n"
              "      |                         ^\n");
}

TEST(DiagnosticRender, WithoutTheTextsOnlyThePlacesAreShown) {
    // With no texts, the place lines, help and notes are kept and only the excerpts are left out.
    EXPECT_EQ(render_diagnostic(with_help_and_note(), names, {}, {}, {}),
              "T.txt:2:10: error: signal on a cell that is not free [R16] at 2800 m (km 2+800)\n"
              "      = help: move it to a free cell\n"
              "L.txt:4:1: note: the cell holds the signal from line 4\n");
}

TEST(DiagnosticRender, ColourMarksPlaceSeverityAndUnderlineOnly) {
    const diagnostic_sources sources{&line_text, &train_text};
    diagnostic w = at(description_kind::line, 1, 1, 8);
    w.level = severity::warning;
    w.message = "lost";
    // The colour codes are standard ANSI. The place and the message are bold and the severity is
    // magenta for a warning. Only the underline, not the gutter or the excerpt, is green.
    EXPECT_EQ(render_diagnostic(w, names, sources, {}, {true}),
              "\033[1mL.txt:1:1:\033[0m \033[1;35mwarning:\033[0m \033[1mlost\033[0m\n"
              "    1 | pendenza, 0, 1\n"
              "      | \033[1;32m^~~~~~~~\033[0m\n");
    const std::string e = render_diagnostic(with_help_and_note(), names, sources, {}, {true});
    EXPECT_NE(e.find("\033[1;31merror:\033[0m"), std::string::npos) << e;
    EXPECT_NE(e.find("\033[1;36mnote:\033[0m"), std::string::npos) << e;
}

// In automatic mode, colour needs a terminal and a `NO_COLOR` that is unset or empty. `always`
// ignores both, and `never` wins even on a terminal.
TEST(DiagnosticRender, ColourFollowsTheOptionTheTerminalAndNoColor) {
    const struct {
        color_mode mode;
        bool terminal;
        const char* no_color;
        bool expected;
    } cases[] = {
        {color_mode::automatic, true, nullptr, true},
        {color_mode::automatic, true, "", true},
        {color_mode::automatic, true, "1", false},
        {color_mode::automatic, false, nullptr, false},
        {color_mode::always, false, "1", true},
        {color_mode::never, true, nullptr, false},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(wants_color(k.mode, k.terminal, k.no_color), k.expected)
            << static_cast<int>(k.mode) << " " << k.terminal << " "
            << (k.no_color ? k.no_color : "unset");
    }
}

// A diagnostic is named by its kind if it has one, then by its code as "code-N", and otherwise by
// its level. The kinds are listed in the order they first appear. "1 error" is singular.
TEST(DiagnosticSummary, CountsEachKindInTheOrderItFirstAppears) {
    diagnostic typo = at(description_kind::line, 1, 1, 1);
    typo.level = severity::warning;
    typo.code = 0;
    typo.kind = "keyword-typo";
    diagnostic number = at(description_kind::line, 2, 1, 1);
    number.kind = "not-a-number";
    diagnostic coded = at(description_kind::train, 2, 1, 1);
    coded.code = 8;
    diagnostic plain_warning = typo;
    plain_warning.kind.clear();
    EXPECT_EQ(check_summary({}), "0 errors, 0 warnings");
    EXPECT_EQ(check_summary({number}), "1 error, 0 warnings (not-a-number 1)");
    // The errors here are the two `number` diagnostics and `coded`; the warnings are the two typos
    // and `plain_warning`. That gives 3 and 3.
    EXPECT_EQ(check_summary({typo, number, coded, number, typo, plain_warning}),
              "3 errors, 3 warnings (keyword-typo 2, not-a-number 2, code-8 1, warning 1)");
}

// Missing names are taken from the file names. The line name is what comes before "_linea.txt".
// The train number is what follows "<line>_" and comes before "-.txt". A name passed in, even an
// empty one, is used as given.
TEST(AuthorFiles, NamesLeftOutComeFromTheFileNames) {
    const struct {
        const char* line_file;
        const char* train_file;
        std::optional<std::string> line, train;
        const char* expected;  // "line/train", or the start of the problem
    } cases[] = {
        {"dir/Torino_Piacenza_linea.txt",
         "x/Torino_Piacenza_2063-.txt",
         {},
         {},
         "Torino_Piacenza/2063"},
        {"Valle_d_Aosta_linea.txt", "Valle_d_Aosta_R_12-.txt", {}, {}, "Valle_d_Aosta/R_12"},
        {"anything.txt", "Mine_7-.txt", "Mine", {}, "Mine/7"},
        {"L_linea.txt", "whatever.txt", {}, "99", "L/99"},
        {"L_linea.txt", "T.txt", "", "", "/"},  // given empty: read_identity refuses it
        {"_linea.txt",
         "_1-.txt",
         {},
         {},
         "cannot tell the line's name from the file name \"_linea.txt\""},
        {"linea.txt", "x", {}, {}, "cannot tell the line's name"},
        // The endings in any case, as Windows names files.
        {"L_linea.TXT", "L_1-.TXT", {}, {}, "L/1"},
        // The line's name tells where the train's number starts.
        {"L_linea.txt", "L_IC_5-.txt", {}, {}, "L/IC_5"},
        {"L_IC_linea.txt", "L_IC_5-.txt", {}, {}, "L_IC/5"},
        {"L_linea.txt",
         "M_1-.txt",
         {},
         {},
         "cannot tell the train's number from the file name \"M_1-.txt\" (not L_<train>-.txt)"},
        {"L_linea.txt", "L_-.txt", {}, {}, "cannot tell the train's number"},
        {"L_linea.txt", "L_1.txt", {}, {}, "cannot tell the train's number"},
    };
    for (const auto& k : cases) {
        author_files f{k.line_file, k.train_file, k.line, k.train};
        const auto problem = complete_names(f);
        // On failure, `complete_names` returns the problem text. `starts_with` lets a case give
        // only the opening of that text.
        const std::string got = problem ? *problem : *f.line_name + "/" + *f.train_number;
        EXPECT_TRUE(got.starts_with(k.expected))
            << k.line_file << " " << k.train_file << ": " << got;
    }
}

}  // namespace
}  // namespace compattatore

namespace compattatore {
namespace {

// This builds eight problems alternating error and warning over four lines. `max_errors` counts
// problems of both levels, so at most that many are shown, and the stop line counts the rest by
// level. With 1, that leaves 3 errors and 4 warnings. With 3, an error, a warning and an error are
// shown, leaving 2 errors and 3 warnings. With 8 or 9 everything fits and no stop line is written.
TEST(DiagnosticList, MaxErrorsStopsAfterTheNthProblemWarningsAmongThemAndCountsTheRest) {
    std::vector<diagnostic> all;
    for (int line = 1; line <= 4; ++line) {
        all.push_back(at(description_kind::train, line, 1, 0));
        all.back().kind = "not-a-number";
        all.push_back(at(description_kind::train, line, 5, 0));
        all.back().level = severity::warning;
        all.back().message = "odd";
        all.back().kind = "odd-value";
    }
    problem_counts totals;
    for (const diagnostic& d : all) totals.add(d);
    // No such files: the places without excerpts.
    const author_files files{"gone/L.txt", "gone/T.txt", "L", "1"};
    const std::string shown =
        "gone/T.txt:1:1: error: not a number [R25]\n"
        "gone/T.txt:1:5: warning: odd\n"
        "gone/T.txt:2:1: error: not a number [R25]\n"
        "gone/T.txt:2:5: warning: odd\n"
        "gone/T.txt:3:1: error: not a number [R25]\n"
        "gone/T.txt:3:5: warning: odd\n"
        "gone/T.txt:4:1: error: not a number [R25]\n"
        "gone/T.txt:4:5: warning: odd\n";
    // Returns the first `lines` lines of `shown`, each with its line end.
    const auto first = [&](int lines) {
        std::size_t at = 0;
        for (int i = 0; i < lines; ++i) at = shown.find('\n', at) + 1;
        return shown.substr(0, at);
    };
    const struct {
        std::optional<std::size_t> max_errors;
        std::string expected;
    } cases[] = {
        {1, first(1) +
                "compattatore: stopped after 1 problem (--max-errors 1); not shown: 3 errors, "
                "4 warnings\n"},
        {3, first(3) + "compattatore: stopped after 3 problems (--max-errors 3); not shown: 2 "
                       "errors, 3 warnings\n"},
        {8, shown},
        {9, shown},
    };
    for (const auto& k : cases) {
        std::ostringstream err;
        report_options report;
        report.max_errors = k.max_errors;
        show_diagnostics(err, all, totals, files, report, {});
        EXPECT_EQ(err.str(), k.expected) << *k.max_errors;
    }
}

// Fields and paths reach a terminal: a control character or a byte of no UTF-8 character is
// written as an escape, anything printable as it is.
TEST(TerminalText, ControlCharactersAndInvalidBytesAreEscaped) {
    // Control characters are escaped: `\n`, `\r` and `\t` by name, and the rest, DEL and C1
    // controls included, as `\x` per byte. Invalid, cut-off, overlong and surrogate sequences are
    // escaped byte by byte. A backslash and the no-break space are printable and stay as they are.
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"SAN NICOL\xc3\x92 \xe2\x82\xac 12", "SAN NICOL\xc3\x92 \xe2\x82\xac 12"},
        {"erase \x1b[4A\x1b[J", "erase \\x1b[4A\\x1b[J"},
        {"dir\nL.txt:1:1: error: forged", "dir\\nL.txt:1:1: error: forged"},
        {"cr\r tab\t nul" + std::string(1, '\0'), "cr\\r tab\\t nul\\x00"},
        {"del\x7f", "del\\x7f"},
        {"c1 \xc2\x9b \xc2\x80 nbsp \xc2\xa0", "c1 \\xc2\\x9b \\xc2\\x80 nbsp \xc2\xa0"},
        {"lone \xff \x80", "lone \\xff \\x80"},
        {"cut \xe2\x82", "cut \\xe2\\x82"},
        {"overlong \xc0\xaf surrogate \xed\xa0\x80",
         "overlong \\xc0\\xaf surrogate \\xed\\xa0\\x80"},
        {"back\\slash", "back\\slash"},
    };
    for (const auto& k : cases) EXPECT_EQ(terminal_safe(k.in), k.out) << k.in;
}

// The first line of a diagnostic stays one line, whatever the path and the quoted field hold; the
// excerpt keeps its own rule (a control character shown as a space).
TEST(TerminalText, PathsFieldsHelpAndNotesCannotSteerTheTerminal) {
    diagnostic d = warning_quoting("\x1b[4A\x1b[J");
    d.help = "write `\x1b]0;title\x07` again";
    d.notes.push_back({{description_kind::train, 0, 0}, 0, "note with\na line end"});
    const diagnostic_files odd{"dir\n/L.txt", "T\x1b.txt"};
    EXPECT_EQ(render_diagnostic(d, odd, {&line_text, nullptr}, {}, {}),
              "dir\\n/L.txt:2:31: warning: value \"\\x1b[4A\\x1b[J\" is odd\n"
              "    2 | stazione, 90800, \tSAN NICOL\xc3\xb2, 12\n"
              "      |                  \t            ^~\n"
              "      = help: write `\\x1b]0;title\\x07` again\n"
              "T\\x1b.txt: note: note with\\na line end\n");
}

// A line of megabytes is shown around the field, each cut marked, and the caret still under the
// field: the excerpt costs what a short line costs.
TEST(DiagnosticRender, LongLinesAreCutAroundTheColumn) {
    // The line is two million-character fillers around ",FIELD,". `column` is 2 for "x,", plus the
    // filler, plus 2, which lands on the F.
    const std::string filler(1'000'000, 'a');
    const source_lines long_line("x," + filler + ",FIELD," + filler + "\n" + "short, 1\n");
    const auto column = static_cast<std::int32_t>(filler.size() + 4);
    const struct {
        const char* name;
        std::int32_t line;
        std::int32_t column;
        std::int32_t length;
        std::string expected;
    } cases[] = {
        {"middle", 1, column, 5,
         "    1 | \u2026" + std::string(59, 'a') + ",FIELD," + std::string(59, 'a') + "\u2026\n" +
             "      |  " + std::string(60, ' ') + "^~~~~\n"},
        {"start", 1, 1, 1, "    1 | x," + std::string(59, 'a') + "\u2026\n" + "      | ^\n"},
        {"field longer than what is shown", 1, 3, 2'000'000,
         "    1 | x," + std::string(180, 'a') + "\u2026\n" + "      |   ^" + std::string(119, '~') +
             "\n"},
        {"short line untouched", 2, 8, 1, "    2 | short, 1\n      |        ^\n"},
    };
    for (const auto& k : cases) {
        diagnostic d = at(description_kind::line, k.line, k.column, k.length);
        const std::string shown = render_diagnostic(d, names, {&long_line, nullptr}, {}, {});
        // Only the excerpt, the text after the place line, is compared.
        EXPECT_EQ(shown.substr(shown.find('\n') + 1), k.expected) << k.name;
    }
}

}  // namespace
}  // namespace compattatore
