#include "toolkit/lsp_files.hpp"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "ground/utf8_path.hpp"

namespace compattatore::lsp {

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
using stat_t = struct _stat64;
int open_without_blocking(const fs::path& p) {
    return _wopen(p.c_str(), _O_RDONLY | _O_BINARY);
}
int stat_of(int fd, stat_t& st) {
    return _fstat64(fd, &st);
}
int read_some(int fd, char* to, std::size_t n) {
    return _read(fd, to, static_cast<unsigned>(n));
}
void close_file(int fd) {
    _close(fd);
}
#else
using stat_t = struct stat;
int open_without_blocking(const fs::path& p) {
    // O_NONBLOCK: a FIFO with no writer opens at once instead of waiting for one.
    return ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
}
int stat_of(int fd, stat_t& st) {
    return ::fstat(fd, &st);
}
long read_some(int fd, char* to, std::size_t n) {
    return ::read(fd, to, n);
}
void close_file(int fd) {
    ::close(fd);
}
#endif

// What stands at the name when it is not a regular file; empty when it is one.
std::string not_regular(const stat_t& st) {
    const auto type = st.st_mode & S_IFMT;
    if (type == S_IFREG) return "";
    if (type == S_IFDIR) return "it is a folder";
    if (type == S_IFCHR) return "it is a device";
#ifndef _WIN32
    if (type == S_IFIFO) return "it is a FIFO";
    if (type == S_IFBLK) return "it is a device";
    if (type == S_IFSOCK) return "it is a socket";
#endif
    return "it is not a regular file";
}

std::string over_limit(std::size_t size, std::size_t limit) {
    return "it has " + std::to_string(size) + " bytes, over the limit of " + std::to_string(limit);
}

disk_text read_open_file(int fd, std::size_t limit) {
    stat_t st{};
    if (stat_of(fd, st) != 0) return {std::nullopt, std::strerror(errno)};
    if (std::string what = not_regular(st); !what.empty()) return {std::nullopt, what};
    if (st.st_size < 0 || static_cast<std::size_t>(st.st_size) > limit) {
        return {std::nullopt, over_limit(static_cast<std::size_t>(st.st_size), limit)};
    }
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t have = 0;
    // One byte more than the limit allows tells a file that grew past it since fstat.
    for (;;) {
        if (have == bytes.size()) {
            if (bytes.size() > limit) return {std::nullopt, over_limit(bytes.size(), limit)};
            bytes.resize(std::min(limit + 1, have + 65536));
        }
        const auto n = read_some(fd, bytes.data() + have, bytes.size() - have);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return {std::nullopt, std::strerror(errno)};
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    bytes.resize(have);
    return {std::move(bytes), ""};
}

}  // namespace

disk_text read_partner(const fs::path& path, std::size_t limit) {
#ifdef _WIN32
    std::error_code ec;
    if (fs::is_directory(path, ec)) return {std::nullopt, "it is a folder"};
#endif
    const int fd = open_without_blocking(path);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return {};
        return {std::nullopt, std::strerror(errno)};
    }
    disk_text t = read_open_file(fd, limit);
    close_file(fd);
    return t;
}

const std::vector<std::string>& folder_listing::train_names(const fs::path& folder) {
    std::error_code ec;
    const fs::file_time_type modified = fs::last_write_time(folder, ec);
    entry& e = folders_[folder];
    if (!ec && e.settled && e.modified == modified) return e.names;
    // A change within the clock's step after a listing leaves the same time: a listing is kept
    // only once the folder has been still for a while.
    const auto now = fs::file_time_type::clock::now();
    e.modified = modified;
    e.settled = !ec && modified < now - std::chrono::seconds(2);
    e.names.clear();
    ++listings_;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = utf8_of(it->path().filename());
        if (name.ends_with("-.txt")) e.names.push_back(std::move(name));
    }
    return e.names;
}

}  // namespace compattatore::lsp
