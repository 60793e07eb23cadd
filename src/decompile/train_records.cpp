// The train description read off the files: the train's values from the station table, the
// speed-limit and adhesion profiles, stations, slowdowns and signals from the route grid.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <tuple>

#include "compiler/placement.hpp"
#include "decompile/decompile_records.hpp"
#include "ground/roles.hpp"
#include "ground/rounding.hpp"
#include "ground/units.hpp"

namespace compattatore::decompile_detail {

namespace {

const route_cell& at(const route_grid_t& g, std::int64_t c) {
    return g[static_cast<std::size_t>(c)];
}
bool inside(const route_grid_t& g, std::int64_t c) {
    return c >= 0 && c < static_cast<std::int64_t>(g.size());
}

// A length worked out in 64 bits, held in the record's 32: a damaged table can give one no text
// holds, and the self-check then lists the station rather than the arithmetic overflowing.
std::int32_t narrowed(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// The length and end extension that give the stored area about the position, by kind.
void station_area(station_record& r, const station_entry& e) {
    const std::int64_t reach = std::int64_t{e.position} - e.area_start;
    r.end_extension = e.end_extension;
    if (e.kind >= 5 && e.kind <= 8) {
        r.length = narrowed(reach);
        r.end_extension = 0;
        return;
    }
    r.length = narrowed(2 * reach);
    // The first station keeps no end extension, but its area got the 50 m all the same.
    const std::int64_t plain_end = std::int64_t{e.position} + r.length / 2;
    if (r.end_extension == 0 && e.area_end - plain_end == 50) r.end_extension = 1;
}

station_record station_of(const station_entry& e) {
    station_record r{};
    r.position = e.position;
    r.kind = e.kind;
    station_area(r, e);
    r.param_a = e.param_a;
    r.param_b = e.param_b;
    r.a1 = e.group_a1;
    r.a2 = e.group_a2;
    r.a3 = e.group_a3;
    r.b1 = e.group_b1;
    r.b2 = e.group_b2;
    r.b3 = e.group_b3;
    r.param_c = e.param_c;
    const std::int32_t t = e.timetable_time;
    r.hour = t / 3600;
    r.minute = t % 3600 / 60;
    r.second = t % 60;
    r.name = e.name;
    return r;
}

// Stations fill the table from entry 1 up to the board texts' entries.
std::vector<station_record> stations_of(const route_grid_t& g, const station_table_t& t) {
    int lowest_board = station_slot::first_board + 1;
    for (const route_cell& c : g) {
        if (c.kind == cell_kind::direction_board && board_text_entry_of(c) >= 1) {
            lowest_board = std::min<int>(lowest_board, board_text_entry_of(c));
        }
    }
    int last = 0;
    for (int i = 1; i < lowest_board; ++i) {
        if (t[static_cast<std::size_t>(i)] != station_entry{}) last = i;
    }
    std::vector<station_record> out;
    for (int i = 1; i <= last; ++i) out.push_back(station_of(t[static_cast<std::size_t>(i)]));
    return out;
}

struct slowdown_layout {
    bool warned, prewarned;
    std::int64_t warning, prewarning_base;
};

slowdown_layout layout_of(std::int32_t p, bool prewarnings) {
    slowdown_layout l{};
    l.warned = p > 1500;
    l.prewarned = l.warned && prewarnings;
    l.warning = l.warned ? cell_after(p - 1200) : 0;
    l.prewarning_base = round32(in_cells(p - 1200.0));
    return l;
}

// Cells another slowdown's warning or pre-warnings already explain.
using claimed_cells = std::vector<bool>;

bool warning_fits(const route_grid_t& g, const slowdown_layout& l, const route_cell& start,
                  const claimed_cells& claimed) {
    if (!inside(g, l.warning) || claimed[static_cast<std::size_t>(l.warning)]) return false;
    const route_cell& w = at(g, l.warning);
    return w.kind == cell_kind::slowdown_warning && w.value_a == start.value_a &&
           w.value_b == start.value_b;
}

bool prewarnings_fit(const route_grid_t& g, const slowdown_layout& l,
                     const claimed_cells& claimed) {
    for (int i = 0; i <= 3; ++i) {
        const std::int64_t c = l.prewarning_base - i;
        if (!inside(g, c) || claimed[static_cast<std::size_t>(c)] ||
            at(g, c).kind != cell_kind::slowdown_prewarning || at(g, c).value_a != i + 1) {
            return false;
        }
    }
    return true;
}

void claim(const slowdown_layout& l, bool warning, bool prewarnings, claimed_cells& claimed) {
    if (warning) claimed[static_cast<std::size_t>(l.warning)] = true;
    for (int i = 0; prewarnings && i <= 3; ++i) {
        claimed[static_cast<std::size_t>(l.prewarning_base - i)] = true;
    }
}

// A position that lays the start on cell s and the warning and pre-warning cells where the grid
// has them: on the grid first, then the positions a half cell off, whose cells round apart. The
// layouts the grid shows most of are tried first: warning and pre-warnings, warning, neither.
std::pair<std::int32_t, bool> slowdown_position(const route_grid_t& g, std::int32_t s,
                                                claimed_cells& claimed) {
    const std::int32_t base = static_cast<std::int32_t>(cell_start_m(s - 1));
    constexpr std::array<std::int32_t, 7> offsets{0, 25, -25, 1, -1, 24, -24};
    const route_cell& start = at(g, s);
    for (const int shown : {2, 1, 0}) {
        for (const std::int32_t d : offsets) {
            const std::int32_t p = base + d;
            if (cell_after(p) != s) continue;
            const slowdown_layout l = layout_of(p, true);
            const bool warning = l.warned && warning_fits(g, l, start, claimed);
            const bool prewarnings = warning && prewarnings_fit(g, l, claimed);
            if ((shown == 2 && prewarnings) || (shown == 1 && warning) ||
                (shown == 0 && !l.warned)) {
                claim(l, warning, prewarnings, claimed);
                return {p, prewarnings};
            }
        }
    }
    return {base, false};
}

// The nearest unpaired end cell after the start with the start's values; the start cell itself
// when there is none (a slowdown within one cell).
std::int32_t slowdown_end(const route_grid_t& g, std::int32_t s, std::vector<bool>& paired) {
    const route_cell& start = at(g, s);
    for (std::size_t c = static_cast<std::size_t>(s) + 1; c < g.size(); ++c) {
        const route_cell& e = g[c];
        if (e.kind != cell_kind::slowdown_end || paired[c]) continue;
        if (e.value_a != start.value_a || e.value_b != start.value_b ||
            e.value_c != start.value_c) {
            continue;
        }
        paired[c] = true;
        return static_cast<std::int32_t>(c);
    }
    return s;
}

std::int32_t length_to(std::int32_t p, std::int32_t end_cell) {
    const std::int32_t guess = static_cast<std::int32_t>(cell_start_m(end_cell - 1)) - p;
    for (const std::int32_t d : {0, 1, -1, 25, -25, 24, -24}) {
        if (cell_after(std::int64_t{p} + guess + d) == end_cell) return guess + d;
    }
    return guess;
}

std::vector<slowdown_record> slowdowns_of(const route_grid_t& g) {
    std::vector<slowdown_record> out;
    std::vector<bool> paired(g.size(), false);
    claimed_cells claimed(g.size(), false);
    for (std::size_t c = 0; c < g.size(); ++c) {
        if (g[c].kind != cell_kind::slowdown_start) continue;
        const auto s = static_cast<std::int32_t>(c);
        const slowdown_cell<const route_cell> cell{g[c]};
        slowdown_record r{};
        bool prewarned = false;
        std::tie(r.start, prewarned) = slowdown_position(g, s, claimed);
        r.speed_kmh = cell.speed_kmh();
        r.length = length_to(r.start, slowdown_end(g, s, paired));
        r.f_tt = cell.f_tt();
        r.prewarnings = prewarned ? 1 : 0;
        r.d_v = cell.d_v();
        out.push_back(r);
    }
    return out;
}

}  // namespace

std::vector<signal_record> signals_of(const route_grid_t& g);

train_records train_records_of(const route_grid_t& grid, const station_table_t& table) {
    train_records r;
    const auto train = train_and_line(table);
    r.coaches = train.coach_count();
    r.braked_mass = train.braked_mass_percentage();
    const auto header = train_header(table);
    r.sand = header.sand_supply();
    r.clock[0] = header.clock_hours();
    r.clock[1] = header.clock_minutes();
    r.clock[2] = header.clock_seconds();
    r.adhesions = profile_records(grid, &route_cell::adhesion, [](int v) { return v; });
    r.speeds = profile_records(grid, &route_cell::speed_limit, [](int v) { return 5 * v; });
    r.stations = stations_of(grid, table);
    r.slowdowns = slowdowns_of(grid);
    r.signals = signals_of(grid);
    for (std::size_t c = 0; c < grid.size(); ++c) {
        const route_cell& cell = grid[c];
        const auto p = static_cast<std::int32_t>(cell_start_m(static_cast<std::int64_t>(c)));
        // A code of 180 may be the pass's own: those are decided by compiling.
        if (cell.kind == cell_kind::code_point && cab_code_of(cell) != 180) {
            r.code_points.push_back({p, cab_code_of(cell)});
        } else if (cell.kind == cell_kind::code_off_point) {
            r.code_points.push_back({p, 0});
        }
    }
    return r;
}

}  // namespace compattatore::decompile_detail
