// Signals read off the route grid: the packed aspects and type of the signal cell, the opening
// delay, and the group types that the approach marks before the signal show.

#include <cstdint>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "decompile/decompile_records.hpp"
#include "ground/roles.hpp"
#include "ground/rounding.hpp"
#include "ground/units.hpp"

namespace compattatore::decompile_detail {

namespace {

struct visible_mark {
    int k;
    std::uint8_t value;
};

// 10 x t + k is each mark's value, t = 3 x sx + dx; the cell's type is 10 x rapp + t. The t
// nearest 0 that gives every mark the signal still shows and a whole rapp.
std::optional<std::int32_t> group_sum(std::int16_t type, const std::vector<visible_mark>& marks) {
    for (std::int32_t n = 0; n <= 1280; ++n) {
        for (const std::int32_t t : {n, -n}) {
            if ((type - t) % 10 != 0) continue;
            bool fits = true;
            for (const visible_mark& m : marks) fits = fits && low8(10 * t + m.k) == m.value;
            if (fits) return t;
        }
    }
    return std::nullopt;
}

std::pair<std::int32_t, std::int32_t> tens_and_units(std::int32_t v) {
    return {v / 10, v % 10};
}

signal_record signal_of(const route_cell& cell, std::int32_t s,
                        const std::vector<visible_mark>& marks) {
    const signal_cell<const route_cell> sig{cell};
    signal_record r{};
    r.position = static_cast<std::int32_t>(cell_start_m(s - 1));
    const std::int32_t t = group_sum(sig.type(), marks).value_or(sig.type() % 10);
    r.type_tens = (sig.type() - t) / 10;
    const int delay = cell.signal_delay;
    if (delay != 0) {
        // Only a first group of type 2 keeps a delay; 1 to 100 would be raised to 101.
        r.first_type = 2;
        r.second_type = t - 6;
        r.opening_delay = delay <= 100 ? delay + 256 : delay;
    } else if (t >= 0 && t <= 8) {
        r.first_type = t / 3;
        r.second_type = t % 3;
    } else {
        r.second_type = t;
    }
    std::tie(r.first_aspect_1, r.second_aspect_1) = tens_and_units(sig.aspects_1());
    std::tie(r.first_aspect_2, r.second_aspect_2) = tens_and_units(sig.aspects_2());
    std::tie(r.first_aspect_3, r.second_aspect_3) = tens_and_units(sig.aspects_3());
    return r;
}

}  // namespace

// Signals are written in position order, so where two signals' marks fall on one cell the later
// one's shows: each signal is judged by the marks no signal after it covers.
std::vector<signal_record> signals_of(const route_grid_t& g) {
    std::vector<std::int32_t> cells;
    for (std::size_t c = 0; c < g.size(); ++c) {
        if (g[c].kind == cell_kind::signal) cells.push_back(static_cast<std::int32_t>(c));
    }
    std::vector<bool> covered(g.size(), false);
    std::vector<signal_record> out(cells.size());
    for (std::size_t i = cells.size(); i-- > 0;) {
        const std::int32_t s = cells[i];
        std::vector<visible_mark> marks;
        for (int k = 1; k <= 4; ++k) {
            const std::int32_t m = s - 2 * k;
            if (m < 0) break;
            if (!covered[static_cast<std::size_t>(m)]) {
                marks.push_back({k, g[static_cast<std::size_t>(m)].approach_mark});
                covered[static_cast<std::size_t>(m)] = true;
            }
        }
        out[i] = signal_of(g[static_cast<std::size_t>(s)], s, marks);
    }
    return out;
}

}  // namespace compattatore::decompile_detail
