#include "decompile/decompile.hpp"

#include <algorithm>

#include "decompile/decompile_records.hpp"
#include "decompile/self_check.hpp"
#include "ground/roles.hpp"
#include "ground/rounding.hpp"
#include "ground/units.hpp"

namespace compattatore {

using namespace decompile_detail;

namespace {

bool pass_code_point(const route_cell& c) {
    return c.kind == cell_kind::code_point && cab_code_of(c) == 180;
}

// Code points of 180 the compile of the texts does not place by itself are the author's: added,
// the texts are compiled again, since each one takes a cell the pass would have looked at.
// Returns the last compile.
compiled_texts with_author_code_points(const simulator_scenario& files, const line_records& line,
                                       train_records& train, std::string& line_text_out,
                                       std::string& train_text_out) {
    line_text_out = line_text(line);
    constexpr int rounds = 20;
    for (int round = 0;; ++round) {
        train_text_out = train_text(train);
        compiled_texts c =
            compile_texts(line_text_out, train_text_out, files.line_name, files.train_number);
        const route_grid_t& g = c.model.route_grid;
        if (round == rounds || g.size() != files.grid.size()) return c;
        std::vector<position_value> added;
        for (std::size_t i = 0; i < g.size(); ++i) {
            if (pass_code_point(files.grid[i]) && !pass_code_point(g[i]) && is_free(g[i])) {
                added.push_back({static_cast<std::int32_t>(cell_start_m(static_cast<std::int64_t>(i))), 180});
            }
        }
        if (added.empty()) return c;
        train.code_points.insert(train.code_points.end(), added.begin(), added.end());
        std::sort(train.code_points.begin(), train.code_points.end(),
                  [](const position_value& a, const position_value& b) {
                      return a.position < b.position;
                  });
    }
}

}  // namespace

std::optional<std::string> mismatched_tables(const simulator_scenario& files) {
    const std::int32_t length = train_and_line(files.table).line_length();
    if (length < 0 || length > 1000000) {
        return "the station table gives a line length of " + std::to_string(length) +
               " m, which no line description can";
    }
    const std::int32_t extent = length + route_run_on_m;
    const auto cells = static_cast<std::size_t>(round32(in_cells(extent))) + 1;
    if (files.grid.size() != cells) {
        return "the route grid has " + std::to_string(files.grid.size()) + " cells, the line of " +
               std::to_string(length) + " m in the station table has " + std::to_string(cells);
    }
    if (files.profile.points() != static_cast<std::size_t>(extent) + 1) {
        return "the line profile has " + std::to_string(files.profile.points()) +
               " points, the line of " + std::to_string(length) + " m in the station table has " +
               std::to_string(extent + 1);
    }
    return std::nullopt;
}

decompiled_scenario decompile_scenario(const simulator_scenario& files) {
    const route_grid_t grid = unstamped(files.grid);
    const line_records line = line_records_of(grid, files.table, files.profile);
    train_records train = train_records_of(grid, files.table);
    decompiled_scenario out;
    const compiled_texts c =
        with_author_code_points(files, line, train, out.line_text, out.train_text);
    out.losses = differences(files, c, out.differing_bytes);
    out.compile_errors = c.errors();
    return out;
}

}  // namespace compattatore
