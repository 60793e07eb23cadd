/*
 * Tests how a list of lines becomes a text file. `line_list_bytes` joins every line before the
 * first exact `end_sentinel` with CR LF, and throws `length_error` for a list longer than
 * `line_list_capacity` or one with no sentinel. `write_line_list` writes those bytes through a
 * `folder_changes` over the target and returns the sentinel's index. When it fails it throws a
 * `file_error` naming the target, and leaves the earlier file and the folder as they were.
 */
#include "sources/line_list.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <stdexcept>

#include "ground/files.hpp"
#include "support/temp_dir.hpp"

namespace compattatore {
namespace {

namespace fs = std::filesystem;
using testing::slurp;
using testing::spit;
using testing::temp_dir;

// A `std::string` copy of `end_sentinel`, so the tests can concatenate it with other text and
// store it in vectors.
const std::string sentinel(end_sentinel);

using testing::names_in;

TEST(LineListBytes, WritesEveryLineBeforeTheSentinelWithCrLfAndNothingElse) {
    const std::vector<std::string> list = {
        "[fine", "", "  two trailing  ", "\x95", sentinel, "after the sentinel", sentinel};
    // The empty line and the byte outside ASCII pass through unchanged; the line after the first
    // sentinel and the second sentinel never reach the output.
    EXPECT_EQ(line_list_bytes(list), "[fine\r\n\r\n  two trailing  \r\n\x95\r\n");
}

TEST(LineListBytes, ASentinelAloneGivesAnEmptyFile) {
    EXPECT_EQ(line_list_bytes({sentinel}), "");
}

TEST(LineListBytes, OnlyTheExactSentinelEndsTheList) {
    // A line that merely contains the sentinel, or differs in case or blanks, is an ordinary line.
    const std::vector<std::string> list = {sentinel + " ", "Riferimento fine del file",
                                           "x" + sentinel, sentinel};
    // Only `list[3]` matches the sentinel exactly, so the three lines before it are written with
    // CR LF.
    EXPECT_EQ(line_list_bytes(list), list[0] + "\r\n" + list[1] + "\r\n" + list[2] + "\r\n");
}

TEST(LineListBytes, RejectsListsBeyondTheCapacityOrWithoutSentinel) {
    std::vector<std::string> full(line_list_capacity, "x");
    full.back() = sentinel;
    // A list filling the capacity holds capacity minus one lines of "x", each written as 3 bytes
    // ("x\r\n"); a capacity of 10 would give 27 bytes.
    EXPECT_EQ(line_list_bytes(full).size(), (line_list_capacity - 1) * 3);

    std::vector<std::string> too_long(line_list_capacity + 1, "x");
    too_long.back() = sentinel;
    too_long[3] = sentinel;  // a sentinel inside the list does not excuse the size
    // The size is checked against the capacity, even though the sentinel at index 3 would have
    // ended the list early.
    EXPECT_THROW(line_list_bytes(too_long), std::length_error);

    EXPECT_THROW(line_list_bytes({}), std::length_error);
    // An empty list and a list with no sentinel both throw, like an oversized one.
    EXPECT_THROW(line_list_bytes({"a", "b"}), std::length_error);
}

TEST(WriteLineList, ReturnsTheSentinelIndexAndWritesTheBytes) {
    temp_dir dir;
    const std::vector<std::string> list = {"a", "", "c ", sentinel, "ignored"};
    folder_changes folder(dir.path());
    // The sentinel stands at index 3, which is also the number of lines written.
    EXPECT_EQ(write_line_list(folder, dir / "out.txt", list), 3);
    EXPECT_EQ(slurp(dir / "out.txt"), "a\r\n\r\nc \r\n");
}

TEST(WriteLineList, ReplacesALongerEarlierFileWhole) {
    temp_dir dir;
    spit(dir / "out.txt", std::string(10000, 'z'));
    folder_changes folder(dir.path());
    EXPECT_EQ(write_line_list(folder, dir / "out.txt", {"short", sentinel}), 1);
    EXPECT_EQ(slurp(dir / "out.txt"), "short\r\n");
    // Only `out.txt` is in the folder, so no temporary file from the write is left beside it.
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"out.txt"});
}

TEST(WriteLineList, AFailedWriteNamesTheFileAndLeavesNoTemporaryFile) {
    temp_dir dir;
    // The target is a directory: the rename at the end fails even for root.
    fs::create_directory(dir / "out.txt");
    // The file inside the directory shows that the failed write leaves the directory's contents
    // alone.
    spit(dir / "out.txt" / "inside", "kept");
    folder_changes folder(dir.path());
    try {
        write_line_list(folder, dir / "out.txt", {"line", sentinel});
        FAIL() << "no file_error";
    } catch (const file_error& e) {
        EXPECT_EQ(e.path(), dir / "out.txt");
        EXPECT_NE(std::string(e.what()).find("out.txt"), std::string::npos);
    }
    EXPECT_TRUE(fs::is_directory(dir / "out.txt"));
    EXPECT_EQ(slurp(dir / "out.txt" / "inside"), "kept");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"out.txt"});

    // The directory does not exist: nothing can be created.
    try {
        // The `folder_changes` is built inside the `try`, so the `catch` below also receives any
        // `file_error` raised by its construction.
        folder_changes missing(dir / "missing");
        write_line_list(missing, dir / "missing" / "out.txt", {"line", sentinel});
        FAIL() << "no file_error";
    } catch (const file_error& e) {
        EXPECT_EQ(e.path(), dir / "missing" / "out.txt");
    }
    // The failed write must not create the missing directory.
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

#if defined(RLIMIT_FSIZE) && defined(SIGXFSZ)
// Limits the size of files this process may write, for the life of the object; root is bound by
// it too, so the write fails for real half-way through.
class file_size_limit {
  public:
    // Ignores `SIGXFSZ` so that going past the limit makes the write fail with an error instead of
    // ending the process. The old limit and handler are saved for the destructor.
    explicit file_size_limit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~file_size_limit() {
        // Restores the limit saved by the constructor, then the handler, so later tests write
        // without a cap.
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, old_handler_);
    }
    file_size_limit(const file_size_limit&) = delete;
    file_size_limit& operator=(const file_size_limit&) = delete;

  private:
    rlimit saved_{};
    void (*old_handler_)(int) = nullptr;
};

TEST(WriteLineList, AWriteThatFailsHalfWayLeavesTheEarlierFileIntact) {
    temp_dir dir;
    spit(dir / "out.txt", "earlier run\r\n");
    const std::vector<std::string> list(200, std::string(100, 'x'));
    std::vector<std::string> with_sentinel = list;
    with_sentinel.push_back(sentinel);
    {
        // 200 lines of 100 bytes plus CR LF come to 20400 bytes, well past 4096, so the write
        // fails part-way. The scope ends before the checks, so `slurp` reads without the limit.
        const file_size_limit limit(4096);
        folder_changes folder(dir.path());
        EXPECT_THROW(write_line_list(folder, dir / "out.txt", with_sentinel), file_error);
    }
    // The earlier contents survive whole, because the failed write never replaced the target.
    EXPECT_EQ(slurp(dir / "out.txt"), "earlier run\r\n");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"out.txt"});
}
#endif

}  // namespace
}  // namespace compattatore
