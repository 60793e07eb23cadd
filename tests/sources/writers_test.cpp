// What every text writer shares: the file it writes, its size, its line ends, the line counter
// it leaves, and how it treats an earlier file and a failure.

#include "sources/writers.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "ground/file_names.hpp"
#include "ground/files.hpp"
#include "sources/line_list.hpp"
#include "support/temp_dir.hpp"
#include "text_lines.hpp"

namespace compattatore {
namespace {

namespace fs = std::filesystem;
using testing::slurp;
using testing::spit;
using testing::split_crlf;
using testing::temp_dir;

// One row per text writer. It holds the writing function, the function giving its line list, the
// expected file name, line count, optional size, and first and last line. A null `first_line`
// skips the first-line check.
struct writer_case {
    const char* name;
    void (*write)(folder_changes&, scenario_model&);
    std::vector<std::string> (*lines)();
    const char* file;
    std::int32_t line_count;
    std::optional<std::size_t> bytes;  // the notes' wording is free, so their size is not fixed
    const char* first_line;
    const char* last_line;
};

// The expected values for the scenario built by `scenario()`, line `Torino_Piacenza` and train
// `2063`. The file names are formed from those two values.
const writer_case writer_cases[] = {
    {"dati_linea", dati_linea, dati_linea_lines, "Torino_Piacenza_linea.txt", 124, 4981,
     "[generale]", "[fine]"},
    {"dati_treno", dati_treno, dati_treno_lines, "Torino_Piacenza_2063-.txt", 460, 18081,
     "[generale]", "[fine]"},
    {"dati_note", dati_note, dati_note_lines, "Torino_Piacenza_2063_note.txt", 23, std::nullopt,
     nullptr, ""},
    {"dati_rallentamenti", dati_rallentamenti, dati_rallentamenti_lines,
     "Torino_Piacenza_2063_rallentamenti.txt", 46, 3283, "",
     "     i giorni esclusi i seguenti:........."},
    {"dati_scheda", dati_scheda, dati_scheda_lines, "Torino_Piacenza_2063_scheda_treno.txt", 201,
     15255, "", ""},
};

// Only the line name and train number are set; every other field keeps its default.
scenario_model scenario() {
    scenario_model model;
    model.line_name = "Torino_Piacenza";
    model.train_number = "2063";
    return model;
}

class TextWriter : public ::testing::TestWithParam<writer_case> {};

TEST_P(TextWriter, WritesItsFileWithExactlyItsLines) {
    const writer_case& c = GetParam();
    temp_dir dir;
    scenario_model model = scenario();
    // Starting at -1 makes the later check show that the writer itself sets `line_counter`.
    model.line_counter = -1;
    folder_changes folder(dir.path());
    c.write(folder, model);

    const std::string bytes = slurp(dir / c.file);
    EXPECT_EQ(model.line_counter, c.line_count);
    if (c.bytes) {
        EXPECT_EQ(bytes.size(), *c.bytes);
    }
    // The file must be exactly `line_list_bytes` of the writer's own list, which ties each writer
    // to the line-list rules.
    EXPECT_EQ(bytes, line_list_bytes(c.lines()));

    // Every line ends with CR LF, the last one included, and no other CR or LF stands alone.
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    const auto lines = split_crlf(bytes);
    EXPECT_EQ(lines.size(), static_cast<std::size_t>(c.line_count));
    for (const auto& line : lines) {
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
    }
    // The sentinel ends the list but is never written to the file.
    EXPECT_EQ(bytes.find(end_sentinel), std::string::npos);
    if (c.first_line) {
        EXPECT_EQ(lines.front(), c.first_line);
    }
    EXPECT_EQ(lines.back(), c.last_line);
}

TEST_P(TextWriter, ListEndsWithTheSentinelAtTheLineCount) {
    const writer_case& c = GetParam();
    const auto list = c.lines();
    // The list holds one element more than the line count, the sentinel last, so `line_list_bytes`
    // writes `line_count` lines.
    ASSERT_EQ(list.size(), static_cast<std::size_t>(c.line_count) + 1);
    EXPECT_EQ(list.back(), end_sentinel);
}

TEST_P(TextWriter, ReplacesALongerEarlierFileWhole) {
    const writer_case& c = GetParam();
    temp_dir dir;
    // The earlier file is longer than any output and even contains the sentinel text, so only a
    // whole replacement passes.
    spit(dir / c.file, std::string(40000, 'o') + std::string(end_sentinel));
    scenario_model model = scenario();
    folder_changes folder(dir.path());
    c.write(folder, model);
    EXPECT_EQ(slurp(dir / c.file), line_list_bytes(c.lines()));
    // A single entry in the folder means no temporary file was left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST_P(TextWriter, AFailureNamesTheFileAndLeavesNothingBehind) {
    const writer_case& c = GetParam();
    temp_dir dir;
    fs::create_directory(dir / c.file);  // a directory where the file should go
    scenario_model model = scenario();
    try {
        // Built inside the `try`, so a `file_error` from constructing the folder is also caught.
        folder_changes folder(dir.path());
        c.write(folder, model);
        FAIL() << "no file_error";
    } catch (const file_error& e) {
        EXPECT_EQ(e.path(), dir / c.file);
    }
    // The directory standing where the file should go is left empty.
    EXPECT_TRUE(fs::is_empty(dir / c.file));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// The name function labels each instantiation with the row's `name`.
INSTANTIATE_TEST_SUITE_P(All, TextWriter, ::testing::ValuesIn(writer_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextWriters, FileNamesFollowTheScenarioIdentity) {
    temp_dir dir;
    scenario_model model;
    model.line_name = "Linea";
    model.train_number = "7";
    folder_changes folder(dir.path());
    dati_linea(folder, model);
    dati_treno(folder, model);
    dati_note(folder, model);
    dati_rallentamenti(folder, model);
    dati_scheda(folder, model);
    // `finish` is called after all five writers, before the folder is checked.
    folder.finish();
    // Each name is built from `line_name`, and all but the line file also from `train_number`,
    // each with its own suffix.
    for (const char* name : {"Linea_linea.txt", "Linea_7-.txt", "Linea_7_note.txt",
                             "Linea_7_rallentamenti.txt", "Linea_7_scheda_treno.txt"}) {
        EXPECT_TRUE(fs::is_regular_file(dir / name)) << name;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 5);
    EXPECT_EQ(model.line_counter, 201);  // left by the last writer
}

}  // namespace
}  // namespace compattatore
