// The names a description's file name gives back, for every command that reads them.

#include "ground/file_names.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace compattatore {
namespace {

using file_name::line_of_line_description;
using file_name::lines_of_train_description;
using file_name::train_of_train_description;

// Each case pairs a file name with the line it gives back. The result is nullopt when the line
// part is empty or missing, when anything follows ".txt", or when the name is a train description
// ending in "-.txt".
TEST(DescriptionFileNames, TheLineOfALineDescription) {
    const struct {
        const char* file;
        std::optional<std::string> line;
    } cases[] = {
        {"Torino_Piacenza_linea.txt", "Torino_Piacenza"},
        {"L_LINEA.TXT", "L"},  // Windows ignores case
        {"_linea.txt", std::nullopt},
        {"linea.txt", std::nullopt},
        {"L_linea.txt.bak", std::nullopt},
        {"L_2063-.txt", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(line_of_line_description(c.file), c.line) << c.file;
}

// The same name can answer differently depending on the line asked for: "L_IC_5-.txt" gives train
// "IC_5" under line "L" and "5" under line "L_IC". A line that does not match, a missing
// underscore after the line, no dash before ".txt", an empty train or an empty line each give
// nullopt.
TEST(DescriptionFileNames, TheTrainOfATrainDescriptionForItsLine) {
    const struct {
        const char* file;
        const char* line;
        std::optional<std::string> train;
    } cases[] = {
        {"Torino_Piacenza_2063-.txt", "Torino_Piacenza", "2063"},
        // The train holds an underscore: the line says where it starts.
        {"L_IC_5-.txt", "L", "IC_5"},
        {"L_IC_5-.txt", "L_IC", "5"},
        {"L_IC_5-.TXT", "L", "IC_5"},
        {"L_-.txt", "L", std::nullopt},
        {"L-.txt", "L", std::nullopt},
        {"M_5-.txt", "L", std::nullopt},
        {"LX5-.txt", "L", std::nullopt},
        {"L_5.txt", "L", std::nullopt},
        {"L_5-.txt", "", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(train_of_train_description(c.file, c.line), c.train) << c.file << " " << c.line;
    }
}

// There is one candidate for each underscore that ends a prefix before the train part, longest
// first: "L_IC_5-.txt" gives "L_IC" then "L". An empty train, an empty first part or a
// line-description suffix gives none.
TEST(DescriptionFileNames, EveryLineATrainDescriptionMayBelongTo) {
    EXPECT_EQ(lines_of_train_description("L_IC_5-.txt"), (std::vector<std::string>{"L_IC", "L"}));
    EXPECT_EQ(lines_of_train_description("Torino_Piacenza_2063-.txt"),
              (std::vector<std::string>{"Torino_Piacenza", "Torino"}));
    EXPECT_EQ(lines_of_train_description("L_-.txt"), std::vector<std::string>{});
    EXPECT_EQ(lines_of_train_description("_5-.txt"), std::vector<std::string>{});
    EXPECT_EQ(lines_of_train_description("L_5_linea.txt"), std::vector<std::string>{});
}

}  // namespace
}  // namespace compattatore
