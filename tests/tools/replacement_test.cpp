// A replacement takes the place of the file a destination leads to only when
// it is committed, with the file's mode, and leaves nothing beside the file
// whichever way it ends: dropped, or the front ended by a termination signal.
// Both kinds: the unnamed file, and the hidden name where there is none.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "jpegtran_front/replacement.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using jpegtran_front::Replacement;
using test_support::readFile;
using test_support::writeFile;
using Kind = Replacement::Kind;

constexpr Kind kKinds[] = {Kind::Unnamed, Kind::Named};

const char *nameOf(Kind kind) { return kind == Kind::Unnamed ? "unnamed" : "named"; }

void put(int fd, const std::string &text) { ASSERT_EQ(write(fd, text.data(), text.size()), ssize_t(text.size())); }

class Replacing : public ::testing::Test {
protected:
    void SetUp() override {
        writeFile(file, "old picture");
        fs::permissions(file, fs::perms(0640));
        fs::create_symlink("a.jpg", dir / "link.jpg");
    }
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    test_support::TempDir dir{"kestrix-replacement"};
    std::string file = dir / "a.jpg";
    const std::vector<std::string> kOnlyTheFiles = {"a.jpg", "link.jpg"};
};

TEST_F(Replacing, ACommitPutsTheNewFileInPlaceWithTheOldMode) {
    for (Kind kind : kKinds) {
        for (const std::string &destination : {file, dir / "link.jpg"}) {
            SCOPED_TRACE(std::string(nameOf(kind)) + " " + destination);
            writeFile(file, "old picture");
            {
                Replacement r(destination, "stopped\n", kind);
                put(r.fd(), "new picture");
                EXPECT_EQ(readFile(file), "old picture");
                r.commit();
            }
            EXPECT_EQ(readFile(file), "new picture");
            EXPECT_EQ(fs::status(file).permissions(), fs::perms(0640));
            EXPECT_TRUE(fs::is_symlink(dir / "link.jpg"));
            EXPECT_EQ(files(), kOnlyTheFiles);
        }
    }
}

TEST_F(Replacing, OneNotCommittedLeavesTheFileAndNothingBeside) {
    for (Kind kind : kKinds) {
        SCOPED_TRACE(nameOf(kind));
        {
            Replacement r(file, "stopped\n", kind);
            put(r.fd(), "half a pic");
        }
        EXPECT_EQ(readFile(file), "old picture");
        EXPECT_EQ(files(), kOnlyTheFiles);
    }
}

TEST_F(Replacing, ATerminationSignalWhileItIsPendingLeavesNothingAndSaysSo) {
    for (Kind kind : kKinds) {
        SCOPED_TRACE(nameOf(kind));
        const std::string said = dir.path() + ".said";
        pid_t pid = fork();
        if (pid == 0) {
            int err = open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(err, STDERR_FILENO);
            front_support::handleTerminationSignals();
            Replacement r(file, "tool: stopped\n", kind);
            put(r.fd(), "half a pic");
            raise(SIGTERM);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
        EXPECT_EQ(readFile(said), "tool: stopped\n");
        fs::remove(said);
        EXPECT_EQ(readFile(file), "old picture");
        EXPECT_EQ(files(), kOnlyTheFiles);
    }
}

TEST_F(Replacing, ADestinationThatLeadsToNoPlainFileIsAFailure) {
    fs::create_directory(dir / "folder");
    fs::create_symlink("missing.jpg", dir / "dangling.jpg");
    for (const std::string &destination : {dir / "missing.jpg", dir / "dangling.jpg", dir / "folder"})
        EXPECT_THROW(Replacement(destination, "stopped\n"), front_support::Failure) << destination;
}

}  // namespace
