// inspect reads back exactly what the writers wrote, fails cleanly on damaged files, and plot
// draws well-formed pictures that name the stations.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "compiler/description_fixture.hpp"
#include "formats/binary_files.hpp"
#include "formats/binary_layout.hpp"
#include "ground/file_names.hpp"
#include "sources/writers.hpp"
#include "support/generated_descriptions.hpp"
#include "support/temp_dir.hpp"
#include "toolkit/command_calls.hpp"
#include "toolkit/commands.hpp"
#include "toolkit/compile_author.hpp"
#include "toolkit/plot.hpp"
#include "xml_check.hpp"

namespace compattatore {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::inspect;
using testing::printed;
using testing::slurp;
using testing::spit;
using testing::temp_dir;

// The scenario compiled once and written into a folder, as the compile command leaves it.
class Written : public ::testing::Test {
  protected:
    // SetUpTestSuite runs once before the first Written test, so every TEST_F of this fixture
    // shares one compiled model and one folder of binary files. The scenario's line and train
    // texts are joined with CRLF before compiling, and the files are named through file_name from
    // the model, so tests reach them only through sim(), dat() and profile().
    static void SetUpTestSuite() {
        author_sources s;
        s.line_text = testing::join_crlf(dati_linea_lines());
        s.train_text = testing::join_crlf(dati_treno_lines());
        s.line_name = "Torino_Piacenza";
        s.train_number = "2063";
        // The statics are unique_ptrs so they can be built here, after static initialisation, and
        // released in TearDownTestSuite.
        compiled_ = std::make_unique<author_compile>(compile_author_sources(s));
        dir_ = std::make_unique<temp_dir>();
        // The files are written through folder_changes and finish is called before any test reads
        // the folder, so the writes must come before finish.
        folder_changes folder(dir_->path());
        write_binary_files(folder, compiled_->model);
        folder.finish();
    }
    // Resetting both pointers here keeps the compiled model and the folder from outliving the
    // suite.
    static void TearDownTestSuite() {
        compiled_.reset();
        dir_.reset();
    }
    static const scenario_model& model() { return compiled_->model; }
    static fs::path file(const std::string& name) { return dir_->path() / name; }
    // Each path is the fixture folder joined with the name that file_name derives from the model,
    // so a change of naming rule needs no change here.
    static fs::path sim() { return file(file_name::station_table(model())); }
    static fs::path dat() { return file(file_name::route_grid(model())); }
    static fs::path profile() { return file(file_name::line_profile(model())); }

    static std::unique_ptr<author_compile> compiled_;
    static std::unique_ptr<temp_dir> dir_;
};
std::unique_ptr<author_compile> Written::compiled_;
std::unique_ptr<temp_dir> Written::dir_;

// Copies every field of one JSON station entry back into a station_entry through nlohmann's
// conversions; the rebuilt table can equal the model only if inspect prints each of these sixteen
// fields under these exact keys.
station_entry entry_from(const json& j) {
    station_entry e;
    e.kind = j["kind"];
    e.area_start = j["area_start"];
    e.area_end = j["area_end"];
    e.position = j["position"];
    e.param_a = j["param_a"];
    e.name = j["name"];
    e.group_a1 = j["group_a1"];
    e.group_a2 = j["group_a2"];
    e.group_b1 = j["group_b1"];
    e.group_b2 = j["group_b2"];
    e.group_b3 = j["group_b3"];
    e.group_a3 = j["group_a3"];
    e.param_c = j["param_c"];
    e.end_extension = j["end_extension"];
    e.param_b = j["param_b"];
    e.timetable_time = j["timetable_time"];
    return e;
}

TEST_F(Written, JsonOfStationTableAndRouteGridRebuildsTheModel) {
    const printed p = inspect({sim(), dat()}, true);
    ASSERT_EQ(p.status, 0) << p.err;
    const json j = json::parse(p.out);
    // Two paths were given to inspect, so "files" holds two objects in that order: the station
    // table first, then the route grid.
    ASSERT_EQ(j["files"].size(), 2u);

    const json& table = j["files"][0];
    EXPECT_EQ(table["type"], "station_table");
    station_table_t rebuilt{};
    // rebuilt starts value-initialised and each listed entry overwrites the slot named by its
    // "entry" index, so the comparison also fails when an entry lands in the wrong slot.
    for (const json& e : table["entries"]) rebuilt[e["entry"].get<std::size_t>()] = entry_from(e);
    EXPECT_EQ(rebuilt, model().station_table);
    // Entries 17, 79 and 40 pin one example of each role: a station, a board text and an unused
    // entry.
    EXPECT_EQ(table["entries"][17]["role"], "station");
    EXPECT_EQ(table["entries"][79]["role"], "board text");
    EXPECT_EQ(table["entries"][40]["role"], "unused");
    EXPECT_EQ(table["header"]["start_clock"], "11:49:00");
    EXPECT_EQ(table["header"]["stamp"], 610);

    // Objects carry the kind and the four values; runs carry the per-cell profiles.
    const json& grid = j["files"][1];
    EXPECT_EQ(grid["type"], "route_grid");
    // The grid is rebuilt in two passes: objects set the kind, the four values and the signal
    // delay of their own cells, then the runs fill the profile fields over ranges of cells.
    route_grid_t cells(grid["cells"].get<std::size_t>());
    for (const json& o : grid["objects"]) {
        route_cell& c = cells[o["cell"].get<std::size_t>()];
        c.kind = o["kind"];
        c.value_a = o["value_a"];
        c.value_b = o["value_b"];
        c.value_c = o["value_c"];
        c.value_d = o["value_d"];
        c.signal_delay = o["signal_delay"];
    }
    // fill takes a pointer to a route_cell member so one loop serves all five profile fields; each
    // run covers first_cell through last_cell inclusive, so the first gradient run checked below,
    // cells 0 to 48, writes the value 101 into 49 cells.
    const auto fill = [&](const char* field, std::uint8_t route_cell::*member) {
        for (const json& r : grid["runs"][field]) {
            for (int i = r["first_cell"]; i <= r["last_cell"].get<int>(); ++i) {
                cells[static_cast<std::size_t>(i)].*member = r["value"].get<std::uint8_t>();
            }
        }
    };
    fill("gradient", &route_cell::gradient);
    fill("speed_limit", &route_cell::speed_limit);
    fill("adhesion", &route_cell::adhesion);
    fill("mountain_type", &route_cell::mountain_type);
    fill("approach_mark", &route_cell::approach_mark);
    // Equality holds only if objects and runs together cover every field of every cell the model
    // stores.
    EXPECT_EQ(cells, model().route_grid);
    EXPECT_EQ(grid["stamp"], 5121);
}

// Beside each raw stored value its reading: railway kilometres, clock times, per mille, km/h.
TEST_F(Written, JsonDecodesStoredValuesBesideTheRawOnes) {
    const printed p = inspect({sim(), dat()}, true);
    ASSERT_EQ(p.status, 0) << p.err;
    const json j = json::parse(p.out);
    const json& lingotto = j["files"][0]["entries"][2];
    // Entry 2 of the station table is used as the example of the decoded readings.
    EXPECT_EQ(lingotto["name"], "TORINO LINGOTTO");
    // The raw timetable_time is in seconds: 42900 s is 11 h 55 min, printed as 11:55:00.
    EXPECT_EQ(lingotto["timetable_time"], 42900);
    EXPECT_EQ(lingotto["timetable_clock"], "11:55:00");
    // The km form splits metres into kilometres and the rest: 4850 m reads "4+850" and area_start
    // 4550 m reads "4+550".
    EXPECT_EQ(lingotto["position"], 4850);
    // The line's kilometres start again from 0 at ALESSANDRIA (90800 m).
    EXPECT_EQ(lingotto["position_km"], "4+850");
    EXPECT_EQ(lingotto["area_start_km"], "4+550");
    EXPECT_EQ(j["files"][0]["entries"][17]["position_km"], "0+000");
    EXPECT_FALSE(j["files"][0]["entries"][40].contains("position_km"));  // unused entry
    EXPECT_EQ(j["files"][0]["header"]["repetition_end_km"], "97+200");

    const json& runs = j["files"][1]["runs"];
    EXPECT_EQ(runs["gradient"][0], json::parse(R"({"first_cell": 0, "last_cell": 48, "from": 0,
        "value": 101, "reading": 1, "unit": "per mille"})"));
    // Every speed limit run reads five times its stored value, so a stored 18 would read 90 km/h.
    for (const json& r : runs["speed_limit"]) {
        EXPECT_EQ(r["reading"], 5 * r["value"].get<int>());
        EXPECT_EQ(r["unit"], "km/h");
    }
    // Adhesion runs are printed without a unit.
    EXPECT_FALSE(runs["adhesion"][0].contains("unit"));
    std::vector<std::string> kms;  // a signal before ALESSANDRIA and the first code point after
    for (const json& o : j["files"][1]["objects"]) {
        // Cell 217 is matched on any object, cell 1828 only on its code point, since more than one
        // object can share a cell. Cells are 50 m long: cell 217 is 10850 m, before ALESSANDRIA,
        // so "10+850"; cell 1828 is 91400 m, 600 m past ALESSANDRIA at 90800 m, so "0+600".
        if (o["cell"] == 217 || (o["cell"] == 1828 && o["kind_name"] == "code point")) {
            kms.push_back(o["km"]);
        }
    }
    EXPECT_EQ(kms, (std::vector<std::string>{"10+850", "0+600"}));
    // Without the station table there are no kilometres to count.
    const json bare = json::parse(inspect({dat()}, true).out);
    EXPECT_FALSE(bare["files"][0]["objects"][0].contains("km"));
}

TEST(InspectProfile, JsonPointsRebuildTheProfileWithTheirTags) {
    // The profile is written under a name ending in _linea.dat, which is how inspect tells a line
    // profile from the other kinds.
    const auto c = testing::compile(testing::description_pair{});
    temp_dir dir;
    const fs::path path = dir / "Linea_linea.dat";
    spit(path, encode_line_profile(c->model.line_profile));
    // A default point_selection lists every point, as the size check on "selected" shows.
    const printed p = inspect({path}, true, point_selection{});
    ASSERT_EQ(p.status, 0) << p.err;
    const json parsed = json::parse(p.out);
    const json& f = parsed["files"][0];
    const line_profile_t& want = c->model.line_profile;
    ASSERT_EQ(f["selected"].size(), want.points());
    // Rebuilds a tagged_value from the printed number and its tag; any tag other than empty, int16
    // or int32 is read as a double.
    const auto value = [](const json& v, const json& tag) {
        if (tag == "empty") return tagged_value{};
        if (tag == "int16") return tagged_value::of_int16(v.get<std::int16_t>());
        if (tag == "int32") return tagged_value::of_int32(v.get<std::int32_t>());
        return tagged_value::of_double(v.get<double>());
    };
    for (const json& pt : f["selected"]) {
        const auto i = pt["point"].get<std::size_t>();
        // ASSERT stops at the first mismatch and streams the point index, so a failure names one
        // point instead of thousands.
        ASSERT_EQ(value(pt["x"], pt["x_tag"]), want.x(i)) << i;
        ASSERT_EQ(value(pt["y"], pt["y_tag"]), want.y(i)) << i;
    }
    // The tag counts and the last computed point, three before the end, are pinned for the default
    // description pair.
    EXPECT_EQ(f["tags"]["int16"], 4);
    EXPECT_EQ(f["tags"]["empty"], 4);
    EXPECT_EQ(f["last_computed"]["point"], want.points() - 3);
}

TEST_F(Written, TextNamesRolesAndDecodesPackedValues) {
    // point_selection{2199, 2200, 1} is first, last and step, so the listing holds points 2199 and
    // 2200; the expected line for 2200 checks the listing.
    const printed p = inspect({sim(), dat(), profile()}, false, point_selection{2199, 2200, 1});
    ASSERT_EQ(p.status, 0) << p.err;
    for (const char* expected : {
             "  17  \"ALESSANDRIA\"",
             "  80  \"(Bivio     )(per Savona)(per Genova)\"",
             "  81  start 90800 m, offset -90800 m, flag 0",
             "start clock 11:49:00",
             "stamp 610",
             "cell 1: stamp 5121",
             "cell    25  at    1250 m  speed board A 100/100 km/h, B 110/110 km/h, C 120/120 km/h",
             "cell    57  at    2850 m  signal 4,1,1 / 2,1,1, type 8 (rapp 0, sx 2, dx 2)\n",
             "cell   217  at   10850 m  signal 4,1,1 / 2,1,1, type 8 (rapp 0, sx 2, dx 2), delay "
             "110",
             "cell  1821  at   91050 m  station stop of entry 17 \"ALESSANDRIA\"",
             "cell   275  at   13750 m  direction board text entry 80 \"(Bivio",
             "cell  3244  at  162200 m  code point code 180",
             "cell  2630  at  131500 m  slowdown start 90 km/h, d_v 90, f_tt 1",
             "cells   690-799    from   34500 m  -10 per mille",
             "last computed point 194998: (-100344.610, 140312.575)",
             "   2200         122.677        2179.423",
         }) {
        // Each expected text only has to occur somewhere in the output; the order of the lines is
        // not checked.
        EXPECT_NE(p.out.find(expected), std::string::npos) << expected;
    }
}

TEST_F(Written, DamagedFilesGiveOneLineWithTheByteOffset) {
    // Every damaged case below has a byte offset in its message that follows from its cut; the
    // truncated grid is one byte short, and 58500 is 3900 cells of 15 bytes, so the offset is the
    // start of the cut cell.
    const std::string table = slurp(sim()), grid = slurp(dat());
    std::string unknown_tag = slurp(profile()).substr(0, 40);
    unknown_tag[18] = 9;  // the tag of point 3's x
    struct {
        const char* name;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"Cut.sim", table.substr(0, table.size() - 3),
         "corrupt station table at byte 3459: station entry 86: truncated timetable_time"},
        {"Long.sim", table + "xy", "corrupt station table at byte 3463: 2 bytes after"},
        {"Cut.dat", grid.substr(0, grid.size() - 1),
         "corrupt route grid at byte 58500: truncated route cell 3900: 14 of 15 bytes"},
        {"Bad_linea.dat", unknown_tag, "corrupt line profile at byte 18: unknown tag 9"},
        {"Odd_linea.dat", std::string("\x02\x00\x00\x00", 4),
         "corrupt line profile at byte 4: odd number of profile values"},
        {"Name.sim",
         std::string("\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\xff\x7f", 16),
         "corrupt station table at byte 16: station entry 0: truncated name"},
    };
    temp_dir dir;
    for (const auto& k : cases) {
        spit(dir / k.name, k.bytes);
        // Each case runs as text and as JSON, with a whole station table listed first: any damaged
        // file must fail the run with status 2, print nothing on standard output and give exactly
        // one line of error.
        for (const bool as_json : {false, true}) {
            const printed p = inspect({sim(), dir / k.name}, as_json);
            EXPECT_EQ(p.status, 2) << k.name;
            EXPECT_EQ(p.out, "") << k.name;
            EXPECT_NE(p.err.find(k.says), std::string::npos) << k.name << ": " << p.err;
            EXPECT_EQ(std::count(p.err.begin(), p.err.end(), '\n'), 1) << p.err;
        }
    }
    // notes.txt is never written in this test, yet inspect answers "not a simulator file", so the
    // kind is judged from the name before the file is read.
    const printed other = inspect({dir / "notes.txt"}, false);
    EXPECT_EQ(other.status, 2);
    EXPECT_NE(other.err.find("not a simulator file"), std::string::npos);
    EXPECT_EQ(inspect({dir / "Missing.sim"}, false).status, 2);
}

TEST_F(Written, InspectAndPlotNameTheFileTheyCannotUse) {
    temp_dir dir;
    spit(dir / "Cut.dat", slurp(dat()).substr(0, 100));
    spit(dir / "Bad_linea.dat", std::string("\x07\x00", 2));
    spit(dir / "notes.txt", "hi");
    fs::create_directory(dir / "folder.sim");
    const std::string d = dir.path().string() + "/";
    // Every plot here must fail, and after each one no picture.svg may be left in the folder.
    const auto plot = [&](plot_options o) {
        std::ostringstream out, err;
        o.output = dir / "picture.svg";
        const int status = plot_command(o, out, err);
        EXPECT_FALSE(fs::exists(dir / "picture.svg"));
        return printed{status, out.str(), err.str()};
    };
    const auto route = [](fs::path p) {
        plot_options o;
        o.route = std::move(p);
        return o;
    };
    const auto plan_with_sim = [&](fs::path p) {
        plot_options o;
        o.profile = profile();
        o.sim = std::move(p);
        return o;
    };
    const auto plan = [](fs::path p) {
        plot_options o;
        o.profile = std::move(p);
        return o;
    };
    // Reading and decoding say the same in both commands; only the kind check is each its own.
    struct {
        const char* name;
        // Cases with no inspected paths exercise plot only, since their faults are about which
        // kind of file plot was told to read.
        std::vector<fs::path> inspected;  // empty: plot only
        plot_options plotted;
        std::string says;
    } cases[] = {
        {"missing",
         {dir / "Missing.sim"},
         plan_with_sim(dir / "Missing.sim"),
         "compattatore: " + d + "Missing.sim: no such file\n"},
        {"folder",
         {dir / "folder.sim"},
         plan_with_sim(dir / "folder.sim"),
         "compattatore: cannot read " + d + "folder.sim: it is a folder\n"},
        {"truncated grid",
         {dir / "Cut.dat"},
         route(dir / "Cut.dat"),
         "compattatore: " + d +
             "Cut.dat: corrupt route grid at byte 90: truncated route cell 6: 10 of 15 bytes\n"},
        {"unknown tag",
         {dir / "Bad_linea.dat"},
         plan(dir / "Bad_linea.dat"),
         "compattatore: " + d + "Bad_linea.dat: corrupt line profile at byte 0: unknown tag 7\n"},
        {"profile as the route",
         {},
         route(dir / "Bad_linea.dat"),
         "compattatore: " + d + "Bad_linea.dat: not a route grid file\n"},
        {"text as the station table",
         {},
         plan_with_sim(dir / "notes.txt"),
         "compattatore: " + d + "notes.txt: not a station table file\n"},
        {"grid as the profile",
         {},
         plan(dat()),
         "compattatore: " + dat().string() + ": not a line profile file\n"},
    };
    // For each case plot and, when given, inspect in both forms must produce the same full error
    // line, so a change of wording in one command breaks this test.
    for (const auto& k : cases) {
        const printed p = plot(k.plotted);
        EXPECT_EQ(p.status, 2) << k.name;
        EXPECT_EQ(p.out, "") << k.name;
        EXPECT_EQ(p.err, k.says) << k.name;
        if (k.inspected.empty()) continue;
        for (const bool as_json : {false, true}) {
            const printed i = inspect(k.inspected, as_json);
            EXPECT_EQ(i.status, 2) << k.name;
            EXPECT_EQ(i.out, "") << k.name;
            EXPECT_EQ(i.err, k.says) << k.name;
        }
    }
    // The full wording for a file of unknown kind lists the three name endings inspect accepts.
    EXPECT_EQ(inspect({dir / "notes.txt"}, false).err,
              "compattatore: " + d +
                  "notes.txt: not a simulator file (names end in _linea.dat, .sim or .dat)\n");
}

// FNV-1a, enough to notice any change of a byte.
std::uint64_t digest(const std::string& bytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    // Each byte is mixed in with xor and then multiplied by the 64-bit FNV prime.
    for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ull;
    return h;
}

// Each listing and picture is pinned by its size and digest, so any change of output, even one
// byte, must come with new numbers here; the failure message prints the new digest in hex.
TEST_F(Written, ListingsAndPicturesKeepEveryByte) {
    // Inspect shows the paths it is given; without the folder they read as run inside it.
    const auto in_folder = [](std::string text) {
        const std::string folder = dir_->path().string() + "/";
        // The search resumes at the same position after erasing, since the text after it has moved
        // back by the length of the folder.
        for (auto at = text.find(folder); at != std::string::npos; at = text.find(folder, at)) {
            text.erase(at, folder.size());
        }
        return text;
    };
    const auto& m = model();
    struct {
        const char* name;
        std::function<std::string()> make;
        std::size_t size;
        std::uint64_t digest;
    } cases[] = {
        {"text of the three files",
         [&] {
             // Points 2199 through 2205, one by one, are listed in the text form.
             return in_folder(
                 inspect({sim(), dat(), profile()}, false, point_selection{2199, 2205, 1}).out);
         },
         41302, 0x45026351610004c9ull},
        {"JSON of the three files",
         [&] {
             // From point 0 to the end of the profile, every 5000th point is listed in the JSON
             // form.
             return in_folder(
                 inspect({sim(), dat(), profile()}, true, point_selection{0, std::nullopt, 5000})
                     .out);
         },
         396100, 0x73e5bd3e8b36f428ull},
        {"labelled plan", [&] { return plan_svg(m.line_profile, &m.station_table, &m.route_grid); },
         48341, 0xfd902ebf6f99e198ull},
        {"bare plan", [&] { return plan_svg(m.line_profile, nullptr, nullptr); }, 42648,
         0x87d555760403c52aull},
        {"named route chart", [&] { return route_svg(m.route_grid, &m.station_table); }, 61470,
         0x13bacc4b132f81f2ull},
        {"bare route chart", [&] { return route_svg(m.route_grid, nullptr); }, 53386,
         0x56084074924eb49bull},
    };
    for (const auto& k : cases) {
        const std::string bytes = k.make();
        EXPECT_EQ(bytes.size(), k.size) << k.name;
        EXPECT_EQ(digest(bytes), k.digest) << k.name << ": " << std::hex << digest(bytes);
    }
}

TEST(PointSelection, ParsesStepRangeAndStepInRange) {
    // A lone number is the step; three numbers split by colons are first, last and step.
    EXPECT_EQ(parse_point_selection("100")->step, 100u);
    const auto r = parse_point_selection("10:20:5");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->first, 10u);
    EXPECT_EQ(*r->last, 20u);
    EXPECT_EQ(r->step, 5u);
    // Rejected: empty text, a step of zero, a non-number, a last before its first, a zero step in
    // a range, four parts, a negative and an empty field.
    for (const char* bad : {"", "0", "a", "5:2", "1:2:0", "1:2:3:4", "-3", "1::2"}) {
        EXPECT_FALSE(parse_point_selection(bad)) << bad;
    }
}

// ---- plot -------------------------------------------------------------------------------------

TEST(XmlCheck, FindsTheFaultsItIsThereFor) {
    // xml_fault returns an empty string for well-formed text and a description of the fault
    // otherwise.
    EXPECT_EQ(testing::xml_fault("<svg><text x=\"1\">a &amp; b</text></svg>"), "");
    for (const char* bad :
         {"<svg><text>a & b</text></svg>", "<svg><g></svg>", "<svg x=1/>", "<svg/><svg/>",
          "<svg><text>a < b</text></svg>", "<svg a=\"1\" a=\"2\"/>", "<svg>&nbsp;</svg>"}) {
        // Each bad text carries one fault: a bare ampersand, an unclosed element, an unquoted
        // attribute, two roots, a bare less-than sign, a repeated attribute and an entity that XML
        // does not define.
        EXPECT_NE(testing::xml_fault(bad), "") << bad;
    }
}

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    // The next search starts one character past the last match, so overlapping occurrences are
    // counted too.
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST_F(Written, PlanIsWellFormedDecimatedAndLabelsStationsAndBoards) {
    temp_dir out;
    std::ostringstream o, e;
    plot_options opts;
    opts.profile = profile();
    opts.sim = sim();
    opts.dat = dat();
    opts.output = out / "plan.svg";
    // With profile, station table and route grid all given, plot draws the labelled plan into the
    // output file and returns 0.
    ASSERT_EQ(plot_command(opts, o, e), 0) << e.str();
    const std::string svg = slurp(out / "plan.svg");
    EXPECT_EQ(testing::xml_fault(svg), "");
    // Station and board names appear as escaped text nodes, so the apostrophe must come out as
    // &apos;.
    for (const char* name : {">TORINO PORTA NUOVA<", ">ALESSANDRIA<", ">PIACENZA<",
                             ">SAN NICOLO&apos;<", ">Ponte / Fiume Tanaro<"}) {
        EXPECT_NE(svg.find(name), std::string::npos) << name;
    }
    // The line is one path through at most the budget of points (plus the last one).
    const auto path = svg.find("<path d=\"M");
    ASSERT_NE(path, std::string::npos);
    // Nine characters past the match is the M, so d runs from the tag's start to the quote that
    // closes the path data.
    const std::string d = svg.substr(path, svg.find('"', path + 9) - path);
    // Each " L" adds one point after the M, so the count plus one is the number of points drawn;
    // it must fit the budget plus the final point and use at least half the budget.
    EXPECT_LE(count(d, " L") + 1, plan_point_budget + 1);
    EXPECT_GE(count(d, " L") + 1, plan_point_budget / 2);
}

TEST_F(Written, RouteChartIsWellFormedWithItsBandsAndStations) {
    // route_svg is called directly here, without going through plot_command, with the station
    // table for labels.
    const std::string svg = route_svg(model().route_grid, &model().station_table);
    EXPECT_EQ(testing::xml_fault(svg), "");
    for (const char* text :
         {">stations<", ">gradient<", ">speed limit<", ">adhesion<", ">signals<", ">slowdowns<",
          ">code points<", ">ALESSANDRIA<", ">VILLANOVA D&apos;ASTI<", ">90 km/h<", ">100 km<"}) {
        EXPECT_NE(svg.find(text), std::string::npos) << text;
    }
}

TEST(Plot, NamesAreEscapedAndConvertedFromTheCodePage) {
    const auto c = testing::compile(testing::description_pair{});
    station_table_t table = c->model.station_table;
    // A name with XML's special characters and a code-page byte must come out escaped, with the
    // byte converted to its UTF-8 form.
    table[1].name = "A&B <\x85>";  // 0x85 is a-grave in code page 850
    table[2].name = "QUOTE\"";
    table[2].position = 2000;
    table[2].kind = 12;
    // Both pictures are checked, since each writes names through its own path.
    for (const std::string& svg : {plan_svg(c->model.line_profile, &table, &c->model.route_grid),
                                   route_svg(c->model.route_grid, &table)}) {
        EXPECT_EQ(testing::xml_fault(svg), "");
        EXPECT_NE(svg.find("A&amp;B &lt;\xC3\xA0&gt;"), std::string::npos);
        EXPECT_NE(svg.find("QUOTE&quot;"), std::string::npos);
    }
}

TEST(Plot, BadInputsExitTwo) {
    temp_dir dir;
    // A two-byte profile whose first tag is unknown makes decoding fail at byte 0.
    spit(dir / "X_linea.dat", std::string("\x07\x00", 2));
    std::ostringstream o, e;
    plot_options opts;
    opts.profile = dir / "X_linea.dat";
    opts.output = dir / "plan.svg";
    EXPECT_EQ(plot_command(opts, o, e), 2);
    EXPECT_NE(e.str().find("at byte 0: unknown tag 7"), std::string::npos) << e.str();
    // A failed plot must leave no output file behind.
    EXPECT_FALSE(fs::exists(dir / "plan.svg"));

    // Giving neither a profile nor a route, or a profile file as the route, also ends with status
    // 2.
    plot_options neither;
    neither.output = dir / "p.svg";
    EXPECT_EQ(plot_command(neither, o, e), 2);
    plot_options wrong_kind;
    wrong_kind.route = dir / "X_linea.dat";
    wrong_kind.output = dir / "p.svg";
    EXPECT_EQ(plot_command(wrong_kind, o, e), 2);
}

}  // namespace
}  // namespace compattatore
