// Which folders the default run refuses to write into: the system's program folders, however
// they are named or reached, and nothing else. (The installed program's refusal itself is run
// from /usr/bin by tools/package-check.sh.)

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/platform.hpp"
#include "support/temp_dir.hpp"

namespace compattatore {
namespace {

namespace fs = std::filesystem;
using testing::temp_dir;

TEST(SystemProgramFolder, TheSystemsProgramFoldersInAnySpelling) {
    const struct {
        const char* folder;
        bool system;
    } cases[] = {
        {"/usr/bin", true},
        {"/usr/bin/", true},
        {"/usr/bin/.", true},
        {"/usr/share/../bin", true},
        {"//usr//bin", true},
        {"/bin", true},  // a link to usr/bin on a merged /usr, a folder of its own elsewhere
        {"/usr/sbin", true},
        {"/usr", false},
        {"/usr/lib", false},
        {"/", false},
        {"/no/such/folder/usr/bin", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_system_program_folder(c.folder), c.system) << '"' << c.folder << '"';
    }
}

TEST(SystemProgramFolder, ALinkToASystemFolderIsOneAndAFolderNamedLikeOneIsNot) {
    temp_dir dir;
    fs::create_directory_symlink("/usr/bin", dir / "link");
    fs::create_directories(dir / "usr" / "bin");
    EXPECT_TRUE(is_system_program_folder(dir / "link"));
    EXPECT_FALSE(is_system_program_folder(dir / "usr" / "bin"));
    EXPECT_FALSE(is_system_program_folder(dir.path()));
}

}  // namespace
}  // namespace compattatore
