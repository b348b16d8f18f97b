// A front finds the installed tool: the next one of its name on PATH after
// its own folder, never itself by any spelling or link, never another front.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "installed_tool.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using front_support::FileId;
using front_support::findInstalled;
using test_support::TempDir;
using test_support::writeFile;

class InstalledTool : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char *d : {"front", "other-front", "tool", "later-tool", "no-tool", "not-executable", "front-file-link"})
            fs::create_directory(dir / d);
        program(dir / "front/cjpeg", std::string("#!/bin/sh\n# ") + front_support::kFrontMark + "\n");
        program(dir / "other-front/cjpeg", std::string("\x7f" "ELF...") + front_support::kFrontMark + "...");
        program(dir / "tool/cjpeg", "#!/bin/sh\n");
        program(dir / "later-tool/cjpeg", "#!/bin/sh\n");
        writeFile(dir / "not-executable/cjpeg", "#!/bin/sh\n");
        fs::create_directory_symlink(dir / "front", dir / "front-link");
        fs::create_symlink(dir / "front/cjpeg", dir / "front-file-link/cjpeg");
        struct stat st {};
        stat((dir / "front/cjpeg").c_str(), &st);
        self = {st.st_dev, st.st_ino};
    }
    static void program(const std::string &path, const std::string &text) {
        writeFile(path, text);
        fs::permissions(path, fs::perms::owner_all);
    }
    std::optional<std::string> find(const std::string &path) { return findInstalled("cjpeg", path, self); }
    std::string at(const std::string &name) { return dir / name + "/cjpeg"; }
    TempDir dir{"kestrix-cjpeg-path"};
    FileId self;
};

TEST_F(InstalledTool, PathOrderDecides) {
    struct Case {
        std::vector<const char *> path;
        const char *found;  // nullptr: none
    } cases[] = {
        {{"front", "tool", "later-tool"}, "tool"},
        {{"front", "front", "tool"}, "tool"},
        {{"front", "front-link", "tool"}, "tool"},            // itself by another spelling
        {{"front-file-link", "no-tool", "tool"}, "tool"},
        {{"front", "front-file-link", "tool"}, "tool"},
        {{"front", "other-front", "tool"}, "tool"},           // another copy is no tool
        {{"front", "not-executable", "no-tool", "tool"}, "tool"},
        {{"front", "tool", "front"}, "tool"},
        {{"tool", "front", "later-tool"}, "later-tool"},      // after its own folder
        {{"later-tool", "tool"}, "later-tool"},               // a front not on PATH: the first tool
        {{"front", "other-front"}, nullptr},
        {{"front"}, nullptr},
    };
    for (const Case &c : cases) {
        std::string path;
        for (const char *d : c.path) {
            if (!path.empty()) path += ':';
            path += dir / d;
        }
        EXPECT_EQ(find(path).value_or("none"), c.found ? at(c.found) : "none") << path;
    }
}

TEST_F(InstalledTool, AnEmptyEntryIsTheCurrentFolder) {
    fs::path before = fs::current_path();
    fs::current_path(dir / "tool");
    EXPECT_EQ(find(dir / "front" + "::" + dir / "later-tool").value_or("none"), "./cjpeg");
    EXPECT_EQ(find(dir / "front" + ":").value_or("none"), "./cjpeg");
    fs::current_path(before);
}

TEST_F(InstalledTool, OnlyTheToolOfThatName) {
    program(dir / "tool/jpegtran", "#!/bin/sh\n");
    const std::string path = dir / "front" + ":" + dir / "tool";
    EXPECT_EQ(findInstalled("jpegtran", path, self).value_or("none"), dir / "tool/jpegtran");
    EXPECT_EQ(findInstalled("djpeg", path, self).value_or("none"), "none");
}

TEST(FrontMark, IsInEveryBuiltFront) {
    EXPECT_TRUE(front_support::isFront(CJPEG_FRONT));
    EXPECT_TRUE(front_support::isFront(JPEGTRAN_FRONT));
    EXPECT_FALSE(front_support::isFront("/bin/sh"));
    EXPECT_FALSE(front_support::isFront("/no/such/file"));
}

}  // namespace
