// OpenReplacement and CloseReplacement: the new file takes the old one's place
// only when it is kept, and what cannot be replaced is refused. (Links, modes,
// owners and failed writes are shown through WritePrefsFile, which saves this
// way.)
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "dos_fixture.h"
#include "platform/dos.h"

using dos_test::readFile;
using dos_test::ScopedEnv;
using dos_test::TempDir;
using dos_test::writeFile;

namespace {

// Bare names in a set make the comparison independent of directory order. Names that start with a
// dot are included, which is how the working file is seen.
std::set<std::string> filesIn(const std::string &dir) {
    std::set<std::string> out;
    for (const auto &e : std::filesystem::directory_iterator(dir)) out.insert(e.path().filename().string());
    return out;
}

TEST(DosReplace, TheNewFileTakesTheOldOnesPlaceOnlyWhenKept) {
    TempDir dir;
    // 255 bytes is the usual limit for one file name on Linux. The working file therefore cannot
    // be named by adding something to the target's name.
    const std::string target = dir / std::string(255, 'n');
    writeFile(target, "old");

    BPTR file = OpenReplacement(target.c_str());
    ASSERT_NE(file, 0u);
    EXPECT_EQ(Write(file, "new", 3), 3);
    EXPECT_EQ(readFile(target), "old") << "until it is kept";
    std::set<std::string> during = filesIn(dir.path());
    // While the replacement is open, the target and the working file lie side by side in the same
    // directory. Removing the known name from the set leaves the other one to be inspected.
    ASSERT_EQ(during.size(), 2u);
    during.erase(std::string(255, 'n'));
    EXPECT_TRUE(during.begin()->starts_with(".")) << "a hidden name of its own: " << *during.begin();
    EXPECT_LE(during.begin()->size(), 32u);
    // The result tells whether the new content was kept, so a successful discard also returns
    // DOSFALSE.
    EXPECT_EQ(CloseReplacement(file, DOSFALSE), DOSFALSE);
    EXPECT_EQ(readFile(target), "old");
    // Discarding has to delete the working file too, or each abandoned save would leave one
    // behind.
    EXPECT_EQ(filesIn(dir.path()), std::set<std::string>{std::string(255, 'n')});

    file = OpenReplacement(target.c_str());
    ASSERT_NE(file, 0u);
    EXPECT_EQ(Write(file, "new", 3), 3);
    EXPECT_EQ(Close(file), DOSTRUE) << "an ordinary Close keeps nothing either";
    EXPECT_EQ(readFile(target), "old");
    EXPECT_EQ(filesIn(dir.path()), std::set<std::string>{std::string(255, 'n')});

    file = OpenReplacement(target.c_str());
    ASSERT_NE(file, 0u);
    EXPECT_EQ(Write(file, "new", 3), 3);
    // Only this call, with DOSTRUE, changes what a reader of the target sees; the working name is
    // gone afterwards.
    EXPECT_EQ(CloseReplacement(file, DOSTRUE), DOSTRUE);
    EXPECT_EQ(readFile(target), "new");
    EXPECT_EQ(filesIn(dir.path()), std::set<std::string>{std::string(255, 'n')});
}

TEST(DosReplace, RefusesWhatCannotBeReplaced) {
    TempDir dir;
    // A directory, a device and a console name are not regular files that another file could take
    // the place of. The row with the missing parent shows that ordinary directories are not
    // created on the way.
    const std::pair<std::string, int32_t> cases[] = {
        {dir.path(), ERROR_OBJECT_WRONG_TYPE},
        {"/dev/null", ERROR_OBJECT_WRONG_TYPE},
        {"CON:0/0/100/100/title", ERROR_OBJECT_WRONG_TYPE},
        {dir / "missing/file", ERROR_OBJECT_NOT_FOUND},
        {"", ERROR_REQUIRED_ARG_MISSING},
    };
    for (const auto &[name, why] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(OpenReplacement(name.c_str()), 0u);
        EXPECT_EQ(IoErr(), why);
    }
    EXPECT_EQ(OpenReplacement(nullptr), 0u);
    // A zero handle reports failure, so a caller may pass on the result of a failed open and still
    // learn that nothing was saved.
    EXPECT_EQ(CloseReplacement(0, DOSTRUE), DOSFALSE);
    // The refused calls must not leave a working file behind.
    EXPECT_TRUE(filesIn(dir.path()).empty());
}

TEST(DosReplace, MakesTheEnvDirectoryOnFirstWrite) {
    TempDir dir;
    // The config directory does not exist yet, so both it and kestrix inside it have to be made by
    // the open.
    ScopedEnv xdg("XDG_CONFIG_HOME", dir / "config");
    BPTR file = OpenReplacement("ENV:Kestrix.prefs");
    ASSERT_NE(file, 0u);
    EXPECT_EQ(Write(file, "FORM", 4), 4);
    EXPECT_EQ(CloseReplacement(file, DOSTRUE), DOSTRUE);
    EXPECT_EQ(readFile(dir / "config/kestrix/Kestrix.prefs"), "FORM");
}

}  // namespace
