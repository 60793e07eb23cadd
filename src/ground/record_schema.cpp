/*
 * Builds one static table of every record in both descriptions from per-record field arrays, and
 * answers lookups on that table. The lookups are: records by keyword, a value by index, the value
 * a wrapping field stores, and the field under a column of a line. The helper functions fill in
 * the field_schema aggregate, so each array reads as one line per value. The records hold spans
 * into those arrays and pointers to the keyword objects. field_under_column cuts a line with
 * next_field, first the keyword and then one value after another, so a column is mapped by the
 * same cuts the readers use.
 */
#include "ground/record_schema.hpp"

#include <array>
#include <limits>

#include "ground/keyword_match.hpp"
#include "ground/units.hpp"

namespace compattatore {

namespace {

// The full signed 32-bit range. It serves as the allowed range of most fields and as the default
// readable range, and the gradient's readable bound i32.max - 100 is taken from it.
constexpr value_range i32{std::numeric_limits<std::int32_t>::min(),
                          std::numeric_limits<std::int32_t>::max()};
constexpr value_range i16{std::numeric_limits<std::int16_t>::min(),
                          std::numeric_limits<std::int16_t>::max()};
constexpr value_range u8{0, 255};
// Used for a text field as both its allowed and its plausible range.
constexpr value_range any_length{0, static_cast<std::int64_t>(max_name_length)};
// The longest line and the 7000 m the route runs on past its end.
constexpr value_range route{0, 1007000};
constexpr value_range flag{0, 1};
constexpr value_range digit{0, 9};
constexpr value_range speed{0, 300};

// Every position shares its name, its unit, a 32-bit field and the route's plausible range. A
// non-zero multiple makes the compile refuse other values, as the station position's 50 does.
constexpr field_schema position(std::string_view meaning, std::int32_t multiple = 0) {
    return {"position", "m", value_kind::number, i32, route, multiple, meaning};
}
// A number with no multiple and the default 32-bit readable range. An empty unit means a plain
// number.
constexpr field_schema plain(std::string_view name, value_range allowed, value_range plausible,
                             std::string_view meaning, std::string_view unit = "") {
    return {name, unit, value_kind::number, allowed, plausible, 0, meaning};
}
// A field of kind wraps: a value outside allowed but inside readable is stored by its low bits
// (see kept_low_bits). readable defaults to a whole 32-bit number.
constexpr field_schema kept_low(std::string_view name, value_range allowed, value_range plausible,
                                std::string_view meaning, std::string_view unit = "",
                                value_range readable = i32) {
    return {name, unit, value_kind::wraps, allowed, plausible, 0, meaning, readable};
}
// Text has no unit and no multiple.
constexpr field_schema text(std::string_view name, std::string_view meaning) {
    return {name, "", value_kind::text, any_length, any_length, 0, meaning};
}

// Line description, general section.
constexpr std::array line_length_fields{
    field_schema{"length",
                 "m",
                 value_kind::number,
                 {0, 1000000},
                 {1000, 1000000},
                 0,
                 "length of the line; the route grid runs 7000 m past it"},
};
// Shared by the three kilometre-progressive records. The offset may be negative, so its plausible
// range mirrors the route on both sides of zero.
constexpr std::array progressive_fields{
    field_schema{"start", "m", value_kind::number, i32, route, 50,
                 "route position where the kilometre count changes"},
    field_schema{"offset",
                 "m",
                 value_kind::number,
                 i32,
                 {-1007000, 1007000},
                 50,
                 "added to the route position from the start on"},
    plain("flag", i32, flag, "1: the count runs backwards from the start"),
};
// Shared by the three background records.
constexpr std::array background_fields{
    plain("background", i32, digit, "scenery background the simulator shows"),
};
// An end of 0 means no repetition, so the plausible range starts at 0, like every route position.
constexpr std::array repetition_fields{
    field_schema{"start", "m", value_kind::number, i32, route, 50,
                 "where the cab-signal repetition begins"},
    field_schema{"end", "m", value_kind::number, i32, route, 50, "where it ends; 0: no repetition"},
};
// Line description, record section.
constexpr std::array gradient_fields{
    position("where the gradient changes"),
    // The compile adds the 100 that makes the stored byte unsigned in 32 bits.
    kept_low("gradient", {-100, 155}, {-40, 40},
             "new gradient from the position on; positive "
             "climbs",
             "per mille", {i32.min, i32.max - 100}),
};
// The length must be at least 1 m to be plausible, while the field itself takes any 32-bit value.
constexpr std::array curve_fields{
    position("where the curve starts"),
    plain("length", i32, {1, 5000}, "length of the curve", "m"),
};
// Unlike position(), start and end carry no multiple. type wraps in a byte: 256, for example, is
// stored as 0.
constexpr std::array mountain_fields{
    field_schema{"start", "m", value_kind::number, i32, route, 0, "where the mountain begins"},
    field_schema{"end", "m", value_kind::number, i32, route, 0, "where it ends"},
    kept_low("type", u8, {0, 20}, "scenery type; above 10: type minus 10 with marker cells"),
};
// The left board comes first, then the right. Each has three category speeds and a stripe count,
// and only the stripe counts wrap.
constexpr std::array speed_board_fields{
    position("where the board stands"),
    plain("vas", i32, speed, "left board, speed for category A trains", "km/h"),
    plain("vbs", i32, speed, "left board, category B", "km/h"),
    plain("vcs", i32, speed, "left board, category C", "km/h"),
    kept_low("strisces", i32, digit, "stripes on the left board"),
    plain("vad", i32, speed, "right board, category A", "km/h"),
    plain("vbd", i32, speed, "right board, category B", "km/h"),
    plain("vcd", i32, speed, "right board, category C", "km/h"),
    kept_low("strisced", i32, digit, "stripes on the right board"),
};
// As the last value of a line-description record, the text runs to the end of the line when
// next_field cuts it.
constexpr std::array direction_board_fields{
    position("where the board stands"),
    text("text", "what the board reads, to the end of the line; no comma"),
};

// Train description.
constexpr std::array braked_mass_fields{
    plain("percentage", i32, {0, 250}, "braked mass of the train", "%"),
};
// A single value; the record takes no position.
constexpr std::array coach_fields{plain("coaches", i32, {0, 50}, "coaches of the train")};
// The stored field takes up to 1277, but only speeds up to 300 are plausible.
constexpr std::array speed_limit_fields{
    position("where the limit starts; positions ascend"),
    field_schema{"speed",
                 "km/h",
                 value_kind::number,
                 {0, 1277},
                 speed,
                 0,
                 "limit in force up to the next limit; stored divided by 5"},
};
// level wraps in a byte: 300 is stored as 44.
constexpr std::array adhesion_fields{
    position("where the level starts; positions ascend"),
    kept_low("level", u8, {0, 100}, "adhesion in force up to the next record"),
};
// These are 16-bit fields. In the train description a blank ends a number, which is why the
// clock's values may be separated by blanks alone.
constexpr std::array clock_fields{
    plain("hours", i16, {0, 23}, "start clock", "h"),
    plain("minutes", i16, {0, 59}, "start clock", "min"),
    plain("seconds", i16, {0, 59}, "start clock", "s"),
};
// A 16-bit field; values up to 1000 are plausible.
constexpr std::array sand_fields{plain("sand", i16, {0, 1000}, "sand supply")};
// Of the eleven values only tempo wraps. Its allowed range is one byte's, read from a 32-bit
// number.
constexpr std::array signal_fields{
    position("where the signal stands"),
    plain("sx", i32, {0, 2}, "first group's type; 2 also keeps the opening delay"),
    plain("s1", i32, digit, "first group, first value"),
    plain("s2", i32, digit, "first group, second value"),
    plain("s3", i32, digit, "first group, third value"),
    plain("rapp", i32, digit, "tens of the signal's packed type"),
    plain("dx", i32, {0, 2}, "second group's type"),
    plain("d1", i32, digit, "second group, first value"),
    plain("d2", i32, digit, "second group, second value"),
    plain("d3", i32, digit, "second group, third value"),
    kept_low("tempo", i32, {0, 255}, "opening delay; 0 none, 1 to 100 become 101", "s"),
};
// v, f_tt and d_v wrap in 16 bits: 65616 for v is stored as 80.
constexpr std::array slowdown_fields{
    position("where the slowdown starts"),
    kept_low("v", i16, speed, "speed of the slowdown", "km/h"),
    plain("l", i32, {0, 100000}, "length; the slowdown ends at position plus length", "m"),
    kept_low("f_tt", i16, flag, "value kept on the start and end cells"),
    plain("f_ta", i32, flag, "non-zero: four pre-warning cells before the warning cell"),
    kept_low("d_v", i16, speed, "value kept on the warning, start and end cells when non-zero",
             "km/h"),
};
// Every negative 32-bit value is allowed, since anything at or below 0 turns the code off. Above
// that, the field stops at the 16-bit maximum.
constexpr std::array code_point_fields{
    position("where the cab code changes"),
    plain("code", {i32.min, i16.max}, {0, 400},
          "cab code from here on; 0 or below: the code goes off"),
};
// The position must be a multiple of 50 and the length a multiple of 100. The name is a
// train-description text, so unless it is quoted it ends at the first comma.
constexpr std::array station_fields{
    position("station position", 50),
    plain("kind", u8, {1, 30},
          "5, 6: area reaches back the length and 150 m ahead; 7, 8: the length both ways; "
          "others: centred; 25 and above: no stop"),
    field_schema{"length",
                 "m",
                 value_kind::number,
                 i32,
                 {100, 2000},
                 100,
                 "length of the station area; below 600 clears value 5"},
    plain("first value", u8, flag, "first station value, kept as read"),
    plain("second value", u8, flag, "second station value; kept from 600 m of length on"),
    plain("end extension", u8, flag, "non-zero: a centred area ends 50 m further"),
    plain("group a1", i16, digit, "group a, first"),
    plain("group a2", i16, digit, "group a, second"),
    plain("group a3", u8, digit, "group a, third"),
    plain("group b1", i16, digit, "group b, first"),
    plain("group b2", i16, digit, "group b, second"),
    plain("group b3", i16, digit, "group b, third"),
    plain("third value", u8, u8, "third station value, kept as read"),
    plain("hour", i32, {0, 23}, "timetable time; all three 0: no time", "h"),
    plain("minute", i32, {0, 59}, "timetable time", "min"),
    plain("second", i32, {0, 59}, "timetable time", "s"),
    text("name", "station name, to the end of the line; no comma"),
};

using lk = description_kind;

// Keeps the address of k, so the keyword object must outlive the table.
constexpr record_schema line_record(std::string_view name, const record_keyword& k,
                                    std::string_view section_name, bool general,
                                    std::string_view meaning,
                                    std::span<const field_schema> fields) {
    return {lk::line, name, &k, section_name, general, meaning, fields};
}
// general is always false here; records_named ignores it for the train description.
constexpr record_schema train_record(std::string_view name, const record_keyword& k,
                                     std::string_view section_name, std::string_view meaning,
                                     std::span<const field_schema> fields) {
    return {lk::train, name, &k, section_name, false, meaning, fields};
}

namespace lw = line_keyword;
namespace tw = train_keyword;

// Line records come first, then train records. records_named returns matches in this order and
// field_under_column takes the first one, so the order decides which record wins when a keyword
// names two.
const std::array<record_schema, 23> records{
    line_record("line length", lw::line_length, section::general, true,
                "dimensions the route grid; every later record needs it", line_length_fields),
    line_record("kilometre progressive three", lw::progressive_three, section::general, true,
                "third change of the kilometre count", progressive_fields),
    line_record("kilometre progressive two", lw::progressive_two, section::general, true,
                "second change of the kilometre count", progressive_fields),
    line_record("kilometre progressive one", lw::progressive_one, section::general, true,
                "first change of the kilometre count", progressive_fields),
    line_record("background one", lw::background_one, section::general, true,
                "first scenery background", background_fields),
    line_record("background two", lw::background_two, section::general, true,
                "second scenery background", background_fields),
    line_record("background three", lw::background_three, section::general, true,
                "third scenery background", background_fields),
    line_record("signal repetition", lw::repetition, section::general, true,
                "stretch with cab-signal repetition; the keyword carries 4 or 9, the number of "
                "codes",
                repetition_fields),
    line_record("gradient", lw::gradient, section::gradients, false,
                "the gradient from a position on", gradient_fields),
    line_record("curve", lw::curve, section::curves, false,
                "a curve of the line's plan; the keyword carries the side (s left, d right) and "
                "the class digit 1 to 6; read only when the plan is drawn",
                curve_fields),
    line_record("mountain", lw::mountain, section::mountains, false, "scenery beside the line",
                mountain_fields),
    line_record("speed board", lw::speed_board, section::speed_boards, false,
                "maximum-speed boards on both sides", speed_board_fields),
    line_record("direction board", lw::direction_board, section::direction_boards, false,
                "a board with a text", direction_board_fields),
    train_record("braked mass", tw::braked_mass, section::general, "braked-mass percentage",
                 braked_mass_fields),
    train_record("coach count", tw::coach_count, section::general, "number of coaches",
                 coach_fields),
    train_record("speed limit", tw::speed_limit, section::speed_limits,
                 "the speed limit from a position on", speed_limit_fields),
    train_record("adhesion", tw::adhesion, section::adhesions,
                 "the adhesion level from a position on", adhesion_fields),
    train_record("clock", tw::clock, section::general,
                 "start clock; its values may be separated by blanks alone", clock_fields),
    train_record("sand", tw::sand, section::general, "sand supply", sand_fields),
    train_record("signal", tw::signal, section::signals, "a signal and its two groups",
                 signal_fields),
    train_record("slowdown", tw::slowdown, section::slowdowns, "a temporary slowdown",
                 slowdown_fields),
    train_record("code point", tw::code_point, section::code_points, "where the cab code changes",
                 code_point_fields),
    train_record("station", tw::station, section::stations,
                 "a station, its area, its values and its timetable time", station_fields),
};

// 0-based byte offset and byte length within one line.
struct span_of {
    std::size_t start = 0;
    std::size_t length = 0;
};

// Only space and tab count as blanks.
bool blank(char c) {
    return c == ' ' || c == '\t';
}

// Returns the first non-blank index at or after i, or line.size() when the rest of the line is
// blank.
std::size_t skip_blanks(std::string_view line, std::size_t i) {
    while (i < line.size() && blank(line[i])) ++i;
    return i;
}

// One field from i as the reader takes it; i moves past its separator.
span_of next_field(std::string_view line, std::size_t& i, description_kind file, bool is_text,
                   bool last_text) {
    // Leading blanks are never part of a field.
    i = skip_blanks(line, i);
    const std::size_t start = i;
    // Only a train-description text can be quoted. Its span keeps both quotes, and an unclosed
    // quote runs to the end of the line.
    const bool quoted = file == lk::train && is_text && i < line.size() && line[i] == '"';
    if (quoted) {
        const std::size_t close = line.find('"', i + 1);
        i = close == std::string_view::npos ? line.size() : close + 1;
    } else if (last_text && file == lk::line) {
        i = line.size();
    } else {
        // A train-description number also ends at a blank. Texts, and every field of the line
        // description, run to the next comma.
        const bool blank_ends = file == lk::train && !is_text;
        while (i < line.size() && line[i] != ',' && !(blank_ends && blank(line[i]))) ++i;
    }
    span_of s{start, i - start};
    // A line-description number loses its trailing blanks, so "40 ," spans only "40".
    if (file == lk::line && !is_text) {
        while (s.length > 0 && blank(line[s.start + s.length - 1])) --s.length;
    }
    // Blanks and then at most one comma are consumed, so i rests on the next field. Two commas in
    // a row leave an empty field between them.
    i = skip_blanks(line, i);
    if (i < line.size() && line[i] == ',') ++i;
    return s;
}

// Inclusive at both ends, so the column right after a field (its separator, or the end of the
// line) still counts as that field. Example: start 4, length 3 covers columns 5 to 8. Column 1 is
// byte 0.
bool covers(span_of s, std::int32_t column) {
    const auto c = static_cast<std::size_t>(column - 1);
    return c >= s.start && c <= s.start + s.length;
}

// Turns the 0-based start back into a 1-based column.
field_at hit(const record_schema* r, std::optional<std::size_t> value, span_of s) {
    return {r, value, static_cast<std::int32_t>(s.start + 1), static_cast<std::int32_t>(s.length)};
}

}  // namespace

// A span over the static table, valid for the whole run.
std::span<const record_schema> all_records() {
    return records;
}

// Collects in table order. For the line description a record must also match general; train
// records match whatever general is.
std::vector<const record_schema*> records_named(description_kind file, std::string_view field,
                                                bool general) {
    std::vector<const record_schema*> found;
    for (const record_schema& r : records) {
        // The match on general works both ways, so a general-section keyword is not found outside
        // that section, and a record keyword is not found inside it.
        if (r.file != file || (file == lk::line && r.general != general)) continue;
        if (names(*r.keyword, field)) found.push_back(&r);
    }
    return found;
}

// Returns nullptr for an index past the last value.
const field_schema* field_of(const record_schema& record, std::size_t index) {
    return index < record.fields.size() ? &record.fields[index] : nullptr;
}

// A value outside readable gives nullopt before allowed is looked at; a value inside allowed is
// returned unchanged.
std::optional<std::int64_t> kept_low_bits(const field_schema& f, std::int64_t v) {
    if (!f.readable.holds(v)) return std::nullopt;
    if (f.allowed.holds(v)) return v;
    const auto u = [](std::int64_t x) { return static_cast<std::uint64_t>(x); };
    // Computed unsigned, so max - min + 1 cannot overflow. For the gradient, 155 - (-100) + 1 =
    // 256.
    const std::uint64_t span = u(f.allowed.max) - u(f.allowed.min) + 1;
    if (span == 0) return v;  // a field of all 64 bits keeps everything
    // The distance from the field's least value, each side taken as a non-negative difference.
    const std::uint64_t above = v >= f.allowed.min
                                    ? (u(v) - u(f.allowed.min)) % span
                                    : (span - (u(f.allowed.min) - u(v)) % span) % span;
    // Example with the gradient: 200 gives above = (200 + 100) % 256 = 44, so -100 + 44 = -56.
    // -101 gives above = 255, so 155.
    return static_cast<std::int64_t>(u(f.allowed.min) + above);
}

std::optional<field_at> field_under_column(description_kind file, std::string_view line,
                                           std::int32_t column, bool general) {
    // Columns start at 1; 0 and below find nothing.
    if (column < 1) return std::nullopt;
    std::size_t i = 0;
    // The keyword is cut as a text that is not last. In the train description it may be quoted,
    // and only a comma ends it.
    const span_of keyword_span = next_field(line, i, file, true, false);
    const auto named =
        records_named(file, line.substr(keyword_span.start, keyword_span.length), general);
    // A keyword that names no record, or names one only in the other section, gives nullopt.
    if (named.empty()) return std::nullopt;
    const record_schema* r = named.front();
    // A column on the keyword, or just after it, gives value nullopt.
    if (covers(keyword_span, column)) return hit(r, std::nullopt, keyword_span);
    // The loop stops at the end of the line and after the record's last value. Values the line
    // never reaches, including an empty one after a final comma, are never reported.
    for (std::size_t v = 0; v < r->fields.size() && i < line.size(); ++v) {
        const bool is_text = r->fields[v].kind == value_kind::text;
        // Each value is cut by its own kind, and last is true only for the record's final value.
        const span_of s = next_field(line, i, file, is_text, v + 1 == r->fields.size());
        if (covers(s, column)) return hit(r, v, s);
    }
    // The column lies beyond every value that was cut.
    return std::nullopt;
}

}  // namespace compattatore
