// compattatore view: the route viewer's page of a scenario, from its descriptions or its files.

#include <optional>

#include "ground/file_names.hpp"
#include "ground/files.hpp"
#include "toolkit/check_author.hpp"
#include "toolkit/commands.hpp"
#include "toolkit/compile_names.hpp"
#include "toolkit/folders.hpp"
#include "toolkit/scenario_files.hpp"
#include "toolkit/view_data.hpp"
#include "toolkit/view_page.hpp"

namespace compattatore {

namespace {

namespace fs = std::filesystem;

// Thrown for a wrong use of the command; view_command reports it with a pointer to --help, which
// file errors do not get.
struct view_usage : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The page's text and the status to return, which is errors when the compilation found an error.
struct page_result {
    std::string page;
    int status = toolkit_status::ok;
};

// Takes exactly two inputs, the line and then the train. --line and --train win over the names
// read from the file names, and the train's name is read with the line's name.
page_result from_descriptions(const view_options& o) {
    if (o.inputs.size() != 2) throw view_usage("view takes two descriptions: LINE TRAIN");
    const std::string line =
        o.line_name.empty()
            ? file_name::line_of_line_description(o.inputs[0].filename().string()).value_or("")
            : o.line_name;
    const std::string train = o.train_number.empty() ? file_name::train_of_train_description(
                                                           o.inputs[1].filename().string(), line)
                                                           .value_or("")
                                                     : o.train_number;
    if (line.empty() || train.empty()) {
        throw view_usage("name the line and the train with --line and --train");
    }
    const author_identity id = read_identity(line, train, true);
    if (!id.problem.empty()) throw view_usage(id.problem);
    author_sources sources;
    // A file that cannot be read is rethrown as unusable_file, which is reported without the
    // --help hint.
    try {
        sources.line_text = read_input(o.inputs[0]);
        sources.train_text = read_input(o.inputs[1]);
    } catch (const file_error& e) {
        throw unusable_file(e.what());
    }
    sources.line_name = id.line_name;
    sources.train_number = id.train_number;
    const author_check c = check_author_sources(std::move(sources));
    const scenario_model& m = c.compile.model;
    // The pointers set in `in` point into c, which lives until view_data has been built in the
    // return statement.
    view_input in;
    in.profile = m.line_profile.dimensioned() ? &m.line_profile : nullptr;
    in.grid = m.route_grid.empty() ? nullptr : &m.route_grid;
    in.table = &m.station_table;
    in.diagnostics = &c.diagnostics;
    in.files = {o.inputs[0].string(), o.inputs[1].string()};
    in.places = &c.places;
    in.source = "compiled from " + in.files.line + " and " + in.files.train;
    // The page is still made when errors were found; only the status tells the two cases apart.
    const bool clean = c.count(severity::error) == 0;
    return {view_page(view_data(in)), clean ? toolkit_status::ok : toolkit_status::errors};
}

struct loaded_files {
    std::optional<line_profile_t> profile;
    std::optional<station_table_t> table;
    std::optional<route_grid_t> grid;
};

// kind is the one the file's name was classified as, and the loaded content is taken as that
// kind's table.
template <class Table>
void load_into(std::optional<Table>& slot, const fs::path& p, binary_file_kind kind) {
    slot = std::get<Table>(load_simulator_file(p, kind).content);
}

// Which file is which is settled from the names before any is read.
void check_kinds(const std::vector<fs::path>& inputs) {
    int counts[3] = {0, 0, 0};
    // The dereference relies on make_page calling check_kinds only when every input was
    // classified.
    for (const fs::path& p : inputs) ++counts[static_cast<int>(*classify_binary_file(p))];
    for (const auto kind : {binary_file_kind::line_profile, binary_file_kind::station_table,
                            binary_file_kind::route_grid}) {
        if (counts[static_cast<int>(kind)] > 1) {
            throw view_usage("view takes one " + std::string(kind_title(kind)) + " file");
        }
    }
    // Only the route grid is required; the profile and the station table may be missing.
    if (counts[static_cast<int>(binary_file_kind::route_grid)] == 0) {
        throw view_usage("view of compiled files needs the route grid FILE.dat");
    }
}

page_result from_files(const view_options& o) {
    check_kinds(o.inputs);
    loaded_files f;
    std::string source;
    for (const fs::path& p : o.inputs) {
        const binary_file_kind kind = *classify_binary_file(p);
        if (kind == binary_file_kind::line_profile) load_into(f.profile, p, kind);
        if (kind == binary_file_kind::station_table) load_into(f.table, p, kind);
        if (kind == binary_file_kind::route_grid) load_into(f.grid, p, kind);
        source += (source.empty() ? "" : ", ") + p.string();
    }
    view_input in;
    in.profile = f.profile ? &*f.profile : nullptr;
    // check_kinds has required a route grid, so this slot is filled.
    in.grid = &*f.grid;
    in.table = f.table ? &*f.table : nullptr;
    in.source = "from " + source;
    // Compiled files bring no diagnostics, so the status here is always ok.
    return {view_page(view_data(in)), toolkit_status::ok};
}

page_result make_page(const view_options& o) {
    // all_of is true on no inputs, so an empty list goes to from_files and is refused there for
    // lacking a route grid. Any input that is not a compiled file sends the whole list to
    // from_descriptions.
    const bool all_compiled = std::ranges::all_of(
        o.inputs, [](const fs::path& p) { return classify_binary_file(p).has_value(); });
    if (all_compiled && (!o.line_name.empty() || !o.train_number.empty())) {
        throw view_usage("--line and --train name descriptions, not compiled files");
    }
    return all_compiled ? from_files(o) : from_descriptions(o);
}

}  // namespace

int view_command(const view_options& o, std::ostream& out, std::ostream& err) {
    // '-' sends the page to out: no folder is checked, nothing is replaced and no 'wrote' line
    // follows.
    const bool to_stdout = o.output == "-";
    const fs::path folder = o.output.has_parent_path() ? o.output.parent_path() : fs::path(".");
    if (!to_stdout) {
        if (const auto problem = output_folder_problem(folder)) return refuse(err, *problem);
    }
    page_result r;
    try {
        // Checked before the page is made, so an output that may not be replaced costs no
        // compilation.
        if (!to_stdout) require_replaceable(o.output);
        r = make_page(o);
        if (to_stdout) {
            out << r.page;
            return r.status;
        }
        replace_file(o.output, r.page);
    } catch (const view_usage& e) {
        return refuse(err,
                      std::string(e.what()) + "; run 'compattatore view --help' for the options");
    } catch (const unusable_file& e) {
        return refuse(err, e.what());
    } catch (const file_error& e) {
        return refuse(err, e.what());
    }
    out << "wrote " << written_text(o.output, r.page.size()) << "\n";
    return r.status;
}

}  // namespace compattatore
