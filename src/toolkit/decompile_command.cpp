// compattatore decompile: the simulator's three files back into the two description texts, with
// the decompile's own proof that the texts compile to the same bytes.

#include <variant>

#include "decompile/decompile.hpp"
#include "ground/file_names.hpp"
#include "ground/files.hpp"
#include "ground/kilometres.hpp"
#include "toolkit/commands.hpp"
#include "toolkit/compile_names.hpp"
#include "toolkit/folders.hpp"
#include "toolkit/scenario_files.hpp"

namespace compattatore {

namespace {

namespace fs = std::filesystem;

// The paths of the three simulator files, one per kind.
struct three_files {
    fs::path grid, table, profile;
};

// Each of the three kinds once, told by its name as inspect tells them.
std::optional<std::string> sort_files(const std::vector<fs::path>& paths, three_files& out) {
    // slots[0] is pointed at the optional that matches each file's kind before that optional is
    // filled.
    std::optional<fs::path>* slots[3] = {};
    std::optional<fs::path> grid, table, profile;
    for (const fs::path& p : paths) {
        // A single path without a recognised kind refuses the whole list.
        const auto kind = classify_binary_file(p);
        if (!kind)
            return p.string() + ": not a simulator file (names end in _linea.dat, .sim or .dat)";
        // Any kind other than route grid or station table is taken as the line profile.
        slots[0] = *kind == binary_file_kind::route_grid      ? &grid
                   : *kind == binary_file_kind::station_table ? &table
                                                              : &profile;
        // A second file of a kind already seen is refused, and the message names both paths. With
        // three kinds, a fourth path is always refused here.
        if (slots[0]->has_value())
            return "two files of one kind: " + slots[0]->value().string() + " and " + p.string();
        *slots[0] = p;
    }
    // Fewer than all three kinds is refused.
    if (!grid || !table || !profile) {
        return "decompile takes the three files: FILE.dat, FILE.sim and FILE_linea.dat";
    }
    out = {*grid, *table, *profile};
    return std::nullopt;
}

// <line>_linea.dat names the line, <line>_<train>.dat the train.
std::optional<std::string> complete_names(decompile_options& o, const three_files& f) {
    // When no line name is given, it is the profile's file name minus "_linea.dat", so
    // A1_linea.dat gives A1.
    const std::string profile = f.profile.filename().string();
    const std::string grid = f.grid.stem().string();
    if (!o.line_name)
        o.line_name = profile.substr(0, profile.size() - std::string("_linea.dat").size());
    if (!o.train_number) {
        // When no train number is given, it is the grid's stem after "<line>_", so line A1 and
        // A1_R42.dat give R42. A missing prefix, or nothing after it, is refused.
        const std::string prefix = *o.line_name + "_";
        if (!grid.starts_with(prefix) || grid.size() == prefix.size()) {
            return "--train is required: " + f.grid.filename().string() +
                   " is not named <line>_<train>.dat";
        }
        o.train_number = grid.substr(prefix.size());
    }
    return std::nullopt;
}

// Loads the file and takes the table of the requested type out of its content.
template <class Table>
Table loaded(const fs::path& path, binary_file_kind kind) {
    return std::get<Table>(load_simulator_file(path, kind).content);
}

// Prints each loss with its file and place, plus the km when it has metres, then the count of
// differing bytes. The note about the first listed_losses places appears only when the list holds
// exactly that many.
void show_losses(const decompiled_scenario& d, const station_table_t& table, std::ostream& out) {
    for (const decompile_loss& l : d.losses) {
        out << l.file << ", " << l.place;
        if (l.metres)
            out << " (km " << kilometres_text(progressive_metres(table, *l.metres)) << ")";
        out << ": " << l.what << "\n";
    }
    out << "round trip not exact: " << d.differing_bytes
        << " bytes of the files differ from what the texts compile to";
    if (d.losses.size() == listed_losses)
        out << " (the first " << listed_losses << " places listed)";
    out << "; the texts are written all the same, to be mended by hand\n";
}

}  // namespace

int decompile_command(const decompile_options& options, std::ostream& out, std::ostream& err) {
    // Working on a copy keeps the names filled in by complete_names out of the caller's options.
    decompile_options o = options;
    three_files f;
    // The refusals come in order: the files, the names, the identity, the output folder, loading
    // and then consistency. Each goes through refuse, and nothing is written before all of them
    // pass.
    if (const auto problem = sort_files(o.files, f)) return refuse(err, *problem);
    if (const auto problem = complete_names(o, f)) return refuse(err, *problem);
    // profile is true, so all three output file names are checked, the line profile among them.
    const author_identity id = read_identity(*o.line_name, *o.train_number, true);
    if (!id.problem.empty()) return refuse(err, id.problem);
    if (const auto problem = output_folder_problem(o.output)) return refuse(err, *problem);

    route_grid_t grid;
    station_table_t table;
    line_profile_t profile;
    try {
        grid = loaded<route_grid_t>(f.grid, binary_file_kind::route_grid);
        table = loaded<station_table_t>(f.table, binary_file_kind::station_table);
        profile = loaded<line_profile_t>(f.profile, binary_file_kind::line_profile);
    } catch (const unusable_file& e) {
        return refuse(err, e.what());
    }
    const simulator_scenario files{grid, table, profile, id.line_name, id.train_number};
    if (const auto problem = mismatched_tables(files)) {
        return refuse(err, "the three files are not one scenario's: " + *problem);
    }

    const decompiled_scenario d = decompile_scenario(files);
    // The names are code page 850, as the files hold them; path_in makes them a path.
    scenario_model named;
    named.line_name = id.line_name;
    named.train_number = id.train_number;
    const fs::path line_path = file_name::path_in(o.output, file_name::line_description(named));
    const fs::path train_path = file_name::path_in(o.output, file_name::train_description(named));
    try {
        // Both paths are checked before either file is written, so a refusal on the train text
        // leaves the line text untouched.
        require_replaceable(line_path);
        require_replaceable(train_path);
        replace_file(line_path, d.line_text);
        replace_file(train_path, d.train_text);
    } catch (const file_error& e) {
        return refuse(err, e.what());
    }
    out << "wrote " << written_text(line_path, d.line_text.size()) << ", "
        << written_text(train_path, d.train_text.size()) << "\n";
    // The texts are still written when the round trip is not exact, but the command then returns
    // the errors status.
    if (!d.exact()) {
        show_losses(d, table, out);
        return toolkit_status::errors;
    }
    // An exact round trip whose texts compile with errors still returns ok; the errors are only
    // reported.
    if (d.compile_errors > 0) {
        out << "the texts compile with " << d.compile_errors
            << " errors (each found by the compile's own checks): compile --force writes the "
               "files\n";
    }
    out << "round trip exact\n";
    return toolkit_status::ok;
}

}  // namespace compattatore
