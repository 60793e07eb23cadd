// A text with thousands of problems: each text lists its first 1000, then one more-problems
// diagnostic counts the rest, in the one list every report reads (text, JSON, SARIF, the page and
// the language server); the totals still count every problem.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "compiler/description_fixture.hpp"
#include "ground/diagnostic_kinds.hpp"
#include "toolkit/author_report.hpp"
#include "toolkit/check_author.hpp"
#include "toolkit/check_formats.hpp"

namespace compattatore {
namespace {

using testing::description_pair;

// `lines` keywords that name no record (a warning each) and `bad` values that are no number (an
// error each, where the compile stops at the first) in the line description; `train_lines` more
// unknown keywords in the train description.
author_check checked(int lines, int bad, int train_lines) {
    description_pair d;
    for (int i = 0; i < lines; ++i) d.line_records.push_back("nessuno" + std::to_string(i));
    for (int i = 0; i < bad; ++i) d.line_records.push_back("pendenza, 2000, x" + std::to_string(i));
    for (int i = 0; i < train_lines; ++i) d.train_records.push_back("nulla" + std::to_string(i));
    author_sources s;
    s.line_text = d.line_text();
    s.train_text = d.train_text();
    s.line_name = "Linea";
    s.train_number = "99";
    return check_author_sources(std::move(s));
}

std::size_t listed_in(const author_check& c, description_kind file, bool markers) {
    std::size_t n = 0;
    for (const diagnostic& d : c.diagnostics) {
        if (d.where.file == file && (d.kind == problem::more_problems) == markers) ++n;
    }
    return n;
}

TEST(DiagnosticCap, EachTextListsItsFirstThousandAndCountsTheRest) {
    const struct {
        const char* name;
        int lines, bad, train_lines;
        std::size_t line_listed, train_listed;
        bool line_marker, train_marker;
        std::string line_rest;  // the line description's more-problems message
    } cases[] = {
        {"under the cap", 999, 0, 10, 999, 10, false, false, ""},
        {"exactly the cap", 1000, 0, 0, 1000, 0, false, false, ""},
        {"one past", 1001, 0, 0, 1000, 0, true, false,
         "and 1 more problems in this text, not listed: 0 errors, 1 warning (unknown-keyword 1)"},
        {"both texts past the cap", 1500, 0, 1200, 1000, 1000, true, true,
         "and 500 more problems in this text, not listed: 0 errors, 500 warnings "
         "(unknown-keyword 500)"},
        {"errors past the cap", 1000, 30, 0, 1000, 0, true, false,
         "and 30 more problems in this text, not listed: 30 errors, 0 warnings "
         "(not-a-number 30)"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const author_check c = checked(k.lines, k.bad, k.train_lines);
        EXPECT_EQ(listed_in(c, description_kind::line, false), k.line_listed);
        EXPECT_EQ(listed_in(c, description_kind::train, false), k.train_listed);
        EXPECT_EQ(listed_in(c, description_kind::line, true), k.line_marker ? 1u : 0u);
        EXPECT_EQ(listed_in(c, description_kind::train, true), k.train_marker ? 1u : 0u);
        EXPECT_EQ(c.count(severity::warning), static_cast<std::size_t>(k.lines + k.train_lines));
        EXPECT_EQ(c.count(severity::error), static_cast<std::size_t>(k.bad));
        for (const diagnostic& d : c.diagnostics) {
            if (d.kind != problem::more_problems) continue;
            // Each marker follows its own text's diagnostics, and is an error when any it
            // stands for is one.
            if (d.where.file == description_kind::line) {
                EXPECT_EQ(d.message, k.line_rest);
            }
            EXPECT_EQ(d.level, k.bad > 0 && d.where.file == description_kind::line
                                   ? severity::error
                                   : severity::warning);
        }
    }
}

// Every report reads the capped list and the totals: none grows with the problems past the cap.
TEST(DiagnosticCap, TextJsonAndSarifListTheCappedListAndCountEveryProblem) {
    const author_check c = checked(5000, 0, 0);
    const check_subject subject{{"gone/L_linea.txt", "gone/L_99-.txt"}, input_encoding::cp850};

    const auto j = check_json(c, subject);
    EXPECT_EQ(j["diagnostics"].size(), 1001u);
    EXPECT_EQ(j["warnings"], 5000);
    EXPECT_EQ(j["kinds"]["unknown-keyword"], 5000);
    EXPECT_EQ(j["diagnostics"].back()["kind"], "more-problems");

    const auto sarif = check_sarif(c, subject);
    const auto& results = sarif["runs"][0]["results"];
    EXPECT_EQ(results.size(), 1001u);
    EXPECT_EQ(results.back()["ruleId"], "more-problems");

    std::ostringstream err;
    const author_files files{"gone/L_linea.txt", "gone/L_99-.txt", "L", "99"};
    show_diagnostics(err, c.diagnostics, c.totals, files, {}, {});
    const std::string text = err.str();
    EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')), 1002u);
    EXPECT_TRUE(
        text.ends_with("gone/L_linea.txt: warning: and 4000 more problems in this text, "
                       "not listed: 0 errors, 4000 warnings (unknown-keyword 4000)\n"
                       "      = help: correct the ones listed and check again\n"))
        << text.substr(text.size() - 300);
    EXPECT_EQ(counts_text(c.totals), "0 errors, 5000 warnings (unknown-keyword 5000)");
}

}  // namespace
}  // namespace compattatore
