// Assigns, AddPart and FilePart.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dos_fixture.h"
#include "platform/dos.h"
#include "platform/testing.h"

using dos_test::expand;
using dos_test::ScopedEnv;

// HOME is fixed for the whole test, so the fallback in the last loop has a known result whatever
// the user's environment holds.
TEST(DosAssigns, EnvFollowsXdgConfigHomeThenHome) {
    ScopedEnv home("HOME", "/home/someone");
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", "/srv/conf");
        EXPECT_EQ(expand("ENV:Kestrix.prefs"), "/srv/conf/kestrix/Kestrix.prefs");
        // The bare assign keeps its final slash, so a file name can be appended directly.
        EXPECT_EQ(expand("ENV:"), "/srv/conf/kestrix/");
    }
    {
        // A slash already at the end of the variable must not be doubled.
        ScopedEnv xdg("XDG_CONFIG_HOME", "/srv/conf/");
        EXPECT_EQ(expand("ENV:a"), "/srv/conf/kestrix/a");
    }
    // XDG_CONFIG_HOME counts only when it holds an absolute path. These three values must each
    // lead to the same fallback.
    for (auto value : {std::optional<std::string>(), std::optional<std::string>(""),
                       std::optional<std::string>("relative/conf")}) {
        // Unset, empty or relative: the XDG default under $HOME.
        ScopedEnv xdg("XDG_CONFIG_HOME", value);
        EXPECT_EQ(expand("ENV:Kestrix.prefs"), "/home/someone/.config/kestrix/Kestrix.prefs");
    }
}

TEST(DosAssigns, TempFollowsTmpdirAndEndsWithSlash) {
    {
        ScopedEnv tmp("TMPDIR", "/var/scratch");
        EXPECT_EQ(expand("T:x.ppm"), "/var/scratch/x.ppm");
    }
    {
        ScopedEnv tmp("TMPDIR", "/var/scratch/");
        EXPECT_EQ(expand("T:x.ppm"), "/var/scratch/x.ppm");
    }
    // Unset and empty are treated alike: both fall back to /tmp.
    for (auto value : {std::optional<std::string>(), std::optional<std::string>("")}) {
        ScopedEnv tmp("TMPDIR", value);
        EXPECT_EQ(expand("T:"), "/tmp/");
        EXPECT_EQ(expand("T:x.ppm"), "/tmp/x.ppm");
    }
}

TEST(DosAssigns, ProgramDirectoryAndLibsMoveWithTheTestHook) {
    platform::testing::setProgramDir("/opt/kestrix");
    EXPECT_EQ(expand("PROGDIR:Kestrix.guide"), "/opt/kestrix/Kestrix.guide");
    EXPECT_EQ(expand("LIBS:preferences.library"), "/opt/kestrix/libs/preferences.library");
    // A directory given with its slash and one given without expand in the same form.
    platform::testing::setProgramDir("/opt/other/");
    EXPECT_EQ(expand("PROGDIR:"), "/opt/other/");
    platform::testing::setProgramDir("");
    // The override has ended. The real directory depends on where the test binary lies, so the
    // check is just that the old value is gone; the next line ties LIBS: to whatever PROGDIR: now
    // is.
    EXPECT_NE(expand("PROGDIR:"), "/opt/other/");
    EXPECT_EQ(expand("LIBS:x"), expand("PROGDIR:") + "libs/x");
}

// An assign is recognised only at the very start, in capitals and with its colon. So
// "relative/ENV:x", "env:lower", "ENV" and "xT:y" come back unchanged, as does the unknown volume
// name Work:.
TEST(DosAssigns, AnyOtherTextIsAPathAsItStands) {
    for (const char *name : {"Work:Tools/Kestrix", "/data/a:b.jpg", "relative/ENV:x", "env:lower",
                             "ENV", "xT:y", "-dash", "", "CON:0/0/100/100/t"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(expand(name), name);
    }
}

// One call of AddPart: dir is the buffer's content beforehand and size is what the call is told. A
// size must not exceed the 64 bytes of the buffer used in the loop.
struct AddPartCase {
    const char *dir;
    const char *name;
    uint32_t size;
    const char *result;  // what dir holds afterwards
    bool ok;
};

TEST(DosAddPart, JoinsWithOneSlashOnlyWhereNeeded) {
    // The last rows fail for size. "/abc" with an empty name would become "/abc/", 5 characters
    // and so 6 bytes, one more than the 5 allowed. An absolute name that does not fit must not
    // wipe out dir either, although on success it would have replaced it.
    const AddPartCase cases[] = {
        {"/home/u", "pic.jpg", 64, "/home/u/pic.jpg", true},
        {"/home/u/", "pic.jpg", 64, "/home/u/pic.jpg", true},
        {"/", "pic.jpg", 64, "/pic.jpg", true},
        {"", "pic.jpg", 64, "pic.jpg", true},
        {"rel/dir", "sub/pic.jpg", 64, "rel/dir/sub/pic.jpg", true},
        {"/home/u", "", 64, "/home/u/", true},
        {"/home/u/", "", 64, "/home/u/", true},
        {"", "", 64, "", true},
        {"/home/u", "/etc/passwd", 64, "/etc/passwd", true},  // an absolute name replaces dir
        {"/home/u", "ENV:Kestrix.prefs", 64, "ENV:Kestrix.prefs", true},
        {"PROGDIR:", "Kestrix.guide", 64, "PROGDIR:Kestrix.guide", true},
        {"Work:", "x", 64, "Work:/x", true},  // not an assign: an ordinary directory name
        {"/home/u", "a b \"c\"\n", 64, "/home/u/a b \"c\"\n", true},
        // size counts the terminator: 11 characters need 12 bytes.
        {"/abc", "defghi", 12, "/abc/defghi", true},
        {"/abc", "defghij", 12, "/abc", false},
        {"/abc", "", 5, "/abc", false},
        {"/abc", "/much/too/long/for/this", 10, "/abc", false},
    };
    for (const AddPartCase &c : cases) {
        SCOPED_TRACE(std::string(c.dir) + " + " + c.name);
        char buffer[64];
        // AddPart edits its first argument in place, so each row needs a fresh writable copy.
        std::strcpy(buffer, c.dir);
        EXPECT_EQ(AddPart(buffer, c.name, c.size), c.ok ? DOSTRUE : DOSFALSE);
        // After a refusal the buffer must still hold dir. NameFromLock differs here: it leaves an
        // empty string.
        EXPECT_STREQ(buffer, c.result);
        if (!c.ok) {
            EXPECT_EQ(IoErr(), ERROR_LINE_TOO_LONG);
        }
    }
}

TEST(DosAddPart, NameMayPointIntoDir) {
    char buffer[64] = "/a/b";
    // The name is "a/b" inside the buffer, and the joining slash goes to index 4, on the
    // terminator that both strings share. Appending byte by byte up to a terminator would then run
    // on through its own output, so the name's length has to be known before anything is written.
    EXPECT_EQ(AddPart(buffer, buffer + 1, sizeof buffer), DOSTRUE);
    EXPECT_STREQ(buffer, "/a/b/a/b");
}

struct SplitCase {
    const char *path;
    const char *file;  // FilePart
};

TEST(DosSplit, FilePart) {
    const SplitCase cases[] = {
        {"/home/u/pic.jpg", "pic.jpg"},
        {"/home/u/", ""},
        {"pic.jpg", "pic.jpg"},
        {"/pic.jpg", "pic.jpg"},
        {"a/b/c", "c"},
        {"", ""},
        {"Work:pic.jpg", "Work:pic.jpg"},  // a colon is an ordinary character
        {"PROGDIR:Kestrix", "Kestrix"},
        {"ENV:sub/Kestrix.prefs", "Kestrix.prefs"},
    };
    for (const SplitCase &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_STREQ(FilePart(c.path), c.file);
    }
}
