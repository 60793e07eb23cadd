#pragma once
// Paths from text the program was given in UTF-8 (command lines, names). A path built from a
// plain string takes the bytes in the system's narrow encoding, which on Windows is the ANSI code
// page and not UTF-8: a folder named "Città" would become another name there.

#include <filesystem>
#include <string>
#include <string_view>

namespace compattatore {

inline std::filesystem::path path_from_utf8(std::string_view utf8) {
#ifdef _WIN32
    // Throws filesystem_error when the bytes are not UTF-8.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
#else
    return std::filesystem::path(utf8);
#endif
}

// A path's text in UTF-8 (with '/' between names in the generic form): on Windows the path is
// UTF-16 and its plain string() would be the ANSI code page; elsewhere the bytes as they are.
inline std::string utf8_of(const std::filesystem::path& p) {
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}
inline std::string generic_utf8_of(const std::filesystem::path& p) {
    const std::u8string s = p.generic_u8string();
    return std::string(s.begin(), s.end());
}

}  // namespace compattatore
