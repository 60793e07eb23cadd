#pragma once
// File names of the run, all built from the scenario identity. Every file lives in the
// application path.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ground/model.hpp"
#ifdef _WIN32
#include "ground/code_page_850.hpp"
#include "ground/utf8_path.hpp"
#endif

namespace compattatore::file_name {

// The path of the file called name (code page 850 bytes, as the simulator's files hold the
// names) in folder. Windows names files in UTF-16, so there the name is the characters the bytes
// stand for; elsewhere a file name is bytes and takes them as they are.
inline std::filesystem::path path_in(const std::filesystem::path& folder, const std::string& name) {
#ifdef _WIN32
    return folder / path_from_utf8(cp850_to_utf8(name));
#else
    return folder / name;
#endif
}

// How the description texts' names end: "<line>_linea.txt" and "<line>_<train>-.txt".
inline constexpr std::string_view line_description_suffix = "_linea.txt";
inline constexpr std::string_view train_description_suffix = "-.txt";

inline std::string train_prefix(const scenario_model& m) {
    return m.line_name + "_" + m.train_number;
}

inline std::string line_description(const scenario_model& m) {
    return m.line_name + std::string(line_description_suffix);
}
inline std::string train_description(const scenario_model& m) {
    return train_prefix(m) + std::string(train_description_suffix);
}
inline std::string notes(const scenario_model& m) {
    return train_prefix(m) + "_note.txt";
}
inline std::string slowdown_order(const scenario_model& m) {
    return train_prefix(m) + "_rallentamenti.txt";
}
inline std::string timetable_card(const scenario_model& m) {
    return train_prefix(m) + "_scheda_treno.txt";
}
inline std::string line_profile(const scenario_model& m) {
    return m.line_name + "_linea.dat";
}
inline std::string station_table(const scenario_model& m) {
    return train_prefix(m) + ".sim";
}
inline std::string route_grid(const scenario_model& m) {
    return train_prefix(m) + ".dat";
}

// The names a description's file name gives back, the inverse of the two above. The endings match
// whatever their case, as on Windows, which ignores it. A train description's name alone does not
// tell where the line's name ends ("L_IC_5-.txt" is line "L", train "IC_5" or line "L_IC", train
// "5"): the train is read for a known line.

// The line of "<line>_linea.txt"; nullopt for another name or an empty line.
std::optional<std::string> line_of_line_description(std::string_view file_name);

// The train of "<line>_<train>-.txt" for the given line; nullopt for another name or an empty
// train.
std::optional<std::string> train_of_train_description(std::string_view file_name,
                                                      std::string_view line);

// Every line a train description's name may belong to, the longest first ("L_IC_5-.txt": "L_IC",
// then "L").
std::vector<std::string> lines_of_train_description(std::string_view file_name);

}  // namespace compattatore::file_name
