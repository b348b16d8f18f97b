// The Transform page: its option text from the gadgets' states, the
// interlocks and the crop fields as a user drives them, and jpegtran really
// run on pictures the test makes.
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "pages/transform_page.h"
#include "tool_page_fixture.h"

namespace gui_test {
namespace {

// The names in a folder, sorted.
std::vector<std::string> filesIn(const std::string &folder) {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// For as long as it lives, no file this process or a command it starts
// writes grows past the limit. This process only meets the limit (SIGXFSZ
// held off); commands start with every signal's default, so it ends them.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = {bytes, old_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit old_{};
    sighandler_t oldHandler_ = SIG_DFL;
};

using kestrix::TransformPage;
using mui::Attr;

class Transform : public ToolPageTest {
protected:
    void SetUp() override {
        ToolPageTest::SetUp();
        t = &show<TransformPage>(kestrix::JpegtranPage);
        checks = {{"copy", t->checkmark("check_CopyMarkers")},
                  {"flip", t->checkmark("check_Flip")},
                  {"rotate", t->checkmark("check_Rotate")},
                  {"crop", t->checkmark("check_CropInters")},
                  {"progressive", t->checkmark("check_ProgressiveJpegtran")},
                  {"transpose", t->checkmark("check_Transpose")},
                  {"transverse", t->checkmark("check_Transverse")},
                  {"trim", t->checkmark("check_Trim")},
                  {"perfect", t->checkmark("check_Prefect")},
                  {"gray", t->checkmark("check_grayscale_Jpegtran")},
                  {"verbose", t->checkmark("check_verbose_Jpegtran")}};
        cycles = {{"copyCycle", t->cycle("cycle_CopyMarkers")},
                  {"flipCycle", t->cycle("cycle_FlipJpeg")},
                  {"rotateCycle", t->cycle("cycle_RotateJpeg")}};
        fields = {{"W", t->field("str_IntegerW")},
                  {"H", t->field("str_IntegerH")},
                  {"X", t->field("str_IntegerX")},
                  {"Y", t->field("str_IntegerY")}};
    }

    // A user's step: "flip" clicks that checkmark, "flipCycle=1" picks that
    // entry, "W:32" types 32 into the emptied field.
    void step(const std::string &s) {
        // The = is looked for before the colon, and a word with neither is a checkmark. An unknown
        // name makes at() throw, which fails the test instead of adding an empty entry.
        if (size_t eq = s.find('='); eq != std::string::npos) {
            // Qt lets a program choose an entry in a disabled combo box too, so the steps must
            // switch the checkmark on first to stay something a user could do.
            cycles.at(s.substr(0, eq))->comboBox()->setCurrentIndex(std::stoi(s.substr(eq + 1)));
        } else if (size_t colon = s.find(':'); colon != std::string::npos) {
            mui::String *field = fields.at(s.substr(0, colon));
            // Emptying comes first because typing adds to the text present. With "X:" nothing
            // follows the colon, so the field stays empty.
            erase(field);
            type(field, QString::fromStdString(s.substr(colon + 1)));
        } else {
            click(checks.at(s));
        }
    }

    // The names of the option gadgets that are disabled, in name order.
    std::vector<std::string> disabledGadgets() const {
        // enabled looks at a gadget's own state and is false for a null pointer as well, so a
        // gadget the page did not create would be listed too.
        std::vector<std::string> names;
        for (const auto &[name, o] : checks)
            if (!enabled(o)) names.push_back(name);
        for (const auto &[name, o] : cycles)
            if (!enabled(o)) names.push_back(name);
        for (const auto &[name, o] : fields)
            if (!enabled(o)) names.push_back(name);
        // Each map is in order by itself, but the three joined are not. Capital letters sort
        // before small ones, so the crop fields lead.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string options() const { return t->optionText().str(); }

    TransformPage *t = nullptr;
    std::map<std::string, mui::Checkmark *> checks;
    std::map<std::string, mui::Cycle *> cycles;
    std::map<std::string, mui::String *> fields;
};

TEST_F(Transform, StartsWithItsCyclesAndCropFieldsDisabled) {
    EXPECT_EQ(disabledGadgets(),
              (std::vector<std::string>{"H", "W", "X", "Y", "copyCycle", "flipCycle", "rotateCycle"}));
    for (const auto &[name, check] : checks) EXPECT_FALSE(on(check)) << name;
    for (const auto &[name, cycle] : cycles) EXPECT_EQ(cycle->getNumber(Attr::Active), 0) << name;
    EXPECT_EQ(t->field("str_IntegerW")->getText(Attr::Contents), "1024");
    EXPECT_EQ(t->field("str_IntegerH")->getText(Attr::Contents), "768");
    EXPECT_EQ(t->field("str_IntegerX")->getText(Attr::Contents), "0");
    EXPECT_EQ(t->field("str_IntegerY")->getText(Attr::Contents), "0");
    EXPECT_TRUE(enabled(t->frame.action));
    EXPECT_EQ(options(), "jpegtran");
}

// Each rule fires on a change of its own checkmark and none consults
// another, so a target ends as the last rule left it.
struct InterlockCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char *name;
    std::vector<std::string> steps;
    const char *options;
    std::vector<std::string> disabled;  // in name order
};

// GoogleTest finds this overload through the argument's type, so it has to stay in the same
// namespace; without it a case would be printed as raw bytes.
void PrintTo(const InterlockCase &c, std::ostream *os) { *os << c.name; }

class TransformInterlocks : public Transform, public ::testing::WithParamInterface<InterlockCase> {};

TEST_P(TransformInterlocks, LeaveTheGadgetsAndTheOptionText) {
    for (const std::string &s : GetParam().steps) step(s);
    EXPECT_EQ(options(), GetParam().options);
    EXPECT_EQ(disabledGadgets(), GetParam().disabled);
}

const std::vector<std::string> kCropFields = {"H", "W", "X", "Y"};
// Both lists are copies, so kCropFields stays as it is. The sort matches that of disabledGadgets,
// because the lists are compared element by element: adding flip and copyCycle gives H, W, X, Y,
// copyCycle, flip.
std::vector<std::string> plus(std::vector<std::string> names, std::vector<std::string> more) {
    names.insert(names.end(), more.begin(), more.end());
    std::sort(names.begin(), names.end());
    return names;
}

// A disabled checkmark can stay on but drops out of the text. Take flip, transpose, transpose: the
// first click gives -flip Horizontal and disables rotate; the second disables flip, rotate, their
// cycles, crop and transverse, leaving -transpose; the third enables all of these, and since flip
// was on throughout, -flip Horizontal returns. Rotate's cycle is then enabled although rotate is
// off, so the expected list holds just copyCycle and the fields.
INSTANTIATE_TEST_SUITE_P(
    Steps, TransformInterlocks,
    ::testing::Values(
        InterlockCase{"CopyMarkersOn", {"copy"}, "jpegtran -copy None", plus(kCropFields, {"flipCycle", "rotateCycle"})},
        InterlockCase{"CopyMarkersOffWhateverTheCycleShows",
                      {"copy", "copyCycle=2", "copy"},
                      "jpegtran",
                      plus(kCropFields, {"copyCycle", "flipCycle", "rotateCycle"})},
        InterlockCase{"TheExampleOfTheGuide",
                      {"copy", "copyCycle=2", "rotate", "trim"},
                      "jpegtran -copy All -rotate 90 -trim",
                      plus(kCropFields, {"flip", "flipCycle"})},
        InterlockCase{"FlipDisablesRotate",
                      {"flip", "flipCycle=1"},
                      "jpegtran -flip Vertical",
                      plus(kCropFields, {"copyCycle", "rotate", "rotateCycle"})},
        InterlockCase{"RotateDisablesFlip",
                      {"rotate", "rotateCycle=1"},
                      "jpegtran -rotate 180",
                      plus(kCropFields, {"copyCycle", "flip", "flipCycle"})},
        InterlockCase{"FlipThenTransposeDropsTheFlip",
                      {"flip", "transpose"},
                      "jpegtran -transpose",
                      plus(kCropFields, {"copyCycle", "crop", "flip", "flipCycle", "rotate", "rotateCycle", "transverse"})},
        InterlockCase{"TransposeOffEnablesRotateEvenWithFlipOn",
                      {"flip", "transpose", "transpose"},
                      "jpegtran -flip Horizontal",
                      plus(kCropFields, {"copyCycle"})},
        InterlockCase{"RotateThenTransverseDropsTheRotation",
                      {"rotate", "transverse"},
                      "jpegtran -transverse",
                      plus(kCropFields, {"copyCycle", "crop", "flip", "flipCycle", "rotate", "rotateCycle", "transpose"})},
        InterlockCase{"CropOn",
                      {"crop"},
                      "jpegtran -crop 1024x768+0+0",
                      {"copyCycle", "flipCycle", "rotate", "rotateCycle", "transpose", "transverse"}},
        InterlockCase{"CropOffDisablesTheFieldsAndEnablesRotate",
                      {"crop", "crop"},
                      "jpegtran",
                      plus(kCropFields, {"copyCycle", "flipCycle"})},
        InterlockCase{"CropWithFlip",
                      {"flip", "crop"},
                      "jpegtran -flip Horizontal -crop 1024x768+0+0",
                      {"copyCycle", "rotate", "rotateCycle", "transpose", "transverse"}},
        InterlockCase{"CropOffEnablesRotateEvenWithFlipOn",
                      {"flip", "crop", "crop"},
                      "jpegtran -flip Horizontal",
                      plus(kCropFields, {"copyCycle"})},
        InterlockCase{"ThenRotateOnDisablesTheFlipThatStaysOn",
                      {"flip", "crop", "crop", "rotate"},
                      "jpegtran -rotate 90",
                      plus(kCropFields, {"copyCycle", "flip"})},
        InterlockCase{"TypedCropValues",
                      {"crop", "W:32", "H:16", "X:", "Y:16"},
                      "jpegtran -crop 32x16+0+16",
                      {"copyCycle", "flipCycle", "rotate", "rotateCycle", "transpose", "transverse"}},
        InterlockCase{"TheSwitches",
                      {"progressive", "trim", "perfect", "gray", "verbose"},
                      "jpegtran -progressive -trim -perfect -grayscale -verbose",
                      plus(kCropFields, {"copyCycle", "flipCycle", "rotateCycle"})}),
    [](const ::testing::TestParamInfo<InterlockCase> &info) { return std::string(info.param.name); });

TEST_F(Transform, CropFieldsTakeDigitsOnlyUpToSevenAndReadEmptyAsZero) {
    step("crop");
    erase(t->field("str_IntegerW"));
    type(t->field("str_IntegerW"), "12a3-b");
    EXPECT_EQ(t->field("str_IntegerW")->getText(Attr::Contents), "123");
    erase(t->field("str_IntegerH"));
    type(t->field("str_IntegerH"), "123456789");
    EXPECT_EQ(t->field("str_IntegerH")->getText(Attr::Contents), "1234567");
    // A text with anything but digits is refused whole, from the program too.
    t->field("str_IntegerW")->set(Attr::Contents, "12x");
    EXPECT_EQ(t->field("str_IntegerW")->getText(Attr::Contents), "123");
    erase(t->field("str_IntegerX"));
    EXPECT_EQ(options(), "jpegtran -crop 123x1234567+0+0");
}

TEST_F(Transform, ReturnInACropFieldMovesToTheNextAndFromTheLastBackToTheFirst) {
    step("crop");
    QWidget *window = gui->win->mainWindow();
    gui->win->setActiveObject(t->field("str_IntegerW"));
    ASSERT_EQ(window->focusWidget(), t->field("str_IntegerW")->lineEdit());
    // Return goes where the keyboard is, as the user's key does.
    for (mui::String *next :
         {t->field("str_IntegerH"), t->field("str_IntegerX"), t->field("str_IntegerY"), t->field("str_IntegerW")}) {
        QTest::keyClick(window->focusWidget(), Qt::Key_Return);
        EXPECT_EQ(window->focusWidget(), next->lineEdit());
    }
}

TEST_F(Transform, ReturnInACropFieldSelectsTheNextOnesTextSoTypingReplacesIt) {
    step("crop");
    QWidget *window = gui->win->mainWindow();
    struct Case {
        const char *from, *typed, *to, *reads;
    } cases[] = {
        {"str_IntegerW", "77", "str_IntegerH", "77"},
        {"str_IntegerH", "5", "str_IntegerX", "5"},
        {"str_IntegerY", "640", "str_IntegerW", "640"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from);
        QTest::mouseClick(t->field(c.from)->lineEdit(), Qt::LeftButton);
        QTest::keyClick(window->focusWidget(), Qt::Key_Return);
        ASSERT_EQ(window->focusWidget(), t->field(c.to)->lineEdit());
        QTest::keyClicks(window->focusWidget(), c.typed);
        EXPECT_EQ(t->field(c.to)->getText(Attr::Contents), c.reads);
    }
    EXPECT_EQ(options(), "jpegtran -crop 640x77+5+0");
}


// A real jpegtran run, from the page's gadgets, on a picture of 67 by 45 with
// a red block at the top left and a comment.
struct RunCase {
    const char *name;
    std::vector<std::string> steps;
    int width, height, components;
    bool progressive;
    const char *comments;
    // The blue pixels are checked as not mostly red, which is also what redAt answers when no
    // pixel can be decoded, so the size checks have to go with them.
    std::vector<std::pair<int, int>> red, blue;  // pixels to look at
};

void PrintTo(const RunCase &c, std::ostream *os) { *os << c.name; }

class TransformRuns : public Transform, public ::testing::WithParamInterface<RunCase> {};

TEST_P(TransformRuns, GiveThePictureTheGadgetsAskFor) {
    realTools();
    const RunCase &c = GetParam();
    makeJpeg(dir / "plain.jpg");
    test_support::writeFile(dir / "a.jpg", runTool({"wrjpgcom", "-c", "made by the test", dir / "plain.jpg"}));
    for (const std::string &s : c.steps) step(s);
    enter(t->frame.source, dir / "a.jpg");
    enter(t->frame.destination, dir / "out.jpg");
    run(t->frame.action);
    const JpegInfo info = jpegInfo(dir / "out.jpg");
    EXPECT_EQ(info.width, c.width);
    EXPECT_EQ(info.height, c.height);
    EXPECT_EQ(info.components, c.components);
    EXPECT_EQ(info.progressive, c.progressive);
    EXPECT_EQ(comments(dir / "out.jpg"), c.comments);
    for (auto [x, y] : c.red) EXPECT_TRUE(redAt(dir / "out.jpg", x, y)) << x << "," << y;
    for (auto [x, y] : c.blue) EXPECT_FALSE(redAt(dir / "out.jpg", x, y)) << x << "," << y;
}

// rdjpgcom ends the comment with a newline that the stored text does not have.
const char *const kComment = "made by the test\n";

// jpegtran mirrors whole blocks, and those cover 64 of the 67 columns. Column x moves to 63 - x,
// so the red at 0 to 31 lands on 32 to 63: 40 (from 23) is red, 5 (from 58) is not, and trim cuts
// the width to 64. Transpose swaps x and y, so the red of 20,5 appears at 5,20. The crop starts at
// row 16, just below the red block. Without -copy jpegtran keeps comments, so those rows expect
// one.
INSTANTIATE_TEST_SUITE_P(
    Jpegtran, TransformRuns,
    ::testing::Values(RunCase{"Nothing", {}, 67, 45, 3, false, kComment, {{5, 5}}, {{40, 5}}},
                      RunCase{"Rotate90", {"rotate"}, 45, 67, 3, false, kComment, {}, {}},
                      RunCase{"FlipHorizontal", {"flip"}, 67, 45, 3, false, kComment, {{40, 5}}, {{5, 5}}},
                      RunCase{"Transpose", {"transpose"}, 45, 67, 3, false, kComment, {{5, 20}}, {{20, 5}}},
                      RunCase{"Crop", {"crop", "W:32", "H:16", "X:16", "Y:16"}, 32, 16, 3, false, kComment, {}, {{5, 5}}},
                      RunCase{"FlipTrimmed", {"flip", "trim"}, 64, 45, 3, false, kComment, {{40, 5}}, {{5, 5}}},
                      RunCase{"Progressive", {"progressive"}, 67, 45, 3, true, kComment, {}, {}},
                      RunCase{"GrayScale", {"gray"}, 67, 45, 1, false, kComment, {}, {}},
                      RunCase{"CopyNoMarkers", {"copy"}, 67, 45, 3, false, "", {}, {}},
                      RunCase{"CopyAllMarkers", {"copy", "copyCycle=2"}, 67, 45, 3, false, kComment, {}, {}}),
    [](const ::testing::TestParamInfo<RunCase> &info) { return std::string(info.param.name); });

TEST_F(Transform, TheCommandHoldsTheOptionsAndEachPathQuoted) {
    struct Case {
        std::vector<std::string> steps;
        std::string source, destination;
        const char *command;
    } cases[] = {
        {{"copy", "copyCycle=2", "rotate", "trim"}, "a.jpg", "b.jpg",
         R"(jpegtran -copy All -rotate 90 -trim -outfile "b.jpg" "a.jpg")"},
        // Crop on disables the rotation that stays on: it no longer counts.
        {{"trim", "crop", "W:8"}, "-lead.jpg", "$(touch X) \"q\" `touch X`.jpg",
         R"(jpegtran -copy All -crop 8x768+0+0 -outfile "\$(touch X) \"q\" \`touch X\`.jpg" "./-lead.jpg")"},
    };
    for (const Case &c : cases) {
        for (const std::string &s : c.steps) step(s);
        enter(t->frame.source, c.source);
        enter(t->frame.destination, c.destination);
        const auto handed = handedBy([&] { run(t->frame.action); });
        ASSERT_EQ(handed.size(), 1u);
        EXPECT_EQ(handed[0].command, c.command);
    }
}

// The source, however the destination names it again, comes out transformed:
// through the jpegtran front, whose result takes the file's place once
// jpegtran has succeeded. A hard link is a name of its own: it gets the
// result, and the source keeps its picture.
TEST_F(Transform, ADestinationThatIsTheSourceGetsTheTransformedPicture) {
    realTools();
    step("rotate");
    struct Case {
        const char *how;
        std::string destination;
        void (*make)(const std::string &dir);
        const char *transformed;  // the name that holds the result
    } cases[] = {
        {"the same path", dir / "a.jpg", [](const std::string &) {}, "a.jpg"},
        {"another path", dir / "./sub/../a.jpg",
         [](const std::string &d) { std::filesystem::create_directories(d + "/sub"); }, "a.jpg"},
        {"a symbolic link", dir / "link.jpg",
         [](const std::string &d) { std::filesystem::create_symlink(d + "/a.jpg", d + "/link.jpg"); }, "a.jpg"},
        {"a hard link", dir / "hard.jpg",
         [](const std::string &d) { std::filesystem::create_hard_link(d + "/a.jpg", d + "/hard.jpg"); }, "hard.jpg"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        for (const char *name : {"a.jpg", "link.jpg", "hard.jpg"}) std::filesystem::remove(dir / name);
        makeJpeg(dir / "a.jpg");
        c.make(dir.path());
        const auto before = filesIn(dir.path());
        enter(t->frame.source, dir / "a.jpg");
        enter(t->frame.destination, c.destination);
        run(t->frame.action);
        const JpegInfo info = jpegInfo(dir / c.transformed);
        EXPECT_EQ(info.width, 45);
        EXPECT_EQ(info.height, 67);
        EXPECT_EQ(test_support::readFile(c.destination), test_support::readFile(dir / c.transformed));
        EXPECT_EQ(jpegInfo(dir / "a.jpg").width, std::string(c.transformed) == "a.jpg" ? 45 : 67);
        EXPECT_FALSE(std::filesystem::is_symlink(dir / "a.jpg"));
        EXPECT_EQ(filesIn(dir.path()), before) << "nothing left beside";
    }
}

// A transform in place whose write is cut short (here by a limit on the size
// of files) leaves the source as it was, and its console says so.
TEST_F(Transform, AnInPlaceTransformThatFailsLeavesTheSourceAsItWas) {
    realTools();
    step("rotate");
    const std::string source = dir / "big.jpg", noise = dir / "noise.ppm";
    test_support::writeFile(noise, test_support::noisyPpm(640, 480));
    int status = -1;
    runTool({"cjpeg", "-quality", "88", "-outfile", source, noise}, &status);
    ASSERT_EQ(status, 0);
    std::filesystem::remove(noise);
    const std::string picture = test_support::readFile(source);
    ASSERT_GT(picture.size(), 200'000u);
    std::vector<test_support::ShownConsole> consoles;
    {
        FileSizeLimit limit(16 * 1024);
        consoles = runSingle(t->frame, source, source);
    }
    EXPECT_TRUE(test_support::readFile(source) == picture) << "the source changed";
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"big.jpg"});
    ASSERT_EQ(consoles.size(), 1u);
    EXPECT_NE(consoles[0].text.find("jpegtran: File size limit exceeded; " + source + " stays as it was\n"),
              std::string::npos)
        << consoles[0].text;
}

TEST_F(Transform, AnyFileNameIsTransformedAndRunsNothingElse) {
    realTools();
    step("rotate");
    for (const std::string &name : hostileNames()) {
        makeJpeg(dir / name);
        // A leading "-" only where the path is relative.
        enter(t->frame.source, name.starts_with("-") ? name : dir / name);
        enter(t->frame.destination, name + " rotated.jpg");
        run(t->frame.action);
        EXPECT_EQ(jpegInfo(dir / (name + " rotated.jpg")).width, 45) << name;
    }
    EXPECT_FALSE(markerAppeared());
}

TEST_F(Transform, ABatchWritesEachResultBesideItsSource) {
    realTools();
    const std::vector<std::string> names = {"a.jpg", "b $(touch X) \"q\".jpg", "-c `touch X` back\\slash \xc3\xa9.jpg"};
    for (const std::string &name : names) makeJpeg(dir / name);
    step("rotate");
    std::vector<std::string> shown;
    t->frame.status->notify(Attr::Contents, [&shown](const mui::Value &v) { shown.push_back(v.text()); });
    runBatchOver(t->frame, names);
    for (const std::string &name : names) {
        const JpegInfo info = jpegInfo(dir / (name + "_jpegtran.JPEG"));
        EXPECT_EQ(info.width, 45) << name;
        EXPECT_EQ(info.height, 67) << name;
        EXPECT_EQ(jpegInfo(dir / name).width, 67) << name;
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Processing: " + names[2] + "...", "Processing: a.jpg...",
                                               "Processing: " + names[1] + "...", "Jpegtran is running: 3 once...",
                                               "Finished."}));
    EXPECT_EQ(t->frame.list->count(), 3);
    EXPECT_FALSE(markerAppeared());
}

}  // namespace
}  // namespace gui_test
