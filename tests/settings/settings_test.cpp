// The settings as a user meets them: every value through quit and restart,
// the files as an IFF reader of the tests' own sees them, damaged and partial
// files, the two files of " Save " and " Last saved", and saves that cannot
// be written or are cut short.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <map>

#include "kestrix_window.h"
#include "pages/compress_page.h"
#include "pages/decompress_page.h"
#include "pages/read_comment_page.h"
#include "pages/transform_page.h"
#include "pages/write_comment_page.h"
#include "platform/testing.h"
#include "preferences/preferences.h"
#include "settings/settings.h"
#include "settings/settings_table.h"
#include "shell/paths.h"
#include "shell/startup.h"
#include "toolkit/gadgets.h"
#include "unprivileged.h"

namespace gui_test {
namespace {

namespace fs = std::filesystem;
using mui::Attr;
using test_support::readFile;
using test_support::writeFile;

// The records of a file as "P <tag> <hex>" lines, by the tests' own reader.
std::vector<std::string> dump(const std::string &file) {
    // The file name goes to the shell in single quotes, so spaces in it are harmless, but it must
    // not contain a single quote itself.
    const std::string command = std::string(PYTHON_EXECUTABLE) + " " + PREFS_IFF_SCRIPT + " dump '" + file + "'";
    std::vector<std::string> lines;
    FILE *p = popen(command.c_str(), "r");
    // Room for the longest record the tests write: a value of some 500 bytes becomes about 1000
    // hex digits. A line longer than the buffer would come back as two entries and upset the line
    // counts.
    char line[8192];
    while (p && std::fgets(line, sizeof line, p)) lines.emplace_back(line, strcspn(line, "\n"));
    // When the command could not be started, the result is an empty list, which fails the callers'
    // checks on the number of lines.
    if (p) pclose(p);
    return lines;
}

// The lines of a whole file: the group's and one for every saved value.
size_t wholeFile() { return kestrix::settingsTable.size() + 1; }

std::string hex(const std::string &bytes) {
    static const char *digits = "0123456789abcdef";
    std::string out;
    // The unsigned type matters: as a negative char, a byte such as 0xC3 would index before the
    // digits. Here it gives 12 and 3, so "c3".
    for (unsigned char c : bytes) out += {digits[c >> 4], digits[c & 15]};
    return out;
}

class Settings : public KestrixWindow {
protected:
    void SetUp() override {
        // The run folder holds libs/preferences.library; the program's own
        // settings file goes to a folder of the test's.
        platform::testing::setProgramDir(KESTRIX_RUN_DIR);
        KestrixWindow::SetUp();
        program.files.my_prefs = dir / "Kestrix.prefs";
        envFile = config.path() + "/kestrix/Kestrix.prefs";
    }
    void TearDown() override {
        KestrixWindow::TearDown();
        platform::testing::setProgramDir("");
    }

    // Quit as the user does, then start again with the start-up load.
    void quitAndRestart() {
        quit();
        made.reset();
        program.running = kestrix::TRUE;
        makeGui();
        kestrix::loadSettingsBehindSplash(*gui);
        gui->win->set(Attr::Open, true);
        runLoop();
    }
    void quit() {
        gui->app->returnId(mui::ReturnIDQuit);
        runLoop();
    }
    kestrix::ToolPages &pages() { return *gui->pages; }
    mui::Object *gadget(uint32_t tag) {
        for (const kestrix::SettingRecord &r : kestrix::settingsTable)
            if (r.tag == tag) return r.locate(pages()).gadget;
        return nullptr;
    }
    kestrix::SettingGadgets record(uint32_t tag) {
        for (const kestrix::SettingRecord &r : kestrix::settingsTable)
            if (r.tag == tag) return r.locate(pages());
        return {};
    }
    std::string valueOf(uint32_t tag) {
        const kestrix::SettingGadgets g = record(tag);
        return g.attr == Attr::Contents ? g.gadget->getText(g.attr) : std::to_string(g.gadget->getNumber(g.attr));
    }
    // A file of the program's format holding these records.
    void writeSettings(const std::string &file, const std::map<uint32_t, std::string> &values) {
        std::string body;
        auto be = [](uint32_t v, int bytes) {
            std::string out;
            for (int i = bytes - 1; i >= 0; --i) out += char((v >> (8 * i)) & 0xFF);
            return out;
        };
        for (const auto &[tag, text] : values) {
            const std::string bytes = text + '\0';
            body += be(tag, 4) + be(uint32_t(bytes.size()), 2) + bytes + (bytes.size() % 2 ? std::string(1, '\0') : "");
        }
        body += be(0, 4);
        const std::string inside = "PREF" + std::string("PRHD") + be(6, 4) + std::string("\x01\0\0\0\0\0", 6) + "JPEG" +
                                   be(uint32_t(body.size()), 4) + body;
        fs::create_directories(fs::path(file).parent_path());
        writeFile(file, "FORM" + be(uint32_t(inside.size()), 4) + inside);
    }

    test_support::TempDir dir;
    std::string envFile;
};

// A settings file as preferences.library itself writes it.
void writeThroughLibrary(const std::string &file, const std::map<uint32_t, std::string> &values) {
    Library *prefs = OpenLibrary(PREFERENCES_NAME, 39);
    ASSERT_TRUE(prefs);
    PrefsHandle *h = ObtainPrefs(prefs, nullptr);
    for (const auto &[tag, text] : values)
        PutPrefsItem(prefs, h, PREFS_ID('J', 'P', 'E', 'G'), tag, text.c_str(), text.size() + 1);
    WritePrefsFile(prefs, h, file.c_str());
    ReleasePrefs(prefs, h);
    CloseLibrary(prefs);
}

// A path of length characters in folder, in parts of 200 characters (a name
// may have 255), ending with a file name; every folder of it whose path the
// system can open is made, so a tool could write at any cut of it.
std::string deepPath(const std::string &folder, size_t length) {
    std::string path = folder;
    for (char part = 'a'; length - path.size() > 210; ++part) {
        path += "/" + std::string(200, part);
        if (path.size() < PATH_MAX) fs::create_directories(path);
    }
    return path + "/" + std::string(length - path.size() - 5, 'z') + ".jpg";
}

std::vector<std::string> filesBelow(const std::string &folder) {
    std::vector<std::string> files;
    for (const fs::directory_entry &e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file()) files.push_back(e.path());
    return files;
}

// A picture cjpeg reads.
std::string compressSource(const test_support::TempDir &dir) {
    const std::string source = dir / "in.ppm";
    writeFile(source, "P6\n2 2\n255\n" + std::string(12, '\x80'));
    return source;
}

bool isJpeg(const std::string &path) { return readFile(path).rfind("\xFF\xD8\xFF", 0) == 0; }

TEST_F(Settings, TheFirstQuitWritesEveryValueAsTextInTableOrder) {
    ASSERT_FALSE(fs::exists(envFile));
    quit();
    const std::vector<std::string> lines = dump(envFile);
    ASSERT_EQ(lines.size(), wholeFile());
    EXPECT_EQ(lines[0], "G JPEG");
    std::vector<uint32_t> tags;
    for (size_t i = 1; i < lines.size(); ++i) tags.push_back(std::stoul(lines[i].substr(2)));
    // Every value of the table, in its order: the tags rising (1 to 53, then
    // 90; each of those comes back in the test below).
    std::vector<uint32_t> expected;
    for (const kestrix::SettingRecord &r : kestrix::settingsTable) expected.push_back(r.tag);
    EXPECT_EQ(tags, expected);
    EXPECT_TRUE(std::ranges::is_sorted(tags));
    // Each the gadget's initial value as text and zero.
    const std::map<uint32_t, std::string> initial = {
        {1, ""},  {2, ""},    {3, "85"}, {4, "8"},  {5, "0"},  {6, "0"},  {13, "8"}, {14, "256"}, {16, "0"},
        {19, "0"}, {33, "1024"}, {34, "768"}, {35, "0"}, {36, "0"}, {51, "1"}, {52, "0"}, {90, ""}};
    for (const auto &[tag, text] : initial) {
        const size_t i = std::find(expected.begin(), expected.end(), tag) - expected.begin() + 1;
        EXPECT_EQ(lines[i], "P " + std::to_string(tag) + " " + hex(text + '\0')) << tag;
    }
}

TEST_F(Settings, EveryValueComesBackAfterQuitAndRestart) {
    const std::string longPath = "/" + std::string(PATH_MAX - 4, 'd') + ".j";  // the longest a path field holds
    const std::map<uint32_t, std::string> chosen = {
        {1, "/pics/a \"quoted\" $HOME `x` \\.ppm"}, {2, longPath}, {3, "42"}, {4, "16"}, {5, "7"}, {6, "2"},
        {7, "1"}, {8, "1"}, {9, "1"}, {10, "1"}, {11, "\xC3\xA9t\xC3\xA9.jpg"}, {12, "out\tput.pnm"}, {13, "3"},
        {14, "17"}, {15, "1"}, {16, "0"}, {17, "1"}, {18, "1"}, {19, "3"}, {20, "2"}, {21, "1"}, {22, "1"},
        {23, "1"}, {24, "t.jpg"}, {25, "t2.jpg"}, {26, "1"}, {27, "2"}, {28, "1"}, {29, "1"}, {30, "1"},
        {31, "2"}, {32, "1"}, {33, "640"}, {34, "480"}, {35, "8"}, {36, "16"}, {37, "1"}, {38, "1"}, {39, "1"},
        {40, "1"}, {41, "1"}, {42, "1"}, {43, "1"}, {44, "r.jpg"}, {45, "1"}, {46, "1"}, {47, "w.jpg"},
        {48, "w2.jpg"}, {49, "a \"comment\" with $ and \xC3\xBC"}, {50, "/notes/comment.txt"}, {51, "0"},
        {52, "1"}, {53, "1"}, {90, "/usr/bin/view er"}};
    ASSERT_EQ(chosen.size(), 54u);  // every value the settings are documented to keep
    for (const auto &[tag, text] : chosen) {
        const kestrix::SettingGadgets g = record(tag);
        if (g.attr == Attr::Contents)
            g.gadget->set(g.attr, text);
        else
            g.gadget->set(g.attr, std::stol(text));
    }
    for (const auto &[tag, text] : chosen) ASSERT_EQ(valueOf(tag), text) << "set " << tag;
    quitAndRestart();
    for (const auto &[tag, text] : chosen) EXPECT_EQ(valueOf(tag), text) << tag;
}

TEST_F(Settings, StartUpTakesTheEnvironmentFileWhenItIsThereElseTheProgramsOwn) {
    writeSettings(program.files.my_prefs, {{3, "11"}});
    writeSettings(envFile, {{3, "22"}});
    kestrix::loadSettingsBehindSplash(*gui);
    EXPECT_EQ(valueOf(3), "22");
    fs::remove(envFile);
    kestrix::loadSettingsBehindSplash(*gui);
    EXPECT_EQ(valueOf(3), "11");
}

TEST_F(Settings, TheSplashGaugeCountsTheItemsAndStaysWithoutAFile) {
    std::vector<long> shown;
    gui->splash_Gauge->notify(Attr::Current, [&](const mui::Value &v) { shown.push_back(v.number()); });
    kestrix::loadBehindSplash(*gui, dir / "missing.prefs");
    EXPECT_TRUE(shown.empty());
    writeSettings(program.files.my_prefs, {{3, "50"}});
    kestrix::loadBehindSplash(*gui, program.files.my_prefs);
    ASSERT_EQ(shown.size(), kestrix::settingsTable.size());
    EXPECT_EQ(std::vector<long>(shown.begin(), shown.begin() + 4), (std::vector<long>{1, 3, 5, 7}));
    EXPECT_EQ(shown.back(), 100);
}

TEST_F(Settings, AnEmptySourceDisablesItsViewAndActionButtons) {
    kestrix::PageFrame &f = pages().compress().frame;
    f.destination->set(Attr::Contents, "out.jpg");
    quitAndRestart();
    // Fetched again, because f refers to a page that the restart destroyed.
    kestrix::PageFrame &g = pages().compress().frame;
    EXPECT_EQ(g.viewSource->getNumber(Attr::Disabled), 1);
    EXPECT_EQ(g.action->getNumber(Attr::Disabled), 1);
    EXPECT_EQ(g.viewDest->getNumber(Attr::Disabled), 0);
}

TEST_F(Settings, APartialFileChangesOnlyItsGadgets) {
    pages().compress().slider("slide_CjpegQuality")->set(Attr::Value, 30L);
    pages().decompress().slider("slide_DjpegScale")->set(Attr::Value, 2L);
    writeSettings(program.files.my_prefs, {{4, "16"}, {90, "viewer"}});
    kestrix::loadBehindSplash(*gui, program.files.my_prefs);
    EXPECT_EQ(valueOf(4), "16");
    EXPECT_EQ(valueOf(90), "viewer");
    EXPECT_EQ(valueOf(3), "30");
    EXPECT_EQ(valueOf(13), "2");
}

TEST_F(Settings, TheWriteCommentButtonFollowsTheCommentSourceThatIsOn) {
    struct Case {
        std::map<uint32_t, std::string> file;
        bool disabled;
    } cases[] = {
        {{{49, "hello"}, {50, ""}}, false},  // no tag 53: the button is still set
        {{{49, ""}, {50, "/c.txt"}}, true},  // the short comment is on and empty
        {{{49, ""}, {50, "/c.txt"}, {51, "0"}, {52, "1"}}, false},
        {{{49, "hello"}, {50, ""}, {51, "0"}, {52, "1"}}, true},
    };
    for (const Case &c : cases) {
        pages().writeComment().field("str_Wrjpgcom")->set(Attr::Contents, "");
        pages().writeComment().field("filecom_Wrjpgcom")->set(Attr::Contents, "");
        pages().writeComment().checkmark("check_StrWrjpgcom")->set(Attr::Selected, true);
        writeSettings(program.files.my_prefs, c.file);
        kestrix::loadBehindSplash(*gui, program.files.my_prefs);
        EXPECT_EQ(pages().writeComment().frame.action->getNumber(Attr::Disabled), c.disabled ? 1 : 0)
            << c.file.size();
    }
}

TEST_F(Settings, NumbersAreReadAsTheProgramReadsThemAndBroughtIntoRange) {
    struct Case {
        const char *text;
        long quality;
    } cases[] = {{"250", 100}, {"-7", 0}, {"abc", 0}, {"  42", 42}, {"60x", 60}, {"", 0}, {"99999999999999999999", 100}};
    for (const Case &c : cases) {
        pages().compress().slider("slide_CjpegQuality")->set(Attr::Value, 50L);
        writeSettings(program.files.my_prefs, {{3, c.text}});
        kestrix::loadBehindSplash(*gui, program.files.my_prefs);
        EXPECT_EQ(pages().compress().slider("slide_CjpegQuality")->getNumber(Attr::Value), c.quality) << c.text;
    }
    EXPECT_EQ(kestrix::settingsNumber(" -12ab"), -12);
    EXPECT_EQ(kestrix::settingsNumber("+3"), 0);
}

TEST_F(Settings, DamagedFilesApplyWhatCanBeReadAndTheNextQuitWritesAWholeFile) {
    writeSettings(program.files.my_prefs, {{3, "33"}, {4, "12"}, {90, "v"}});
    const std::string good = readFile(program.files.my_prefs);
    const std::vector<std::string> damaged = {good.substr(0, good.size() - 7), "", "not an IFF file at all",
                                              "FORM\0\0\0\4ILBM" + std::string(4, '\0'), good.substr(0, 20)};
    for (const std::string &bytes : damaged) {
        writeFile(envFile, bytes);
        quitAndRestart();  // writes a whole file at the quit, loads it at the start
        EXPECT_EQ(dump(envFile).size(), wholeFile());
    }
    // A settings path that is a folder: the program starts and goes on.
    fs::remove(envFile);
    fs::create_directory(envFile);
    quitAndRestart();
    EXPECT_TRUE(fs::is_directory(envFile));
    fs::remove(envFile);
    // A whole file after all that is read as it stands.
    writeFile(program.files.my_prefs, good);
    kestrix::loadBehindSplash(*gui, program.files.my_prefs);
    EXPECT_EQ(valueOf(3), "33");
}

TEST_F(Settings, SaveWritesBothFilesLastSavedReadsTheProgramsOwn) {
    pages().compress().slider("slide_CjpegQuality")->set(Attr::Value, 61L);
    gui->app->returnId(40);
    runLoop();
    ASSERT_TRUE(fs::exists(program.files.my_prefs));
    EXPECT_EQ(readFile(program.files.my_prefs), readFile(envFile));
    const std::string saved = readFile(program.files.my_prefs);

    pages().compress().slider("slide_CjpegQuality")->set(Attr::Value, 62L);
    quit();  // only the environment file
    EXPECT_EQ(readFile(program.files.my_prefs), saved);
    EXPECT_NE(readFile(envFile), saved);

    gui->app->returnId(39);  // " Last saved"
    runLoop();
    EXPECT_EQ(valueOf(3), "61");
}

TEST_F(Settings, TheExtensionSwitchIsSavedOff) {
    kestrix::DecompressPage &d = pages().decompress();
    d.checkmark("check_DjegExt")->set(Attr::Selected, true);
    quit();
    const std::vector<std::string> lines = dump(envFile);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "P 16 " + hex(std::string("0") + '\0')), lines.end());
}

TEST_F(Settings, ADestinationLongerThanTheOldFieldsLoadsWholeAndTheRunWritesThere) {
    program.con_Async = kestrix::FALSE;
    const std::string source = compressSource(dir), destination = deepPath(dir / "deep", 600);
    writeThroughLibrary(program.files.my_prefs, {{1, source}, {2, destination}});
    kestrix::loadBehindSplash(*gui, program.files.my_prefs);
    kestrix::PageFrame &f = pages().compress().frame;
    EXPECT_EQ(f.destText(), destination);
    QTest::mouseClick(f.action->pushButton(), Qt::LeftButton);
    runLoop();
    EXPECT_TRUE(isJpeg(destination));
    EXPECT_EQ(filesBelow(dir / "deep"), std::vector<std::string>{destination});
}

// No field holds more than a path the system can open: such a value leaves
// the field as it was, and no run writes at a cut of it.
TEST_F(Settings, ADestinationLongerThanAPathLeavesTheFieldAndNothingIsWrittenAtACutOne) {
    program.con_Async = kestrix::FALSE;
    kestrix::PageFrame &f = pages().compress().frame;
    const std::string before = dir / "before.jpg";
    f.source->set(Attr::Contents, compressSource(dir));
    f.destination->set(Attr::Contents, before);
    const std::string comment(600, 'c');
    writeThroughLibrary(program.files.my_prefs, {{2, deepPath(dir / "deep", 5000)}, {3, "40"}, {49, comment}});
    kestrix::loadBehindSplash(*gui, program.files.my_prefs);
    EXPECT_EQ(f.destText(), before);
    EXPECT_EQ(f.viewDest->getNumber(Attr::Disabled), 0);
    EXPECT_EQ(valueOf(3), "40");
    EXPECT_EQ(valueOf(49), comment.substr(0, 511));  // a text, not a path: it keeps what fits
    QTest::mouseClick(f.action->pushButton(), Qt::LeftButton);
    runLoop();
    EXPECT_TRUE(filesBelow(dir / "deep").empty());
    EXPECT_TRUE(isJpeg(before));
}

// At the quit, a settings file the user may not read keeps the values the
// start could not load; one that can be read is replaced and a missing one
// made, as ever. Permissions bind root only once it has given up its rights;
// the child saves as the quit does, without the painting a forked Qt cannot do.
TEST_F(Settings, TheQuitLeavesAFileThatCannotBeReadAlone) {
    struct Case {
        const char *what;
        bool present;
        mode_t mode;
        bool kept;
    } cases[] = {
        {"a file that cannot be read", true, 0200, true},
        {"a file that can be read", true, 0600, false},
        {"no file", false, 0, false},
    };
    writeSettings(envFile, {{3, "33"}});
    const std::string old = readFile(envFile);
    pages().compress().slider("slide_CjpegQuality")->set(Attr::Value, 61L);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(envFile);
        if (c.present) {
            writeFile(envFile, old);
            chmod(envFile.c_str(), c.mode);
        }
        if (geteuid() == 0) {
            std::vector<std::string> owned = {config.path(), config.path() + "/kestrix"};
            if (c.present) owned.push_back(envFile);
            for (const std::string &p : owned) ASSERT_EQ(chown(p.c_str(), 65534, 65534), 0) << p;
        }
        EXPECT_EQ(test_support::runUnprivileged([] { return kestrix::p_SavePrefs(kestrix::kEnvPrefs); }), 0);
        chmod(envFile.c_str(), 0600);  // for the owner's reading below, when that is not root
        if (c.kept) {
            EXPECT_TRUE(readFile(envFile) == old) << "the file holds " << readFile(envFile).size() << " bytes";
        } else {
            EXPECT_EQ(dump(envFile).size(), wholeFile());
        }
    }
}

// A save that cannot be written leaves the old file whole, and the program
// goes on. In a child: the file size limit stands for a full disk.
TEST_F(Settings, ASaveThatCannotBeWrittenLeavesTheOldFile) {
    writeSettings(program.files.my_prefs, {{3, "33"}});
    const std::string before = readFile(program.files.my_prefs);
    pages().compress().frame.destination->set(Attr::Contents, std::string(400, 'x'));
    const pid_t child = fork();
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = {100, 100};
        setrlimit(RLIMIT_FSIZE, &small);
        kestrix::p_SavePrefs(program.files.my_prefs);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(readFile(program.files.my_prefs), before);
    // A folder the program may not write (not for root, who may).
    if (geteuid() != 0) {
        fs::create_directory(dir / "locked");
        chmod((dir / "locked").c_str(), 0500);
        kestrix::p_SavePrefs(dir / "locked/Kestrix.prefs");
        EXPECT_FALSE(fs::exists(dir / "locked/Kestrix.prefs"));
        chmod((dir / "locked").c_str(), 0700);
    }
    kestrix::p_SavePrefs(program.files.my_prefs);
    EXPECT_EQ(dump(program.files.my_prefs).size(), wholeFile());
}

// Killed while it saves, again and again: the file is always a whole one.
TEST_F(Settings, AKilledSaveNeverLeavesADamagedFile) {
    kestrix::p_SavePrefs(program.files.my_prefs);
    for (int round = 0; round < 20; ++round) {
        const pid_t child = fork();
        if (child == 0) {
            for (long q = 0;; ++q) {
                pages().compress().slider("slide_CjpegQuality")->set(Attr::Value, q % 100);
                kestrix::p_SavePrefs(program.files.my_prefs);
            }
        }
        usleep(static_cast<useconds_t>(1000 + (round * 7919) % 20000));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        ASSERT_EQ(dump(program.files.my_prefs).size(), wholeFile()) << "round " << round;
    }
}

}  // namespace
}  // namespace gui_test
