// Decompile: the longest line's files back into texts (with the decompile's own compile and byte
// comparison), and the long property run over random scenarios that the test suite samples.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>

#include "compiler/description_files.hpp"
#include "decompile/decompile.hpp"
#include "formats/binary_files.hpp"
#include "pipeline/scenario_pipeline.hpp"
#include "support/generated_descriptions.hpp"
#include "support/random_scenarios.hpp"

namespace compattatore {
namespace {

struct compiled {
    scenario_model model;
    bool clean = false;
};

compiled compile(const std::string& line, const std::string& train) {
    compiled c;
    c.model.line_name = "Bench";
    c.model.train_number = "1";
    borrowed_description_files files(line, train);
    compile_report report;
    const pipeline_outcome outcome = compile_scenario(c.model, 1, files, &report);
    c.clean = outcome.writable();
    for (const diagnostic& d : report.diagnostics) c.clean = c.clean && d.level != severity::error;
    return c;
}

simulator_scenario files_of(const scenario_model& m) {
    return {m.route_grid, m.station_table, m.line_profile, m.line_name, m.train_number};
}

void report_peak_rss(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The 1000000 m line with curves all along and its train: target under 1 s.
void BM_decompile_maximum_line(benchmark::State& state) {
    const compiled c =
        compile(testing::maximum_line_description(), testing::maximum_train_description());
    for (auto _ : state) {
        const decompiled_scenario d = decompile_scenario(files_of(c.model));
        if (!d.exact()) {
            state.SkipWithError("the maximum line does not round-trip");
            break;
        }
        benchmark::DoNotOptimize(d.line_text.data());
    }
    report_peak_rss(state);
}
BENCHMARK(BM_decompile_maximum_line)->Unit(benchmark::kMillisecond);

void BM_decompile_every_cell_line(benchmark::State& state) {
    const compiled c =
        compile(testing::every_cell_line_description(), testing::every_cell_train_description());
    for (auto _ : state) {
        const decompiled_scenario d = decompile_scenario(files_of(c.model));
        if (!d.exact()) {
            state.SkipWithError("the every-cell line does not round-trip");
            break;
        }
        benchmark::DoNotOptimize(d.line_text.data());
    }
    report_peak_rss(state);
}
BENCHMARK(BM_decompile_every_cell_line)->Unit(benchmark::kMillisecond);

// The long property run: seeds 1 to range(0), every clean one decompiled, its texts compiled
// again and compared byte for byte. Counters: clean scenarios, exact ones, the first failing seed,
// exact ones whose texts the compile reports a conflict in, and any the decompile called exact
// wrongly or not exact wrongly.
void BM_random_round_trips(benchmark::State& state) {
    for (auto _ : state) {
        double clean = 0, exact = 0, first_failure = 0, exact_with_errors = 0, untrue = 0;
        for (std::uint64_t seed = 1; seed <= static_cast<std::uint64_t>(state.range(0)); ++seed) {
            const testing::random_scenario s = testing::make_random_scenario(seed);
            const compiled c = compile(s.line_text, s.train_text);
            if (!c.clean) continue;
            ++clean;
            const decompiled_scenario d = decompile_scenario(files_of(c.model));
            const compiled again = compile(d.line_text, d.train_text);
            const bool same = again.clean &&
                              encode_route_grid(again.model.route_grid) ==
                                  encode_route_grid(c.model.route_grid) &&
                              encode_station_table(again.model.station_table) ==
                                  encode_station_table(c.model.station_table) &&
                              encode_line_profile(again.model.line_profile) ==
                                  encode_line_profile(c.model.line_profile);
            if (same != d.exact()) ++untrue;  // must stay 0: "exact" only when it is
            if (same && d.exact()) {
                ++exact;
                if (d.compile_errors > 0) ++exact_with_errors;
            } else if (first_failure == 0) {
                first_failure = static_cast<double>(seed);
            }
        }
        state.counters["clean"] = clean;
        state.counters["exact"] = exact;
        state.counters["first_failing_seed"] = first_failure;
        state.counters["exact_with_errors"] = exact_with_errors;
        state.counters["said_exact_wrongly"] = untrue;
    }
}
BENCHMARK(BM_random_round_trips)->Arg(10000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace compattatore

BENCHMARK_MAIN();
