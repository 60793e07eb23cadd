#include "decompile/self_check.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <type_traits>

#include "compiler/description_files.hpp"
#include "formats/binary_files.hpp"
#include "formats/binary_layout.hpp"
#include "ground/units.hpp"

namespace compattatore::decompile_detail {

// Counts only diagnostics at error level; warnings and other levels in the same report are
// ignored.
std::size_t compiled_texts::errors() const {
    return static_cast<std::size_t>(
        std::count_if(report.diagnostics.begin(), report.diagnostics.end(),
                      [](const diagnostic& d) { return d.level == severity::error; }));
}

compiled_texts compile_texts(const std::string& line_text, const std::string& train_text,
                             const std::string& line_name, const std::string& train_number) {
    compiled_texts c;
    c.model.line_name = line_name;
    c.model.train_number = train_number;
    borrowed_description_files files(line_text, train_text);
    // The report is filled through its pointer even when the outcome is not writable, so errors()
    // can still count what failed.
    c.outcome = compile_scenario(c.model, 1, files, &c.report);
    return c;
}

namespace {

// The size difference plus the differing bytes within the shorter string: "abc" against "abxd"
// gives 1 + 1 = 2.
std::size_t bytes_apart(const std::string& a, const std::string& b) {
    std::size_t n = std::max(a.size(), b.size()) - std::min(a.size(), b.size());
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) n += a[i] != b[i] ? 1 : 0;
    return n;
}

// Strings are quoted so an empty or space-padded name stays visible in the loss text.
std::string shown(const std::string& v) {
    return "\"" + v + "\"";
}
template <class T>
std::string shown(T v) {
    // Other fields print through long long, so one-byte fields show as numbers rather than
    // characters.
    return std::to_string(static_cast<long long>(v));
}

// "value_a 21 (the texts give 0), kind 1 (the texts give 12)": the fields of a record that differ.
template <class Record, class Fields>
std::string field_differences(const Record& file, const Record& texts, const Fields& fields) {
    std::string out;
    binary_layout::for_each_field(fields, [&](const auto& f) {
        // Equal fields are skipped, so the text names only what changed.
        if (file.*(f.member) == texts.*(f.member)) return;
        if (!out.empty()) out += ", ";
        out += std::string(f.name) + " " + shown(file.*(f.member)) + " (the texts give " +
               shown(texts.*(f.member)) + ")";
    });
    return out;
}

void add(std::vector<decompile_loss>& out, decompile_loss loss) {
    // Once the list is full, later losses are dropped without notice; the byte count is
    // unaffected.
    if (out.size() < listed_losses) out.push_back(std::move(loss));
}

void grid_differences(const route_grid_t& file, const route_grid_t& texts,
                      std::vector<decompile_loss>& out) {
    // A size mismatch is one loss and no cells are compared, since indices would no longer line
    // up.
    if (file.size() != texts.size()) {
        add(out, {"route grid", "size", std::nullopt,
                  std::to_string(file.size()) + " cells (the texts give " +
                      std::to_string(texts.size()) + ")"});
        return;
    }
    for (std::size_t c = 0; c < file.size(); ++c) {
        if (file[c] == texts[c]) continue;
        add(out, {"route grid", "cell " + std::to_string(c),
                  static_cast<std::int32_t>(cell_start_m(static_cast<std::int64_t>(c))),
                  field_differences(file[c], texts[c], binary_layout::route_cell_fields)});
    }
}

void table_differences(const station_table_t& file, const station_table_t& texts,
                       std::vector<decompile_loss>& out) {
    for (std::size_t e = 0; e < file.size(); ++e) {
        if (file[e] == texts[e]) continue;
        // Station entries carry no position, only their index in the name.
        add(out, {"station table", "entry " + std::to_string(e), std::nullopt,
                  field_differences(file[e], texts[e], binary_layout::station_entry_fields)});
    }
}

// Equal to the bit: the files hold -0 and +0 apart.
bool same_value(const tagged_value& a, const tagged_value& b) {
    // Type first, so an empty value never matches a number; comparing bits then keeps -0 and +0
    // apart and makes a NaN equal only to the same bits.
    if (a.type() != b.type()) return false;
    return std::bit_cast<std::uint64_t>(a.as_double()) ==
           std::bit_cast<std::uint64_t>(b.as_double());
}

std::string point_text(const tagged_value& v) {
    if (v.type() == tagged_value::tag::empty) return "empty";
    return std::to_string(v.as_double());
}

void profile_differences(const line_profile_t& file, const line_profile_t& texts,
                         std::vector<decompile_loss>& out) {
    if (file.points() != texts.points()) {
        add(out, {"line profile", "size", std::nullopt,
                  std::to_string(file.points()) + " points (the texts give " +
                      std::to_string(texts.points()) + ")"});
        return;
    }
    for (std::size_t p = 0; p < file.points(); ++p) {
        if (same_value(file.x(p), texts.x(p)) && same_value(file.y(p), texts.y(p))) continue;
        add(out,
            {"line profile", "point " + std::to_string(p), static_cast<std::int32_t>(p),
             "x " + point_text(file.x(p)) + ", y " + point_text(file.y(p)) + " (the texts give x " +
                 point_text(texts.x(p)) + ", y " + point_text(texts.y(p)) + ")"});
    }
}

}  // namespace

std::vector<decompile_loss> differences(const simulator_scenario& files,
                                        const compiled_texts& compiled,
                                        std::size_t& differing_bytes) {
    std::vector<decompile_loss> out;
    const scenario_model& m = compiled.model;
    // Texts that compile to nothing give one whole-file loss; the code shown is closing_code when
    // the run finished, otherwise the model's result_code.
    if (!compiled.outcome.writable()) {
        out.push_back({"route grid", "whole file", std::nullopt,
                       "the texts compile to no files (result code " +
                           std::to_string(compiled.outcome.finished ? compiled.outcome.closing_code
                                                                    : m.result_code) +
                           ")"});
        // Every grid byte counts as differing; the table and profile bytes are not added.
        differing_bytes = encode_route_grid(files.grid).size();
        return out;
    }
    grid_differences(files.grid, m.route_grid, out);
    table_differences(files.table, m.station_table, out);
    profile_differences(files.profile, m.line_profile, out);
    // Each table is encoded on both sides, so an encoder that cannot encode a table stops the
    // check here.
    differing_bytes =
        bytes_apart(encode_route_grid(files.grid), encode_route_grid(m.route_grid)) +
        bytes_apart(encode_station_table(files.table), encode_station_table(m.station_table)) +
        bytes_apart(encode_line_profile(files.profile), encode_line_profile(m.line_profile));
    return out;
}

}  // namespace compattatore::decompile_detail
