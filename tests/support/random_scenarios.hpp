/*
 * Builds a line text and a train text from one seed, as CR LF keyword records grouped in bracketed
 * sections. A small generator drives a builder that writes the line first (general data, curves,
 * gradients, mountains, boards, indications), then the train (general data, adhesion, speed
 * limits, stations, slowdowns, signals, code points). Both texts share one set of claimed 50 m
 * cells. Cells 0 to 4 are claimed from the start, and each step that places a cell-bound record
 * checks and claims its cells before writing it. The order of the calls therefore decides which
 * object gets a contested cell. Slowdowns must come before signals, which cluster round the
 * slowdowns' start cells.
 */
#pragma once
// Random scenarios for the decompile's property tests: a line and a train description of every
// record kind, with signals packed round the slowdowns, curves of every class and side, and
// positions off the 50 m grid. Every object is put on a cell nothing else takes, so most of them
// compile without an error; the caller keeps those that do.

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace compattatore::testing {

// A small generator of its own, so a seed gives the same scenario on every platform.
class scenario_random {
  public:
    // For seed 0 the state starts at 1 instead of 0; a zero state would stay zero under the shifts
    // in `next`.
    explicit scenario_random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ULL + 1) {}
    // Three xor-with-shift steps on the state; the same seed gives the same sequence, since only
    // fixed-width integer arithmetic is used.
    std::uint64_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }
    // low to high, both included.
    std::int32_t in(std::int32_t low, std::int32_t high) {
        // Reduces `next()` modulo the width of the range; `in(1, 100)` yields 1 to 100. `high`
        // must not be below `low`.
        return low + static_cast<std::int32_t>(next() % static_cast<std::uint64_t>(high - low + 1));
    }
    // `chance(30)` is true when `in(1, 100)` gives 30 or less.
    bool chance(int percent) { return in(1, 100) <= percent; }

  private:
    std::uint64_t state_;
};

struct random_scenario {
    std::string line_text;
    std::string train_text;
};

namespace random_detail {

// Rounds to the nearest 50 m cell, a tie going to the even cell. For example, 74 gives cell 1, 76
// gives cell 2, 75 (q 1, odd) gives 2, and 125 (q 2, even) stays 2.
inline std::int32_t cell_of(std::int32_t p) {  // the nearest cell, a half to the even one
    const std::int32_t q = p / 50, r = p % 50;
    return r < 25 ? q : r > 25 ? q + 1 : (q % 2 == 0 ? q : q + 1);
}
inline std::int32_t cell_after(std::int32_t p) {
    // The nearest cell to the point 50 m further on, so 1000 gives cell 21.
    return cell_of(p + 50);
}

// Writes one record as the keyword, then each value after ", ", then CR LF; `add(t, "sabbia",
// {7})` writes "sabbia, 7\r\n".
inline void add(std::string& t, const std::string& keyword, const std::vector<std::int64_t>& v) {
    t += keyword;
    for (const std::int64_t x : v) t += ", " + std::to_string(x);
    t += "\r\n";
}

class builder {
  public:
    explicit builder(std::uint64_t seed) : r_(seed) {
        // One build in ten has a route of 0 to 5000 m; the others run 8000 to 60000 m.
        length_ = r_.chance(10) ? r_.in(0, 5000) : r_.in(8000, 60000);
        // The described extent runs 7000 m past the route's length, and `last_cell_` is the cell
        // nearest its end.
        extent_ = length_ + 7000;
        last_cell_ = cell_of(extent_);
        for (int c = 0; c <= 4; ++c) taken_.insert(c);  // the closing stamps' cells
    }

    random_scenario build() {
        random_scenario s;
        s.line_text = line();
        s.train_text = train();
        return s;
    }

  private:
    // A position whose record may stand there (the room check keeps 100 m before the end).
    std::int32_t position(std::int32_t margin = 100) { return r_.in(0, 50 * last_cell_ - margin); }
    bool take(std::int32_t c) {
        // Out-of-range or already-claimed cells are refused, so a caller can use the result to
        // skip a record.
        if (c < 0 || c > last_cell_ || taken_.count(c)) return false;
        taken_.insert(c);
        return true;
    }
    // Stricter than `take` would accept: cells 0 to 4 never count as free, although they lie in
    // range.
    bool free(std::int32_t c) const { return c >= 5 && c <= last_cell_ && !taken_.count(c); }

    std::string line();
    void general(std::string& t);
    void curves(std::string& t);
    void profile(std::string& t, const char* keyword, std::int32_t low, std::int32_t high);
    void mountains(std::string& t);
    void boards(std::string& t);
    std::string train();
    void stations(std::string& t);
    void slowdowns(std::string& t);
    void signals(std::string& t);
    void code_points(std::string& t);

    scenario_random r_;
    std::int32_t length_, extent_, last_cell_;
    // Every claimed cell index, shared by line and train so no two cell-bound records share a
    // cell.
    std::set<std::int32_t> taken_;
    // The start cell of each slowdown written, in the order written, read later by `signals`.
    std::vector<std::int32_t> slowdown_cells_;
};

inline void builder::general(std::string& t) {
    t += "[generale]\r\n";
    add(t, "lunghezza percorso", {length_});
    const char* names[] = {"uno", "due", "tre"};
    for (const char* n : names) {
        if (r_.chance(50)) {
            add(t, std::string("progressiva chilometrica ") + n,
                {50 * r_.in(0, extent_ / 50), 50 * r_.in(-400, 400), r_.in(0, 1)});
        }
    }
    if (r_.chance(70)) add(t, "sfondo uno", {r_.in(0, 9)});
    if (r_.chance(50)) add(t, "sfondo due", {r_.in(0, 9)});
    if (r_.chance(50)) add(t, "sfondo tre", {r_.in(0, 9)});
    if (r_.chance(80)) {
        add(t, std::string("ripetizione segnali ") + (r_.chance(50) ? "4" : "9") + " codici",
            {0, r_.chance(85) ? 50 * (length_ / 50) : 0});
    }
}

inline void builder::curves(std::string& t) {
    t += "[curve]\r\n";
    // Curves begin 1 to 400 m in and stop before one would end within 200 m of the extent's end.
    std::int32_t s = r_.in(1, 400);
    while (true) {
        const std::int32_t len = r_.chance(20) ? r_.in(1, 20) : r_.in(20, 1500);
        if (s + len > extent_ - 200) break;
        const std::string kw =
            std::string("curva") + (r_.chance(50) ? "s" : "d") + std::to_string(r_.in(1, 6));
        add(t, kw, {s, len});
        // Sometimes end to end, sometimes straight between.
        s += len + (r_.chance(25) ? 0 : r_.in(1, 2500));
    }
}

inline void builder::profile(std::string& t, const char* keyword, std::int32_t low,
                             std::int32_t high) {
    std::int32_t p = 0;
    while (p <= 50 * last_cell_ - 100) {
        add(t, keyword, {p, r_.in(low, high)});
        // Mostly long steps, but one in five is 1 to 120 m, so some records lie closer than 100 m
        // apart.
        p += r_.chance(20) ? r_.in(1, 120) : r_.in(100, 6000);
    }
}

inline void builder::mountains(std::string& t) {
    t += "[montagne]\r\n";
    std::int32_t p = r_.in(0, 3000);
    for (int n = 0; n < 12; ++n) {
        const std::int32_t end = p + r_.in(50, 4000);
        // At most 12 mountains; the first whose end would pass the last cell's start ends the
        // section.
        if (end > 50 * last_cell_) break;
        add(t, "montagna", {p, end, r_.in(0, 20)});
        p = end + (r_.chance(30) ? r_.in(0, 200) : r_.in(200, 8000));
    }
}

inline void builder::boards(std::string& t) {
    t += "[cartelli]\r\n";
    std::int32_t p = r_.in(300, 2000);
    while (p <= 50 * last_cell_ - 100) {
        // A board whose cell is already claimed is left out, but the position still advances.
        if (take(cell_after(p))) {
            add(t, "indicatori_vmax",
                {p, 5 * r_.in(0, 60), 5 * r_.in(0, 60), 5 * r_.in(0, 60), r_.in(0, 9),
                 5 * r_.in(0, 60), 5 * r_.in(0, 60), 5 * r_.in(0, 60), r_.in(0, 9)});
        }
        p += r_.in(200, 6000);
    }
    t += "[indicazioni]\r\n";
    // The texts carry a comma, brackets, leading blanks, an empty text and accented letters. They
    // are written as they stand, without quotes.
    const char* texts[] = {"(Bivio)(per Savona)", "Ponte, fiume", "  km 12", "", "à è ì"};
    for (int n = r_.in(0, 6); n > 0; --n) {
        const std::int32_t q = position();
        if (take(cell_after(q))) {
            t += "cartello_indicatore, " + std::to_string(q) + ", " + texts[r_.in(0, 4)] + "\r\n";
        }
    }
}

inline std::string builder::line() {
    std::string t;
    // The line's boards claim their cells here, before `train` places stations, slowdowns, signals
    // and code points.
    general(t);
    curves(t);
    t += "[pendenze]\r\n";
    profile(t, "pendenza", -40, 40);
    mountains(t);
    boards(t);
    t += "[fine]\r\n";
    return t;
}

inline std::string builder::train() {
    std::string t = "[generale]\r\n";
    add(t, "numero vetture", {r_.in(0, 20)});
    add(t, "percentuale massa frenata", {r_.in(50, 200)});
    add(t, "sabbia", {r_.in(0, 1000)});
    t += "orologio, " + std::to_string(r_.in(0, 23)) + " " + std::to_string(r_.in(0, 59)) + " " +
         std::to_string(r_.in(0, 59)) + "\r\n";
    t += "[aderenze]\r\n";
    profile(t, "aderenza", 40, 100);
    t += "[vel_limite]\r\n";
    profile(t, "velocita", 30, 250);
    stations(t);
    // Slowdowns run before signals, because `signals` reads `slowdown_cells_`.
    slowdowns(t);
    signals(t);
    code_points(t);
    t += "[fine]\r\n";
    return t;
}

// Areas at least 350 m apart; the stop cell and its four marks kept for the station.
inline void builder::stations(std::string& t) {
    t += "[stazioni]\r\n";
    const char* names[] = {"TORINO", "ASTI, CENTRALE", " SPAZIO", "\"", "Nome lungo di stazione"};
    std::int32_t area_end = -1000;
    std::int32_t p = 50 * r_.in(0, 40);
    for (int n = 1; n <= 12; ++n) {
        // Kinds 1 to 24 claim cells for their stop; kinds 25 to 30, drawn 15% of the time, claim
        // none.
        const int kind = r_.chance(15) ? r_.in(25, 30) : r_.in(1, 24);
        const std::int32_t length = 100 * r_.in(1, 12);
        const std::int32_t back =
            kind == 5 || kind == 6 || kind == 7 || kind == 8 ? length : length / 2;
        while (p - back - 350 < area_end + 50) p += 50;
        // The first station that would not fit before the last cell ends the section, so later
        // stations are never tried.
        if (p + 800 > 50 * last_cell_ || p + length + 100 > 50 * last_cell_) break;
        const std::int32_t ext = r_.in(0, 1);
        const std::int32_t end = kind == 5 || kind == 6   ? p + 150
                                 : kind == 7 || kind == 8 ? p + length
                                                          : p + length / 2 + (ext ? 50 : 0);
        // In that example the stop is `cell_of(1300)` = 26, and cells 22 to 26 must be free and
        // are then claimed.
        const std::int32_t stop = cell_of(end - 50);
        bool room = kind >= 25 || stop >= 5;
        for (int j = 0; j <= 4 && kind < 25; ++j) room = room && free(stop - j);
        if (!room) break;
        for (int j = 0; j <= 4 && kind < 25; ++j) take(stop - j);
        area_end = end;
        std::string name = names[r_.in(0, 4)];
        if (name == "\"") name = "STAZIONE " + std::to_string(n);
        // A name holding a comma or starting with a blank is written in double quotes, so the
        // comma is not read as a field separator.
        const bool quote = name.find(',') != std::string::npos || name.front() == ' ';
        t += "stazione";
        // Sixteen numeric fields follow "stazione", the sixth being the same `ext` that moved the
        // end above; the name comes last.
        for (const std::int64_t v : std::vector<std::int64_t>{
                 p, kind, length, r_.in(0, 1), r_.in(0, 1), ext, r_.in(0, 9), r_.in(0, 9),
                 r_.in(0, 9), r_.in(0, 9), r_.in(0, 9), r_.in(0, 9), r_.in(0, 255), r_.in(0, 23),
                 r_.in(0, 59), r_.in(0, 59)}) {
            t += ", " + std::to_string(v);
        }
        t += ", " + (quote ? "\"" + name + "\"" : name) + "\r\n";
        p += 50 * r_.in(10, 200);
    }
}

// Each slowdown takes its warning, start and end cells and, with pre-warnings, the four before
// the warning; a slowdown that would meet a taken cell is left out.
inline void builder::slowdowns(std::string& t) {
    t += "[rallentamenti]\r\n";
    for (int n = r_.in(0, 6); n > 0; --n) {
        // The start is drawn at least 3000 m short of the last cell.
        const std::int32_t p = r_.in(0, 50 * last_cell_ - 3000);
        const std::int32_t len = r_.chance(10) ? r_.in(0, 40) : r_.in(50, 3000);
        const bool pre = r_.chance(50);
        // The cells after the start and after the end come first, so `cells[0]` is the start cell
        // recorded below.
        std::vector<std::int32_t> cells{cell_after(p), cell_after(p + len)};
        // Only a slowdown starting past 1500 m has a warning 1200 m before it, plus four
        // pre-warning cells when `pre` is set.
        if (p > 1500) cells.push_back(cell_after(p - 1200));
        if (p > 1500 && pre) {
            for (int i = 0; i <= 3; ++i) cells.push_back(cell_of(p - 1200) - i);
        }
        bool room = true;
        for (const std::int32_t c : cells)
            room = room && (free(c) || (c == cells[0] && cells[0] == cells[1]));
        // A slowdown lacking room is skipped without a record, so fewer than `n` may be written.
        if (!room) continue;
        for (const std::int32_t c : cells) take(c);
        // The pass needs room for its code points before and along a slow slowdown.
        for (int d = 1; d <= 20; ++d) take(cells[0] - d);
        slowdown_cells_.push_back(cells[0]);
        // Either 110 to 150, or a multiple of 5 from 10 to 100; the last field repeats it or is 0.
        const std::int32_t v = r_.chance(30) ? r_.in(110, 150) : 5 * r_.in(2, 20);
        add(t, "rallentamento", {p, v, len, r_.in(0, 1), pre ? 1 : 0, r_.chance(50) ? v : 0});
    }
}

inline void builder::signals(std::string& t) {
    t += "[segnali]\r\n";
    std::vector<std::int32_t> wanted;
    for (const std::int32_t s : slowdown_cells_) {
        // Six positions per slowdown, from 40 cells before to 30 after its start cell, each
        // shifted up to 30 m off the grid.
        for (int n = 0; n < 6; ++n) wanted.push_back(50 * (s + r_.in(-40, 30)) + r_.in(-30, 30));
    }
    for (int n = r_.in(3, 30); n > 0; --n) wanted.push_back(position());
    // Sorting places signals from the start onward. A claimed cell c blocks any later signal at c
    // + 1 or c + 2, so kept signals stand at least three cells apart.
    std::sort(wanted.begin(), wanted.end());
    for (const std::int32_t p : wanted) {
        // Positions pushed out of range by the offsets above are dropped.
        if (p < 0 || p > 50 * last_cell_ - 100) continue;
        const std::int32_t c = cell_after(p);
        // Keep the two cells before a signal for the pass's code point.
        if (!free(c) || !free(c - 1) || !free(c - 2)) continue;
        take(c);
        const int sx = r_.in(0, 2);
        add(t, "segnale",
            {p, sx, r_.in(0, 9), r_.in(0, 9), r_.in(0, 9), r_.in(0, 9), r_.in(0, 2), r_.in(0, 9),
             r_.in(0, 9), r_.in(0, 9), r_.chance(50) ? 0 : r_.in(0, 255)});
    }
}

inline void builder::code_points(std::string& t) {
    t += "[codici]\r\n";
    // `abbattimento` records draw their second value from these six.
    const std::int32_t codes[] = {0, -1, 75, 120, 180, 270};
    std::int32_t p = r_.in(0, 500);
    while (p <= 50 * last_cell_ - 100) {
        const std::int32_t c = cell_of(p);
        // Only unclaimed cells from 5 up take a code point; others are skipped while `p` still
        // advances.
        if (free(c) && take(c)) add(t, "abbattimento", {p, codes[r_.in(0, 5)]});
        p += r_.in(100, 3000);
    }
}

}  // namespace random_detail

inline random_scenario make_random_scenario(std::uint64_t seed) {
    // A fresh builder per call, so equal seeds give equal texts.
    return random_detail::builder(seed).build();
}

}  // namespace compattatore::testing
