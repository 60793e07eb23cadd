// The line description read off the files: the general values from the station table, the plan's
// curves from the line profile, gradients, mountains and boards from the route grid.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <tuple>

#include "compiler/placement.hpp"
#include "compiler/plan_step.hpp"
#include "decompile/decompile_records.hpp"
#include "ground/record_keywords.hpp"
#include "ground/roles.hpp"
#include "ground/units.hpp"

namespace compattatore::decompile_detail {

route_grid_t unstamped(const route_grid_t& grid) {
    route_grid_t g = grid;
    if (g.size() > stamp_cell) {
        const stamp_cell_fields<route_cell> cell{g[stamp_cell]};
        cell.stamp() = 0;
        cell.plain_checksum() = 0;
    }
    return g;
}

std::vector<position_value> profile_records(const route_grid_t& grid,
                                            std::uint8_t route_cell::*member,
                                            int (*reading)(int stored)) {
    std::vector<position_value> out;
    const auto last = static_cast<std::int32_t>(grid.size()) - 1;
    if (last < 0) return out;
    // The highest cell a record may stand on (the room check keeps 100 m before the end), which
    // is also where the closing fill stops.
    const std::int32_t highest = std::max(last - 2, 1);
    std::int32_t written = highest;
    for (std::int32_t c = last; c >= written; --c) {
        if (grid[static_cast<std::size_t>(c)].*member != 0) {
            written = c + 1;
            break;
        }
    }
    const auto value = [&](std::int32_t c) {
        return reading(grid[static_cast<std::size_t>(c)].*member);
    };
    const auto at = [](std::int32_t c) { return static_cast<std::int32_t>(cell_start_m(c)); };
    out.push_back({0, value(0)});
    for (std::int32_t c = 1; c < std::min(written, highest + 1); ++c) {
        if (value(c) != value(c - 1)) out.push_back({at(c), value(c)});
    }
    // Cells from the highest on are written only by records standing on it: each one there
    // writes the cell the fill has reached with the value before it, the closing fill the last.
    if (written > highest) {
        if (out.back().position != at(highest)) out.push_back({at(highest), value(highest)});
        for (std::int32_t c = highest + 1; c < written; ++c) out.push_back({at(highest), value(c)});
    }
    return out;
}

namespace {

// The curvature that draws point p from the two before it, 0 for straight; nothing when no
// class does.
std::optional<double> curvature_at(const line_profile_t& lp, std::size_t p, double hint) {
    if (lp.x(p).type() != tagged_value::tag::float64 ||
        lp.y(p).type() != tagged_value::tag::float64) {
        return std::nullopt;
    }
    const plan_point a{lp.x(p - 2).as_double(), lp.y(p - 2).as_double()};
    const plan_point b{lp.x(p - 1).as_double(), lp.y(p - 1).as_double()};
    const auto same = [&](double k) {
        const plan_point n = next_plan_point(a, b, k);
        return std::bit_cast<std::uint64_t>(n.x) ==
                   std::bit_cast<std::uint64_t>(lp.x(p).as_double()) &&
               std::bit_cast<std::uint64_t>(n.y) ==
                   std::bit_cast<std::uint64_t>(lp.y(p).as_double());
    };
    if (same(hint)) return hint;
    if (same(0.0)) return 0.0;
    for (const double c : curve_class_curvature) {
        if (same(c)) return c;
        if (same(-c)) return -c;
    }
    return std::nullopt;
}

curve_record curve_of(std::size_t first, std::size_t last, double k) {
    curve_record r{};
    r.start = static_cast<std::int32_t>(first - 1);
    r.length = static_cast<std::int32_t>(last - first + 1);
    r.side = k < 0 ? line_keyword::curve_left : line_keyword::curve_right;
    const auto it =
        std::find(curve_class_curvature.begin(), curve_class_curvature.end(), k < 0 ? -k : k);
    r.curve_class = static_cast<int>(it - curve_class_curvature.begin()) + 1;
    return r;
}

}  // namespace

// Each run of points drawn with one curvature is a curve from the point before it; the straight
// stretches between are drawn by the curves after them and by the plan's closing run.
std::vector<curve_record> curves_of(const line_profile_t& lp) {
    std::vector<curve_record> out;
    double k = 0.0;
    std::size_t run_first = 0;
    const auto close_run = [&](std::size_t p) {
        if (k != 0.0) out.push_back(curve_of(run_first, p - 1, k));
    };
    std::size_t p = 2;
    for (; p < lp.points(); ++p) {
        const std::optional<double> here = curvature_at(lp, p, k);
        if (!here) break;  // the rest is left to the self-check
        if (*here != k) {
            close_run(p);
            k = *here;
            run_first = p;
        }
    }
    close_run(p);
    return out;
}

namespace {

std::uint8_t kind_at(const route_grid_t& g, std::int32_t c) {
    return g[static_cast<std::size_t>(c)].kind;
}

struct mountain_part {
    std::int32_t first, last;
    bool markers;
};

// Where a part with marker cells from `first` must end: before an every-fourth cell left empty
// (a marker would stand there), or before the next part whose first marker is out of step with
// these, whichever comes first.
std::int32_t marker_part_end(const route_grid_t& g, std::int32_t first, std::int32_t last) {
    std::int32_t end = last;
    for (std::int32_t c = first; c <= std::min(last, end + 4); ++c) {
        const bool in_step = (c - first) % 4 == 3;
        if (in_step && kind_at(g, c) == cell_kind::empty) end = std::min(end, c - 1);
        if (!in_step && kind_at(g, c) == cell_kind::mountain_marker) {
            return std::max(first, std::min(end, c - 4));
        }
    }
    return end;
}

// A run of one type cut into the mountains that laid it: marker cells every fourth cell from a
// mountain's start, so markers out of step start another mountain.
std::vector<mountain_part> mountain_parts(const route_grid_t& g, std::int32_t first,
                                          std::int32_t last) {
    std::vector<mountain_part> parts;
    for (std::int32_t s = first; s <= last;) {
        std::int32_t m = s;
        while (m <= last && kind_at(g, m) != cell_kind::mountain_marker) ++m;
        if (m > last) {
            parts.push_back({s, last, false});
            break;
        }
        if ((m - s) % 4 == 3) {
            const std::int32_t e = marker_part_end(g, s, last);
            parts.push_back({s, e, true});
            s = e + 1;
        } else if (m - 3 > s) {
            parts.push_back({s, m - 4, false});
            s = m - 3;
        } else {
            parts.push_back({s, last, true});  // no mountain lays this; the self-check tells
            break;
        }
    }
    return parts;
}

mountain_record mountain_of(int type, const mountain_part& part) {
    const std::int32_t written = part.markers ? type + 10 : (type <= 10 ? type : type - 256);
    return {static_cast<std::int32_t>(cell_start_m(part.first)),
            static_cast<std::int32_t>(cell_start_m(part.last + 1)), written};
}

}  // namespace

// A mountain that starts 150 m or less after the one before it takes type 3; one of another
// type is kept apart by a mountain that covers no cell and ends far before it.
std::vector<mountain_record> mountains_of(const route_grid_t& g) {
    std::vector<mountain_record> out;
    std::optional<std::int32_t> end_before;
    const auto n = static_cast<std::int32_t>(g.size());
    for (std::int32_t c = 0; c < n;) {
        const int type = g[static_cast<std::size_t>(c)].mountain_type;
        std::int32_t last = c;
        while (last + 1 < n && g[static_cast<std::size_t>(last + 1)].mountain_type == type) ++last;
        for (const mountain_part& part :
             type == 0 ? std::vector<mountain_part>{} : mountain_parts(g, c, last)) {
            const mountain_record m = mountain_of(type, part);
            if (end_before && m.start - *end_before <= 150 && type != 3) {
                out.push_back({0, -1000000, 0});
            }
            out.push_back(m);
            end_before = m.end;
        }
        c = last + 1;
    }
    return out;
}

namespace {

// Packed 20 x first + second / 5: the two sides' speeds, as near each other as the value lets.
std::pair<std::int32_t, std::int32_t> unpacked_speeds(std::int16_t packed) {
    const std::int32_t v = packed;
    std::int32_t first = v * 5 / 101;
    if (v * 5 < 0 && (v * 5) % 101 != 0) --first;
    return {first, 5 * (v - 20 * first)};
}

speed_board_record speed_board_of(const route_cell& cell, std::int32_t c) {
    const speed_board_cell<const route_cell> b{cell};
    speed_board_record r{};
    r.position = static_cast<std::int32_t>(cell_start_m(c - 1));
    std::tie(r.first_speed_a, r.second_speed_a) = unpacked_speeds(b.speeds_a());
    std::tie(r.first_speed_b, r.second_speed_b) = unpacked_speeds(b.speeds_b());
    std::tie(r.first_speed_c, r.second_speed_c) = unpacked_speeds(b.speeds_c());
    const std::int32_t stripes = b.stripes();
    r.first_stripes = stripes >= 0 ? stripes / 10 : 0;
    r.second_stripes = stripes >= 0 ? stripes % 10 : stripes;
    return r;
}

// The three progressives as stored, the offset of one counted backwards lowered again by the
// 100 its ordering added.
std::array<progressive_record, 3> stored_progressives(const station_table_t& t) {
    std::array<progressive_record, 3> out{};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto p = progressive(t, station_slot::progressives[i]);
        out[i] = {nullptr, p.start(), p.flag() == 1 ? p.offset() - 100 : p.offset(), p.flag()};
    }
    return out;
}

// The keywords the stored progressives go under: the ones whose ordering gives the stored order
// again, first "uno" for the first entry.
void progressives_of(line_records& r, const station_table_t& t) {
    const std::array<progressive_record, 3> stored = stored_progressives(t);
    const int slots[] = {station_slot::progressive_one, station_slot::progressive_two,
                         station_slot::progressive_three};
    const char* keywords[] = {line_keyword::progressive_one.written,
                              line_keyword::progressive_two.written,
                              line_keyword::progressive_three.written};
    std::array<int, 3> order{0, 1, 2};
    do {
        station_table_t trial{};
        for (std::size_t i = 0; i < 3; ++i) {
            const auto p = progressive(trial, slots[order[i]]);
            p.start() = stored[i].start;
            p.offset() = stored[i].offset;
            p.flag() = stored[i].flag;
        }
        progressive_ordina(trial);
        bool same = true;
        for (const int s : station_slot::progressives) {
            same = same && trial[static_cast<std::size_t>(s)] == t[static_cast<std::size_t>(s)];
        }
        if (!same) continue;
        for (std::size_t i = 0; i < 3; ++i) {
            if (stored[i].start == 0 && stored[i].offset == 0 && stored[i].flag == 0) continue;
            r.progressives.push_back(stored[i]);
            r.progressives.back().keyword = keywords[order[i]];
        }
        return;
    } while (std::next_permutation(order.begin(), order.end()));
    // No order gives them back: written as stored, the self-check shows the difference.
    for (std::size_t i = 0; i < 3; ++i) {
        r.progressives.push_back(stored[i]);
        r.progressives.back().keyword = keywords[i];
    }
}

void general_values(line_records& r, const station_table_t& t) {
    r.length = train_and_line(t).line_length();
    progressives_of(r, t);
    const auto header = line_header(t);
    r.backgrounds[0] = header.background_one();
    r.backgrounds[1] = header.background_two();
    r.backgrounds[2] = header.background_three();
    const auto train = train_header(t);
    r.repetition_start = train.repetition_start();
    r.repetition_end = train.repetition_end();
    r.repetition_codes = train.repetition_codes() == 4 ? 4 : 9;
    r.repetition =
        r.repetition_start != 0 || r.repetition_end != 0 || train.repetition_codes() != 0;
}

}  // namespace

std::vector<board_text_record> direction_boards_of(const route_grid_t& g, const station_table_t& t);

line_records line_records_of(const route_grid_t& grid, const station_table_t& table,
                             const line_profile_t& profile) {
    line_records r;
    general_values(r, table);
    r.curves = curves_of(profile);
    r.gradients = profile_records(grid, &route_cell::gradient, [](int v) { return v - 100; });
    r.mountains = mountains_of(grid);
    for (std::size_t c = 0; c < grid.size(); ++c) {
        if (grid[c].kind == cell_kind::speed_board) {
            r.speed_boards.push_back(speed_board_of(grid[c], static_cast<std::int32_t>(c)));
        }
    }
    r.direction_boards = direction_boards_of(grid, table);
    return r;
}

// Board texts were given entries from 80 down in the order their records stood: written in that
// order, each gets its entry again.
std::vector<board_text_record> direction_boards_of(const route_grid_t& g,
                                                   const station_table_t& t) {
    std::vector<std::pair<int, std::int32_t>> boards;  // entry, cell
    for (std::size_t c = 0; c < g.size(); ++c) {
        if (g[c].kind != cell_kind::direction_board) continue;
        const int entry = board_text_entry_of(g[c]);
        if (entry >= 1 && entry <= station_slot::first_board) {
            boards.emplace_back(entry, static_cast<std::int32_t>(c));
        }
    }
    std::sort(boards.begin(), boards.end(), [](auto a, auto b) { return a.first > b.first; });
    std::vector<board_text_record> out;
    for (const auto& [entry, c] : boards) {
        out.push_back({static_cast<std::int32_t>(cell_start_m(c - 1)),
                       t[static_cast<std::size_t>(entry)].name});
    }
    return out;
}

}  // namespace compattatore::decompile_detail
