// File comments as the extended attribute file managers read.
#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "dos_fixture.h"
#include "platform/dos.h"

using dos_test::ScopedEnv;
using dos_test::TempDir;
using dos_test::writeFile;

namespace {

constexpr const char *kAttribute = "user.xdg.comment";

// The attribute as stored, or nullopt when there is none.
std::optional<std::string> storedComment(const std::string &path) {
    char buffer[1024];
    ssize_t n = getxattr(path.c_str(), kAttribute, buffer, sizeof buffer);
    if (n < 0) return std::nullopt;
    return std::string(buffer, size_t(n));
}

class DosComment : public ::testing::Test {
protected:
    void SetUp() override {
        // Not every file system keeps user attributes (tmpfs on older kernels).
        std::string probe = dir / "probe";
        writeFile(probe, "");
        if (setxattr(probe.c_str(), "user.kestrix.probe", "1", 1, 0) != 0)
            GTEST_SKIP() << "no user extended attributes here: " << strerror(errno);
    }
    TempDir dir;
};

}  // namespace

TEST_F(DosComment, SetCommentWritesTheAttributeAndExamineReadsIt) {
    std::string path = dir / "pic.ppm";
    writeFile(path, "P6");
    const std::string comment = "cjpeg -quality 75 \"quoted\"\nsecond line";
    ASSERT_EQ(SetComment(path.c_str(), comment.c_str()), DOSTRUE);
    EXPECT_EQ(storedComment(path), comment);

    FileInfoBlock fib{};
    BPTR lock = Lock(path.c_str(), SHARED_LOCK);
    ASSERT_EQ(Examine(lock, &fib), DOSTRUE);
    EXPECT_EQ(std::string(fib.fib_Comment), comment);

    // A comment longer than the info block holds is kept whole on disk and
    // shown cut to the block's size.
    const std::string longComment(300, 'c');
    ASSERT_EQ(SetComment(path.c_str(), longComment.c_str()), DOSTRUE);
    EXPECT_EQ(storedComment(path), longComment);
    ASSERT_EQ(Examine(lock, &fib), DOSTRUE);
    EXPECT_EQ(std::string(fib.fib_Comment), longComment.substr(0, FIB_COMMENT_SIZE - 1));
    UnLock(lock);

    // An empty comment clears it, also when there was none.
    EXPECT_EQ(SetComment(path.c_str(), ""), DOSTRUE);
    EXPECT_EQ(storedComment(path), std::nullopt);
    EXPECT_EQ(SetComment(path.c_str(), ""), DOSTRUE);
}

TEST_F(DosComment, MissingFileFails) {
    EXPECT_EQ(SetComment((dir / "missing").c_str(), "x"), DOSFALSE);
    EXPECT_EQ(IoErr(), ERROR_OBJECT_NOT_FOUND);
}

TEST_F(DosComment, WorksUnderEnv) {
    ScopedEnv xdg("XDG_CONFIG_HOME", dir / "config");
    BPTR f = Open("ENV:Kestrix.prefs", MODE_NEWFILE);
    ASSERT_NE(f, 0u);
    Close(f);
    EXPECT_EQ(SetComment("ENV:Kestrix.prefs", "saved"), DOSTRUE);
    EXPECT_EQ(storedComment(dir / "config/kestrix/Kestrix.prefs"), "saved");
}
