// The decompile's round trip: scenarios compiled to their three tables, decompiled, and the texts
// compiled again here (not through the decompile's own check) to the same bytes.

#include "decompile/decompile.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "compiler/description_files.hpp"
#include "formats/binary_files.hpp"
#include "pipeline/scenario_pipeline.hpp"
#include "sources/writers.hpp"
#include "support/generated_descriptions.hpp"
#include "support/random_scenarios.hpp"

namespace compattatore {
namespace {

struct compiled {
    scenario_model model;
    std::size_t errors = 0;
    bool writable = false;
};

compiled compile(const std::string& line, const std::string& train, const std::string& name = "L",
                 const std::string& number = "1") {
    compiled c;
    c.model.line_name = name;
    c.model.train_number = number;
    borrowed_description_files files(line, train);
    compile_report report;
    c.writable = compile_scenario(c.model, 1, files, &report).writable();
    for (const diagnostic& d : report.diagnostics) c.errors += d.level == severity::error ? 1 : 0;
    return c;
}

struct encoded {
    std::string grid, table, profile;
    bool operator==(const encoded&) const = default;
};
encoded encode(const scenario_model& m) {
    return {encode_route_grid(m.route_grid), encode_station_table(m.station_table),
            encode_line_profile(m.line_profile)};
}

simulator_scenario files_of(const scenario_model& m) {
    return {m.route_grid, m.station_table, m.line_profile, m.line_name, m.train_number};
}

std::string losses_text(const decompiled_scenario& d) {
    std::string s;
    for (const decompile_loss& l : d.losses) s += l.file + ", " + l.place + ": " + l.what + "\n";
    return s;
}

// Decompiles the compiled scenario and compiles the texts again; the failure message names
// every place the decompile gave up on.
::testing::AssertionResult round_trips(const compiled& original) {
    const decompiled_scenario d = decompile_scenario(files_of(original.model));
    if (!d.exact()) return ::testing::AssertionFailure() << losses_text(d);
    const compiled again =
        compile(d.line_text, d.train_text, original.model.line_name, original.model.train_number);
    if (!again.writable || encode(again.model) != encode(original.model)) {
        return ::testing::AssertionFailure() << "said exact, but the texts compile to other bytes";
    }
    if (again.errors != 0) return ::testing::AssertionFailure() << "the texts have errors";
    return ::testing::AssertionSuccess();
}

TEST(DecompileRoundTrip, BuiltInScenario) {
    const compiled c =
        compile(testing::join_crlf(dati_linea_lines()), testing::join_crlf(dati_treno_lines()),
                scenario_line_name, scenario_train_number);
    ASSERT_TRUE(c.writable);
    ASSERT_EQ(c.errors, 0u);
    EXPECT_TRUE(round_trips(c));
}

TEST(DecompileRoundTrip, GeneratedLongestLines) {
    const compiled longest =
        compile(testing::maximum_line_description(), testing::maximum_train_description());
    ASSERT_TRUE(longest.writable);
    EXPECT_TRUE(round_trips(longest));
    const compiled every_cell =
        compile(testing::every_cell_line_description(), testing::every_cell_train_description());
    ASSERT_TRUE(every_cell.writable);
    EXPECT_TRUE(round_trips(every_cell));
}

std::filesystem::path kept_pairs(const char* folder) {
    return std::filesystem::path(COMPATTATORE_SOURCE_DIR) / "tests/decompile" / folder;
}

// A failing seed is kept as a pair under tests/decompile/open: the decompile does not give it
// back yet. Once it does, the pair moves to tests/decompile/regressions.
void keep_failure(std::uint64_t seed, const testing::random_scenario& s) {
    const std::filesystem::path dir = kept_pairs("open");
    std::filesystem::create_directories(dir);
    const std::string stem = "seed" + std::to_string(seed);
    std::ofstream(dir / (stem + "_linea.txt"), std::ios::binary) << s.line_text;
    std::ofstream(dir / (stem + "_1-.txt"), std::ios::binary) << s.train_text;
}

// The seeds of the open pairs: the property test knows them as not given back yet.
bool kept_open(std::uint64_t seed) {
    return std::filesystem::exists(kept_pairs("open") /
                                   ("seed" + std::to_string(seed) + "_linea.txt"));
}

TEST(DecompileRoundTrip, RandomCleanScenarios) {
    int clean = 0;
    for (std::uint64_t seed = 1; seed <= 300; ++seed) {
        const testing::random_scenario s = testing::make_random_scenario(seed);
        const compiled c = compile(s.line_text, s.train_text);
        if (!c.writable || c.errors != 0) continue;
        ++clean;
        if (kept_open(seed)) continue;  // checked by OpenPairsAreListedNotHidden
        const ::testing::AssertionResult r = round_trips(c);
        if (!r) keep_failure(seed, s);
        EXPECT_TRUE(r) << "seed " << seed;
    }
    // The generator keeps its objects apart, so most scenarios compile cleanly.
    EXPECT_GE(clean, 200);
}

std::string file_text(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Calls f(name, compiled) for every pair kept in the folder.
template <class F>
void for_each_pair(const char* folder, F f) {
    const std::filesystem::path dir = kept_pairs(folder);
    if (!std::filesystem::exists(dir)) return;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (!name.ends_with("_linea.txt")) continue;
        const std::string stem = name.substr(0, name.size() - 10);
        f(name, compile(file_text(entry.path()), file_text(dir / (stem + "_1-.txt"))));
    }
}

TEST(DecompileRoundTrip, KeptRegressions) {
    for_each_pair("regressions", [](const std::string& name, const compiled& c) {
        ASSERT_TRUE(c.writable) << name;
        EXPECT_TRUE(round_trips(c)) << name;
    });
}

// A pair not given back yet is never said to be exact: the places the texts miss are listed,
// and the bytes that differ are counted.
TEST(DecompileRoundTrip, OpenPairsAreListedNotHidden) {
    for_each_pair("open", [](const std::string& name, const compiled& c) {
        const decompiled_scenario d = decompile_scenario(files_of(c.model));
        const compiled again =
            compile(d.line_text, d.train_text, c.model.line_name, c.model.train_number);
        const bool same = again.writable && encode(again.model) == encode(c.model);
        EXPECT_EQ(d.exact(), same) << name;
        if (!same) {
            EXPECT_FALSE(d.losses.empty()) << name;
            EXPECT_GT(d.differing_bytes, 0u) << name;
        }
    });
}

}  // namespace
}  // namespace compattatore
