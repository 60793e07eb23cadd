#pragma once
// Runs a program under ptrace and records what it does to its files: every flush to the disk
// (fsync, fdatasync), rename and deletion that succeeded, in order, with the path it touched.
// The caller may kill the program (SIGKILL) right after any of them, as a crash would, to see
// what a reader then finds. Linux only; needs the system's syscall-info request (Linux 5.3).

#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace compattatore::testing {

struct file_event {
    enum class kind { flush, rename, remove };
    kind what;
    std::filesystem::path path;  // flush: the file or folder flushed; rename: the new name
};

struct traced_outcome {
    bool traced = false;  // false: the system refused to trace, nothing was learnt
    bool killed = false;  // ended by the SIGKILL the caller asked for
    int status = -1;      // exit status when it exited
    std::vector<file_event> events;
};

namespace traced_detail {

inline std::string string_at(pid_t pid, std::uint64_t address) {
    const std::string mem = "/proc/" + std::to_string(pid) + "/mem";
    const int fd = open(mem.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    char buf[4096] = {};
    const ssize_t got = pread(fd, buf, sizeof buf - 1, static_cast<off_t>(address));
    close(fd);
    return got > 0 ? std::string(buf) : std::string();
}

inline std::filesystem::path fd_path(pid_t pid, std::uint64_t fd) {
    std::error_code ec;
    const auto link = std::filesystem::read_symlink(
        "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd), ec);
    return ec ? std::filesystem::path() : link;
}

// What a call about to run will do to the files, or nothing for any other call.
inline std::optional<file_event> at_entry(pid_t pid, const __ptrace_syscall_info& info) {
    const auto nr = static_cast<long>(info.entry.nr);
    const auto* a = info.entry.args;
    using k = file_event::kind;
    if (nr == SYS_fsync || nr == SYS_fdatasync) return file_event{k::flush, fd_path(pid, a[0])};
#ifdef SYS_rename
    if (nr == SYS_rename) return file_event{k::rename, string_at(pid, a[1])};
#endif
#ifdef SYS_renameat
    if (nr == SYS_renameat) return file_event{k::rename, string_at(pid, a[3])};
#endif
    if (nr == SYS_renameat2) return file_event{k::rename, string_at(pid, a[3])};
#ifdef SYS_unlink
    if (nr == SYS_unlink) return file_event{k::remove, string_at(pid, a[0])};
#endif
    if (nr == SYS_unlinkat) return file_event{k::remove, string_at(pid, a[1])};
    return std::nullopt;
}

}  // namespace traced_detail

// Runs exe with args from folder (output discarded). After each recorded event,
// kill_now(events so far) returning true kills the program there.
inline traced_outcome run_traced(
    const std::filesystem::path& exe, const std::filesystem::path& folder,
    const std::function<bool(const std::vector<file_event>&)>& kill_now,
    const std::vector<std::string>& args = {}) {
    traced_outcome result;
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null < 0 || dup2(null, 1) < 0 || dup2(null, 2) < 0) _exit(120);
        if (chdir(folder.c_str()) != 0) _exit(121);
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(125);
        // A sanitized program's leak check cannot run under a tracer and would end the program
        // by a signal at its exit: the trace is about its files, so the check is left out.
        const char* asan = std::getenv("ASAN_OPTIONS");
        const std::string options = std::string(asan != nullptr ? asan : "") + ":detect_leaks=0";
        setenv("ASAN_OPTIONS", options.c_str(), 1);
        raise(SIGSTOP);
        std::vector<char*> argv{const_cast<char*>(exe.c_str())};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(124);
    }
    int raw = 0;
    waitpid(pid, &raw, 0);
    result.traced = WIFSTOPPED(raw) && ptrace(PTRACE_SETOPTIONS, pid, nullptr,
                                              PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) == 0;
    if (!result.traced) {
        kill(pid, SIGKILL);
        waitpid(pid, &raw, 0);
        return result;
    }
    std::optional<file_event> pending;
    int deliver = 0;
    while (ptrace(PTRACE_SYSCALL, pid, nullptr, deliver) == 0 && waitpid(pid, &raw, 0) == pid &&
           WIFSTOPPED(raw)) {
        deliver = 0;
        if (WSTOPSIG(raw) != (SIGTRAP | 0x80)) {
            // A signal for the program itself (the trap of exec is the tracer's).
            if (WSTOPSIG(raw) != SIGTRAP) deliver = WSTOPSIG(raw);
            continue;
        }
        __ptrace_syscall_info info{};
        if (ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info) <= 0) continue;
        if (info.op == PTRACE_SYSCALL_INFO_ENTRY) {
            pending = traced_detail::at_entry(pid, info);
        } else if (info.op == PTRACE_SYSCALL_INFO_EXIT && pending) {
            if (info.exit.rval == 0) result.events.push_back(*pending);
            pending.reset();
            if (info.exit.rval == 0 && kill_now(result.events)) {
                kill(pid, SIGKILL);
                result.killed = true;
            }
        }
    }
    while (!WIFEXITED(raw) && !WIFSIGNALED(raw) && waitpid(pid, &raw, 0) == pid) {
    }
    if (WIFEXITED(raw)) result.status = WEXITSTATUS(raw);
    result.killed = result.killed && WIFSIGNALED(raw) && WTERMSIG(raw) == SIGKILL;
    return result;
}

}  // namespace compattatore::testing
