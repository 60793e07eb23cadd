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

bool free_kind(const route_cell& c) {
    return c.kind == cell_kind::empty || c.kind == cell_kind::mountain_marker;
}

// The first cell where the files and the compile of the texts disagree about a code point of
// 180, or the grid's size when they agree everywhere.
std::size_t first_disagreement(const route_grid_t& file, const route_grid_t& texts) {
    for (std::size_t i = 0; i < file.size(); ++i) {
        if (pass_code_point(file[i]) != pass_code_point(texts[i])) return i;
    }
    return file.size();
}

using toggles = std::vector<std::size_t>;

struct code_point_search {
    const simulator_scenario& files;
    const std::string& line_text;
    const train_records& train;  // the code points that are surely the author's, and the rest
    std::vector<bool> author;    // the cells whose code point of 180 is taken as the author's
    // Compiles left: the search costs a compile per change tried, so a long grid gets fewer tries
    // (the 1000000 m line some 50) and a crafted grid full of code points cannot keep it going.
    std::size_t budget =
        std::min<std::size_t>(3200, 1000000 / std::max<std::size_t>(files.grid.size(), 1));

    bool spent() const { return budget == 0; }
    static std::int32_t cell_position(std::size_t i) {
        return static_cast<std::int32_t>(cell_start_m(static_cast<std::int64_t>(i)));
    }
    // The train's records with the author's code points of 180, the cells in `change` turned.
    train_records records(const toggles& change = {}) const {
        train_records t = train;
        std::vector<bool> a = author;
        for (const std::size_t i : change) a[i] = !a[i];
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i]) t.code_points.push_back({cell_position(i), 180});
        }
        std::sort(t.code_points.begin(), t.code_points.end(),
                  [](const position_value& x, const position_value& y) {
                      return x.position < y.position;
                  });
        return t;
    }
    compiled_texts compile_with(const toggles& change) {
        if (budget > 0) --budget;
        return compile_texts(line_text, train_text(records(change)), files.line_name,
                             files.train_number);
    }
    bool seems_pass(std::size_t j, const route_grid_t& texts) const {
        return pass_code_point(files.grid[j]) && pass_code_point(texts[j]) && !author[j];
    }
    // The changes worth trying where the texts first disagree with the files: that cell as the
    // author's when the files have a code point there; the nearest code points before it the pass
    // seems to have placed, as the author's (the pass went round one there, so its walk differs
    // from there on), alone or traded with an author's one beside it; an author's one dropped.
    std::vector<toggles> candidates(std::size_t at, const route_grid_t& texts) const {
        std::vector<toggles> out;
        if (pass_code_point(files.grid[at]) && free_kind(texts[at])) out.push_back({at});
        int seen = 0;
        for (std::size_t j = at; j-- > 0 && at - j <= 40 && seen < 7;) {
            if (author[j]) out.push_back({j});
            if (!seems_pass(j, texts)) continue;
            ++seen;
            out.push_back({j});
            for (std::size_t k = j > 2 ? j - 2 : 0; k <= j + 2 && k < author.size(); ++k) {
                if (author[k]) out.push_back({j, k});
            }
        }
        return out;
    }
};

// An author's code point the search kept may give the same bytes while the pass, going round it,
// reports a conflict the files' own compile never met: each one is tried without, and left out
// when the files still come out the same with fewer errors.
void without_needless_points(code_point_search& search, compiled_texts& best) {
    const route_grid_t& file = search.files.grid;
    if (best.errors() == 0 || first_disagreement(file, best.model.route_grid) != file.size()) {
        return;
    }
    for (std::size_t i = 0; i < file.size() && best.errors() > 0 && !search.spent(); ++i) {
        if (!search.author[i]) continue;
        compiled_texts c = search.compile_with({i});
        if (c.model.route_grid.size() == file.size() &&
            first_disagreement(file, c.model.route_grid) == file.size() &&
            c.errors() < best.errors()) {
            search.author[i] = false;
            best = std::move(c);
        }
    }
}

// Code points of 180 are the pass's own unless the compile of the texts shows otherwise. Where
// they first disagree, each change that may set it right is tried, and the one that takes the
// agreement furthest (with the fewest errors) is kept; the texts are compiled again each time,
// since an author's code point takes a cell the pass would have looked at.
compiled_texts with_author_code_points(const simulator_scenario& files, const line_records& line,
                                       train_records& train, std::string& line_text_out,
                                       std::string& train_text_out) {
    line_text_out = line_text(line);
    code_point_search search{files, line_text_out, train, std::vector<bool>(files.grid.size())};
    compiled_texts best = search.compile_with({});
    while (!search.spent() && best.model.route_grid.size() == files.grid.size()) {
        const std::size_t at = first_disagreement(files.grid, best.model.route_grid);
        if (at == files.grid.size()) break;
        std::optional<toggles> chosen;
        std::size_t reach = at;
        for (const toggles& change : search.candidates(at, best.model.route_grid)) {
            if (search.spent()) break;
            compiled_texts c = search.compile_with(change);
            if (c.model.route_grid.size() != files.grid.size()) continue;
            const std::size_t r = first_disagreement(files.grid, c.model.route_grid);
            if (r > reach || (r == reach && chosen && c.errors() < best.errors())) {
                reach = r;
                chosen = change;
                best = std::move(c);
            }
        }
        if (!chosen) break;
        for (const std::size_t i : *chosen) search.author[i] = !search.author[i];
    }
    without_needless_points(search, best);
    train = search.records();
    train_text_out = train_text(train);
    return best;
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
