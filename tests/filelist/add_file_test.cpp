// One path on its way into a page's list, on a real list with its status
// string, lamp and count display: what enters, and what the status string
// and the lamp show meanwhile.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "filelist/add_file.h"
#include "filelist/list_entry.h"
#include "filelist/picture_type.h"
#include "platform/testing.h"
#include "temp_dir.h"
#include "toolkit/lamp.h"
#include "toolkit/list.h"
#include "toolkit/string_field.h"
#include "toolkit/text.h"
#include "unprivileged.h"

namespace {

using mui::Attr;
namespace fs = std::filesystem;

// Joins a real list, status string, lamp and count display into one PageList, and records what the
// status and the lamp show. The display hook is declared before ownList, so it outlives the list
// whose description was made from it.
class AddFile : public ::testing::Test {
protected:
    void SetUp() override {
        kestrix::installListHooks();
        // The description is made from this hook, so the hook is installed first, while list is
        // still null.
        kestrix::installDisplayHook(display, list);
        ownList = std::make_unique<mui::List>(kestrix::fileListDescription(display));
        list = ownList.get();
        // Takes list as it stands, so this has to follow the assignment above.
        page = {&sel, list, &status, &lamp, &count, kestrix::get_TypePicForCjpeg};
        // Two by two pixels of three bytes each make the 12 bytes after the header.
        std::ofstream(dir / "picture.ppm", std::ios::binary) << "P6\n2 2\n255\n" << std::string(12, '\x7f');
        std::ofstream(dir / "notes.txt") << "Only words.\n";
        // Every notified value is appended, so a test can check the whole sequence and not just
        // the final state.
        status.notify(Attr::Contents, [this](const mui::Value &v) { statusShown.push_back(v.text()); });
        lamp.notify(Attr::Color, [this](const mui::Value &v) { lampShown.push_back(v.number()); });
    }

    std::vector<std::string> names() const {
        std::vector<std::string> all;
        for (long i = 0; i < list->count(); ++i)
            all.push_back(kestrix::entryFullName(*static_cast<const kestrix::oListData *>(list->entry(i))));
        return all;
    }

    test_support::TempDir dir{"kestrix-add-file"};
    Hook display{};
    mui::List *list = nullptr;
    std::unique_ptr<mui::List> ownList;
    mui::String status{mui::String::Description{}};
    mui::Lamp lamp;
    mui::Text count;
    int32_t sel = 1;
    kestrix::PageList page;
    std::vector<std::string> statusShown;
    std::vector<long> lampShown;
};

TEST_F(AddFile, APictureEntersWithTheStatusAndTheLampShowingTheWay) {
    kestrix::countobj((dir / "picture.ppm").c_str(), page);
    EXPECT_EQ(names(), std::vector<std::string>{dir / "picture.ppm"});
    EXPECT_EQ(statusShown, (std::vector<std::string>{"Get datatype picture for: picture.ppm...",
                                                     "Finished. 1 file(s) to process."}));
    EXPECT_EQ(lampShown, (std::vector<long>{mui::Lamp::Processing, mui::Lamp::Off}));

    // A file the page does not take is looked at and left out.
    statusShown.clear();
    kestrix::countobj((dir / "notes.txt").c_str(), page);
    EXPECT_EQ(names(), std::vector<std::string>{dir / "picture.ppm"});
    EXPECT_EQ(statusShown, (std::vector<std::string>{"Get datatype picture for: notes.txt...",
                                                     "Finished. 1 file(s) to process."}));
}

TEST_F(AddFile, FoldersAndPathsThatNameNothingAreNotLookedAt) {
    // The folder bears a picture's ending, so its name alone cannot be what keeps it out.
    fs::create_directory(dir / "folder.ppm");
    fs::create_symlink(dir / "gone.ppm", dir / "dangling.ppm");
    for (const std::string &path : {dir / "folder.ppm", dir / "missing.ppm", dir / "dangling.ppm", std::string()}) {
        kestrix::countobj(path.c_str(), page);
        EXPECT_EQ(list->count(), 0) << path;
    }
    // Still empty after all four paths: they are turned away before the status or the lamp
    // changes.
    EXPECT_TRUE(statusShown.empty());
    EXPECT_TRUE(lampShown.empty());
}

TEST_F(AddFile, AFileEntersUnderTheNameAndFolderItReallyHas) {
    fs::create_directory(dir / "real folder");
    fs::rename(dir / "picture.ppm", dir / "real folder/picture.ppm");
    fs::create_directory_symlink(dir / "real folder", dir / "linked folder");
    fs::create_symlink(dir / "real folder/picture.ppm", dir / "link.ppm");
    kestrix::countobj((dir / "linked folder/picture.ppm").c_str(), page);
    kestrix::countobj((dir / "link.ppm").c_str(), page);
    EXPECT_EQ(names(), std::vector<std::string>{dir / "real folder/picture.ppm"});
}

// The file is locked once for all the steps: its directory, its name, its
// type.
TEST_F(AddFile, TheOfferedFileIsLockedOnce) {
    std::vector<std::string> locked;
    platform::testing::setLockTrace([&](std::string_view name) { locked.emplace_back(name); });
    kestrix::countobj((dir / "picture.ppm").c_str(), page);
    kestrix::countobj((dir / "notes.txt").c_str(), page);
    platform::testing::setLockTrace(nullptr);
    EXPECT_EQ(locked, (std::vector<std::string>{dir / "picture.ppm", dir / "notes.txt"}));
    EXPECT_EQ(names(), std::vector<std::string>{dir / "picture.ppm"});
}

TEST_F(AddFile, AFileThatCannotBeReadIsLeftOut) {
    fs::copy_file(dir / "picture.ppm", dir / "secret.ppm");
    chmod((dir / "secret.ppm").c_str(), 0);
    // The folder is opened to other users so that the code can still reach its files after giving
    // up its rights.
    chmod(dir.path().c_str(), 0755);
    // Permissions bind root too only once it has given up its rights.
    const int code = test_support::runUnprivileged([&] {
        kestrix::countobj((dir / "secret.ppm").c_str(), page);
        if (list->count() != 0 || statusShown.back() != "Finished. 0 file(s) to process.") return 1;
        // A readable file must still enter under the same reduced rights, which shows that the
        // refusal came from the file's mode. The result tells the steps apart: 1 when the
        // unreadable file was handled wrongly, 2 when this one did not enter.
        kestrix::countobj((dir / "picture.ppm").c_str(), page);
        return list->count() == 1 ? 0 : 2;
    });
    EXPECT_EQ(code, 0);
}

}  // namespace
