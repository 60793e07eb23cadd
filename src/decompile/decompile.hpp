#pragma once
// Decompile: the simulator's three files back into a line and a train description that compile
// to the same bytes. The records are read off the tables (the plan's curves from the line
// profile, the objects and profiles from the route grid, the values and names from the station
// table), the cab-code pass's own code points are told apart from the author's, and the texts
// are then compiled in memory through the same pipeline as any compile and compared byte for
// byte, so a difference is never silent.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ground/model.hpp"

namespace compattatore {

// One place where the texts do not give the files' bytes.
struct decompile_loss {
    std::string file;                    // "route grid", "station table", "line profile"
    std::string place;                   // "cell 412", "entry 3", "point 1700"
    std::optional<std::int32_t> metres;  // route position, where the place has one
    std::string what;                    // what the file holds and what the texts give
};

struct decompiled_scenario {
    std::string line_text;   // <line>_linea.txt: code page 850, CR LF
    std::string train_text;  // <line>_<train>-.txt
    // Empty when the texts compile to exactly the three files.
    std::vector<decompile_loss> losses;
    std::size_t differing_bytes = 0;  // all of them, also those past the listed losses
    std::size_t compile_errors = 0;   // errors the compile of the texts reports
    bool exact() const { return losses.empty(); }
};

// The tables as decoded from the three files; the names are the scenario identity the texts are
// compiled under (they name the files and enter the checksums).
struct simulator_scenario {
    const route_grid_t& grid;
    const station_table_t& table;
    const line_profile_t& profile;
    std::string line_name;
    std::string train_number;
};

// At most this many losses are listed; differing_bytes counts all.
inline constexpr std::size_t listed_losses = 40;

decompiled_scenario decompile_scenario(const simulator_scenario& files);

// Why the three tables cannot be one scenario's (a grid whose size the line length does not give,
// a profile of another length), or nothing when they fit together.
std::optional<std::string> mismatched_tables(const simulator_scenario& files);

}  // namespace compattatore
