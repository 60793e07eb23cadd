#include <array>
#include <system_error>

#include "platform/platform.hpp"

#ifdef _WIN32
#include "platform/win32_platform.hpp"
#endif

namespace compattatore {

namespace fs = std::filesystem;

std::filesystem::path application_path(const char* argv0) {
#ifdef _WIN32
    (void)argv0;
    const fs::path self = module_path();
    return self.empty() ? fs::current_path() : self.parent_path();
#else
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) return self.parent_path();
    const fs::path given = argv0 != nullptr ? fs::path(argv0) : fs::path();
    return fs::absolute(given, ec).parent_path();
#endif
}

bool is_system_program_folder(const fs::path& folder) {
    // The program folders of the filesystem hierarchy standard; compared as files, not as
    // names, so /usr/bin/., /bin on a merged /usr and a link to /usr/bin all count.
    static constexpr std::array<const char*, 8> system_folders = {
        "/usr/bin",        "/bin",       "/usr/sbin",       "/sbin", "/usr/local/bin",
        "/usr/local/sbin", "/usr/games", "/usr/local/games"};
    for (const char* system_folder : system_folders) {
        std::error_code ec;
        if (fs::equivalent(folder, system_folder, ec) && !ec) return true;
    }
    return false;
}

}  // namespace compattatore
