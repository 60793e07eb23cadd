// What an editor gets from the language server on description texts: the check's problems where
// they are, in the columns the editor counts; the partner description found beside a file; hover,
// completion and outline from the record table.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <functional>

#include "compiler/description_fixture.hpp"
#include "support/temp_dir.hpp"
#include "toolkit/lsp_client.hpp"
#include "toolkit/lsp_text.hpp"

namespace compattatore {
namespace {

using testing::description_pair;
using testing::json;
using testing::lsp_session;

// Binary mode keeps the fixture's "\r\n" line ends byte for byte on every platform; the temporary
// stream is flushed and closed at the end of the statement.
void write(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// The fixture's two descriptions as files of one folder, named as a scenario names them.
struct folder {
    // Declared first because members are initialised in declaration order, so the paths and URIs
    // below can be built from it.
    testing::temp_dir dir;
    std::filesystem::path line = dir / "Linea_linea.txt";
    std::filesystem::path train = dir / "Linea_99-.txt";
    std::string line_uri = lsp::path_uri(line);
    std::string train_uri = lsp::path_uri(train);
    // A default pair writes the fixture unchanged; a scenario changes its pair first, so the text
    // it opens and the text on disk agree.
    explicit folder(const description_pair& d = {}) {
        write(line, d.line_text());
        write(train, d.train_text());
    }
};

// One published diagnostic as "line:start-end severity code message" (0-based editor columns).
std::string shown(const json& d) {
    // Only the start line is shown, so a range that ends on another line is not told apart. A
    // diagnostic without "code" yields an empty string and leaves two spaces between severity and
    // message.
    const json& r = d["range"];
    return std::to_string(r["start"]["line"].get<int>()) + ":" +
           std::to_string(r["start"]["character"].get<int>()) + "-" +
           std::to_string(r["end"]["character"].get<int>()) + " " +
           std::to_string(d["severity"].get<int>()) + " " + d.value("code", "") + " " +
           d["message"].get<std::string>();
}

// Keeps the server's order, so an expected list must list problems in the order they are
// published.
std::vector<std::string> shown_all(const json& list) {
    std::vector<std::string> out;
    for (const json& d : list) out.push_back(shown(d));
    return out;
}

// The fixture's line is 3000 m long (see the hover cases), and 3000 + 7000 gives the 10000 m grid
// end in the R15 messages.
const std::string beyond_help =
    "\nhelp: the grid runs 7000 m past the line length; the records' positions must lie inside it";

struct problem_case {
    const char* name;
    std::function<void(description_pair&)> change;
    // When false, the server has to find the line description on disk beside the train.
    bool open_line;                  // the line description open beside the train description
    std::vector<std::string> train;  // as shown(), in the train description
    std::vector<std::string> line;   // in the line description, when open
};

// Columns in the expectations are traced from the record text: in "velocita,   0x,    30",
// "velocita," takes 9 characters and three spaces follow, so `0x` spans 12 to 14.
const problem_case problem_cases[] = {
    {"clean", [](description_pair&) {}, true, {}, {}},
    {"not_a_number_in_the_train",
     [](description_pair& d) { d.train_records[1] = "velocita,   0x,    30"; },
     false,
     {"7:12-14 1 R25 `velocita` value 1 `position`: `0x` is not a whole number [R25]\nhelp: write "
      "the position as digits in m"},
     {}},
    {"a_station_beyond_the_line_needs_both",
     [](description_pair& d) {
         d.train_records.push_back(
             "stazione,   50000,  8,  300,  0, 0, 0,  4,1,0,  2,1,1,    1,  11,48, 0, OLTRE");
     },
     true,
     {"10:0-8 1 R15 the station at 50000 m leaves no room before the end of the route grid at "
      "10000 m [R15] at 50000 m (km 50+000)" +
      beyond_help},
     {}},
    {"a_line_problem_shown_in_the_open_line",
     [](description_pair& d) { d.line_records[1] = "pendenza,  50000,   -2"; },
     true,
     {},
     {"7:0-8 1 R15 the gradient at 50000 m leaves no room before the end of the route grid at "
      "10000 m [R15] at 50000 m (km 50+000)" +
      beyond_help}},
    {"a_line_problem_shown_in_the_train_when_the_line_is_closed",
     [](description_pair& d) { d.line_records[1] = "pendenza,  50000,   -2"; },
     false,
     {"0:0-10 1 R15 Linea_linea.txt: the gradient at 50000 m leaves no room before the end of "
      "the route grid at 10000 m [R15] at 50000 m (km 50+000)" +
      beyond_help},
     {}},
};

class problems : public ::testing::TestWithParam<problem_case> {};

// Each case starts from a fresh fixture pair, so no change carries over between cases.
TEST_P(problems, are_published_where_check_puts_them) {
    description_pair d;
    GetParam().change(d);
    folder f(d);
    lsp_session s;
    s.initialize();
    // Opened before the train, so the train is checked against the open, edited line text and not
    // only against the file.
    if (GetParam().open_line) s.open(f.line_uri, d.line_text());
    s.open(f.train_uri, d.train_text());
    const auto r = s.end().run();
    // When the line stays closed, its problems land on the train, at the start of its first line
    // and prefixed with the line file's name.
    EXPECT_EQ(shown_all(r.diagnostics(f.train_uri)), GetParam().train);
    if (GetParam().open_line) {
        EXPECT_EQ(shown_all(r.diagnostics(f.line_uri)), GetParam().line);
    }
}

INSTANTIATE_TEST_SUITE_P(lsp, problems, ::testing::ValuesIn(problem_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(lsp_problems, a_change_to_the_line_rechecks_the_open_train_and_clears_when_fixed) {
    description_pair d;
    folder f(d);
    // Copied before the edits, so d keeps the fixture's 3000 m line to restore later.
    description_pair broken = d;
    // The shortened line ends its grid at 1000 + 7000 = 8000 m, so the station at 9000 m no longer
    // fits; against the fixture's 10000 m grid end it does.
    broken.general[0] = "lunghezza percorso,    1000";
    broken.train_records.push_back(
        "stazione,   9000,  8,  300,  0, 0, 0,  4,1,0,  2,1,1,    1,  11,48, 0, OLTRE");
    lsp_session s;
    // The train's last station fits the fixture's line and not the shortened one.
    s.initialize().open(f.line_uri, d.line_text()).open(f.train_uri, broken.train_text());
    // Runs a copy, so s keeps its queued messages and can be extended and run again below.
    const auto before = lsp_session(s).end().run();
    EXPECT_EQ(before.diagnostics(f.train_uri).size(), 0u);
    // Only the line changes, at version 2; the train must be rechecked without any message about
    // it.
    s.change(f.line_uri, broken.line_text(), 2);
    const auto after = lsp_session(s).end().run();
    ASSERT_EQ(after.diagnostics(f.train_uri).size(), 1u);
    EXPECT_EQ(after.diagnostics(f.train_uri)[0]["code"], "R15");
    // Version 3 puts back the fixture's line, and the train's R15 must go away again.
    s.change(f.line_uri, d.line_text(), 3);
    EXPECT_EQ(s.end().run().diagnostics(f.train_uri).size(), 0u);
}

TEST(lsp_problems, a_collision_links_the_record_that_holds_the_cell) {
    description_pair d;
    d.train_records.push_back("segnale,   2500,   2, 4, 1,  1, 0,    2,  2,1,1, 110");
    d.train_records.push_back("rallentamento,  2500,  60,  300,  0,  1,  60");
    folder f(d);
    const auto r = lsp_session().initialize().open(f.train_uri, d.train_text()).end().run();
    const json list = r.diagnostics(f.train_uri);
    ASSERT_EQ(list.size(), 1u) << list.dump();
    EXPECT_EQ(shown(list[0]),
              "11:0-13 1 R18 the slowdown at 2500 m (its start) needs cell 51, which the signal at "
              "2500 m already holds [R18] at 2500 m (km 2+500)");
    const json related = list[0]["relatedInformation"];
    ASSERT_EQ(related.size(), 1u);
    EXPECT_EQ(related[0]["location"]["uri"], f.train_uri);
    EXPECT_EQ(related[0]["location"]["range"]["start"]["line"], 10);
    EXPECT_EQ(related[0]["message"], "the cell holds the signal at 2500 m from line 11");
}

TEST(lsp_problems, closing_the_line_rechecks_the_train_against_the_file_on_disk) {
    description_pair d;
    // Written before the station is added below, so the train on disk lacks it and only the open
    // text holds it.
    folder f(d);  // clean on disk
    description_pair unsaved = d;
    unsaved.general[0] = "lunghezza percorso,    1000";
    d.train_records.push_back(
        "stazione,   9000,  8,  300,  0, 0, 0,  4,1,0,  2,1,1,    1,  11,48, 0, OLTRE");
    lsp_session s;
    s.initialize().open(f.line_uri, unsaved.line_text()).open(f.train_uri, d.train_text());
    // With the unsaved 1000 m line open, the station at 9000 m is past the 8000 m grid end.
    EXPECT_EQ(lsp_session(s).end().run().diagnostics(f.train_uri).size(), 1u);
    // After the close, the line is read from disk (3000 m, grid end 10000 m), so the station fits
    // and the train comes back clean.
    s.notify("textDocument/didClose", {{"textDocument", {{"uri", f.line_uri}}}});
    const auto r = s.end().run();
    EXPECT_EQ(r.diagnostics(f.train_uri).size(), 0u);
    // The closed line's own diagnostics must be published as empty.
    EXPECT_EQ(r.diagnostics(f.line_uri).size(), 0u);
}

// A train's number may hold an underscore: the line description beside it says where the line's
// name ends, whichever of the two is opened.
TEST(lsp_problems, a_train_whose_number_holds_an_underscore_finds_its_line) {
    testing::temp_dir dir;
    const description_pair d;
    // The train name "IC_5" contains an underscore, so splitting "L_IC_5-.txt" at its last
    // underscore would give the wrong line name; only the file "L_linea.txt" settles it.
    const std::filesystem::path line = dir / "L_linea.txt", train = dir / "L_IC_5-.txt";
    write(line, d.line_text());
    write(train, d.train_text());
    // Each file is opened alone in a fresh session; no diagnostics means its partner was found,
    // since a missing partner gives R101 or R25.
    for (const std::filesystem::path& opened : {train, line}) {
        const std::string uri = lsp::path_uri(opened);
        const std::string text = opened == line ? d.line_text() : d.train_text();
        const auto r = lsp_session().initialize().open(uri, text).end().run();
        EXPECT_EQ(shown_all(r.diagnostics(uri)), std::vector<std::string>{}) << opened;
    }
}

TEST(lsp_problems, a_description_alone_says_what_is_missing) {
    testing::temp_dir dir;
    // The temporary folder holds no "Sola_linea.txt", so the line description is missing.
    const std::string uri = lsp::path_uri(dir / "Sola_1-.txt");
    const auto r =
        lsp_session().initialize().open(uri, description_pair{}.train_text()).end().run();
    EXPECT_EQ(shown_all(r.diagnostics(uri)),
              std::vector<std::string>{
                  "0:0-10 1 R101 line description: line description file missing [R101]"});
}

TEST(lsp_problems, characters_outside_the_code_page_are_marked_in_editor_columns) {
    description_pair d;
    // Two accented letters (one UTF-16 unit, two UTF-8 bytes each), then a character beyond the
    // basic plane (two units, four bytes) the code page lacks.
    d.train_records.back() += " \xC3\x88\xC3\x80\xF0\x9F\x9A\x82";
    folder f(d);
    const std::string text = d.train_text();
    // size - 8 is the byte offset of the first accented letter and, with all bytes before it
    // ASCII, also its character offset; adding 2 gives the unsupported character's UTF-16 column.
    const std::size_t column = d.train_records.back().size() - 8 + 2;  // in characters
    // Offering only UTF-8 makes the server count columns in bytes for session b; session a offers
    // nothing and gets the default UTF-16 units.
    const json utf8 = {{"general", {{"positionEncodings", {"utf-8"}}}}};
    const auto a = lsp_session().initialize().open(f.train_uri, text).end().run();
    const auto b = lsp_session().initialize(utf8).open(f.train_uri, text).end().run();
    const std::string what =
        " 1 not-in-code-page U+1F682 has no character in code page 850\nhelp: write it "
        "with a letter code page 850 has";
    // In UTF-16 the character takes a surrogate pair, so the range is column to column + 2.
    EXPECT_EQ(shown_all(a.diagnostics(f.train_uri)),
              std::vector<std::string>{"9:" + std::to_string(column) + "-" +
                                       std::to_string(column + 2) + what});
    // In UTF-8 the two accented letters take 4 bytes instead of 2, moving the start to column + 2,
    // and the character's 4 bytes end the range at column + 6.
    EXPECT_EQ(shown_all(b.diagnostics(f.train_uri)),
              std::vector<std::string>{"9:" + std::to_string(column + 2) + "-" +
                                       std::to_string(column + 6) + what});
}

// Changes the server cannot take. Each keeps the document open: its old diagnostics give way to
// one saying why, hover has nothing to show (no error), and the next good change is checked.
struct refusal_case {
    const char* name;
    // Gets the open session and the train's URI, and queues the refused change or reopening on it.
    std::function<void(lsp_session&, const std::string& uri)> refused;
    // Matched as a substring of both the published diagnostic and the log.
    const char* reason;
};

// Builds raw didChange parameters at version 2 with a single content change, for payloads the
// session's change helper cannot express.
json change_with(const std::string& uri, json change) {
    return {{"textDocument", {{"uri", uri}, {"version", 2}}},
            {"contentChanges", json::array({std::move(change)})}};
}

// The limits these reasons name are set by the test below: 4096 bytes of document and 16384 bytes
// of message body.
const refusal_case refusal_cases[] = {
    {"text_over_the_document_limit",
     [](lsp_session& s, const std::string& uri) { s.change(uri, std::string(5000, ' '), 2); },
     "the text has 5000 bytes, over the limit of 4096"},
    // A text within the document limit whose JSON is not: each control character takes six bytes.
    {"message_over_the_size_limit",
     [](lsp_session& s, const std::string& uri) { s.change(uri, std::string(3000, '\x01'), 2); },
     "a message of 18"},
    {"message_nested_too_deep",
     [](lsp_session& s, const std::string& uri) {
         // The message object, its params, the change list and the change object take four levels
         // before the 101 nested arrays, which gives the 105 in the reason.
         json deep = json::array();
         for (int i = 0; i < 100; ++i) deep = json::array({deep});
         s.notify("textDocument/didChange", change_with(uri, {{"text", ""}, {"x", deep}}));
     },
     "nested 105 deep, over the limit of 64"},
    {"change_by_range",
     [](lsp_session& s, const std::string& uri) {
         // Only whole-text changes are taken, so any "range", even an empty object, is refused.
         s.notify("textDocument/didChange",
                  change_with(uri, {{"range", json::object()}, {"text", "x"}}));
     },
     "a change by range"},
    {"text_not_a_string",
     [](lsp_session& s, const std::string& uri) {
         s.notify("textDocument/didChange", change_with(uri, {{"text", 5}}));
     },
     "a text that is not a string"},
    {"opened_again_over_the_limit",
     [](lsp_session& s, const std::string& uri) {
         // A refused didOpen must still leave the document open, just as a refused didChange does.
         s.notify("textDocument/didClose", {{"textDocument", {{"uri", uri}}}});
         s.open(uri, std::string(5000, ' '), 2);
     },
     "the text has 5000 bytes"},
};

class refusals : public ::testing::TestWithParam<refusal_case> {};

TEST_P(refusals, keep_the_document_open_and_say_why) {
    description_pair broken;
    broken.train_records[1] = "velocita,   0x,    30";
    folder f(broken);
    lsp_session s;
    // Set before initialize so the server starts with them.
    s.limits.document = 4096;
    s.limits.messages.body = 16384;
    // The starting text must itself pass, or the first check would already be a refusal.
    ASSERT_LT(broken.train_text().size(), 4096u);
    s.initialize().open(f.train_uri, broken.train_text());
    const std::vector<std::string> problems =
        shown_all(lsp_session(s).end().run().diagnostics(f.train_uri));
    // The one problem is the `0x` position; the undo must bring back exactly this list.
    ASSERT_EQ(problems.size(), 1u);

    GetParam().refused(s, f.train_uri);
    s.at(1, "textDocument/hover", f.train_uri, 9, 24);
    const auto refused = lsp_session(s).end().run();
    const json list = refused.diagnostics(f.train_uri);
    ASSERT_EQ(list.size(), 1u) << list.dump();
    EXPECT_EQ(list[0]["code"], "not-checked");
    EXPECT_NE(list[0]["message"].get<std::string>().find(GetParam().reason), std::string::npos)
        << list[0]["message"];
    // A reply with "result": null is not an error reply; an error would lack "result".
    EXPECT_TRUE(refused.reply(1).contains("result")) << refused.reply(1).dump();
    EXPECT_TRUE(refused.reply(1)["result"].is_null());
    EXPECT_NE(refused.log.find(GetParam().reason), std::string::npos) << refused.log;

    // Version 3 comes after the refused version 2, so the server takes it as the newer text.
    s.change(f.train_uri, broken.train_text(), 3);  // the undo
    s.at(2, "textDocument/hover", f.train_uri, 9, 24);
    const auto undone = s.end().run();
    EXPECT_EQ(shown_all(undone.diagnostics(f.train_uri)), problems);
    EXPECT_TRUE(undone.reply(2)["result"].is_object()) << undone.reply(2).dump();
}

INSTANTIATE_TEST_SUITE_P(lsp, refusals, ::testing::ValuesIn(refusal_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(lsp_problems, a_refused_line_description_leaves_its_open_train_to_the_file_on_disk) {
    description_pair d;
    folder f(d);  // clean on disk
    description_pair unsaved = d;
    unsaved.general[0] = "lunghezza percorso,    1000";
    // Pushed after the folder was written, so only the open train text holds the station at 9000
    // m.
    d.train_records.push_back(
        "stazione,   9000,  8,  300,  0, 0, 0,  4,1,0,  2,1,1,    1,  11,48, 0, OLTRE");
    lsp_session s;
    s.limits.document = 4096;
    s.initialize().open(f.line_uri, unsaved.line_text()).open(f.train_uri, d.train_text());
    EXPECT_EQ(lsp_session(s).end().run().diagnostics(f.train_uri).size(), 1u);
    // The 5000-byte line is refused, so the train is checked against the 3000 m line on disk,
    // where 9000 m fits.
    s.change(f.line_uri, std::string(5000, ' '), 2);
    EXPECT_EQ(s.end().run().diagnostics(f.train_uri).size(), 0u);
}

TEST(lsp_problems, a_version_that_is_not_a_number_still_takes_the_text) {
    description_pair broken;
    broken.train_records[1] = "velocita,   0x,    30";
    // The folder holds the fixture's clean texts; only the open text changes to the broken one.
    folder f;
    lsp_session s;
    s.initialize().open(f.train_uri, description_pair{}.train_text());
    s.notify("textDocument/didChange",
             {{"textDocument", {{"uri", f.train_uri}, {"version", "2"}}},
              {"contentChanges", json::array({{{"text", broken.train_text()}}})}});
    const auto r = s.end().run();
    json last;
    // Keeps the last publication, which reflects the change; an earlier one reflects the clean
    // opening.
    for (const json& m : r.messages) {
        if (m.value("method", "") == "textDocument/publishDiagnostics") last = m["params"];
    }
    EXPECT_EQ(last["diagnostics"].size(), 1u) << last.dump();
    // A publication must not carry a version the client did not send as a number.
    EXPECT_FALSE(last.contains("version"));
    EXPECT_NE(r.log.find("a version that is not an integer"), std::string::npos);
}

// What stands at the partner's name is read once, without blocking, and reported as what it is.
struct partner_case {
    const char* name;
    // The open one is written as a file; make creates what stands at the other's name.
    bool line_open;  // the line description open, the train's name taken; else the other way
    std::function<void(const std::filesystem::path& at)> make;
    // Only code and message are compared here, without ranges.
    std::vector<std::string> shown;  // code and message of each diagnostic of the open one
};

const std::string train_help =
    "\nhelp: a train description <line>_<train>-.txt beside the line description is checked "
    "with it";

const partner_case partner_cases[] = {
    {"a_fifo_at_the_line_name",
     false,
     [](const std::filesystem::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); },
     {"R101 Linea_linea.txt: the line description cannot be read: it is a FIFO [R101]"}},
    {"a_folder_at_the_line_name",
     false,
     [](const std::filesystem::path& at) { std::filesystem::create_directory(at); },
     {"R101 Linea_linea.txt: the line description cannot be read: it is a folder [R101]"}},
    {"a_device_at_the_line_name",
     false,
     [](const std::filesystem::path& at) { std::filesystem::create_symlink("/dev/null", at); },
     {"R101 Linea_linea.txt: the line description cannot be read: it is a device [R101]"}},
    {"a_line_description_over_the_limit",
     false,
     [](const std::filesystem::path& at) { write(at, std::string(5000, ' ')); },
     {"R101 Linea_linea.txt: the line description cannot be read: it has 5000 bytes, over the "
      "limit of 4096 [R101]"}},
    {"no_line_description",
     false,
     [](const std::filesystem::path&) {},
     {"R101 line description: line description file missing [R101]"}},
    {"a_fifo_at_the_train_name",
     true,
     [](const std::filesystem::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); },
     {"R25 Linea_99-.txt: the train description cannot be read: it is a FIFO [R25]"}},
    {"no_train_description",
     true,
     [](const std::filesystem::path&) {},
     {"R25 train description: train description file missing [R25]" + train_help}},
};

class partners : public ::testing::TestWithParam<partner_case> {};

TEST_P(partners, that_cannot_be_read_are_reported_on_the_open_description) {
    const partner_case& c = GetParam();
    testing::temp_dir dir;
    const description_pair d;
    const std::filesystem::path line = dir / "Linea_linea.txt", train = dir / "Linea_99-.txt";
    // Only the open description is written; the partner's name is left for make.
    write(c.line_open ? line : train, c.line_open ? d.line_text() : d.train_text());
    c.make(c.line_open ? train : line);
    const std::string uri = lsp::path_uri(c.line_open ? line : train);
    lsp_session s;
    // Sets the limit that the over-the-limit partner case needs.
    s.limits.document = 4096;
    const auto r =
        s.initialize().open(uri, c.line_open ? d.line_text() : d.train_text()).end().run();
    std::vector<std::string> shown;
    for (const json& p : r.diagnostics(uri)) {
        shown.push_back(p.value("code", "") + " " + p["message"].get<std::string>());
    }
    EXPECT_EQ(shown, c.shown);
}

INSTANTIATE_TEST_SUITE_P(lsp, partners, ::testing::ValuesIn(partner_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A URI whose escapes would cut the path or add a separator reads nothing: a file whose name it
// starts with is never taken for the partner, and whether any such file exists does not show.
TEST(lsp_problems, a_refused_uri_reads_no_file_beside_it) {
    testing::temp_dir dir;
    // The NUL tail would name "credentials.txt" as the line "credentials.txt", whose partner
    // "credentials.txt_linea.txt" exists; finding it would remove the R101 below.
    write(dir / "credentials.txt", "hunter2secret\r\n");
    write(dir / "credentials.txt_linea.txt", "hunter2secret\r\n");
    const std::string folder_uri = lsp::path_uri(dir.path());
    // One tail each for an encoded NUL, an encoded slash with "..", and an encoded backslash.
    for (const std::string tail : {"/credentials.txt%00_1-.txt", "/x%2F..%2Fcredentials.txt_1-.txt",
                                   "/credentials.txt%5C_1-.txt"}) {
        SCOPED_TRACE(tail);
        const std::string uri = folder_uri + tail;
        const auto r =
            lsp_session().initialize().open(uri, description_pair{}.train_text()).end().run();
        const std::vector<std::string> all = shown_all(r.diagnostics(uri));
        // Exactly two: the refusal, and the same R101 a missing partner gives, so the result does
        // not show whether the files exist.
        ASSERT_EQ(all.size(), 2u) << ::testing::PrintToString(all);
        EXPECT_NE(all[0].find("uri-refused no description beside this one is read"),
                  std::string::npos)
            << all[0];
        EXPECT_NE(all[1].find("R101 line description: line description file missing"),
                  std::string::npos)
            << all[1];
        // The text written into the two files must not appear in the log.
        EXPECT_EQ(r.log.find("hunter2"), std::string::npos);
    }
}

// An edit lists the folder of a line description only when the folder changed.
TEST(lsp_problems, the_folder_of_a_line_description_is_listed_when_it_changed) {
    folder f;
    // Removed so that only the line description is in the folder before the first listing.
    std::filesystem::remove(f.train);
    const auto past = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    // An hour in the past so the later time set below differs clearly, whatever resolution the
    // file system keeps for times.
    std::filesystem::last_write_time(f.dir.path(), past);
    lsp::document_store store;
    store.open(f.line_uri, description_pair{}.line_text(), 1);
    // Three checks with the folder's time unchanged must list the folder once between them.
    for (int edit = 0; edit < 3; ++edit)
        store.check_around(f.line_uri, lsp::position_encoding::utf16);
    EXPECT_EQ(store.folder_listings(), 1u);
    write(f.train, description_pair{}.train_text());
    // Writing the train updates the folder's time; setting it explicitly to a known, different
    // value makes the change certain.
    std::filesystem::last_write_time(f.dir.path(), past + std::chrono::minutes(1));
    const auto after = store.check_around(f.line_uri, lsp::position_encoding::utf16);
    EXPECT_EQ(store.folder_listings(), 2u);
    // The new listing finds the train beside the line, so the line's R25 for a missing train does
    // not appear.
    EXPECT_EQ(after.at(f.line_uri).size(), 0u) << after.at(f.line_uri).dump();
}

// Fixture train lines (0-based): 9 is "stazione,       0,  8,  700,  1, ..., ORIGINE".
struct hover_case {
    const char* name;
    // True to hover in the line description, else in the train description.
    bool line_file;
    int line;
    int character;
    // Each part must appear somewhere in the hover's markdown, not in order.
    std::vector<std::string> contains;  // empty: nothing to show
};

const hover_case hover_cases[] = {
    {"station_keyword",
     false,
     9,
     3,
     {"**station** `stazione`: a station", "Values: position, kind, length,",
      "Position: 0 m, km 0+000"}},
    {"station_length",
     false,
     9,
     24,
     {"**length** (value 3 of 17)", "- unit: m\n", ", a multiple of 100", "- value: 700 m\n"}},
    {"station_name", false, 9, 75, {"**name** (value 17 of 17)", "- value: `ORIGINE`"}},
    {"speed_limit_of_the_second_record",
     false,
     8,
     15,
     {"**speed limit** `velocita`", "**position** (value 1 of 2)", "- value: 1150 m",
      "Position: 1150 m, km 1+150"}},
    {"line_length_in_the_general_section",
     true,
     1,
     25,
     {"**line length** `lunghezza percorso`", "- value: 3000 m"}},
    {"section_header", false, 5, 2, {}},
    {"past_the_last_line", false, 40, 0, {}},
};

class hover : public ::testing::TestWithParam<hover_case> {};

TEST_P(hover, shows_the_record_and_the_field_under_the_cursor) {
    folder f;
    const hover_case& c = GetParam();
    // A reference into f, which lives to the end of the test.
    const std::string& uri = c.line_file ? f.line_uri : f.train_uri;
    const auto r = lsp_session()
                       .initialize()
                       .open(uri, c.line_file ? description_pair{}.line_text()
                                              : description_pair{}.train_text())
                       .at(1, "textDocument/hover", uri, c.line, c.character)
                       .end()
                       .run();
    const json result = r.reply(1)["result"];
    if (c.contains.empty()) {
        EXPECT_TRUE(result.is_null()) << result.dump();
        return;
    }
    const std::string text = result["contents"]["value"];
    for (const std::string& part : c.contains)
        EXPECT_NE(text.find(part), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(lsp, hover, ::testing::ValuesIn(hover_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(lsp_hover, counts_columns_after_accented_letters) {
    description_pair d;
    // The name's last letter is À, two UTF-8 bytes at the end of the record.
    d.train_records.back() =
        "stazione, 0, 8, 700, 1, 1, 1, 4,1,0, 2,1,1, 1, 11,48, 0, CITT\xC3\x80";
    folder f(d);
    // The same character, as UTF-16 and as UTF-8 count it: on the name's last letter.
    const json utf8 = {{"general", {{"positionEncodings", {"utf-8"}}}}};
    // The byte offset of À, which with all bytes before it ASCII is also its character and UTF-16
    // column.
    const std::size_t chars = d.train_records.back().size() - 2;
    const auto a = lsp_session()
                       .initialize()
                       .open(f.train_uri, d.train_text())
                       .at(1, "textDocument/hover", f.train_uri, 9, static_cast<int>(chars))
                       .end()
                       .run();
    const auto b = lsp_session()
                       .initialize(utf8)
                       .open(f.train_uri, d.train_text())
                       .at(1, "textDocument/hover", f.train_uri, 9, static_cast<int>(chars) + 1)
                       .end()
                       .run();
    for (const auto* r : {&a, &b}) {
        const std::string text = r->reply(1)["result"]["contents"]["value"];
        EXPECT_NE(text.find("- value: `CITT\xC3\x80`"), std::string::npos) << text;
    }
    // The range ends after À: one UTF-16 unit past its start, or two bytes in UTF-8.
    EXPECT_EQ(a.reply(1)["result"]["range"]["end"]["character"], chars + 1);
    EXPECT_EQ(b.reply(1)["result"]["range"]["end"]["character"], chars + 2);
}

struct completion_case {
    const char* name;
    // Chooses a "_linea.txt" URI and so a line description, else a train description URI.
    bool line_file;
    std::string text;
    int line;
    int character;
    // Expected labels in the order the server offers them; empty when nothing is offered.
    std::vector<std::string> labels;
};

// The characters are placed after what was typed: "st" leaves only "stazione", and after
// "stazione, 0" nothing is offered.
const completion_case completion_cases[] = {
    {"station_section", false, "[stazioni]\r\nst", 1, 2, {"stazione"}},
    {"signal_section", false, "[segnali]\r\n", 1, 0, {"segnale"}},
    {"train_general",
     false,
     "[generale]\r\n",
     1,
     0,
     {"percentuale massa frenata", "numero vetture", "orologio", "sabbia"}},
    {"line_curves", true, "[generale]\r\n[curve]\r\ncur", 2, 3, {"curva"}},
    {"line_general",
     true,
     "[generale]\r\n",
     1,
     0,
     {"lunghezza percorso", "progressiva chilometrica tre", "progressiva chilometrica due",
      "progressiva chilometrica uno", "sfondo uno", "sfondo due", "sfondo tre",
      "ripetizione segnali 9 codici"}},
    {"past_the_keyword", false, "[stazioni]\r\nstazione, 0", 1, 11, {}},
};

class completion : public ::testing::TestWithParam<completion_case> {};

TEST_P(completion, offers_the_records_of_the_section) {
    const completion_case& c = GetParam();
    // Nothing exists under /none; completion works from the open text, and the file name alone
    // picks line or train.
    const std::string uri = c.line_file ? "file:///none/A_linea.txt" : "file:///none/A_1-.txt";
    const auto r = lsp_session()
                       .initialize()
                       .open(uri, c.text)
                       .at(1, "textDocument/completion", uri, c.line, c.character)
                       .end()
                       .run();
    std::vector<std::string> labels;
    const json items = r.reply(1)["result"];
    for (const json& item : items) labels.push_back(item["label"]);
    EXPECT_EQ(labels, c.labels);
}

INSTANTIATE_TEST_SUITE_P(lsp, completion, ::testing::ValuesIn(completion_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(lsp_completion, a_record_is_a_snippet_of_its_values_replacing_what_was_typed) {
    const std::string uri = "file:///none/A_1-.txt";
    const auto r = lsp_session()
                       .initialize()
                       .open(uri, "[rallentamenti]\r\n  ral")
                       .at(1, "textDocument/completion", uri, 1, 5)
                       .end()
                       .run();
    // at(0) throws if no item is offered, failing the test rather than reading a null.
    const json item = r.reply(1)["result"].at(0);
    // In LSP, 2 marks the text as a snippet, so the ${1:...} placeholders are tab stops.
    EXPECT_EQ(item["insertTextFormat"], 2);
    // The edit covers characters 2 to 5, the typed "ral" after the two-space indent, so accepting
    // replaces it and keeps the indent.
    EXPECT_EQ(item["textEdit"]["range"]["start"]["character"], 2);
    EXPECT_EQ(item["textEdit"]["range"]["end"]["character"], 5);
    EXPECT_EQ(item["textEdit"]["newText"].get<std::string>().substr(0, 26),
              "rallentamento, ${1:positio");
}

TEST(lsp_symbols, outline_the_sections_and_their_stations_signals_and_curves) {
    description_pair d;
    d.train_records.push_back("segnale,   1800,   2, 4, 1,  1, 0,    2,  2,1,1, 110");
    d.line_records.push_back("curvad4,  1700,  500");
    folder f(d);
    const auto r =
        lsp_session()
            .initialize()
            .open(f.train_uri, d.train_text())
            .open(f.line_uri, d.line_text())
            .request(1, "textDocument/documentSymbol", {{"textDocument", {{"uri", f.train_uri}}}})
            .request(2, "textDocument/documentSymbol", {{"textDocument", {{"uri", f.line_uri}}}})
            .end()
            .run();
    std::vector<std::string> outline;
    // The train's symbols come first, then the line's, in one flat list.
    for (int id : {1, 2}) {
        const json symbols = r.reply(id)["result"];
        for (const json& s : symbols) {
            outline.push_back(s["name"]);
            for (const json& c : s["children"]) {
                // Children are indented with two spaces and give their detail and 0-based start
                // line.
                outline.push_back("  " + c["name"].get<std::string>() + " " +
                                  c.value("detail", "") + " line " +
                                  std::to_string(c["range"]["start"]["line"].get<int>()));
            }
        }
    }
    // The gradient records of [pendenze] give no child in the expected outline; only the curve
    // does.
    EXPECT_EQ(outline, (std::vector<std::string>{
                           "[generale]", "[stazioni]", "  ORIGINE at 0 m km 0+000 line 9",
                           "  signal at 1800 m km 1+800 line 10", "[fine]", "[generale]",
                           "[pendenze]", "  curve d4 at 1700 m km 1+700 line 8", "[fine]"}));
}

struct column_case {
    const char* name;
    std::string line;
    // A column counted in characters, converted into the two encodings below.
    std::size_t characters;
    std::size_t utf16;
    std::size_t utf8;
};

// An accented letter is one UTF-16 unit and two bytes; the character beyond the basic plane is two
// units and four bytes; a column past the line's end clamps to its length.
const column_case column_cases[] = {
    {"ascii", "stazione, 0", 4, 4, 4},
    {"after_accents", "\xC3\x88\xC3\x80x", 2, 2, 4},
    {"after_a_surrogate_pair", "\xF0\x9F\x9A\x82x", 1, 2, 4},
    {"past_the_end_clamps", "ab", 9, 2, 2},
};

class columns : public ::testing::TestWithParam<column_case> {};

TEST_P(columns, convert_both_ways) {
    const column_case& c = GetParam();
    const std::string text = "first\r\n" + c.line + "\rlast";
    const lsp::line_index lines(text);
    EXPECT_EQ(lines.count(), 3u);
    EXPECT_EQ(lines.line(1), c.line);
    EXPECT_EQ(lines.column(1, c.characters, lsp::position_encoding::utf16), c.utf16);
    EXPECT_EQ(lines.column(1, c.characters, lsp::position_encoding::utf8), c.utf8);
    // Asking for column 99 clamps to the line's length in characters, so kept is 2 in the clamp
    // case instead of 9.
    const std::size_t kept = std::min(c.characters, lines.characters(1, 99, {}));
    // Converting back must land on the same character, or on the clamped end.
    EXPECT_EQ(lines.characters(1, c.utf16, lsp::position_encoding::utf16), kept);
    EXPECT_EQ(lines.characters(1, c.utf8, lsp::position_encoding::utf8), kept);
}

INSTANTIATE_TEST_SUITE_P(lsp, columns, ::testing::ValuesIn(column_cases),
                         [](const auto& info) { return std::string(info.param.name); });

struct uri_case {
    const char* uri;
    // Decides whether a drive letter after the leading slash starts the path.
    lsp::path_style style;
    const char* path;     // nullptr: none
    const char* refused;  // part of the reason; nullptr: not refused
};

constexpr auto posix = lsp::path_style::posix;
constexpr auto windows = lsp::path_style::windows;

// Host "localhost" is accepted in any case; query and fragment are dropped, and the fragment
// starts at the first "#", so a "?" after it is part of it.
const uri_case uri_cases[] = {
    {"file:///tmp/a%20b/x.txt", posix, "/tmp/a b/x.txt", nullptr},
    {"file://localhost/tmp/x", posix, "/tmp/x", nullptr},
    {"FILE://LocalHost/tmp/x", posix, "/tmp/x", nullptr},
    {"file:/tmp/x", posix, "/tmp/x", nullptr},
    {"file:///tmp/x?query=1#frag", posix, "/tmp/x", nullptr},
    {"file:///tmp/x#frag?no", posix, "/tmp/x", nullptr},
    {"file:///tmp/credentials.txt%00_1-.txt", posix, nullptr, "NUL"},
    {"file:///tmp/a%2f..%2fb_1-.txt", posix, nullptr, "encoded path separator"},
    {"file:///tmp/a%5Cb_1-.txt", windows, nullptr, "encoded path separator"},
    {"file:///tmp/a\\b_1-.txt", posix, nullptr, "a backslash"},
    {"file://host/x_1-.txt", posix, nullptr, "another machine ('host')"},
    {"file:////server/share/x_1-.txt", windows, nullptr, "another machine's share"},
    {"file:///tmp/%zz", posix, nullptr, "two hexadecimal digits"},
    {"file:///tmp/x%4", posix, nullptr, "two hexadecimal digits"},
    {"file:x_1-.txt", posix, nullptr, "not absolute"},
    {"file://", posix, nullptr, "not absolute"},
    {"untitled:Untitled-1", posix, nullptr, nullptr},
    {"https://example.org/A_linea.txt", posix, nullptr, nullptr},
    {"file:///Z:/giochi/A_1-.txt", windows, "Z:/giochi/A_1-.txt", nullptr},
    {"file:///z%3A/giochi/A_1-.txt", windows, "z:/giochi/A_1-.txt", nullptr},
    {"file:///z%3a/giochi/A_1-.txt", windows, "z:/giochi/A_1-.txt", nullptr},
    {"file:///Z:/giochi/A_1-.txt", posix, "/Z:/giochi/A_1-.txt", nullptr},
    {"file:///giochi/A_1-.txt", windows, "/giochi/A_1-.txt", nullptr},
};

class uris : public ::testing::TestWithParam<uri_case> {};

TEST_P(uris, name_a_local_file_or_are_refused_with_the_reason) {
    const uri_case& c = GetParam();
    const lsp::file_uri r = lsp::parse_file_uri(c.uri, c.style);
    if (c.path != nullptr) {
        ASSERT_TRUE(r.path.has_value()) << r.refused;
        EXPECT_EQ(r.path->generic_string(), c.path);
    } else {
        // The message is built only when the check fails, when path holds a value.
        EXPECT_FALSE(r.path.has_value()) << r.path->generic_string();
    }
    if (c.refused != nullptr) {
        EXPECT_NE(r.refused.find(c.refused), std::string::npos) << r.refused;
    } else {
        EXPECT_EQ(r.refused, "");
    }
}

// Named by index, since the URIs hold characters test names cannot.
INSTANTIATE_TEST_SUITE_P(lsp, uris, ::testing::ValuesIn(uri_cases),
                         [](const auto& info) { return std::to_string(info.index); });

TEST(lsp_text, uris_and_paths_round_trip_with_escapes) {
    EXPECT_EQ(lsp::path_uri("Z:/giochi/a b"), "file:///Z:/giochi/a%20b");
    EXPECT_EQ(lsp::uri_path(lsp::path_uri("Z:/giochi/a b"), windows), "Z:/giochi/a b");
    const std::filesystem::path p = "/tmp/a b/Citt\xC3\xA0_linea.txt";
    // The space and each UTF-8 byte of "à" are percent-escaped, the bytes with uppercase
    // hexadecimal digits.
    EXPECT_EQ(lsp::path_uri(p), "file:///tmp/a%20b/Citt%C3%A0_linea.txt");
    EXPECT_EQ(lsp::uri_path(lsp::path_uri(p)), p);
    // A URI that is not a file URI has no path.
    EXPECT_EQ(lsp::uri_path("untitled:Untitled-1"), std::nullopt);
}

}  // namespace
}  // namespace compattatore
