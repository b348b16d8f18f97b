// Locks, Examine, ParentDir and NameFromLock.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "dos_fixture.h"
#include "platform/dos.h"

using dos_test::ScopedEnv;
using dos_test::TempDir;
using dos_test::writeFile;

namespace {

// A failed call comes back as the text "<failed>", so the caller's EXPECT_EQ shows it as a
// mismatch and the buffer is read only after success.
std::string nameOf(BPTR lock) {
    char buffer[4096];
    if (NameFromLock(lock, buffer, sizeof buffer) != DOSTRUE) return "<failed>";
    return buffer;
}

}  // namespace

// The expected names are built from dir itself, so the comparisons hold only while the temporary
// directory's own path contains no symbolic link.
TEST(DosLocks, LockNamesTheResolvedAbsolutePath) {
    TempDir dir;
    writeFile(dir / "pic.jpg", "jpeg");
    mkdir((dir / "sub").c_str(), 0777);
    std::filesystem::create_symlink(dir / "pic.jpg", dir / "link.jpg");

    struct Case {
        std::string name, resolved;
    };
    // Each row spells an existing object in another way: a trailing slash, a step up through "..",
    // a link, a doubled slash with a final dot. The lock must report one canonical name, so
    // dir/sub/../pic.jpg gives dir/pic.jpg and the link gives its target.
    const Case cases[] = {
        {dir / "pic.jpg", dir / "pic.jpg"},
        {dir / "sub", dir / "sub"},
        {dir / "sub/", dir / "sub"},
        {dir / "sub/../pic.jpg", dir / "pic.jpg"},
        {dir / "link.jpg", dir / "pic.jpg"},
        {dir.path() + "//sub/.", dir / "sub"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BPTR lock = Lock(c.name.c_str(), SHARED_LOCK);
        ASSERT_NE(lock, 0u);
        EXPECT_EQ(nameOf(lock), c.resolved);
        UnLock(lock);
    }

    // A relative name resolves against the current directory.
    std::string cwd = std::filesystem::current_path().string();
    // The current directory belongs to the whole process. It is put back before the names are
    // read, which also shows that a lock keeps the place found when it was taken: "sub" still
    // names the one in dir.
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    BPTR relative = Lock("sub", SHARED_LOCK);
    BPTR here = Lock("", SHARED_LOCK);
    ASSERT_EQ(chdir(cwd.c_str()), 0);
    EXPECT_EQ(nameOf(relative), dir / "sub");
    EXPECT_EQ(nameOf(here), dir.path());
    UnLock(relative);
    UnLock(here);
}

TEST(DosLocks, MissingNamesGiveNoLock) {
    TempDir dir;
    writeFile(dir / "file", "x");
    struct Case {
        std::string name;
        int32_t error;
    };
    // A component that does not exist gives "object not found" at whatever depth. A plain file
    // used as a directory gives the other error.
    const Case cases[] = {
        {dir / "missing", ERROR_OBJECT_NOT_FOUND},
        {dir / "missing/deeper", ERROR_OBJECT_NOT_FOUND},
        {dir / "file/inside", ERROR_DIR_NOT_FOUND},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The first two rows expect the same code, so without this reset the second could pass on
        // the value left by the first.
        SetIoErr(0);
        EXPECT_EQ(Lock(c.name.c_str(), SHARED_LOCK), 0u);
        EXPECT_EQ(IoErr(), c.error);
    }
    EXPECT_EQ(Lock(nullptr, SHARED_LOCK), 0u);
}

TEST(DosLocks, ExamineTellsFilesFromDirectories) {
    TempDir dir;
    writeFile(dir / "pic one.jpg", std::string(1234, 'x'));
    mkdir((dir / "drawer").c_str(), 0777);
    FileInfoBlock fib{};

    BPTR file = Lock((dir / "pic one.jpg").c_str(), SHARED_LOCK);
    ASSERT_EQ(Examine(file, &fib), DOSTRUE);
    EXPECT_EQ(fib.fib_DirEntryType, ST_FILE);
    EXPECT_STREQ(fib.fib_FileName, "pic one.jpg");
    EXPECT_EQ(fib.fib_Size, 1234);
    EXPECT_STREQ(fib.fib_Comment, "");

    BPTR drawer = Lock((dir / "drawer").c_str(), SHARED_LOCK);
    ASSERT_EQ(Examine(drawer, &fib), DOSTRUE);
    EXPECT_EQ(fib.fib_DirEntryType, ST_USERDIR);
    EXPECT_STREQ(fib.fib_FileName, "drawer");

    // Files that are not plain ones: a read of them could wait for ever.
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    for (const std::string &other : {dir / "pipe", std::string("/dev/null")}) {
        BPTR lock = Lock(other.c_str(), SHARED_LOCK);
        ASSERT_EQ(Examine(lock, &fib), DOSTRUE) << other;
        EXPECT_EQ(fib.fib_DirEntryType, ST_PIPEFILE) << other;
        UnLock(lock);
    }

    // The object went away after it was locked.
    std::filesystem::remove(dir / "pic one.jpg");
    EXPECT_EQ(Examine(file, &fib), DOSFALSE);
    EXPECT_EQ(IoErr(), ERROR_OBJECT_NOT_FOUND);
    EXPECT_EQ(Examine(0, &fib), DOSFALSE);
    UnLock(file);
    UnLock(drawer);
}

TEST(DosLocks, ParentDirClimbsToTheRoot) {
    TempDir dir;
    mkdir((dir / "a").c_str(), 0777);
    writeFile(dir / "a/f", "x");

    std::string expected = dir / "a/f";
    BPTR lock = Lock(expected.c_str(), SHARED_LOCK);
    ASSERT_NE(lock, 0u);
    int steps = 0;
    // With a temporary directory /tmp/x the locks name /tmp/x/a/f, /tmp/x/a, /tmp/x, /tmp and /,
    // which is five rounds. The parent must be fetched before the child is released.
    while (lock) {
        EXPECT_EQ(nameOf(lock), expected);
        BPTR parent = ParentDir(lock);
        UnLock(lock);
        lock = parent;
        size_t slash = expected.rfind('/');
        // A slash at index 0 means the parent is the root, where substr(0, 0) would give an empty
        // name.
        expected = slash == 0 ? "/" : expected.substr(0, slash);
        // The bound ends the test if ParentDir never returns 0.
        ASSERT_LT(++steps, 100);
    }
    // The last lock was the root's; its parent is none, and that is no error.
    EXPECT_EQ(IoErr(), 0);
    // The slashes in dir's path count its levels below the root; the three more rounds are a/f, a
    // and the root. For /tmp/x that is 2 + 3 = 5.
    EXPECT_EQ(steps, int(std::count(dir.path().begin(), dir.path().end(), '/')) + 3);
}

TEST(DosLocks, NameFromLockRefusesABufferTooSmall) {
    TempDir dir;
    BPTR lock = Lock(dir.path().c_str(), SHARED_LOCK);
    ASSERT_NE(lock, 0u);
    // Room for the path and its terminator exactly. The '#' filling makes it visible that the
    // refused call really wrote a terminator at the front.
    std::string buffer(dir.path().size() + 1, '#');
    // One byte short: the terminator does not fit.
    EXPECT_EQ(NameFromLock(lock, buffer.data(), int32_t(buffer.size() - 1)), DOSFALSE);
    EXPECT_EQ(IoErr(), ERROR_LINE_TOO_LONG);
    EXPECT_EQ(buffer[0], '\0');  // no half path left behind
    EXPECT_EQ(NameFromLock(lock, buffer.data(), int32_t(buffer.size())), DOSTRUE);
    EXPECT_STREQ(buffer.c_str(), dir.path().c_str());
    EXPECT_EQ(NameFromLock(lock, buffer.data(), 0), DOSFALSE);
    UnLock(lock);
}
