// Every value of every record at its field's bounds, one past them and at the extremes of 64 bits:
// the check and the compile must tell the same story, with no arithmetic overflowing on the way
// (the sanitizer build runs this table too).

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "compiler/description_fixture.hpp"
#include "ground/diagnostic_kinds.hpp"
#include "ground/record_schema.hpp"
#include "ground/result_codes.hpp"
#include "toolkit/check_author.hpp"

namespace compattatore {
namespace {

using testing::description_pair;

// A value the reader takes for a field, so only the field under test is out of the ordinary.
std::string ordinary(const field_schema& f) {
    if (f.kind == value_kind::text) return "X";
    if (f.name == "position" || f.name == "start") return "500";
    return std::to_string(f.plausible.min);
}

std::string record_line(const record_schema& r, std::size_t tested, std::int64_t value) {
    std::string line = r.keyword->written;
    for (std::size_t i = 0; i < r.fields.size(); ++i) {
        line += ", " + (i == tested ? std::to_string(value) : ordinary(r.fields[i]));
    }
    return line;
}

// The record in its text: a general one in place of the fixture's record of the same keyword.
description_pair with_record(const record_schema& r, const std::string& line) {
    description_pair d;
    const bool line_file = r.file == description_kind::line;
    std::vector<std::string>& general = line_file ? d.general : d.train_general;
    std::vector<std::string>& records = line_file ? d.line_records : d.train_records;
    if (!r.general && !(r.file == description_kind::train && r.section == section::general)) {
        records.push_back(line);
        return d;
    }
    for (std::string& g : general) {
        if (g.starts_with(r.keyword->written)) {
            g = line;
            return d;
        }
    }
    general.push_back(line);
    return d;
}

std::vector<std::int64_t> probes(const field_schema& f) {
    constexpr auto i64 = std::numeric_limits<std::int64_t>();
    constexpr std::int64_t i32_min = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t i32_max = std::numeric_limits<std::int32_t>::max();
    std::vector<std::int64_t> v{f.allowed.min, f.allowed.max, i32_min,   i32_max,
                                i32_min - 1,   i32_max + 1,   i64.min(), i64.min() + 1,
                                i64.max(),     i64.max() - 1};
    // One past each bound, where that is still a 64-bit number.
    if (f.allowed.min > i64.min()) v.push_back(f.allowed.min - 1);
    if (f.allowed.max < i64.max()) v.push_back(f.allowed.max + 1);
    if (f.readable.min > i64.min()) v.push_back(f.readable.min - 1);
    if (f.readable.max < i64.max()) v.push_back(f.readable.max + 1);
    v.push_back(f.readable.min);
    v.push_back(f.readable.max);
    return v;
}

author_sources sources_of(const description_pair& d) {
    author_sources s;
    s.line_text = d.line_text();
    s.train_text = d.train_text();
    s.line_name = "Linea";
    s.train_number = "99";
    return s;
}

// What one case breaks, or empty: a value the check says the simulator gets while the compile
// stops at the same line, or a compile that stops while the check reports no error.
std::string disagreement(const author_check& c) {
    for (const diagnostic& w : c.diagnostics) {
        if (w.level != severity::warning || w.kind != problem::value_changed) continue;
        for (const diagnostic& e : c.diagnostics) {
            if (e.level == severity::error && e.where.file == w.where.file &&
                e.where.line == w.where.line) {
                return "error R" + std::to_string(e.code) + " (" + e.message +
                       ") beside the warning: " + w.message;
            }
        }
    }
    if (c.compile.model.result_code != result::none && c.count(severity::error) == 0) {
        return "the compile stops with R" + std::to_string(c.compile.model.result_code) +
               " and the check reports no error";
    }
    return {};
}

TEST(RecordBounds, CheckAndCompileAgreeOnEveryFieldAtItsBounds) {
    std::size_t cases = 0;
    for (const record_schema& r : all_records()) {
        for (std::size_t i = 0; i < r.fields.size(); ++i) {
            if (r.fields[i].kind == value_kind::text) continue;
            for (const std::int64_t v : probes(r.fields[i])) {
                const std::string line = record_line(r, i, v);
                const author_check c = check_author_sources(sources_of(with_record(r, line)));
                EXPECT_EQ(disagreement(c), "") << line;
                ++cases;
            }
        }
    }
    EXPECT_GT(cases, 0u);
}

// The red-team's gradient: one error, R25, and no value the simulator would get.
TEST(RecordBounds, GradientBeyondWhatTheCompileReadsIsOneError) {
    const record_schema* gradient = records_named(description_kind::line, "pendenza")[0];
    const field_schema& f = gradient->fields[1];
    struct probe {
        std::int64_t value;
        bool error;
        const char* kept;  // what the warning says the simulator gets, when there is one
    };
    const probe table[] = {
        {std::numeric_limits<std::int64_t>::max(), true, nullptr},
        {std::numeric_limits<std::int64_t>::min(), true, nullptr},
        {f.readable.max + 1, true, nullptr},
        {f.readable.max, false, "the simulator gets 155"},
        {156, false, "the simulator gets -100"},
        {-101, false, "the simulator gets 155"},
        {std::numeric_limits<std::int32_t>::min(), false, "the simulator gets 0"},
    };
    for (const probe& p : table) {
        description_pair d;
        d.line_records.push_back("pendenza, 1500, " + std::to_string(p.value));
        const author_check c = check_author_sources(sources_of(d));
        SCOPED_TRACE(p.value);
        EXPECT_EQ(c.count(severity::error), p.error ? 1u : 0u);
        EXPECT_EQ(c.compile.model.result_code, p.error ? result::compiler_failure : result::none);
        bool warned = false;
        for (const diagnostic& w : c.diagnostics) {
            if (w.kind != problem::value_changed) continue;
            warned = true;
            ASSERT_NE(p.kept, nullptr) << w.message;
            EXPECT_TRUE(w.message.ends_with(p.kept)) << w.message;
        }
        EXPECT_EQ(warned, p.kept != nullptr);
    }
}

}  // namespace
}  // namespace compattatore
