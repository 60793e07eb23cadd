// compattatore decompile as an author runs it: the scenario's files back into texts that compile
// to the same files, that check and view take like any others, and the refusals inspect gives.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "support/temp_dir.hpp"
#include "toolkit/command_calls.hpp"
#include "toolkit/commands.hpp"
#include "toolkit/lsp_client.hpp"
#include "toolkit/lsp_text.hpp"

namespace compattatore {
namespace {

namespace fs = std::filesystem;
using testing::printed;
using testing::slurp;
using testing::spit;

const char* const line = "Torino_Piacenza";
const char* const grid_name = "Torino_Piacenza_2063.dat";
const char* const table_name = "Torino_Piacenza_2063.sim";
const char* const profile_name = "Torino_Piacenza_linea.dat";

printed decompile(decompile_options o) {
    std::ostringstream out, err;
    const int status = decompile_command(o, out, err);
    return {status, out.str(), err.str()};
}

printed compile_into(const fs::path& line_file, const fs::path& train_file, const fs::path& dir) {
    compile_options o;
    o.line_file = line_file;
    o.train_file = train_file;
    o.output = dir;
    std::ostringstream out, err;
    const int status = compile_command(o, out, err);
    return {status, out.str(), err.str()};
}

// The scenario's own descriptions compiled into files/, as an author would only have them.
class DecompileCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(files());
        std::ostringstream out, err;
        ASSERT_EQ(sources_command({dir.path(), false, false}, out, err), 0) << err.str();
        ASSERT_EQ(compile_into(dir / "Torino_Piacenza_linea.txt", dir / "Torino_Piacenza_2063-.txt",
                               files())
                      .status,
                  0);
    }
    fs::path files() const { return dir / "files"; }
    decompile_options request(const fs::path& out) const {
        decompile_options o;
        o.files = {files() / profile_name, files() / grid_name, files() / table_name};
        o.output = out;
        return o;
    }

    testing::temp_dir dir;
};

TEST_F(DecompileCommand, TheScenarioComesBackExactAndCompilesToTheSameFiles) {
    const fs::path out = dir / "texts";
    fs::create_directories(out);
    const printed p = decompile(request(out));
    EXPECT_EQ(p.status, 0) << p.out << p.err;
    EXPECT_EQ(p.err, "");
    EXPECT_TRUE(p.out.ends_with("\nround trip exact\n")) << p.out;
    const fs::path line_file = out / "Torino_Piacenza_linea.txt";
    const fs::path train_file = out / "Torino_Piacenza_2063-.txt";
    ASSERT_TRUE(fs::exists(line_file) && fs::exists(train_file));
    EXPECT_NE(slurp(train_file).find("\r\n[segnali]\r\nsegnale, "), std::string::npos);

    const fs::path again = dir / "again";
    fs::create_directories(again);
    ASSERT_EQ(compile_into(line_file, train_file, again).status, 0);
    for (const char* name : {grid_name, table_name, profile_name}) {
        EXPECT_EQ(slurp(again / name), slurp(files() / name)) << name;
    }
}

// A decompiled pair is a pair like any other: check finds nothing wrong and view draws it.
TEST_F(DecompileCommand, CheckAndViewTakeTheDecompiledTexts) {
    const fs::path out = dir / "texts";
    fs::create_directories(out);
    ASSERT_EQ(decompile(request(out)).status, 0);
    check_request c;
    c.line_file = out / "Torino_Piacenza_linea.txt";
    c.train_file = out / "Torino_Piacenza_2063-.txt";
    std::ostringstream check_out, check_err;
    EXPECT_EQ(check_command(c, check_out, check_err), 0) << check_err.str();
    EXPECT_EQ(check_err.str().find("error"), std::string::npos) << check_err.str();

    view_options v;
    v.inputs = {c.line_file, c.train_file};
    v.output = dir / "page.html";
    std::ostringstream view_out, view_err;
    EXPECT_EQ(view_command(v, view_out, view_err), 0) << view_err.str();
    const std::string page = slurp(v.output);
    EXPECT_NE(page.find("TORINO PORTA NUOVA"), std::string::npos);
    EXPECT_NE(page.find("Torino_Piacenza_2063-.txt"), std::string::npos);
}

// The language server opens a decompiled pair like any other: no problem published, and the
// first station's record explained under the cursor.
TEST_F(DecompileCommand, TheLanguageServerTakesTheDecompiledTexts) {
    const fs::path out = dir / "texts";
    fs::create_directories(out);
    ASSERT_EQ(decompile(request(out)).status, 0);
    const fs::path line_file = out / "Torino_Piacenza_linea.txt";
    const fs::path train_file = out / "Torino_Piacenza_2063-.txt";
    const std::string train = slurp(train_file);
    const std::size_t at = train.find("\nstazione, 0, 8, 700,");
    ASSERT_NE(at, std::string::npos);
    const int station_line =
        static_cast<int>(std::count(train.begin(), train.begin() + at, '\n')) + 1;
    const std::string line_uri = lsp::path_uri(line_file);
    const std::string train_uri = lsp::path_uri(train_file);
    const auto r = testing::lsp_session()
                       .initialize()
                       .open(line_uri, slurp(line_file))
                       .open(train_uri, train)
                       .at(1, "textDocument/hover", train_uri, station_line, 3)
                       .end()
                       .run();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.diagnostics(line_uri), testing::json::array());
    EXPECT_EQ(r.diagnostics(train_uri), testing::json::array());
    const std::string hover = r.reply(1)["result"]["contents"]["value"];
    EXPECT_NE(hover.find("**station** `stazione`"), std::string::npos) << hover;
}

// What no record gives is listed with its file, cell and km, the texts are still written, and
// the status says so.
TEST_F(DecompileCommand, BytesNoRecordGivesAreListedWithTheirPlace) {
    std::string grid = slurp(files() / grid_name);
    // An opening delay on an empty cell: only a signal's record writes one.
    const std::size_t signal_delay = 9;  // kind 1 byte, four values 8
    std::size_t cell = 300;
    while (grid[cell * 15] != 0) ++cell;
    grid[cell * 15 + signal_delay] = 77;
    spit(files() / grid_name, grid);
    const fs::path out = dir / "texts";
    fs::create_directories(out);
    const printed p = decompile(request(out));
    EXPECT_EQ(p.status, 1);
    EXPECT_NE(p.out.find("route grid, cell " + std::to_string(cell) + " (km "), std::string::npos)
        << p.out;
    EXPECT_NE(p.out.find("signal_delay 77 (the texts give 0)"), std::string::npos) << p.out;
    EXPECT_NE(p.out.find("round trip not exact: 1 bytes of the files differ"), std::string::npos)
        << p.out;
    EXPECT_TRUE(fs::exists(out / "Torino_Piacenza_2063-.txt"));
}

// A train number the station table does not hold changes the names and checksums the compile
// writes: the decompile says which entries then differ.
TEST_F(DecompileCommand, AnotherIdentityIsNotSilentlyTaken) {
    decompile_options o = request(dir.path());
    o.train_number = "9999";
    const printed p = decompile(o);
    EXPECT_EQ(p.status, 1);
    EXPECT_NE(p.out.find("station table, entry 86: name \"2063\" (the texts give \"9999\")"),
              std::string::npos)
        << p.out;
    EXPECT_TRUE(fs::exists(dir / "Torino_Piacenza_9999-.txt"));
}

// Corrupt or foreign files get inspect's own line and status 2, and nothing is written.
TEST_F(DecompileCommand, BadFilesGetInspectsRefusal) {
    std::string table = slurp(files() / table_name);
    spit(files() / table_name, table.substr(0, table.size() - 3));
    const fs::path out = dir / "texts";
    fs::create_directories(out);
    const printed p = decompile(request(out));
    const printed i = testing::inspect({files() / table_name}, false);
    EXPECT_EQ(p.status, 2);
    EXPECT_EQ(i.status, 2);
    EXPECT_EQ(p.err, i.err);
    EXPECT_TRUE(fs::is_empty(out));
}

TEST_F(DecompileCommand, FilesThatAreNotOneScenarioOrNotThreeAreRefused) {
    struct row {
        std::vector<fs::path> files;
        const char* message;
    };
    const fs::path small = dir / "small";
    fs::create_directories(small);
    spit(small / "Torino_Piacenza_linea.txt",
         "[generale]\r\nlunghezza percorso, 3000\r\n[fine]\r\n");
    spit(small / "Torino_Piacenza_2063-.txt", "[generale]\r\n[fine]\r\n");
    compile_into(small / "Torino_Piacenza_linea.txt", small / "Torino_Piacenza_2063-.txt", small);
    const row rows[] = {
        {{files() / grid_name, files() / table_name}, "decompile takes the three files"},
        {{files() / grid_name, files() / grid_name, files() / profile_name},
         "two files of one kind"},
        {{files() / grid_name, files() / table_name, dir / "x.txt"}, "not a simulator file"},
        {{small / grid_name, files() / table_name, files() / profile_name},
         "the three files are not one scenario's: the route grid has 201 cells"},
        {{files() / grid_name, files() / table_name, dir / "none_linea.dat"}, "no such file"},
    };
    for (const row& r : rows) {
        decompile_options o;
        o.files = r.files;
        o.output = dir.path();
        o.line_name = line;
        o.train_number = "2063";
        const printed p = decompile(o);
        EXPECT_EQ(p.status, 2) << r.message;
        EXPECT_NE(p.err.find(r.message), std::string::npos) << p.err;
        EXPECT_EQ(p.err.find('\n'), p.err.size() - 1) << p.err;
    }
}

}  // namespace
}  // namespace compattatore
