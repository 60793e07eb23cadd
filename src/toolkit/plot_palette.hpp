/*
 * Holds the one colour table for every ink. Each palette entry gives an ink's key, which the
 * viewer's page looks it up by, its colour, and the meaning a legend shows. A static_assert checks
 * at compile time that entry i names ink i and that the table ends at ink::leader. That check lets
 * colour() and meaning() index the table by the enum's value with no search. A new ink therefore
 * needs an entry at the same position in both lists.
 */
#pragma once
// Every colour the pictures use, named by what it marks: the one palette of the SVG pictures and
// of the route viewer's page, which receives it in its data by key. Where a legend explains a
// colour, the meaning is the legend's text.

#include <cstddef>
#include <string_view>

namespace compattatore {

// Each value is also an index into palette, so the order here must match the table's.
enum class ink {
    paper,
    track,
    axis,
    caption,
    kilometre_post,
    kilometre_label,
    kilometre_grid,
    band_fill,
    band_frame,
    zero_line,
    station,
    station_area,
    direction_board,
    gradient,
    speed_limit,
    adhesion,
    signal,
    caution,
    code_270,
    other_code,
    code_off,
    speed_board,
    mountain,
    slowdown,
    slowdown_mark,
    slowdown_label,
    code_180,
    run_on,
    stop,
    // Drawn by the route viewer only.
    elevation,
    curvature,
    lowest_speed,
    code_75,
    code_120,
    error,
    warning,
    cursor,
    track_faint,
    run_on_ground,
    progressive_cut,
    leader,
};

struct ink_use {
    ink name;
    std::string_view key;  // the name the viewer's page knows it by
    // An SVG colour: a name such as 'white', or a #rgb or #rrggbb hex value.
    std::string_view colour;
    std::string_view meaning;
};

// Several inks share a colour; kilometre_post, zero_line, progressive_cut and leader all use #999.
// Each entry's key is its ink's name.
inline constexpr ink_use palette[] = {
    {ink::paper, "paper", "white", "the page, and the inside of station circles"},
    {ink::track, "track", "#1f3b73", "the track on the plan and its first point"},
    {ink::axis, "axis", "#222", "axes, the scale bar, station labels and stops"},
    {ink::caption, "caption", "#555", "subtitles, captions and the charts' scale labels"},
    {ink::kilometre_post, "kilometre_post", "#999", "route kilometres"},
    {ink::kilometre_label, "kilometre_label", "#888", "the numbers at the kilometre posts"},
    {ink::kilometre_grid, "kilometre_grid", "#e3e3e3", "the kilometre lines across the bands"},
    {ink::band_fill, "band_fill", "#fafafa", "the ground of a band"},
    {ink::band_frame, "band_frame", "#ccc", "the frame of a band"},
    {ink::zero_line, "zero_line", "#999", "the zero line of a step chart"},
    {ink::station, "station", "#c0392b", "station"},
    {ink::station_area, "station_area", "#f5b7b1", "station area"},
    {ink::direction_board, "direction_board", "#8e44ad", "direction board"},
    {ink::gradient, "gradient", "#7d5a2b", "the gradient chart"},
    {ink::speed_limit, "speed_limit", "#1f6fb2", "the speed limit chart"},
    {ink::adhesion, "adhesion", "#2e8b57", "the adhesion chart"},
    {ink::signal, "signal", "#333", "signal"},
    {ink::caution, "caution", "#e67e22", "delayed signal"},
    {ink::code_270, "code_270", "#27ae60", "code 270"},
    {ink::other_code, "other_code", "#7f8c8d", "other code"},
    {ink::code_off, "code_off", "#2c3e50", "code-off point"},
    {ink::speed_board, "speed_board", "#00838f", "speed board"},
    {ink::mountain, "mountain", "#a0522d", "mountain"},
    {ink::slowdown, "slowdown", "#f7c35f", "slowdown"},
    {ink::slowdown_mark, "slowdown_mark", "#9a7d0a", "slowdown warning, pre-warning"},
    {ink::slowdown_label, "slowdown_label", "#7d6608", "a slowdown's speed"},
    {ink::code_180, "code_180", "#d81b60", "code 180"},
    {ink::run_on, "run_on", "#9aa3ad", "run-on past the line's end"},
    {ink::stop, "stop", "#222", "stop position"},
    {ink::elevation, "elevation", "#b07d3a", "the elevation chart"},
    {ink::curvature, "curvature", "#16a085", "the curvature chart"},
    {ink::lowest_speed, "lowest_speed", "#111", "the lowest speed in force"},
    {ink::code_75, "code_75", "#f1c40f", "code 75"},
    {ink::code_120, "code_120", "#d35400", "code 120"},
    {ink::error, "error", "#b00020", "error"},
    {ink::warning, "warning", "#c98a00", "warning"},
    {ink::cursor, "cursor", "#0a64d6", "the cursor shared by the plan and the bands"},
    {ink::track_faint, "track_faint", "#c9d3e3", "the track outside the range shown"},
    {ink::run_on_ground, "run_on_ground", "#eef0f2", "the ground of the run-on"},
    {ink::progressive_cut, "progressive_cut", "#999", "where the kilometre reckoning restarts"},
    {ink::leader, "leader", "#999", "the line from a label set apart to its mark"},
};

// Returns false at the first entry whose ink differs from its index, for example when two entries
// are swapped.
constexpr bool palette_in_order() {
    for (std::size_t i = 0; i < std::size(palette); ++i) {
        if (palette[i].name != static_cast<ink>(i)) return false;
    }
    return true;
}
// The size check catches what the order check cannot. An ink added after leader in both lists
// keeps the order intact but makes the size leader + 2, so a new ink goes before leader, or the
// bound here changes with it.
static_assert(palette_in_order() && std::size(palette) == static_cast<std::size_t>(ink::leader) + 1,
              "the palette lists every ink once, in the order of the enum");

// A direct index, valid because the static_assert ties each position to its ink.
constexpr std::string_view colour(ink i) {
    return palette[static_cast<std::size_t>(i)].colour;
}
constexpr std::string_view meaning(ink i) {
    return palette[static_cast<std::size_t>(i)].meaning;
}

}  // namespace compattatore
