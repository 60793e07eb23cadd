// The fuzz harness's checks of the decompile, replayed: every input kept under
// tests/fuzz/regressions/decompile, and bytes made from the scenario's own files with parts of
// them overwritten, as the fuzzer starts from.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "fuzz/decompile_checks.hpp"
#include "sources/writers.hpp"
#include "support/generated_descriptions.hpp"
#include "support/random_scenarios.hpp"

namespace compattatore {
namespace {

TEST(FuzzDecompileRegressions, KeptInputsKeepEveryInvariant) {
    const std::filesystem::path dir =
        std::filesystem::path(COMPATTATORE_SOURCE_DIR) / "tests/fuzz/regressions/decompile";
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        EXPECT_EQ(fuzzing::check_decompile_input(bytes.str()).broken, "")
            << entry.path().filename();
    }
}

// A small scenario's files with runs of their bytes replaced by random ones: cells of any kind
// and values, entries with any fields, profile points that no curve draws.
TEST(FuzzDecompileRegressions, DamagedFilesKeepEveryInvariant) {
    scenario_model m;
    m.line_name = "L";
    m.train_number = "1";
    const testing::random_scenario s = testing::make_random_scenario(7);
    borrowed_description_files texts(s.line_text, s.train_text);
    compile_scenario(m, 1, texts);
    const std::string sep(fuzzing::decompile_separator);
    const std::string clean = encode_station_table(m.station_table) + sep +
                              encode_route_grid(m.route_grid) + sep +
                              encode_line_profile(m.line_profile).substr(0, 4000);
    testing::scenario_random r(99);
    for (int n = 0; n < 60; ++n) {
        std::string bytes = clean;
        for (int k = r.in(1, 20); k > 0; --k) {
            const std::size_t at =
                static_cast<std::size_t>(r.in(0, static_cast<int>(bytes.size()) - 1));
            for (std::size_t i = at; i < std::min(bytes.size(), at + r.in(1, 8)); ++i) {
                bytes[i] = static_cast<char>(r.in(0, 255));
            }
        }
        EXPECT_EQ(fuzzing::check_decompile_input(bytes).broken, "") << "input " << n;
    }
}

}  // namespace
}  // namespace compattatore
