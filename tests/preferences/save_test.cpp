// Saving: the file is replaced whole or not at all, through symbolic links to
// the file they name, with its mode and owner, under any name the system
// allows; a save that cannot be made leaves the old file as it was.
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <functional>
#include <set>

#include "prefs_fixture.h"

namespace prefs_test {
namespace {

constexpr uid_t kNobody = 65534;

class Saving : public PrefsTest {
protected:
    void SetUp() override {
        PrefsTest::SetUp();
        handle = ObtainPrefs(lib, nullptr);
        ASSERT_NE(handle, nullptr);
        put(handle, kJpeg, 1, textOf("new"));
        saved = parsePrefsFile(writtenBy(handle));
    }
    void TearDown() override {
        ReleasePrefs(lib, handle);
        PrefsTest::TearDown();
    }

    // The bytes the library writes for h.
    Bytes writtenBy(PrefsHandle *h) {
        const std::string file = path("reference.prefs");
        WritePrefsFile(lib, h, file.c_str());
        Bytes b = readFile(file);
        fs::remove(file);
        return b;
    }
    void save(const std::string &target) { WritePrefsFile(lib, handle, target.c_str()); }
    bool holdsTheSave(const std::string &file) { return fs::exists(file) && parsePrefsFile(readFile(file)) == saved; }

    static std::set<std::string> filesIn(const fs::path &dir) {
        std::set<std::string> out;
        for (const auto &e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
        return out;
    }

    // Runs work in a process of its own, as the user nobody when asked;
    // whether it ended well.
    static bool inChild(const std::function<void()> &work, bool asNobody = false) {
        pid_t pid = fork();
        if (pid == 0) {
            if (asNobody && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(3);
            work();
            _exit(0);
        }
        int status = 0;
        return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    PrefsHandle *handle = nullptr;
    std::vector<Value> saved;
    const Bytes old = formOf("PREF", concat(prhd(), chunk("JPEG", concat(plainRecord(1, textOf("old")), endMark()))));
};

TEST_F(Saving, ReplacesTheFileWholeUnderAnyNameTheSystemAllows) {
    for (size_t length : {1, 12, 200, 250, 255}) {
        SCOPED_TRACE(::testing::Message() << "a name of " << length << " characters");
        const std::string target = path(std::string(length, 'k'));
        writeFile(target, old);
        save(target);
        EXPECT_TRUE(holdsTheSave(target));
        PrefsHandle *back = ObtainPrefs(lib, nullptr);
        ReadPrefsFile(lib, back, target.c_str());
        EXPECT_EQ(contents(back), saved) << "and reads back";
        ReleasePrefs(lib, back);
        fs::remove(path("contents.prefs"));
        EXPECT_EQ(filesIn(scratch), std::set<std::string>{std::string(length, 'k')}) << "nothing left beside it";
        fs::remove(target);
    }
}

TEST_F(Saving, LeavesWhatIsNotAPlainFileAlone) {
    fs::create_directory(path("a folder"));
    ASSERT_EQ(mkfifo(path("a pipe").c_str(), 0600), 0);
    fs::create_symlink("loop2", path("loop1"));
    fs::create_symlink("loop1", path("loop2"));
    for (const char *name : {"a folder", "a pipe", "loop1", "no folder/x.prefs"}) {
        SCOPED_TRACE(name);
        save(path(name));
    }
    EXPECT_TRUE(fs::is_directory(path("a folder")));
    EXPECT_TRUE(fs::is_fifo(path("a pipe")));
    EXPECT_TRUE(fs::is_symlink(path("loop1")));
    EXPECT_EQ(filesIn(scratch), (std::set<std::string>{"a folder", "a pipe", "loop1", "loop2"}));
}

// People keep their settings as links into a folder of their own: the save
// goes to the file the link names, however it names it, and the link stays.
TEST_F(Saving, ThroughASymbolicLinkWritesTheFileItNames) {
    fs::create_directories(path("real/deeper"));
    fs::create_directories(path("links"));
    struct Case {
        const char *what;
        std::string link;   // under links/
        std::string text;   // what it says
        std::string real;   // the file it names
        bool existing;
    };
    const Case cases[] = {
        {"a relative link beside its file", "real/beside", "file.prefs", "real/file.prefs", true},
        {"a relative link into another folder", "links/up", "../real/deeper/file.prefs", "real/deeper/file.prefs", true},
        {"an absolute link", "links/absolute", path("real/file.prefs"), "real/file.prefs", true},
        {"a link to a link", "links/chain", "up", "real/deeper/file.prefs", true},
        {"a link to a file not there yet", "links/dangling", "../real/new.prefs", "real/new.prefs", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(path(c.real));
        if (c.existing) writeFile(path(c.real), old);
        if (!fs::is_symlink(path(c.link))) fs::create_symlink(c.text, path(c.link));
        save(path(c.link));
        EXPECT_TRUE(holdsTheSave(path(c.real)));
        ASSERT_TRUE(fs::is_symlink(path(c.link))) << "the link stays a link";
        EXPECT_EQ(fs::read_symlink(path(c.link)).string(), c.text);
    }
    EXPECT_EQ(filesIn(path("links")), (std::set<std::string>{"up", "absolute", "chain", "dangling"}));
    EXPECT_EQ(filesIn(path("real")), (std::set<std::string>{"beside", "file.prefs", "deeper", "new.prefs"}));
    EXPECT_EQ(filesIn(path("real/deeper")), std::set<std::string>{"file.prefs"});
}

TEST_F(Saving, KeepsTheFilesModeAndOwner) {
    const std::string target = path("Kestrix.prefs");
    for (mode_t mode : {0600, 0640, 0644, 0444, 0660, 0400}) {
        SCOPED_TRACE(::testing::Message() << std::oct << "mode " << mode);
        writeFile(target, old);
        ASSERT_EQ(chmod(target.c_str(), mode), 0);
        save(target);
        struct stat st {};
        ASSERT_EQ(stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
        EXPECT_TRUE(holdsTheSave(target));
        fs::remove(target);
    }

    // A new file has the mode of any new file.
    mode_t mask = umask(027);
    save(target);
    umask(mask);
    struct stat st {};
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // Only root may give a file away, so only root shows the owner kept.
    if (geteuid() == 0) {
        ASSERT_EQ(chown(target.c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(chmod(target.c_str(), 0600), 0);
        save(target);
        ASSERT_EQ(stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, kNobody);
        EXPECT_EQ(st.st_gid, kNobody);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
    } else {
        save(target);
        ASSERT_EQ(stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, geteuid());
    }
    EXPECT_TRUE(holdsTheSave(target));
}

// A save is one rename, so a file with other hard links is split from them:
// they keep the old contents, whole, and the save can still not be cut.
TEST_F(Saving, SplitsAHardLinkedFileToStayOneStep) {
    const std::string target = path("Kestrix.prefs");
    writeFile(target, old);
    fs::create_hard_link(target, path("other name"));
    save(target);
    EXPECT_TRUE(holdsTheSave(target));
    EXPECT_EQ(fs::hard_link_count(target), 1u);
    EXPECT_EQ(readFile(path("other name")), old);
}

// The folder cannot take a new file, so nothing can be saved, and the old
// file is not emptied or cut trying. Root writes anywhere: as root the save
// runs as the user nobody, whose folder and file they are.
TEST_F(Saving, LeavesTheOldFileWholeWhenTheFolderIsReadOnly) {
    const fs::path folder = scratch / "read-only";
    fs::create_directory(folder);
    const std::string target = (folder / "Kestrix.prefs").string();
    writeFile(target, old);
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(folder.c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(chown(target.c_str(), kNobody, kNobody), 0);
    }
    auto saveThere = [&] { ASSERT_TRUE(inChild([&] { save(target); }, root)); };

    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    saveThere();
    EXPECT_EQ(readFile(target), old);
    EXPECT_EQ(filesIn(folder), std::set<std::string>{"Kestrix.prefs"});

    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    saveThere();
    EXPECT_TRUE(holdsTheSave(target)) << "the same save in a folder it may write";
}

// Writing stops half-way (here at a file size limit, which binds root too):
// the new file goes again and the old one stays.
TEST_F(Saving, LeavesTheOldFileWholeWhenTheWriteFails) {
    for (uint32_t tag = 2; tag <= 60; ++tag) put(handle, kJpeg, tag, Bytes(300, static_cast<uint8_t>(tag)));
    const std::string target = path("Kestrix.prefs");
    writeFile(target, old);
    ASSERT_TRUE(inChild([&] {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(4);
        save(target);
    }));
    EXPECT_EQ(readFile(target), old);
    EXPECT_EQ(filesIn(scratch), std::set<std::string>{"Kestrix.prefs"});
}

}  // namespace
}  // namespace prefs_test
