// Open, Read, Write, Seek, DeleteFile, Rename and IoErr on plain files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>

#include <filesystem>
#include <string>
#include <vector>

#include "dos_fixture.h"
#include "filehandle.h"
#include "platform/dos.h"

using dos_test::readFile;
using dos_test::ScopedEnv;
using dos_test::TempDir;
using dos_test::writeFile;

namespace {

// The tests run the DOS-style file calls on real files, each in a temporary directory of its own
// where it needs one. Results are checked by a second route, readFile or std::filesystem, so that
// a mistake shared by Read and Write would still show. Failures are checked in pairs: the returned
// value first, then IoErr before another call can replace the code. Several tests also confirm
// that a refused call left the existing content or position alone.
std::string readAll(BPTR file) {
    std::string text;
    char chunk[7];  // small, so reads take several turns
    int32_t n;
    while ((n = Read(file, chunk, sizeof chunk)) > 0) text.append(chunk, size_t(n));
    // The loop also stops on -1; only 0 means that the end was reached without an error.
    EXPECT_EQ(n, 0);
    return text;
}

}  // namespace

TEST(DosFiles, AnyFileNameRoundTripsUnchanged) {
    TempDir dir;
    // Each name is appended to the directory's path, so the leading dashes, the colon in
    // "Work:Tools" and the device-like "CON" must all be taken as plain parts of a file name. Two
    // of the names are not valid UTF-8.
    const std::vector<std::string> names = {
        "plain.jpg", "with blanks .jpg", "quote\"d 'single'.jpg", "line\nbreak.jpg", "-rf",
        "--outfile", "$(touch pwned)`x`;|&>.jpg", "back\\slash*?[.jpg", "caf\xe9-latin1.jpg",
        "\xff\xfe not utf-8", "Work:Tools", "CON",
    };
    for (const std::string &name : names) {
        SCOPED_TRACE(name);
        std::string path = dir / name;
        std::string content = "content of " + name;
        BPTR out = Open(path.c_str(), MODE_NEWFILE);
        ASSERT_NE(out, 0u);
        EXPECT_EQ(Write(out, content.data(), int32_t(content.size())), int32_t(content.size()));
        EXPECT_EQ(Close(out), DOSTRUE);
        // Reading back through Open alone would not notice a name that is altered the same way on
        // both calls.
        EXPECT_EQ(readFile(path), content);  // the file of exactly that name holds it

        BPTR in = Open(path.c_str(), MODE_OLDFILE);
        ASSERT_NE(in, 0u);
        EXPECT_EQ(readAll(in), content);
        Close(in);
    }
    // Nothing else appeared: no shell ran, no name was split.
    size_t count = 0;
    for (auto &entry : std::filesystem::directory_iterator(dir.path())) {
        (void)entry;
        ++count;
    }
    // An extra entry would betray a command run from a name, a missing one two names that ended up
    // as the same file.
    EXPECT_EQ(count, names.size());
}

TEST(DosFiles, OpenModes) {
    TempDir dir;
    std::string path = dir / "f";

    SetIoErr(0);
    EXPECT_EQ(Open(path.c_str(), MODE_OLDFILE), 0u);
    EXPECT_EQ(IoErr(), ERROR_OBJECT_NOT_FOUND);

    // READWRITE creates without truncating.
    BPTR f = Open(path.c_str(), MODE_READWRITE);
    ASSERT_NE(f, 0u);
    Write(f, "0123456789", 10);
    Close(f);
    f = Open(path.c_str(), MODE_READWRITE);
    ASSERT_NE(f, 0u);
    Write(f, "ab", 2);
    Close(f);
    // The second opening starts at position 0 and replaces two bytes, leaving the other eight.
    EXPECT_EQ(readFile(path), "ab23456789");

    // OLDFILE opens for reading and writing, in place.
    f = Open(path.c_str(), MODE_OLDFILE);
    ASSERT_NE(f, 0u);
    char two[2];
    EXPECT_EQ(Read(f, two, 2), 2);
    // Reading and writing share one position: after two bytes are read, XY lands on 2 and 3.
    EXPECT_EQ(Write(f, "XY", 2), 2);
    Close(f);
    EXPECT_EQ(readFile(path), "abXY456789");

    // NEWFILE truncates.
    f = Open(path.c_str(), MODE_NEWFILE);
    ASSERT_NE(f, 0u);
    Close(f);
    EXPECT_EQ(readFile(path), "");

    // No such mode exists, so the file must not be opened, although it is there.
    EXPECT_EQ(Open(path.c_str(), 42), 0u);
    EXPECT_EQ(Open(nullptr, MODE_OLDFILE), 0u);
    EXPECT_EQ(IoErr(), ERROR_REQUIRED_ARG_MISSING);
}

TEST(DosFiles, NewFileRespectsUmaskAndClosesOnExec) {
    TempDir dir;
    std::string path = dir / "f";
    mode_t old = umask(027);
    BPTR f = Open(path.c_str(), MODE_NEWFILE);
    // The mask belongs to the whole process, so it is put back before an assertion can leave the
    // test.
    umask(old);
    ASSERT_NE(f, 0u);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // Files are requested with 0666; taking away 027 leaves 0640.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // Started commands must not inherit the program's files.
    EXPECT_TRUE(fcntl(platform::detail::fromBptr(f)->fd, F_GETFD) & FD_CLOEXEC);
    Close(f);
}

TEST(DosFiles, DirectoriesAndMissingFoldersDoNotOpen) {
    TempDir dir;
    EXPECT_EQ(Open(dir.path().c_str(), MODE_OLDFILE), 0u);
    EXPECT_EQ(IoErr(), ERROR_OBJECT_WRONG_TYPE);
    EXPECT_EQ(Open(dir.path().c_str(), MODE_NEWFILE), 0u);
    EXPECT_EQ(IoErr(), ERROR_OBJECT_WRONG_TYPE);
    // MODE_NEWFILE creates the file but not the folders leading to it.
    EXPECT_EQ(Open((dir / "no/such/file").c_str(), MODE_NEWFILE), 0u);
    EXPECT_EQ(IoErr(), ERROR_OBJECT_NOT_FOUND);
}

// Reading one of these could wait for ever: an old file that is no regular
// file opens as none, at once. A regular file opens as before, its
// descriptor an ordinary blocking one.
TEST(DosFiles, OnlyRegularFilesOpenAsOldFiles) {
    TempDir dir;
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string socketPath = dir / "socket";
    int sock = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", socketPath.c_str());
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    const std::string link = dir / "link-to-fifo";
    std::filesystem::create_symlink(fifo, link);
    for (const std::string &name : {fifo, socketPath, link, std::string("/dev/null"), std::string("/dev/zero")}) {
        SCOPED_TRACE(name);
        SetIoErr(0);
        EXPECT_EQ(Open(name.c_str(), MODE_OLDFILE), 0u);
        EXPECT_EQ(IoErr(), ERROR_OBJECT_WRONG_TYPE);
    }
    close(sock);

    const std::string file = dir / "file";
    writeFile(file, "data");
    BPTR f = Open(file.c_str(), MODE_OLDFILE);
    ASSERT_NE(f, 0u);
    EXPECT_FALSE(fcntl(platform::detail::fromBptr(f)->fd, F_GETFL) & O_NONBLOCK);
    Close(f);
}

TEST(DosFiles, ReadOnlyFileOpensForReadingOnly) {
    // Under root the write would succeed and the test would fail for no good reason.
    if (geteuid() == 0) GTEST_SKIP() << "root ignores file permissions";
    TempDir dir;
    std::string path = dir / "ro";
    writeFile(path, "keep");
    chmod(path.c_str(), 0444);
    BPTR f = Open(path.c_str(), MODE_OLDFILE);
    ASSERT_NE(f, 0u);
    EXPECT_EQ(readAll(f), "keep");
    // MODE_OLDFILE still opens a file that cannot be written; the refusal comes only with the
    // first Write.
    EXPECT_EQ(Write(f, "x", 1), -1);
    EXPECT_EQ(IoErr(), ERROR_WRITE_PROTECTED);
    Close(f);
    // Here Open itself must fail, and before it truncates anything, as the unchanged content
    // shows.
    EXPECT_EQ(Open(path.c_str(), MODE_NEWFILE), 0u);
    EXPECT_EQ(IoErr(), ERROR_WRITE_PROTECTED);
    EXPECT_EQ(readFile(path), "keep");
}

TEST(DosFiles, SeekReturnsTheOldPositionAndStaysInsideTheFile) {
    TempDir dir;
    std::string path = dir / "f";
    writeFile(path, "0123456789");
    BPTR f = Open(path.c_str(), MODE_OLDFILE);
    ASSERT_NE(f, 0u);
    // The returned value is the position before the seek, or -1 when the seek is refused.
    struct Step {
        int32_t position, mode, returned;
        char next;  // the byte read afterwards, 0 for none
    };
    // The steps build on each other, since each read moves on by one byte. Seeking to 4 and
    // reading leaves 5, so the next step returns 5, goes to 7, reads '7' and leaves 8. The last
    // step returns 10, the end reached before the three refusals.
    const Step steps[] = {
        {4, OFFSET_BEGINNING, 0, '4'},   // position 5 after the read
        {2, OFFSET_CURRENT, 5, '7'},     // now 8
        {-3, OFFSET_END, 8, '7'},        // now 8 again
        {-8, OFFSET_CURRENT, 8, '0'},    // now 1
        {0, OFFSET_END, 1, 0},           // at the end: nothing to read
        {-1, OFFSET_BEGINNING, -1, 0},   // before the start: refused
        {1, OFFSET_END, -1, 0},          // past the end: refused
        {0, 7, -1, 0},                   // no such mode
        {0, OFFSET_BEGINNING, 10, '0'},  // the refusals did not move it
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(std::to_string(s.position) + " mode " + std::to_string(s.mode));
        EXPECT_EQ(Seek(f, s.position, s.mode), s.returned);
        char c = 0;
        // No read follows a refused seek, because it could move the position that the last step
        // checks.
        if (s.returned != -1) {
            EXPECT_EQ(Read(f, &c, 1), s.next ? 1 : 0);
        }
        if (s.next) {
            EXPECT_EQ(c, s.next);
        }
    }
    Close(f);
}

TEST(DosFiles, DeleteFileRemovesFilesAndEmptyDirectories) {
    TempDir dir;
    std::string file = dir / "f", empty = dir / "empty", full = dir / "full";
    writeFile(file, "x");
    mkdir(empty.c_str(), 0777);
    mkdir(full.c_str(), 0777);
    writeFile(full + "/inside", "y");

    EXPECT_EQ(DeleteFile(file.c_str()), DOSTRUE);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(DeleteFile(empty.c_str()), DOSTRUE);
    EXPECT_FALSE(std::filesystem::exists(empty));
    // Deleting is not recursive: a directory with something in it is refused and its content
    // stays.
    EXPECT_EQ(DeleteFile(full.c_str()), DOSFALSE);
    EXPECT_EQ(IoErr(), ERROR_DIRECTORY_NOT_EMPTY);
    EXPECT_EQ(readFile(full + "/inside"), "y");
    EXPECT_EQ(DeleteFile(file.c_str()), DOSFALSE);
    EXPECT_EQ(IoErr(), ERROR_OBJECT_NOT_FOUND);
}

TEST(DosFiles, RenameReplacesTheTarget) {
    TempDir dir;
    std::string from = dir / "new prefs", to = dir / "Kestrix.prefs";
    writeFile(from, "new");
    writeFile(to, "old");
    EXPECT_EQ(Rename(from.c_str(), to.c_str()), DOSTRUE);
    EXPECT_EQ(readFile(to), "new");
    EXPECT_FALSE(std::filesystem::exists(from));
    // The source is gone by now, so this must fail without first removing the target.
    EXPECT_EQ(Rename(from.c_str(), to.c_str()), DOSFALSE);
    EXPECT_EQ(IoErr(), ERROR_OBJECT_NOT_FOUND);
    EXPECT_EQ(readFile(to), "new");
}

TEST(DosFiles, EnvDirectoryIsMadeOnFirstWrite) {
    TempDir dir;
    // Points ENV: at a configuration directory that does not exist yet.
    ScopedEnv xdg("XDG_CONFIG_HOME", dir / "config");
    std::string envDir = dir / "config/kestrix";

    // Reading and locking do not make it.
    EXPECT_EQ(Open("ENV:Kestrix.prefs", MODE_OLDFILE), 0u);
    EXPECT_EQ(Lock("ENV:", SHARED_LOCK), 0u);
    EXPECT_FALSE(std::filesystem::exists(dir / "config"));

    BPTR f = Open("ENV:Kestrix.prefs", MODE_NEWFILE);
    ASSERT_NE(f, 0u);
    EXPECT_EQ(Write(f, "FORM", 4), 4);
    Close(f);
    EXPECT_EQ(readFile(envDir + "/Kestrix.prefs"), "FORM");
    // The new directory is open to its owner only, mode 0700.
    EXPECT_EQ(std::filesystem::status(envDir).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);

    // A rename into ENV: works on a fresh configuration too.
    std::filesystem::remove_all(dir / "config");
    writeFile(dir / "tmp", "renamed");
    EXPECT_EQ(Rename((dir / "tmp").c_str(), "ENV:Kestrix.prefs"), DOSTRUE);
    EXPECT_EQ(readFile(envDir + "/Kestrix.prefs"), "renamed");
}

TEST(DosFiles, BadArgumentsFailCleanly) {
    EXPECT_EQ(Read(0, nullptr, 1), -1);
    EXPECT_EQ(Write(0, "x", 1), -1);
    EXPECT_EQ(Seek(0, 0, OFFSET_BEGINNING), -1);
    EXPECT_EQ(Close(0), DOSTRUE);
    EXPECT_EQ(Flush(0), DOSFALSE);
    BPTR device = Open("/dev/null", MODE_NEWFILE);  // cannot sync, has nothing to lose
    EXPECT_EQ(Flush(device), DOSTRUE);
    Close(device);
    TempDir dir;
    BPTR f = Open((dir / "f").c_str(), MODE_NEWFILE);
    ASSERT_NE(f, 0u);
    char c;
    EXPECT_EQ(Read(f, &c, -1), -1);
    EXPECT_EQ(IoErr(), ERROR_BAD_NUMBER);
    EXPECT_EQ(Read(f, &c, 0), 0);
    EXPECT_EQ(Write(f, nullptr, 0), 0);
    EXPECT_EQ(Flush(f), DOSTRUE);
    Close(f);
}
