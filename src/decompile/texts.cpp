// The records laid out as the two description texts: code page 850 (names are the files' own
// bytes), CR LF, one section per record kind, records in position order.

#include <initializer_list>
#include <string>
#include <string_view>

#include "decompile/decompile_records.hpp"
#include "ground/record_keywords.hpp"

namespace compattatore::decompile_detail {

namespace {

// Keyword, then ", " before each value, then CR LF: keyword k with {3, 40} gives "k, 3, 40" and a
// line end.
void line(std::string& t, std::string_view keyword, std::initializer_list<std::int32_t> values) {
    t.append(keyword);
    for (const std::int32_t v : values) t.append(", ").append(std::to_string(v));
    t.append("\r\n");
}

// A section name alone on its own line opens each section.
void header(std::string& t, std::string_view section) {
    t.append(section).append("\r\n");
}

void profile(std::string& t, std::string_view section, std::string_view keyword,
             const std::vector<position_value>& records) {
    header(t, section);
    // Each record writes its position and then its value.
    for (const position_value& r : records) line(t, keyword, {r.position, r.value});
}

void line_general(std::string& t, const line_records& r) {
    header(t, section::general);
    line(t, line_keyword::line_length.written, {r.length});
    for (const progressive_record& p : r.progressives)
        line(t, p.keyword, {p.start, p.offset, p.flag});
    const char* backgrounds[] = {line_keyword::background_one.written,
                                 line_keyword::background_two.written,
                                 line_keyword::background_three.written};
    // A background of 0 is left out, so only the backgrounds that are set get a line.
    for (int i = 0; i < 3; ++i) {
        if (r.backgrounds[i] != 0) line(t, backgrounds[i], {r.backgrounds[i]});
    }
    if (r.repetition) {
        // The code count sits inside the keyword itself: repetition_codes 4 gives "ripetizione
        // segnali 4 codici", followed by start and end.
        const std::string keyword =
            "ripetizione segnali " + std::to_string(r.repetition_codes) + " codici";
        line(t, keyword, {r.repetition_start, r.repetition_end});
    }
}

// A station name as one item: quoted when it holds what would end or reshape a plain item.
std::string name_item(const std::string& name) {
    // Empty names are quoted too, so the name still takes up an item. Names are also quoted when
    // they hold a comma, CR, LF or a quote, or when they start with a space or tab.
    const bool plain = !name.empty() && name.find_first_of(",\r\n\"") == std::string::npos &&
                       name.front() != ' ' && name.front() != '\t';
    return plain ? name : "\"" + name + "\"";
}

}  // namespace

// Section headers are written in a fixed order, each one even when it has no records, and the text
// closes with the end section.
std::string line_text(const line_records& r) {
    std::string t;
    line_general(t, r);
    header(t, section::curves);
    for (const curve_record& c : r.curves) {
        // The keyword carries the side and the curve class, and the values are start and length.
        line(t, std::string("curva") + c.side + std::to_string(c.curve_class), {c.start, c.length});
    }
    profile(t, section::gradients, line_keyword::gradient.written, r.gradients);
    header(t, section::mountains);
    for (const mountain_record& m : r.mountains) {
        line(t, line_keyword::mountain.written, {m.start, m.end, m.type});
    }
    header(t, section::speed_boards);
    for (const speed_board_record& b : r.speed_boards) {
        line(t, line_keyword::speed_board.written,
             {b.position, b.first_speed_a, b.first_speed_b, b.first_speed_c, b.first_stripes,
              b.second_speed_a, b.second_speed_b, b.second_speed_c, b.second_stripes});
    }
    header(t, section::direction_boards);
    for (const board_text_record& b : r.direction_boards) {
        // A board text is written as it stands after the position, with none of the quoting given
        // to station names.
        t.append(line_keyword::direction_board.written)
            .append(", ")
            .append(std::to_string(b.position))
            .append(", ")
            .append(b.text)
            .append("\r\n");
    }
    header(t, section::end);
    return t;
}

namespace {

void stations(std::string& t, const std::vector<station_record>& records) {
    header(t, section::stations);
    for (const station_record& s : records) {
        std::string row(train_keyword::station.written);
        for (const std::int32_t v :
             {s.position, s.kind, s.length, s.param_a, s.param_b, s.end_extension, s.a1, s.a2, s.a3,
              s.b1, s.b2, s.b3, s.param_c, s.hour, s.minute, s.second}) {
            row.append(", ").append(std::to_string(v));
        }
        // Sixteen numbers come first and the name last, so a name that needs quotes cannot disturb
        // the numbered items.
        t.append(row).append(", ").append(name_item(s.name)).append("\r\n");
    }
}

void signals(std::string& t, const std::vector<signal_record>& records) {
    header(t, section::signals);
    for (const signal_record& s : records) {
        // The first group's type and aspects come first, then type_tens, then the second group and
        // the opening delay.
        line(t, train_keyword::signal.written,
             {s.position, s.first_type, s.first_aspect_1, s.first_aspect_2, s.first_aspect_3,
              s.type_tens, s.second_type, s.second_aspect_1, s.second_aspect_2, s.second_aspect_3,
              s.opening_delay});
    }
}

}  // namespace

// The general values open the text, followed by adhesions, speed limits, stations, slowdowns,
// signals and code points, each under its own header.
std::string train_text(const train_records& r) {
    std::string t;
    header(t, section::general);
    line(t, train_keyword::coach_count.written, {r.coaches});
    line(t, train_keyword::braked_mass.written, {r.braked_mass});
    line(t, train_keyword::sand.written, {r.sand});
    // Hours, minutes and seconds share one line.
    line(t, train_keyword::clock.written, {r.clock[0], r.clock[1], r.clock[2]});
    profile(t, section::adhesions, train_keyword::adhesion.written, r.adhesions);
    profile(t, section::speed_limits, train_keyword::speed_limit.written, r.speeds);
    stations(t, r.stations);
    header(t, section::slowdowns);
    for (const slowdown_record& s : r.slowdowns) {
        line(t, train_keyword::slowdown.written,
             {s.start, s.speed_kmh, s.length, s.f_tt, s.prewarnings, s.d_v});
    }
    signals(t, r.signals);
    profile(t, section::code_points, train_keyword::code_point.written, r.code_points);
    header(t, section::end);
    return t;
}

}  // namespace compattatore::decompile_detail
