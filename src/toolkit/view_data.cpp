/*
 * Builds the JSON object that the route viewer's page is drawn from, out of a view_input whose
 * profile, table, grid, diagnostics and places may each be missing. view_data gathers a header,
 * the used progressives, a plan of sampled coordinates with their curvature, the stations, the
 * diagnostics and the palette. Only when a grid is present does it add runs of four cell profiles
 * and the list of placed objects. Names stored in the station table are code page 850 and are
 * turned into UTF-8 on the way. When places is set, objects and stations carry the 'FILE:LINE' of
 * the record that made them.
 */
#include "toolkit/view_data.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "ground/code_page_850.hpp"
#include "ground/kilometres.hpp"
#include "ground/roles.hpp"
#include "ground/rounding.hpp"
#include "ground/units.hpp"
#include "toolkit/inspect_cell_values.hpp"
#include "toolkit/plot_palette.hpp"
#include "toolkit/scenario_files.hpp"

namespace compattatore {

using json = nlohmann::json;

namespace {

// Trims spaces only, not tabs; an all-space text gives an empty string.
std::string trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return "";
    return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

}  // namespace

// Each parenthesised group, trimmed, becomes a line, so '(ROMA) ( NAPOLI )' gives ROMA and NAPOLI.
// An unclosed '(' ends the scan and blank groups are dropped. If no line results, the whole
// trimmed text, brackets included, is the one line, and a blank text gives no line at all.
std::vector<std::string> board_text_lines(std::string_view utf8) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while ((at = utf8.find('(', at)) != std::string_view::npos) {
        const auto end = utf8.find(')', at);
        if (end == std::string_view::npos) break;
        std::string line = trimmed(utf8.substr(at + 1, end - at - 1));
        if (!line.empty()) lines.push_back(std::move(line));
        at = end + 1;
    }
    if (lines.empty() && !trimmed(utf8).empty()) lines.push_back(trimmed(utf8));
    return lines;
}

namespace {

std::string name_of(const station_table_t* table, int entry) {
    // With no table, or with an entry outside the slots, the name is empty.
    if (table == nullptr || entry < 0 || entry >= station_slot::count) return "";
    return cp850_to_utf8((*table)[static_cast<std::size_t>(entry)].name);
}

// The used progressives by start: the page turns route positions into railway kilometres with
// them as kilometres_text and progressive_metres do.
json progressives_json(const station_table_t* table) {
    json out = json::array();
    if (table == nullptr) return out;
    std::vector<std::pair<std::int32_t, std::int32_t>> used;
    for (const int slot : station_slot::progressives) {
        const auto p = progressive(*table, slot);
        // A slot whose start and offset are both 0 is taken as unused.
        if (p.start() == 0 && p.offset() == 0) continue;
        used.emplace_back(p.start(), p.offset());
    }
    // The sort is stable, so progressives with the same start keep slot order; each one goes out
    // as [start, offset].
    std::ranges::stable_sort(used, {}, &std::pair<std::int32_t, std::int32_t>::first);
    for (const auto& [start, offset] : used) out.push_back({start, offset});
    return out;
}

double tenth(double v) {
    // Keeps one decimal with ties to even: 12.34 gives 12.3 and 12.25 gives 12.2.
    return round_half_even(v * 10) / 10;
}

// Heading change per kilometre between the chords before and after each drawn point: 1000 / R.
json curvature_json(const std::vector<double>& xs, const std::vector<double>& ys, double step) {
    json out = json::array();
    for (std::size_t i = 0; i < xs.size(); ++i) {
        // The first and last points, and any point with a missing neighbour, get a curvature of 0.
        if (i == 0 || i + 1 >= xs.size() || std::isnan(xs[i - 1]) || std::isnan(xs[i + 1]) ||
            std::isnan(xs[i])) {
            out.push_back(0);
            continue;
        }
        const double a = std::atan2(ys[i] - ys[i - 1], xs[i] - xs[i - 1]);
        double turn = std::atan2(ys[i + 1] - ys[i], xs[i + 1] - xs[i]) - a;
        // Brings the turn into the range -pi to pi, so chords on either side of due west do not
        // read as a near full turn.
        if (turn > std::numbers::pi) turn -= 2 * std::numbers::pi;
        if (turn < -std::numbers::pi) turn += 2 * std::numbers::pi;
        // The turn per step times 1000, kept to three decimals: 0.002 rad over step 2 gives 1.
        out.push_back(round_half_even(turn / step * 1000 * 1000) / 1000);
    }
    return out;
}

json plan_json(const line_profile_t* profile) {
    // No profile, or a profile with no points, gives null for the plan.
    if (profile == nullptr || profile->points() == 0) return nullptr;
    const std::size_t points = profile->points();
    // The ceiling of points over the budget, and at least 1, so no more points than the budget are
    // drawn: 2.5 times the budget gives step 3.
    const std::size_t step =
        std::max<std::size_t>(1, (points + view_plan_point_budget - 1) / view_plan_point_budget);
    std::vector<double> xs, ys;
    for (std::size_t p = 0; p < points; p += step) {
        // A point missing either coordinate is NaN in both, written as null, and gives 0 curvature
        // to itself and its neighbours.
        const bool known = !profile->x(p).is_empty() && !profile->y(p).is_empty();
        xs.push_back(known ? profile->x(p).as_double() : NAN);
        ys.push_back(known ? profile->y(p).as_double() : NAN);
    }
    json x = json::array(), y = json::array();
    for (std::size_t i = 0; i < xs.size(); ++i) {
        x.push_back(std::isnan(xs[i]) ? json(nullptr) : json(tenth(xs[i])));
        y.push_back(std::isnan(ys[i]) ? json(nullptr) : json(tenth(ys[i])));
    }
    return {{"step", step},
            {"x", std::move(x)},
            {"y", std::move(y)},
            {"curvature", curvature_json(xs, ys, static_cast<double>(step))}};
}

// [first cell, last cell, reading] for each stretch of one value. The readers leave the last
// few cells unwritten (stored 0); that stretch is not line and is left out.
json runs_json(const route_grid_t& grid, const cell_profile& p) {
    std::vector<cell_run> runs = runs_of(grid, p.member);
    // The trailing zero stretch is kept when it is the only run or when the profile's zero_is_none
    // is set.
    if (runs.size() > 1 && runs.back().value == 0 && !p.zero_is_none) runs.pop_back();
    json out = json::array();
    for (const cell_run& r : runs) out.push_back({r.first_cell, r.last_cell, p.reading(r.value)});
    return out;
}

}  // namespace

namespace {

// Any kind not named here comes out as 'other'.
std::string_view object_kind(std::uint8_t kind) {
    switch (kind) {
        case cell_kind::signal:
            return "signal";
        case cell_kind::slowdown_end:
            return "slowdown_end";
        case cell_kind::slowdown_start:
            return "slowdown_start";
        case cell_kind::slowdown_warning:
            return "slowdown_warning";
        case cell_kind::slowdown_prewarning:
            return "slowdown_prewarning";
        case cell_kind::speed_board:
            return "speed_board";
        case cell_kind::station_stop:
            return "station_stop";
        case cell_kind::code_point:
            return "code_point";
        case cell_kind::code_off_point:
            return "code_off_point";
        case cell_kind::direction_board:
            return "direction_board";
        default:
            return "other";
    }
}

// The values the page draws an object by, beside the words that describe it.
void add_drawn_values(const route_cell& c, const station_table_t* table, json& o) {
    // Only the kinds listed here get drawn values; a station stop gets its entry and name, and a
    // direction board gets the lines of its table text.
    switch (c.kind) {
        case cell_kind::signal:
            o["delayed"] = c.signal_delay != 0;
            break;
        case cell_kind::speed_board: {
            const speed_board_cell b{c};
            o["speeds"] = {unpack_speeds(b.speeds_a()).s_kmh, unpack_speeds(b.speeds_b()).s_kmh,
                           unpack_speeds(b.speeds_c()).s_kmh};
            break;
        }
        case cell_kind::slowdown_start:
        case cell_kind::slowdown_warning:
            o["speed"] = slowdown_cell{c}.speed_kmh();
            break;
        case cell_kind::station_stop:
            o["entry"] = station_entry_of(c);
            o["name"] = name_of(table, station_entry_of(c));
            break;
        case cell_kind::code_point:
            o["code"] = cab_code_of(c);
            break;
        case cell_kind::direction_board:
            o["lines"] = board_text_lines(name_of(table, board_text_entry_of(c)));
            break;
        default:
            break;
    }
}

// "FILE:LINE" of the record that made a thing, the file named as the diagnostics name it.
std::string source_text(const view_input& in, const source_location& where) {
    return in.files.of(where.file) + ":" + std::to_string(where.line);
}

void add_cell_source(const view_input& in, std::size_t cell, json& o) {
    // Without places, or for a cell that no record placed, no 'source' key is added.
    if (in.places == nullptr) return;
    const auto it = in.places->cells.find(static_cast<std::int32_t>(cell));
    if (it != in.places->cells.end()) o["source"] = source_text(in, it->second);
}

// The station records in text order, matched to the table's entries by name: the table keeps
// the records' order, and a name written twice goes to each record in turn.
class station_sources {
  public:
    explicit station_sources(const view_input& in) : in_(in) {}
    // Searches from where the last match ended, comparing space-trimmed names. A match moves the
    // position past itself and a miss leaves it where it was. With records A, B, A, asking for A,
    // then B, then A yields the first, second and third records.
    std::optional<std::string> next(std::string_view name) {
        if (in_.places == nullptr) return std::nullopt;
        const auto& records = in_.places->stations;
        for (std::size_t i = at_; i < records.size(); ++i) {
            if (trimmed(records[i].first) != trimmed(name)) continue;
            at_ = i + 1;
            return source_text(in_, records[i].second);
        }
        return std::nullopt;
    }

  private:
    const view_input& in_;
    std::size_t at_ = 0;
};

// A slowdown reaches to the first end cell at or after its start, or to the grid's end.
json objects_json(const view_input& in) {
    const route_grid_t& grid = *in.grid;
    const station_table_t* table = in.table;
    json out = json::array();
    // Carried between slowdowns so each scan resumes where the last one stopped; a start inside an
    // earlier stretch reuses that stretch's end.
    std::size_t end = 0;
    for (std::size_t i = 0; i < grid.size(); ++i) {
        const route_cell& c = grid[i];
        // Mountain markers are left to the mountain runs.
        if (c.kind == cell_kind::empty || c.kind == cell_kind::mountain_marker) continue;
        const auto cell = static_cast<std::int64_t>(i);
        json o = {{"kind", object_kind(c.kind)},
                  {"cell", cell},
                  {"m", cell_start_m(cell)},
                  {"text", describe_cell(c, table)}};
        add_drawn_values(c, table, o);
        add_cell_source(in, i, o);
        if (c.kind == cell_kind::slowdown_start) {
            end = std::max(end, i);
            while (end + 1 < grid.size() && grid[end].kind != cell_kind::slowdown_end) ++end;
            // One past the end cell, so the end cell is covered: a start at 10 with an end at 14
            // reaches the start of cell 15. With no end cell, the stretch runs to the grid's end.
            o["end_m"] = cell_start_m(static_cast<std::int64_t>(end) + 1);
        }
        out.push_back(std::move(o));
    }
    return out;
}

// The stop cell of each station, by entry.
std::vector<std::int64_t> stop_cells(const route_grid_t* grid) {
    // -1 marks an entry with no stop cell.
    std::vector<std::int64_t> stops(station_slot::count, -1);
    if (grid == nullptr) return stops;
    for (std::size_t i = 0; i < grid->size(); ++i) {
        const route_cell& c = (*grid)[i];
        const int entry = station_entry_of(c);
        if (c.kind != cell_kind::station_stop || entry < 0 || entry >= station_slot::count) {
            continue;
        }
        auto& stop = stops[static_cast<std::size_t>(entry)];
        // The first stop cell found for an entry wins.
        if (stop < 0) stop = static_cast<std::int64_t>(i);
    }
    return stops;
}

json stations_json(const view_input& in) {
    const station_table_t* table = in.table;
    json out = json::array();
    if (table == nullptr) return out;
    const std::vector<std::int64_t> stops = stop_cells(in.grid);
    station_sources sources(in);
    // Entry 0 is never listed.
    for (int i = 1; i < station_slot::count; ++i) {
        if (!is_station_entry(*table, i)) continue;
        const station_entry& e = (*table)[static_cast<std::size_t>(i)];
        const std::int64_t stop = stops[static_cast<std::size_t>(i)];
        // With no stop cell stop_m is null, and a timetable time of 0 gives a null time.
        out.push_back(
            {{"entry", i},
             {"name", cp850_to_utf8(e.name)},
             {"kind", e.kind},
             {"position", e.position},
             {"area", {e.area_start, e.area_end}},
             {"stop_m", stop < 0 ? json(nullptr) : json(cell_start_m(stop))},
             {"time", e.timetable_time == 0 ? json(nullptr) : json(clock_text(e.timetable_time))}});
        // Called in entry order, which matches the records in text order.
        if (const auto source = sources.next(e.name)) out.back()["source"] = *source;
    }
    return out;
}

json diagnostics_json(const view_input& in) {
    json out = json::array();
    if (in.diagnostics == nullptr) return out;
    const station_table_t empty_table{};
    // Without a table an empty, value-initialised one is used, so format_diagnostic always
    // receives a table.
    const station_table_t& table = in.table != nullptr ? *in.table : empty_table;
    for (const diagnostic& d : *in.diagnostics) {
        // Any level other than error is written as warning.
        out.push_back({{"level", d.level == severity::error ? "error" : "warning"},
                       {"file", in.files.of(d.where.file)},
                       {"line", d.where.line},
                       {"column", d.where.column},
                       {"code", d.code},
                       {"message", diagnostic_text(d)},
                       {"text", format_diagnostic(d, in.files, table)},
                       {"position", d.has_position ? json(d.position) : json(nullptr)}});
    }
    return out;
}

// The pictures' one palette, by key: the page draws in the colours plot draws in.
json palette_json() {
    json p = json::object();
    // Keyed by ink_use.key, so the page finds each colour by the same name the palette gives it.
    for (const ink_use& use : palette) p[std::string(use.key)] = std::string(use.colour);
    return p;
}

json header_json(const view_input& in) {
    // Without a table, line and train stay empty and length stays null; without a grid, cells is
    // 0.
    json h = {{"source", in.source}, {"line", ""}, {"train", ""}, {"length", nullptr}};
    if (in.table != nullptr) {
        h["line"] = cp850_to_utf8(line_header(*in.table).line_name());
        h["train"] = cp850_to_utf8(train_header(*in.table).train_number());
        h["length"] = train_and_line(*in.table).line_length();
    }
    h["cell"] = cell_length_m;
    h["cells"] = in.grid != nullptr ? in.grid->size() : 0;
    return h;
}

}  // namespace

nlohmann::json view_data(const view_input& in) {
    json data = {
        {"header", header_json(in)},           {"progressives", progressives_json(in.table)},
        {"plan", plan_json(in.profile)},       {"stations", stations_json(in)},
        {"diagnostics", diagnostics_json(in)}, {"palette", palette_json()}};
    json runs = json::object();
    json objects = json::array();
    // Without a grid, runs is an empty object and objects an empty array, so both keys are always
    // present.
    if (in.grid != nullptr) {
        runs["gradient"] = runs_json(*in.grid, gradient_profile);
        runs["speed"] = runs_json(*in.grid, speed_limit_profile);
        runs["adhesion"] = runs_json(*in.grid, adhesion_profile);
        runs["mountain"] = runs_json(*in.grid, mountain_type_profile);
        objects = objects_json(in);
    }
    data["runs"] = std::move(runs);
    data["objects"] = std::move(objects);
    return data;
}

}  // namespace compattatore
