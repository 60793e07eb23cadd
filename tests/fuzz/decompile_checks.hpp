#pragma once
// Untrusted bytes through the decompile, and what any outcome must keep: no crash, no hang, texts
// that compile to a route grid, and "exact" said only when the texts compile to the very bytes.
// Shared by the fuzz harness and by the test that replays its inputs.
//
// Input: a station table [separator a route grid [separator a line profile]]. The three files of
// one scenario must agree in size, which random bytes never do; so the table's line length is
// taken modulo 3001 m, the grid's cells that decode are padded with empty ones (or cut) to that
// line's size, and the profile is the straight plan of that length with its first points
// replaced by those that decode.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "compiler/description_files.hpp"
#include "decompile/decompile.hpp"
#include "formats/binary_files.hpp"
#include "formats/binary_layout.hpp"
#include "ground/roles.hpp"
#include "pipeline/scenario_pipeline.hpp"

namespace compattatore::fuzzing {

inline constexpr std::string_view decompile_separator = "~~~~";

struct decompile_outcome {
    std::string broken;  // the first broken invariant, or empty
};

namespace decompile_input {

inline std::string_view part(std::string_view bytes, int index) {
    for (int i = 0; i < index; ++i) {
        const std::size_t at = bytes.find(decompile_separator);
        if (at == std::string_view::npos) return {};
        bytes.remove_prefix(at + decompile_separator.size());
    }
    return bytes.substr(0, bytes.find(decompile_separator));
}

inline station_table_t table_of(std::string_view bytes) {
    station_table_t t{};
    try {
        t = binary_layout::decode_station_table(bytes);
    } catch (const binary_layout::decode_error&) {
    }
    auto length = train_and_line(t).line_length();
    length = static_cast<std::int32_t>(std::abs(static_cast<std::int64_t>(length)) % 3001);
    train_and_line(t).line_length() = length;
    return t;
}

inline route_grid_t grid_of(std::string_view bytes, std::size_t cells) {
    route_grid_t g;
    try {
        g = binary_layout::decode_route_grid(bytes.substr(0, bytes.size() / 15 * 15));
    } catch (const binary_layout::decode_error&) {
    }
    g.resize(cells);
    return g;
}

// The straight plan the compile draws, its first points replaced by the values that decode.
inline line_profile_t profile_of(std::string_view bytes, std::int32_t extent) {
    line_profile_t p;
    p.dimension(extent);
    p.x(0) = p.y(0) = p.x(1) = tagged_value::of_int16(0);
    p.y(1) = tagged_value::of_int16(1);
    for (std::int32_t i = 2; i <= extent - 2; ++i) {
        p.x(static_cast<std::size_t>(i)) = tagged_value::of_double(0.0);
        p.y(static_cast<std::size_t>(i)) = tagged_value::of_double(i);
    }
    binary_layout::byte_source in(bytes);
    for (std::size_t i = 0; i < 2 * p.points() && !in.at_end(); ++i) {
        tagged_value v;
        try {
            in.get(v);
        } catch (const binary_layout::decode_error&) {
            break;
        }
        (i % 2 == 0 ? p.x(i / 2) : p.y(i / 2)) = v;
    }
    return p;
}

}  // namespace decompile_input

inline decompile_outcome check_decompile_input(std::string_view bytes) {
    using namespace decompile_input;
    decompile_outcome o;
    const station_table_t table = table_of(part(bytes, 0));
    const std::int32_t extent = train_and_line(table).line_length() + 7000;
    const auto cells = static_cast<std::size_t>(std::nearbyint(extent / 50.0)) + 1;
    const route_grid_t grid = grid_of(part(bytes, 1), cells);
    const line_profile_t profile = profile_of(part(bytes, 2), extent);
    const simulator_scenario files{grid, table, profile, "L", "1"};
    if (mismatched_tables(files)) {
        o.broken = "the fitted tables do not fit together";
        return o;
    }
    const decompiled_scenario d = decompile_scenario(files);
    scenario_model m;
    m.line_name = "L";
    m.train_number = "1";
    borrowed_description_files texts(d.line_text, d.train_text);
    const pipeline_outcome compiled = compile_scenario(m, 1, texts);
    if (!compiled.finished) o.broken = "the decompiled texts give no route grid";
    const bool same = compiled.writable() &&
                      encode_route_grid(m.route_grid) == encode_route_grid(grid) &&
                      encode_station_table(m.station_table) == encode_station_table(table) &&
                      encode_line_profile(m.line_profile) == encode_line_profile(profile);
    if (d.exact() && !same) o.broken = "said exact, but the texts compile to other bytes";
    if (!d.exact() && d.losses.empty()) o.broken = "not exact, and nothing listed";
    return o;
}

}  // namespace compattatore::fuzzing
