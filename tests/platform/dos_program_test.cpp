// The program's own name and directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "dos_fixture.h"
#include "platform/dos.h"
#include "platform/testing.h"

using dos_test::expand;
using dos_test::TempDir;

namespace {

// The result is copied into a string before the local buffer goes out of scope; failure gives a
// text that no real path equals.
std::string nameOf(BPTR lock) {
    char buffer[4096];
    return NameFromLock(lock, buffer, sizeof buffer) == DOSTRUE ? buffer : "<failed>";
}

// On Linux /proc/self/exe is a link to the running binary. Resolving it gives a reference
// independent of the functions under test, and the static keeps the returned reference valid.
const std::filesystem::path &self() {
    static const auto path = std::filesystem::canonical("/proc/self/exe");
    return path;
}

}  // namespace

TEST(DosProgram, NameAndDirectoryAreThoseOfTheRunningFile) {
    char name[256];
    ASSERT_EQ(GetProgramName(name, sizeof name), DOSTRUE);
    EXPECT_EQ(name, self().filename().string());

    BPTR dir = GetProgramDir();
    ASSERT_NE(dir, 0u);
    EXPECT_EQ(nameOf(dir), self().parent_path().string());
    EXPECT_EQ(GetProgramDir(), dir);  // the platform keeps one lock
    UnLock(dir);                      // a caller's stray UnLock does no harm
    // Asking again and reading the name proves that the lock survived the release above.
    EXPECT_EQ(nameOf(GetProgramDir()), self().parent_path().string());
    EXPECT_EQ(expand("PROGDIR:"), self().parent_path().string() + "/");

    // The full name, joined the way the start-up joins it, is the program file.
    char full[4096];
    // This still uses dir after the UnLock, which works only because the platform owns that lock.
    ASSERT_EQ(NameFromLock(dir, full, sizeof full), DOSTRUE);
    // AddPart extends full in place, so it gets the size of the whole buffer, not the space left.
    ASSERT_EQ(AddPart(full, name, sizeof full), DOSTRUE);
    EXPECT_EQ(full, self().string());
}

TEST(DosProgram, GetProgramNameRefusesABufferTooSmall) {
    std::string expected = self().filename().string();
    std::string buffer(expected.size() + 1, '#');
    // The size passed equals the name's length, which leaves no byte for the terminator. The
    // buffer itself is one byte larger and passes below.
    EXPECT_EQ(GetProgramName(buffer.data(), int32_t(expected.size())), DOSFALSE);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(GetProgramName(buffer.data(), int32_t(buffer.size())), DOSTRUE);
    EXPECT_STREQ(buffer.c_str(), expected.c_str());
}

TEST(DosProgram, TestHookMovesProgramDirAndLibs) {
    TempDir dir;
    std::filesystem::create_directory(dir / "libs");
    dos_test::writeFile(dir / "libs/x.library", "elf");

    platform::testing::setProgramDir(dir.path());
    // The lock that GetProgramDir hands out must follow the hook, not stay with the directory
    // first found.
    EXPECT_EQ(nameOf(GetProgramDir()), dir.path());
    BPTR lib = Lock("LIBS:x.library", SHARED_LOCK);
    EXPECT_EQ(nameOf(lib), dir / "libs/x.library");
    UnLock(lib);

    // The hook acts on the whole process, so it is undone before the temporary directory
    // disappears.
    platform::testing::setProgramDir("");
    EXPECT_EQ(nameOf(GetProgramDir()), self().parent_path().string());
    // The file still exists in dir/libs at this point, so the failure shows that LIBS: has moved
    // back as well.
    EXPECT_EQ(Lock("LIBS:x.library", SHARED_LOCK), 0u);
}
