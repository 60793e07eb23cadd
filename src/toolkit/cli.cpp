// The command line of the author's toolkit.

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string_view>
#include <system_error>

#include "ground/terminal_colour.hpp"
#include "toolkit/author_report.hpp"
#include "toolkit/cli_paths.hpp"
#include "toolkit/commands.hpp"
#include "toolkit/diagnostic_render.hpp"
#include "toolkit/standard_output.hpp"
#include "toolkit/toolkit.hpp"

namespace compattatore {

namespace {

// Builds the toolkit's command line with CLI11: each add_ function registers one subcommand whose
// options write straight into a field of one command_line value. run_command parses into that
// value, and dispatch calls the command function of whichever subcommand was given, resolving the
// report flags into report_options only then. A first argument that is neither an option nor a
// name in command_names is refused before parsing, so that list must match the registered
// subcommands. run_toolkit wraps the run in a standard_output buffer and turns a failed write to
// standard output into the usage status.
constexpr std::string_view command_names[] = {"compile", "check", "sources", "inspect",
                                              "plot",    "view",  "lsp",     "decompile"};

// An exact, case-sensitive match against command_names.
bool is_command(std::string_view a) {
    for (std::string_view c : command_names) {
        if (a == c) return true;
    }
    return false;
}

// Any argument starting with '-' is passed on to the parser, which handles --help, --help-all and
// --version itself.
bool known_first_argument(std::string_view a) {
    return a.starts_with("-") || is_command(a);  // --help and friends
}

// A usage error as one line, with where to look on the same line; command is empty when the
// error is not in one.
int usage_line(std::string what, std::string_view command) {
    // Newlines from a multi-line parser message become spaces and trailing spaces are dropped, so
    // the error prints as one line; with command "check" the hint reads "run 'compattatore check
    // --help' for the options".
    for (char& c : what) {
        if (c == '\n') c = ' ';
    }
    while (!what.empty() && what.back() == ' ') what.pop_back();
    std::string help = "compattatore ";
    if (!command.empty()) help.append(command).append(" ");
    std::cerr << "compattatore: " << terminal_safe(what) << "; run '" << help
              << "--help' for the options\n";
    // Always the usage status, so callers can return the result directly.
    return toolkit_status::usage;
}

// The options compile and check share, as typed.
struct report_flags {
    std::string color = "auto";
    // 0 means no limit: resolve then leaves report_options::max_errors empty.
    std::size_t max_errors = 0;
    // Only cp850 or utf-8 pass the option's check; resolve maps anything but utf-8 to cp850.
    std::string encoding = "cp850";
};

// Both file arguments are positional and required; the two names stay unset when not typed.
void add_author_files(CLI::App* cmd, author_files& o) {
    cmd->add_option("LINE_FILE", o.line_file, "Line description (<line>_linea.txt)")->required();
    cmd->add_option("TRAIN_FILE", o.train_file, "Train description (<line>_<train>-.txt)")
        ->required();
    cmd->add_option("--line", o.line_name,
                    "Line name: names the output files; taken from LINE_FILE when left out");
    cmd->add_option("--train", o.train_number,
                    "Train number: names the output files; taken from TRAIN_FILE when left out");
}

// Each option's check limits it to the listed words, and capture_default_str shows the default in
// the help.
void add_report_flags(CLI::App* cmd, report_flags& f) {
    cmd->add_option("--color", f.color,
                    "Colour the diagnostics: auto (a terminal, no NO_COLOR), "
                    "always or never")
        ->check(CLI::IsMember({"auto", "always", "never"}))
        ->capture_default_str();
    cmd->add_option("--max-errors", f.max_errors,
                    "Stop showing diagnostics after N problems, warnings counted as errors are "
                    "(0: show all)");
    cmd->add_option("--input-encoding", f.encoding,
                    "Encoding of the texts: cp850 (what the simulator reads) or utf-8 (converted; "
                    "a character code page 850 lacks is an error)")
        ->check(CLI::IsMember({"cp850", "utf-8"}))
        ->capture_default_str();
}

// Because the option's check admits only three words, anything but always or never here means
// automatic.
report_options resolve(const report_flags& f) {
    report_options r;
    const color_mode mode = f.color == "always"  ? color_mode::always
                            : f.color == "never" ? color_mode::never
                                                 : color_mode::automatic;
    // Asked for the terminal even when colour is forced: a Windows console shows it only once
    // its virtual-terminal mode is on.
    const bool terminal = mode != color_mode::never && enable_colour(2);
    // std::getenv returns null when NO_COLOR is unset; wants_color weighs it with the mode and
    // whether a terminal was found.
    r.color = wants_color(mode, terminal, std::getenv("NO_COLOR"));
    // Only a positive count becomes a limit, so 0 keeps every diagnostic shown.
    if (f.max_errors > 0) r.max_errors = f.max_errors;
    r.encoding = f.encoding == "utf-8" ? input_encoding::utf8 : input_encoding::cp850;
    return r;
}

// --json stays a flag of its own that excludes --format; dispatch turns either --json or --format
// json into the JSON report.
CLI::App* add_check(CLI::App& app, check_request& o, report_flags& f, std::string& format,
                    bool& json) {
    CLI::App* check_cmd = app.add_subcommand(
        "check",
        "Report every problem of your line and train descriptions in one run, each where it is, "
        "with the source line; writes no file.\n"
        "Exit status: 0 clean (warnings allowed), 1 errors (or warnings with --strict), 2 usage or "
        "file errors.");
    add_author_files(check_cmd, o);
    add_report_flags(check_cmd, f);
    check_cmd->add_flag("--strict", o.strict, "Warnings are errors: exit status 1");
    CLI::Option* as_json =
        check_cmd->add_flag("--json", json, "Report as one JSON object on standard output");
    check_cmd->add_option("--format", format, "Report format: text, json or sarif (SARIF 2.1.0)")
        ->check(CLI::IsMember({"text", "json", "sarif"}))
        ->capture_default_str()
        ->excludes(as_json);
    return check_cmd;
}

CLI::App* add_compile(CLI::App& app, compile_options& o, report_flags& f) {
    CLI::App* compile_cmd = app.add_subcommand(
        "compile",
        "Compile your own line and train descriptions into the simulator's files, reporting every "
        "problem as FILE:LINE:COLUMN diagnostics. Your files are never changed or deleted.\n"
        "--line and --train are names, not paths: typed in UTF-8, stored in code page 850.\n"
        "--json: a path or file name that is not UTF-8 shows U+FFFD for each such byte, and its "
        "exact bytes in hexadecimal follow as \"<key>_bytes\".\n"
        "Exit status: 0 clean (warnings allowed), 1 errors, 2 usage or file errors (also when "
        "standard output cannot be written).");
    add_author_files(compile_cmd, o);
    add_report_flags(compile_cmd, f);
    compile_cmd->add_option("--output,-o", o.output, "Folder for the binary files")
        ->capture_default_str();
    compile_cmd->add_flag("--no-profile", o.no_profile,
                          "Do not build or write the line profile (<line>_linea.dat)");
    compile_cmd->add_flag("--force", o.force,
                          "Write the files even with errors, as the default run would");
    compile_cmd->add_flag("--json", o.json, "Report as one JSON object on standard output");
    return compile_cmd;
}

CLI::App* add_sources(CLI::App& app, sources_options& o) {
    CLI::App* sources_cmd = app.add_subcommand(
        "sources", "Write the built-in scenario's line and train descriptions, to start from");
    sources_cmd->add_option("--output,-o", o.output, "Folder to write into")->capture_default_str();
    sources_cmd->add_flag("--all", o.all,
                          "Also the notes, the slowdown order and the timetable card");
    sources_cmd->add_flag("--force", o.force, "Replace descriptions already in the folder");
    return sources_cmd;
}

// --points is kept as raw text here and parsed by run_inspect after the parse, so a bad selection
// is reported as a usage line naming inspect.
CLI::App* add_inspect(CLI::App& app, inspect_options& o, std::string& points) {
    CLI::App* inspect_cmd = app.add_subcommand(
        "inspect",
        "Show the simulator's files readably: FILE_linea.dat (line profile), FILE.sim (station "
        "table), FILE.dat (route grid). Give the .sim with the .dat to name stations and boards.");
    inspect_cmd->add_option("FILE", o.files, "Files to show")->required();
    inspect_cmd->add_flag("--json", o.json, "Show as one JSON object");
    inspect_cmd->add_option("--points", points,
                            "Profile points to list: N (every N-th), A:B (A to B) or A:B:N");
    return inspect_cmd;
}

// Only --output is required here; which of --profile and --route must be given is not enforced at
// this level.
CLI::App* add_plot(CLI::App& app, plot_options& o) {
    CLI::App* plot_cmd = app.add_subcommand(
        "plot",
        "Draw an SVG picture: the track plan from a line profile (--profile, with --sim and --dat "
        "to label stations and direction boards) or the route chart from a route grid (--route, "
        "with --sim to name stations).");
    plot_cmd->add_option("--profile", o.profile, "Line profile <line>_linea.dat: track plan");
    plot_cmd->add_option("--route", o.route, "Route grid <line>_<train>.dat: route chart");
    plot_cmd->add_option("--sim", o.sim, "Station table <line>_<train>.sim: labels");
    plot_cmd->add_option("--dat", o.dat, "Route grid for the plan's direction boards");
    plot_cmd->add_option("--output,-o", o.output, "SVG file to write; - for standard output")
        ->required();
    return plot_cmd;
}

CLI::App* add_view(CLI::App& app, view_options& o) {
    CLI::App* view_cmd = app.add_subcommand(
        "view",
        "Write the route viewer: one self-contained HTML page of the scenario (plan, bands along "
        "the railway kilometres, stations, objects, diagnostics) that opens in any browser and "
        "fetches nothing. From the two descriptions (LINE TRAIN, compiled in memory; exit 1 when "
        "they have errors) or from compiled files (FILE.dat [FILE.sim] [FILE_linea.dat]).");
    // FILE is required and takes any number of paths; whether they are two descriptions or
    // compiled files is not decided here.
    view_cmd->add_option("FILE", o.inputs, "Two descriptions, or compiled files")->required();
    view_cmd->add_option("--line", o.line_name, "Line name; default from <line>_linea.txt");
    view_cmd->add_option("--train", o.train_number,
                         "Train number; default from <line>_<train>-.txt");
    view_cmd->add_option("--output,-o", o.output, "HTML file to write; - for standard output")
        ->required();
    return view_cmd;
}

// lsp registers no options; dispatch hands it standard input along with the output streams.
CLI::App* add_lsp(CLI::App& app) {
    return app.add_subcommand(
        "lsp",
        "Serve an editor as a language server over standard input and output: the problems of "
        "the line and train descriptions as you type, the meaning of the field under the cursor, "
        "the records of a section offered as you write, and an outline. Exit status: 0 after the "
        "editor's shutdown and exit, 1 when the input ends without them.");
}

CLI::App* add_decompile(CLI::App& app, decompile_options& o) {
    CLI::App* cmd = app.add_subcommand(
        "decompile",
        "Write the line and train descriptions of a scenario you only have as files (FILE.dat, "
        "FILE.sim, FILE_linea.dat), then compile them in memory and compare: ends with \"round "
        "trip exact\", or lists what the texts do not give.\n"
        "Exit status: 0 exact, 1 texts written with differences listed, 2 usage or file errors.");
    // FILE must be given exactly three times.
    cmd->add_option("FILE", o.files, "The three simulator files")->required()->expected(3);
    cmd->add_option("--output,-o", o.output, "Folder for the two descriptions")->required();
    cmd->add_option("--line", o.line_name, "Line name; default from <line>_linea.dat");
    cmd->add_option("--train", o.train_number, "Train number; default from <line>_<train>.dat");
    return cmd;
}

// o is taken by value so the parsed selection can be stored in it; an empty points string leaves
// o.points unset.
int run_inspect(inspect_options o, const std::string& points, std::ostream& out) {
    if (!points.empty()) {
        o.points = parse_point_selection(points);
        if (!o.points) {
            return usage_line("--points takes N, A:B or A:B:N, not '" + points + "'", "inspect");
        }
    }
    return inspect_command(o, out, std::cerr);
}

// Every command's options, filled by the parse.
struct command_line {
    compile_options compile;
    // compile and check each get their own report_flags, since both register the same option
    // names.
    report_flags compile_flags, check_flags;
    check_request check;
    std::string check_format = "text";
    bool check_json = false;
    sources_options sources;
    inspect_options inspect;
    std::string points;
    plot_options plot;
    view_options view;
    decompile_options decompile;
    // Set by add_commands; dispatch tests each one to learn which subcommand was parsed.
    CLI::App* decompile_cmd = nullptr;
    CLI::App* compile_cmd = nullptr;
    CLI::App* check_cmd = nullptr;
    CLI::App* sources_cmd = nullptr;
    CLI::App* inspect_cmd = nullptr;
    CLI::App* plot_cmd = nullptr;
    CLI::App* view_cmd = nullptr;
    CLI::App* lsp_cmd = nullptr;
};

// Must run before app.parse, which writes the typed values into c's fields.
void add_commands(CLI::App& app, command_line& c) {
    c.compile_cmd = add_compile(app, c.compile, c.compile_flags);
    c.check_cmd = add_check(app, c.check, c.check_flags, c.check_format, c.check_json);
    c.sources_cmd = add_sources(app, c.sources);
    c.inspect_cmd = add_inspect(app, c.inspect, c.points);
    c.plot_cmd = add_plot(app, c.plot);
    c.view_cmd = add_view(app, c.view);
    c.lsp_cmd = add_lsp(app);
    c.decompile_cmd = add_decompile(app, c.decompile);
}

// Dereferencing a subcommand pointer tests whether that subcommand was parsed; the tests go in a
// fixed order and the first match runs.
int dispatch(command_line& c, std::ostream& out) {
    if (*c.compile_cmd) {
        // Flags are resolved only for the command actually run, so the terminal is queried for
        // colour only then.
        c.compile.report = resolve(c.compile_flags);
        return compile_command(c.compile, out, std::cerr);
    }
    if (*c.check_cmd) {
        c.check.report = resolve(c.check_flags);
        // With --json set the format is JSON whatever --format holds; the two cannot both be
        // typed, and an unlisted word cannot reach here.
        c.check.format = c.check_json || c.check_format == "json" ? report_format::json
                         : c.check_format == "sarif"              ? report_format::sarif
                                                                  : report_format::text;
        return check_command(c.check, out, std::cerr);
    }
    if (*c.sources_cmd) return sources_command(c.sources, out, std::cerr);
    if (*c.inspect_cmd) return run_inspect(c.inspect, c.points, out);
    if (*c.plot_cmd) return plot_command(c.plot, out, std::cerr);
    if (*c.view_cmd) return view_command(c.view, out, std::cerr);
    if (*c.lsp_cmd) return lsp_command(std::cin, out, std::cerr);
    if (*c.decompile_cmd) return decompile_command(c.decompile, out, std::cerr);
    // Reached only when no tested subcommand was parsed.
    return toolkit_status::usage;
}

int run_command(int argc, char** argv, std::ostream& out) {
    // Anything but a command is most likely the default run started with a stray argument.
    if (argc > 1 && !known_first_argument(argv[1])) {
        std::cerr << "compattatore: unknown command '" << terminal_safe(argv[1])
                  << "'; with no arguments the program compiles its built-in scenario, or run "
                     "'compattatore --help' for the author's commands\n";
        return toolkit_status::usage;
    }

    CLI::App app{
        "compattatore: scenario compiler for a train-driving simulator.\n"
        "Without arguments it compiles the built-in scenario and writes its files beside the "
        "executable.\nWith a command it works on an author's own files."};
    // Exactly one subcommand must be given; none or two is a parse error, reported through
    // usage_line.
    app.require_subcommand(1);
    app.set_help_all_flag("--help-all", "Show the help of every command");
    // The version text is joined at compile time with the COMPATTATORE_VERSION string literal.
    app.set_version_flag("--version", "compattatore " COMPATTATORE_VERSION);
    command_line c;
    add_commands(app, c);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --help-all print the help; anything else is a usage error.
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
            // app.exit writes the help to out, which is standard output here, and anything else to
            // std::cerr.
            app.exit(e, out, std::cerr);
            return toolkit_status::ok;
        }
        // The hint names a command only when the first argument was one, pointing the user at that
        // command's own help.
        return usage_line(e.what(), argc > 1 && is_command(argv[1]) ? argv[1] : "");
    }
    return dispatch(c, out);
}

}  // namespace

// The command writes through out into buffer, and the status it returns stands only if every write
// to standard output succeeded.
int run_toolkit(int argc, char** argv) {
#ifdef SIGPIPE
    // A reader that closes the pipe early (`check ... | head`) must not kill the command without a
    // word: the write fails with EPIPE instead, and ends the command as any failed write does.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    // What a command printed must reach standard output: a failed write there fails the command
    // like any other write, with one line on stderr.
    standard_output buffer;
    std::ostream out(&buffer);
    const int status = run_command(argc, argv, out);
    // Flushed before the error is read, so text still held in the buffer is written and a failure
    // of that last write is caught.
    out.flush();
    // error() gives an error number, read through std::generic_category for the message, and 0
    // when every write succeeded.
    if (buffer.error() == 0) return status;
    std::cerr << "compattatore: cannot write standard output: "
              << std::generic_category().message(buffer.error()) << "\n";
    // A failed standard output replaces the command's own status with the usage status, even when
    // the command returned ok.
    return toolkit_status::usage;
}

}  // namespace compattatore
