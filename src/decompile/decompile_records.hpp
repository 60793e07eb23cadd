#pragma once
// The records a decompile finds, field for field as the description texts write them, before
// they are laid out as text.

#include <cstdint>
#include <string>
#include <vector>

#include "compiler/placement.hpp"
#include "ground/model.hpp"

namespace compattatore::decompile_detail {

struct position_value {
    std::int32_t position;
    std::int32_t value;
};

struct progressive_record {
    const char* keyword;
    std::int32_t start, offset, flag;
};

struct curve_record {
    std::int32_t start, length;
    char side;  // 'd' right, 's' left
    int curve_class;
};

struct board_text_record {
    std::int32_t position;
    std::string text;
};

struct line_records {
    std::int32_t length = 0;
    std::vector<progressive_record> progressives;
    std::int32_t backgrounds[3] = {0, 0, 0};
    bool repetition = false;
    int repetition_codes = 9;
    std::int32_t repetition_start = 0, repetition_end = 0;
    std::vector<curve_record> curves;
    std::vector<position_value> gradients;
    std::vector<mountain_record> mountains;
    std::vector<speed_board_record> speed_boards;
    std::vector<board_text_record> direction_boards;
};

struct station_record {
    std::int32_t position, kind, length;
    std::int32_t param_a, param_b, end_extension;
    std::int32_t a1, a2, a3, b1, b2, b3, param_c;
    std::int32_t hour, minute, second;
    std::string name;
};

struct train_records {
    std::int32_t coaches = 0, braked_mass = 0, sand = 0;
    std::int32_t clock[3] = {0, 0, 0};
    std::vector<position_value> adhesions;
    std::vector<position_value> speeds;
    std::vector<station_record> stations;
    std::vector<slowdown_record> slowdowns;
    std::vector<signal_record> signals;
    std::vector<position_value> code_points;
};

// The grid as the compile leaves it before the closing stamps: cell 1's stamp and checksum
// cleared, so the objects read off it see the values their records wrote.
route_grid_t unstamped(const route_grid_t& grid);

line_records line_records_of(const route_grid_t& grid, const station_table_t& table,
                             const line_profile_t& profile);
// Every record but the code points the cab-code pass may have placed (code 180): those are
// found by compiling (code_points.cpp).
train_records train_records_of(const route_grid_t& grid, const station_table_t& table);

std::string line_text(const line_records& r);
std::string train_text(const train_records& r);

// The records' profile along the grid: a record where the stored value changes, the first at 0.
// end_cell is where the compile's closing fill stops (the last cell - 2): cells from there on are
// left unwritten unless the last record stands beyond it.
std::vector<position_value> profile_records(const route_grid_t& grid,
                                            std::uint8_t route_cell::*member,
                                            int (*reading)(int stored));

}  // namespace compattatore::decompile_detail
