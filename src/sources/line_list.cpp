/*
 * Turns a list ending at a sentinel entry into file bytes: each entry before the sentinel becomes
 * one line ended by CRLF, and the bytes are handed to folder.replace. Both entry points check the
 * list first and throw length_error when it exceeds capacity or lacks the sentinel.
 */
#include "sources/line_list.hpp"

#include <algorithm>
#include <stdexcept>

#include "ground/files.hpp"

namespace compattatore {

namespace {

// Index of the sentinel; a list that breaks the list's limits is a fault of the program that
// built it, never of the data.
std::size_t sentinel_index(const std::vector<std::string>& list) {
    // The capacity check counts the whole vector, including the sentinel and any entries after it.
    if (list.size() > line_list_capacity) {
        throw std::length_error("line list holds " + std::to_string(list.size()) +
                                " entries, more than its capacity of " +
                                std::to_string(line_list_capacity));
    }
    const auto end = std::find(list.begin(), list.end(), end_sentinel);
    if (end == list.end()) throw std::length_error("line list has no end sentinel");
    return static_cast<std::size_t>(end - list.begin());
}

}  // namespace

std::string line_list_bytes(const std::vector<std::string>& list) {
    const std::size_t count = sentinel_index(list);
    std::size_t size = 0;
    // Reserves the exact size, two extra bytes per entry. For example, "a", "bc" then the sentinel
    // give the 7 bytes "a\r\nbc\r\n".
    for (std::size_t i = 0; i < count; ++i) size += list[i].size() + 2;
    std::string bytes;
    bytes.reserve(size);
    for (std::size_t i = 0; i < count; ++i) {
        bytes += list[i];
        bytes += "\r\n";
    }
    return bytes;
}

std::int32_t write_line_list(folder_changes& folder, const std::filesystem::path& path,
                             const std::vector<std::string>& list) {
    // Returns the number of entries written. The sentinel and anything after it are left out.
    const auto count = static_cast<std::int32_t>(sentinel_index(list));
    folder.replace(path, line_list_bytes(list));
    return count;
}

}  // namespace compattatore
