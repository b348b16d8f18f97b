// One user's session with the installed program on a real display, in the
// order a user works: on each page the fields typed and the options set with
// the keyboard, the action button pressed by its Alt key, the tool's file and
// console looked at; files dropped from another program and run as a batch;
// "Synchron process" by its Ctrl key; Quit by Ctrl+Q and the settings file it
// leaves; and a second start that brings back every value. The steps run in
// this order on one program and build on each other's files.
#include <X11/keysym.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "eventually.h"
#include "pictures.h"
#include "temp_dir.h"
#include "user_session.h"

namespace {

namespace fs = std::filesystem;
using test_support::inspectJpeg;
using test_support::readFile;
using test_support::writeFile;

// A comment the shell would read as its own, were it not quoted.
const std::string kComment = "Sunset at \"the bay\" for $5 \\o/ `date`";

std::vector<uint32_t> alt(uint32_t key) { return {XK_Alt_L, key}; }
std::vector<uint32_t> ctrl(uint32_t key) { return {XK_Control_L, key}; }
const std::vector<uint32_t> kShiftTab = {XK_Shift_L, XK_Tab};

// A portable graymap or pixmap as djpeg writes it.
struct Pnm {
    int width = 0, height = 0, channels = 0;
    std::string pixels;
    int at(int x, int y) const { return uint8_t(pixels[(size_t(y) * size_t(width) + size_t(x)) * size_t(channels)]); }
    int rowMean(int y) const {
        int sum = 0;
        for (int x = 0; x < width; ++x) sum += at(x, y);
        return sum / width;
    }
    int columnMean(int x) const {
        int sum = 0;
        for (int y = 0; y < height; ++y) sum += at(x, y);
        return sum / height;
    }
};

// Empty unless the bytes are a whole P5 or P6 picture with 8-bit samples.
std::optional<Pnm> readPnm(const std::string &bytes) {
    std::istringstream in(bytes);
    std::string magic;
    int maxval = 0;
    Pnm p;
    if (!(in >> magic >> p.width >> p.height >> maxval) || maxval != 255 || in.get() == EOF) return std::nullopt;
    p.channels = magic == "P5" ? 1 : magic == "P6" ? 3 : 0;
    p.pixels = bytes.substr(size_t(in.tellg()));
    if (!p.channels || p.pixels.size() != size_t(p.width) * size_t(p.height) * size_t(p.channels)) return std::nullopt;
    return p;
}

// A console asks for its place: x and y alike, 520 by 200 pixels.
void expectConsoleAt(const XWindow &console, int xy) {
    EXPECT_TRUE(console.placed);
    EXPECT_EQ(console.x, xy);
    EXPECT_EQ(console.y, xy);
    EXPECT_EQ(console.width, 520);
    EXPECT_EQ(console.height, 200);
}

bool endsJpeg(const std::string &bytes) {
    return bytes.size() > 4 && uint8_t(bytes[bytes.size() - 2]) == 0xFF && uint8_t(bytes.back()) == 0xD9;
}

// Writes the bytes into a named pipe once a reader has opened it.
bool feed(const std::string &fifo, const std::string &bytes) {
    int fd = -1;
    if (!eventually([&] { return (fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK)) >= 0; })) return false;
    fcntl(fd, F_SETFL, 0);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += size_t(n);
    }
    close(fd);
    return done == bytes.size();
}

// A node's title in the guide: @node NAME "title".
std::string nodeTitle(const std::string &guide, const std::string &node) {
    std::ifstream in(guide);
    const std::string head = "@node " + node + " \"";
    for (std::string line; std::getline(in, line);)
        if (line.rfind(head, 0) == 0) return line.substr(head.size(), line.find('"', head.size()) - head.size());
    return {};
}

class Session : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        lacking = UserSession::missing();
        if (!lacking.empty()) return;
        user = new UserSession;
        if (user->prepare()) user->start();
    }
    static void TearDownTestSuite() {
        delete user;
        user = nullptr;
    }
    void SetUp() override {
        if (!lacking.empty()) GTEST_SKIP() << lacking;
        ASSERT_TRUE(user && user->server) << "the session could not be prepared";
    }
    // What the screen showed when a step failed, beside the test program.
    void TearDown() override {
        if (!HasFailure() || !user || !user->reader) return;
        const std::string file = std::string(FAILURE_SCREENS) + "/" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ppm";
        if (user->reader->saveScreen(file)) std::cerr << "The screen at the failure: " << file << "\n";
    }

    // F1 over the page: the title of the help it opens, which tells the page
    // that shows and that the window takes keys again (a window asleep while
    // a command starts lets them go by); empty when no help opens.
    static std::string pageShown() {
        const XWindow &main = user->mainWindow();
        user->server->movePointer(main.x + main.width / 2, main.y + main.height * 3 / 4);
        std::vector<XWindow> opened;
        auto help = [&] {
            opened.clear();
            for (const XWindow &w : user->windows())
                if (!w.name || w.name->rfind(kConsoleTitle, 0) != 0) opened.push_back(w);
            return !opened.empty();
        };
        if (!user->pressUntil({XK_F1}, help)) return "";
        for (const XWindow &w : opened) user->closeWindow(w.id);
        return opened.front().name.value_or("");
    }
    // Presses the keys until the page with that help node shows.
    static bool toPage(const std::vector<uint32_t> &keys, const char *node) {
        const std::string title = nodeTitle(user->programFolder() + "/Kestrix.guide", node);
        for (int attempt = 0; attempt < 5; ++attempt) {
            user->press(keys);
            const std::string shown = pageShown();
            if (shown == title) return true;
            if (shown.empty()) break;
        }
        ADD_FAILURE() << "the page " << node << " does not show";
        return false;
    }

    // The user's files.
    static std::string picture(const std::string &name) { return user->pictures + "/" + name; }
    static std::string viewer() { return user->tools + "/show picture"; }

    // The file once its command has ended: a JPEG with its end marker.
    static bool jpegWritten(const std::string &path) {
        return !user->commandsRunning() && endsJpeg(readFile(path));
    }
    static std::string comments(const std::string &jpeg) { return user->run("rdjpgcom", {"-raw", jpeg}).out; }

    inline static UserSession *user = nullptr;
    inline static std::string lacking;
    inline static std::string firstDump;  // the ENV: file after the first Quit
};

TEST_F(Session, TheInstalledProgramRunsFromAnUnrelatedFolderAndFindsItsGuide) {
    ASSERT_TRUE(user->running()) << user->output();
    // Started through the link, it runs as the installed program, where the
    // user started it.
    const std::string proc = "/proc/" + std::to_string(user->pid());
    EXPECT_EQ(fs::read_symlink(proc + "/exe").string(), user->programFolder() + "/kestrix");
    EXPECT_EQ(fs::read_symlink(proc + "/cwd").string(), user->elsewhere);
    // F1 over the page: the installed guide's node of the showing page.
    const std::string title = nodeTitle(user->programFolder() + "/Kestrix.guide", "cjpeglink");
    ASSERT_FALSE(title.empty());
    EXPECT_EQ(pageShown(), title) << user->output();
}

TEST_F(Session, CompressPageWritesTheJpegItsGadgetsAskFor) {
    ASSERT_TRUE(user->running()) << user->output();
    writeFile(picture("holiday photo.tga"), test_support::picture(test_support::Kind::Targa, 64, 48));
    user->press({XK_Tab});  // the first field takes the keyboard
    user->type(picture("holiday photo.tga"));
    user->press({XK_Tab});
    user->type(picture("holiday photo.jpg"));
    user->press({XK_Tab});  // quality 85 -> 80
    user->pressTimes(XK_Left, 5);
    user->press({XK_Tab});  // scale 8/16
    user->press({XK_End});
    user->press({XK_Tab});  // smoothing 10
    user->pressTimes(XK_Right, 10);
    user->press({XK_Tab});  // DCT method "Fast"
    user->press({XK_Down});
    for (uint32_t key : {XK_g, XK_o, XK_p, XK_t}) user->press(alt(key));  // gray, optimize, progressive, Targa
    user->press(alt(XK_c));

    ASSERT_TRUE(eventually([&] { return jpegWritten(picture("holiday photo.jpg")); })) << user->output();
    const test_support::Jpeg jpeg = inspectJpeg(readFile(picture("holiday photo.jpg")));
    EXPECT_EQ(jpeg.frameType, 2) << "progressive";
    EXPECT_EQ(jpeg.components, 1) << "gray";
    // Half the size: the installed cjpeg front scaled it.
    EXPECT_EQ(jpeg.width, 32);
    EXPECT_EQ(jpeg.height, 24);
    EXPECT_EQ(jpeg.firstQuantizer, 6) << "quality 80 scales the first table entry 16 to 6";
    // Its console closes by itself, and a tool that says nothing shows none.
    EXPECT_TRUE(eventually([&] { return user->consoles().empty(); }));
}

TEST_F(Session, DecompressPageWritesThePictureWithTheFormatsExtension) {
    ASSERT_TRUE(user->running()) << user->output();
    ASSERT_TRUE(toPage(ctrl(XK_Tab), "djpeglink"));  // its first field takes the keyboard
    user->type(picture("holiday photo.jpg"));
    user->press({XK_Tab});
    user->type(picture("holiday photo"));
    user->press({XK_Tab});  // scale 8/16
    user->press({XK_End});
    user->press(alt(XK_f));  // picture format BMP -> GIF -> OS2 -> PNM
    user->press(alt(XK_f));
    user->press(alt(XK_f));
    user->press(kShiftTab);  // DCT method "Fast"
    user->press({XK_Down});
    user->press({XK_Tab});  // past the format to the dither, "Dither fs"
    user->press({XK_Tab});
    user->press({XK_Down});
    for (uint32_t key : {XK_y, XK_o, XK_a}) user->press(alt(key));  // gray, one pass, fast
    // Two checkmarks share c: the first press goes to "Colors switch: ".
    user->press(alt(XK_c));
    user->press({XK_space});
    user->press(kShiftTab);  // the colours slider, enabled by the switch: 8
    user->press({XK_Home});
    user->press(alt(XK_c));
    user->press(alt(XK_c));  // "Add extension for image type: "
    user->press({XK_space});
    user->press(alt(XK_d));

    const std::string pnmFile = picture("holiday photo.PNM");
    std::optional<Pnm> pnm;
    ASSERT_TRUE(eventually([&] { return !user->commandsRunning() && (pnm = readPnm(readFile(pnmFile))); }))
        << user->output();
    EXPECT_EQ(pnm->channels, 1) << "gray";
    EXPECT_EQ(pnm->width, 16);
    EXPECT_EQ(pnm->height, 12);
    EXPECT_GT(pnm->rowMean(0), pnm->rowMean(pnm->height - 1) + 20) << "the light half stays on top";
    EXPECT_LE(std::set<char>(pnm->pixels.begin(), pnm->pixels.end()).size(), 8u) << "reduced to 8 colours";
    EXPECT_TRUE(eventually([&] { return user->consoles().empty(); }));
}

TEST_F(Session, TransformPageShowsItsConsoleWhileTheToolRunsAndClosesItAfter) {
    ASSERT_TRUE(user->running()) << user->output();
    // The tool waits for its picture until the session hands it over.
    const std::string held = picture("held.jpg");
    ASSERT_EQ(mkfifo(held.c_str(), 0600), 0);
    ASSERT_TRUE(toPage(ctrl(XK_Tab), "jpegtranlink"));
    user->type(held);
    user->press({XK_Tab});
    user->type(picture("turned.jpg"));
    // The crop fields, filled while cropping is on (Return goes on to the
    // next field); then cropping off again, so rotating is allowed.
    user->press(alt(XK_c));
    user->press({XK_Tab});
    for (const char *value : {"16", "8", "8", "0"}) {
        user->press(ctrl(XK_a));
        user->type(value);
        user->press({XK_Return});
    }
    user->press(alt(XK_c));
    user->press(alt(XK_k));  // copy markers
    user->press(alt(XK_o));  // rotate, then its angle 90 -> 180 -> 270
    user->press(alt(XK_r));
    user->press(alt(XK_r));
    user->press(alt(XK_v));  // v twice: progressive, then verbose
    user->press({XK_space});
    user->press(alt(XK_v));
    user->press({XK_space});
    user->press(alt(XK_p));  // perfect
    user->press(alt(XK_g));  // gray
    user->press(alt(XK_t));

    // The banner of -verbose opens the console that closes by itself.
    std::optional<XWindow> console = user->waitForConsole("held.jpg\"");
    ASSERT_TRUE(console);
    expectConsoleAt(*console, 20);
    ASSERT_TRUE(feed(held, readFile(picture("holiday photo.jpg"))));
    EXPECT_TRUE(eventually([&] { return !user->shows(console->id); })) << "the console stays after success";

    ASSERT_TRUE(eventually([&] { return jpegWritten(picture("turned.jpg")); })) << user->output();
    const test_support::Jpeg jpeg = inspectJpeg(readFile(picture("turned.jpg")));
    EXPECT_EQ(jpeg.frameType, 2) << "progressive";
    EXPECT_EQ(jpeg.width, 24);
    EXPECT_EQ(jpeg.height, 32);
    std::optional<Pnm> turned = readPnm(user->run("djpeg", {"-pnm", picture("turned.jpg")}).out);
    ASSERT_TRUE(turned);
    EXPECT_GT(turned->columnMean(0), turned->columnMean(turned->width - 1) + 20)
        << "turned by 270 degrees, the light top lies on the left";
}

TEST_F(Session, WriteCommentPageWritesTheTypedCommentIntoACopy) {
    ASSERT_TRUE(user->running()) << user->output();
    writeFile(picture("note.txt"), "A note kept beside the pictures.\n");
    ASSERT_TRUE(toPage(ctrl(XK_Tab), "rdjpgcomlink"));  // passed by: it comes later
    ASSERT_TRUE(toPage(ctrl(XK_Tab), "wrjpgcomlink"));
    user->type(picture("holiday photo.jpg"));
    user->press({XK_Tab});
    user->type(picture("commented.jpg"));
    user->press({XK_Tab});
    user->type(kComment);
    // The comment file as well, entered while it is the comment source, and
    // then the short comment chosen again.
    user->press(alt(XK_f));
    user->press(kShiftTab);
    user->press(kShiftTab);
    user->type(picture("note.txt"));
    user->press(alt(XK_f));
    user->press(alt(XK_w));

    ASSERT_TRUE(eventually([&] { return !user->commandsRunning() && comments(picture("commented.jpg")) == kComment + "\n"; }))
        << comments(picture("commented.jpg")) << user->output();
    EXPECT_EQ(comments(picture("holiday photo.jpg")), "") << "the source stays as it was";
    // Its console waits for the user, but a tool that says nothing shows none.
    EXPECT_TRUE(user->consoles().empty());
}

TEST_F(Session, ReadCommentPageShowsTheCommentInAConsoleThatStays) {
    ASSERT_TRUE(user->running()) << user->output();
    ASSERT_TRUE(toPage({XK_Control_L, XK_Shift_L, XK_Tab}, "rdjpgcomlink"));  // back to the page passed by
    user->type(picture("commented.jpg"));
    user->press(kShiftTab);  // past the tabs to the viewer field below the pages
    user->press(kShiftTab);
    user->type(viewer());
    user->press(alt(XK_r));  // raw
    user->press(alt(XK_v));  // verbose
    user->press(alt(XK_c));

    std::optional<XWindow> console = user->waitForConsole("commented.jpg\"");
    ASSERT_TRUE(console);
    expectConsoleAt(*console, 0);
    ASSERT_TRUE(eventually([&] { return !user->commandsRunning(); }));
    EXPECT_TRUE(user->shows(console->id)) << "the console waits for the user";
    // Selected with the mouse, the console's text is what the tool printed.
    std::optional<std::string> text;
    eventually([&] {
        user->xdotool({"mousemove", std::to_string(console->x + 3), std::to_string(console->y + 3), "mousedown", "1",
                       "mousemove", std::to_string(console->x + console->width - 3),
                       std::to_string(console->y + console->height - 40), "mouseup", "1"});
        text = user->reader->primarySelection();
        return text && text->find(kComment) != std::string::npos;
    });
    ASSERT_TRUE(text) << "no selection";
    EXPECT_NE(text->find(kComment + "\n"), std::string::npos) << *text;
    EXPECT_NE(text->find("32w * 24h"), std::string::npos) << *text;
    user->closeWindow(console->id);
}

TEST_F(Session, SynchronProcessByCtrlYKeepsTheWindowAsleepUntilTheViewerCloses) {
    ASSERT_TRUE(user->running()) << user->output();
    const std::string log = user->tools + "/viewer.log", letGo = user->tools + "/let-go";
    auto lines = [&](const std::string &head) {
        std::vector<std::string> found;
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);)
            if (line.rfind(head, 0) == 0) found.push_back(line);
        return found;
    };
    auto release = [&](size_t closed) {
        writeFile(letGo, "");
        EXPECT_TRUE(eventually([&] { return lines("closed").size() == closed; }));
        fs::remove(letGo);
    };
    const std::string usageTitle = std::string(kConsoleTitle) + "rdjpgcom -h";
    auto usage = [&] {
        std::vector<XWindow> found;
        for (const XWindow &w : user->consoles())
            if (w.name == usageTitle) found.push_back(w);
        return found;
    };
    auto closeUsage = [&] {
        for (const XWindow &w : usage()) user->closeWindow(w.id);
    };

    // Off: the window takes keys while the viewer shows the picture.
    ASSERT_TRUE(user->pressUntil(alt(XK_p), [&] { return lines("shows ").size() == 1; }));
    EXPECT_EQ(lines("shows ")[0], "shows " + picture("commented.jpg"));
    EXPECT_TRUE(user->pressUntil(alt(XK_h), [&] { return !usage().empty(); }));
    EXPECT_TRUE(lines("closed").empty());
    release(1);

    // On: the window sleeps until the viewer has closed, and takes no keys.
    user->press(ctrl(XK_y));
    ASSERT_TRUE(user->pressUntil(alt(XK_p), [&] { return lines("shows ").size() == 2; }));
    user->press(alt(XK_h));
    // Consoles take input meanwhile: once the one still open has gone, the
    // program has seen the key pressed before.
    closeUsage();
    EXPECT_FALSE(eventually([&] { return !usage().empty(); }, std::chrono::seconds(1)))
        << "the sleeping window took Alt+H";
    EXPECT_EQ(lines("closed").size(), 1u);
    release(2);
    EXPECT_TRUE(user->pressUntil(alt(XK_h), [&] { return !usage().empty(); })) << "awake again";
    closeUsage();

    // Off again: no more waiting.
    user->press(ctrl(XK_y));
    ASSERT_TRUE(user->pressUntil(alt(XK_p), [&] { return lines("shows ").size() == 3; }));
    EXPECT_TRUE(user->pressUntil(alt(XK_h), [&] { return !usage().empty(); }));
    EXPECT_EQ(lines("closed").size(), 2u);
    release(3);
    closeUsage();
}

TEST_F(Session, DroppedFilesRunAsABatchWithOutputsBesideThem) {
    ASSERT_TRUE(user->running()) << user->output();
    const std::string dropped = user->root + "/dropped \"files\"";
    fs::create_directories(dropped);
    const std::vector<std::string> jpegs = {dropped + "/beach one.jpg", dropped + "/beach 'two'.jpg"};
    for (const std::string &j : jpegs) fs::copy_file(picture("holiday photo.jpg"), j);
    writeFile(dropped + "/notes.txt", "Not a picture.\n");

    const XWindow &main = user->mainWindow();
    ASSERT_TRUE(toPage(ctrl(XK_Tab), "wrjpgcomlink"));
    // What the window shows once it has stopped changing for a moment (and,
    // given `from`, differs from it).
    auto settled = [&](const Image *from) {
        Image image;
        auto steady = std::chrono::steady_clock::now();
        eventually([&] {
            Image next = user->reader->grab(main.id, main.width, main.height);
            const auto now = std::chrono::steady_clock::now();
            if (next.pixels != image.pixels || (from && next.pixels == from->pixels)) steady = now;
            image = std::move(next);
            return !image.pixels.empty() && now - steady >= std::chrono::milliseconds(150);
        });
        return image;
    };
    user->press(alt(XK_m));  // multi-file mode: the list's pop-up shows
    // Where the pop-up's button is: right of its status field, which shows
    // its frame when Tab brings the keyboard to it from "Multi Files: ".
    std::optional<Rect> field;
    for (int attempt = 0; attempt < 3 && !field; ++attempt) {
        if (attempt) user->press(kShiftTab);  // back to the checkbox, once all has been drawn
        const Image onCheckbox = settled(nullptr);
        user->press({XK_Tab});
        field = wideChange(onCheckbox, settled(&onCheckbox));
    }
    ASSERT_TRUE(field) << "no field took the keyboard";
    const int buttonX = main.x + field->x + field->width + 8, buttonY = main.y + field->y + field->height / 2;

    // Dragged from another program and dropped on the window.
    std::vector<std::string> offered = jpegs;
    offered.push_back(dropped + "/notes.txt");
    offered.push_back(dropped);
    std::unique_ptr<Program> source = user->startOnDisplay(DRAG_SOURCE, offered);
    ASSERT_TRUE(eventually([&] { return source->output().find("ready") != std::string::npos; })) << source->output();
    std::vector<std::string> moves = {"mousemove", "100", "100", "mousedown", "1", "sleep", "0.2"};
    for (int i = 1, steps = 20; i <= steps; ++i)
        for (const std::string &a : {std::string("mousemove"), std::to_string(100 + (buttonX - 100) * i / steps),
                                     std::to_string(100 + (buttonY - 100) * i / steps), std::string("sleep"),
                                     std::string("0.03")})
            moves.push_back(a);
    for (const char *a : {"sleep", "0.2", "mouseup", "1"}) moves.push_back(a);
    ASSERT_TRUE(user->xdotool(moves));
    ASSERT_TRUE(eventually([&] { return source->output().find("dropped") != std::string::npos; }))
        << source->output();

    // The other program hands the names over when the window asks for
    // them, which may be after the drag has ended: it stays until the batch
    // has run.
    user->click(buttonX, buttonY);
    std::optional<XWindow> popup = user->waitForWindow(
        [](const XWindow &w) { return !w.name || w.name->rfind(kConsoleTitle, 0) != 0; });
    ASSERT_TRUE(popup) << "the pop-up did not open";
    // The start button is enabled once every dropped file has been looked at.
    auto written = [&] {
        for (const std::string &j : jpegs)
            if (comments(j + "_wrjpgcom.JPEG") != kComment + "\n") return false;
        return !user->commandsRunning();
    };
    EXPECT_TRUE(user->pressUntil(alt(XK_w), [&] { return fs::exists(jpegs[0] + "_wrjpgcom.JPEG"); }, popup->id));
    EXPECT_TRUE(eventually(written)) << comments(jpegs[0] + "_wrjpgcom.JPEG");
    source.reset();
    EXPECT_FALSE(fs::exists(dropped + "/notes.txt_wrjpgcom.JPEG")) << "a text is no JPEG";
    size_t files = 0;
    for ([[maybe_unused]] const fs::directory_entry &e : fs::directory_iterator(dropped)) ++files;
    EXPECT_EQ(files, 5u);
    // Escape closes the pop-up once the batch's closing message has gone.
    EXPECT_TRUE(user->pressUntil({XK_Escape}, [&] { return !user->shows(popup->id); }, popup->id));
}

TEST_F(Session, CtrlQQuitsAndLeavesEveryValueInTheEnvFile) {
    ASSERT_TRUE(user->running()) << user->output();
    EXPECT_TRUE(user->pressUntil(ctrl(XK_q), [&] { return !user->running(); })) << user->output();
    EXPECT_EQ(user->waitForEnd(), 0) << user->output();

    const std::string tga = picture("holiday photo.tga"), jpg = picture("holiday photo.jpg");
    const std::map<int, std::string> expected = {
        {1, tga}, {2, jpg}, {3, "80"}, {4, "16"}, {5, "10"}, {6, "1"}, {7, "1"}, {8, "1"}, {9, "1"}, {10, "1"},
        {11, jpg}, {12, picture("holiday photo.PNM")}, {13, "16"}, {14, "8"}, {15, "1"},
        {16, "0"},  // the extension switch is saved off
        {17, "0"}, {18, "1"}, {19, "3"}, {20, "1"}, {21, "1"}, {22, "1"}, {23, "1"},
        {24, picture("held.jpg")}, {25, picture("turned.jpg")}, {26, "1"}, {27, "0"}, {28, "0"}, {29, "0"},
        {30, "1"}, {31, "2"}, {32, "0"}, {33, "16"}, {34, "8"}, {35, "8"}, {36, "0"}, {37, "1"}, {38, "0"},
        {39, "0"}, {40, "0"}, {41, "1"}, {42, "1"}, {43, "1"},
        {44, picture("commented.jpg")}, {45, "1"}, {46, "1"},
        {47, jpg}, {48, picture("commented.jpg")}, {49, kComment}, {50, picture("note.txt")}, {51, "1"}, {52, "0"},
        {53, "0"},
        {90, viewer()},
    };
    firstDump = user->envDump();
    const std::map<int, std::string> saved = recordTexts(firstDump);
    for (const auto &[tag, value] : expected) EXPECT_EQ(saved.count(tag) ? saved.at(tag) : "(none)", value) << "tag " << tag;
    // Quit writes the environment file only, and nothing lands where the
    // program was started.
    EXPECT_FALSE(fs::exists(user->programFolder() + "/Kestrix.prefs"));
    EXPECT_TRUE(fs::is_empty(user->elsewhere));
}

TEST_F(Session, ASecondStartBringsBackEveryValue) {
    ASSERT_FALSE(firstDump.empty()) << "the first session left no settings";
    fs::remove(picture("holiday photo.jpg"));
    ASSERT_TRUE(user->start());
    // The restored paths and options, as the Compress page runs them.
    ASSERT_TRUE(user->pressUntil(alt(XK_c), [&] { return fs::exists(picture("holiday photo.jpg")); }));
    ASSERT_TRUE(eventually([&] { return jpegWritten(picture("holiday photo.jpg")); })) << user->output();
    const test_support::Jpeg jpeg = inspectJpeg(readFile(picture("holiday photo.jpg")));
    EXPECT_EQ(jpeg.frameType, 2);
    EXPECT_EQ(jpeg.components, 1);
    EXPECT_EQ(jpeg.width, 32);
    EXPECT_EQ(jpeg.height, 24);
    EXPECT_EQ(jpeg.firstQuantizer, 6);
    // Quit again at once: what the gadgets hold is what the first run saved.
    EXPECT_TRUE(user->pressUntil(ctrl(XK_q), [&] { return !user->running(); })) << user->output();
    EXPECT_EQ(user->waitForEnd(), 0) << user->output();
    EXPECT_EQ(user->envDump(), firstDump);
}

}  // namespace
