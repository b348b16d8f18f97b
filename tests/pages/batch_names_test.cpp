// File names are bytes. Names that are no UTF-8 (Latin-1, a lone FF, an
// overlong sequence, a folder in Latin-1) dropped on a page as a file manager
// sends them enter the list as those bytes, show each odd byte as the
// replacement character, and the page's batch hands its tool exactly those
// bytes and writes the output beside each under the same bytes and the
// suffix. A name in UTF-8 goes alongside, as the control.
#include <QAbstractItemModel>
#include <QLineEdit>
#include <QTableView>
#include <algorithm>
#include <functional>

#include "file_drop.h"
#include "pages/write_comment_page.h"
#include "toolkit/lamp.h"
#include "tool_page_fixture.h"
#include "tool_runs.h"

namespace gui_test {
namespace {

namespace fs = std::filesystem;
using kestrix::PageIndex;
using test_support::ToolRun;

const QString kOdd(QChar::ReplacementCharacter);

struct Dropped {
    std::string folder, name;  // the folder relative to the test's
    QString shownName, shownFolder;
};

const std::vector<Dropped> &dropped() {
    static const std::vector<Dropped> all = {
        {"pics", "caf\xe9", "caf" + kOdd, "pics"},
        {"pics", "\xff", kOdd, "pics"},
        {"pics", "\xc0\xaf", kOdd + kOdd, "pics"},
        {"\xe9t\xe9", "photo", "photo", kOdd + "t" + kOdd},
        {"pics", "caf\xc3\xa9", QString::fromUtf8("caf\xc3\xa9"), "pics"},
    };
    return all;
}

struct Page {
    PageIndex index;
    const char *tool;
    // What the tool's arguments end with, for a source path.
    std::function<std::vector<std::string>(const std::string &)> lastArgs;
    const char *output;  // the output's suffix; empty for none
    const char *outputStart;  // its first bytes
};

const Page kPages[] = {
    {kestrix::CjpegPage, "cjpeg", [](const std::string &p) { return std::vector<std::string>{"-outfile", p + ".JPEG", p}; },
     ".JPEG", "\xff\xd8"},
    {kestrix::DjpegPage, "djpeg", [](const std::string &p) { return std::vector<std::string>{"-outfile", p + ".BMP", p}; },
     ".BMP", "BM"},
    {kestrix::JpegtranPage, "jpegtran",
     [](const std::string &p) { return std::vector<std::string>{"-outfile", p + "_jpegtran.JPEG", p}; }, "_jpegtran.JPEG",
     "\xff\xd8"},
    {kestrix::RdjpgcomPage, "rdjpgcom", [](const std::string &p) { return std::vector<std::string>{p}; }, "", ""},
    {kestrix::WrjpgcomPage, "wrjpgcom", [](const std::string &p) { return std::vector<std::string>{p}; },
     "_wrjpgcom.JPEG", "\xff\xd8"},
};

void PrintTo(const Page &page, std::ostream *os) { *os << page.tool; }

class BatchNames : public ToolPageTest, public ::testing::WithParamInterface<Page> {
protected:
    void TearDown() override {
        unsetenv("KESTRIX_TOOL_RECORD");
        ToolPageTest::TearDown();
    }
    // The file of each dropped name, holding what the page takes.
    std::vector<std::string> makeFiles(bool ppm) {
        std::vector<std::string> paths;
        for (const Dropped &d : dropped()) {
            fs::create_directories(dir / d.folder);
            paths.push_back(dir / d.folder + "/" + d.name);
            if (ppm)
                test_support::writeFile(paths.back(), test_support::picture(test_support::Kind::Ppm, 16, 8));
            else
                makeJpeg(paths.back(), 16, 8);
        }
        return paths;
    }
    std::string shownCell(kestrix::PageFrame &f, int row, int column) {
        QAbstractItemModel *model = f.list->tableView()->model();
        return model->data(model->index(row, column)).toString().toStdString();
    }
    // Each text shown that begins with prefix names a dropped file as the
    // list shows it, and first was shown among them.
    static void expectShownNames(const std::vector<QString> &shown, const QString &prefix, const QString &first) {
        for (const QString &text : shown) {
            if (!text.startsWith(prefix)) continue;
            EXPECT_TRUE(std::any_of(dropped().begin(), dropped().end(),
                                    [&](const Dropped &d) { return text == prefix + d.shownName + "..."; }))
                << text.toStdString();
        }
        EXPECT_NE(std::find(shown.begin(), shown.end(), prefix + first + "..."), shown.end());
    }
};

TEST_P(BatchNames, TheToolGetsTheBytesThatWereDropped) {
    const Page &page = GetParam();
    kestrix::PageFrame &f = showFrame(page.index);
    click(f.multi);
    const std::vector<std::string> paths = makeFiles(page.index == kestrix::CjpegPage);
    QByteArray uriList;
    for (const std::string &path : paths) uriList += test_support::fileUri(path) + "\r\n";
    uriList += test_support::fileUri(paths.front()) + "\r\n";  // once is enough
    // The status field shows a name at most once a frame, looked at as the
    // lamp changes.
    std::vector<QString> statusShown;
    f.lamp->notify(mui::Attr::Color, [&](const mui::Value &) { statusShown.push_back(f.status->lineEdit()->text()); });
    ASSERT_TRUE(test_support::dropUriList(gui->win->mainWindow()->windowHandle(), uriList));
    runLoop();

    // In the list as bytes; shown with the replacement character.
    ASSERT_EQ(f.list->count(), static_cast<long>(paths.size()));
    for (size_t i = 0; i < dropped().size(); ++i) {
        const Dropped &d = dropped()[i];
        SCOPED_TRACE(d.shownName.toStdString());
        long row = 0;
        while (row < f.list->count() &&
               kestrix::entryFullName(*static_cast<const kestrix::oListData *>(f.list->entry(row))) != paths[i])
            ++row;
        ASSERT_LT(row, f.list->count()) << "entered as its bytes";
        EXPECT_EQ(shownCell(f, int(row), 0), d.shownName.toStdString());
        EXPECT_EQ(shownCell(f, int(row), 2), (QString::fromStdString(dir.path()) + "/" + d.shownFolder + "/").toStdString());
    }
    // Each name it showed, as the list shows it; the first one at least.
    expectShownNames(statusShown, "Get datatype picture for: ", dropped().front().shownName);

    // The batch: the tool gets each name's bytes, and writes beside it.
    // (Without a comment wrjpgcom would wait for one typed into its console.)
    if (page.index == kestrix::WrjpgcomPage) type(gui->pages->writeComment().field("str_Wrjpgcom"), "kept");
    const std::string record = dir / "runs";
    setenv("KESTRIX_TOOL_RECORD", record.c_str(), 1);
    test_support::installRecorder(TOOL_RECORDER, dir / "stand-ins", {page.tool});
    oldPath = getenv("PATH");
    setenv("PATH", (dir / "stand-ins:" + oldPath).c_str(), 1);
    realTools();
    // While the entries go by, the status field shows them a few a second,
    // the first once its command has been started; looked at as the lamp
    // changes.
    std::vector<QString> batchShown;
    f.lamp->notify(mui::Attr::Color, [&](const mui::Value &) { batchShown.push_back(f.status->lineEdit()->text()); });
    run(f.popStart);
    // (The cjpeg front may also ask the installed cjpeg for its usage, once.)
    const std::vector<ToolRun> runs = test_support::toolRuns(record);
    for (size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(dropped()[i].shownName.toStdString());
        const auto onThis = [&](const ToolRun &r) { return !r.args.empty() && r.args.back() == paths[i]; };
        ASSERT_EQ(std::count_if(runs.begin(), runs.end(), onThis), 1);
        const auto ran = std::find_if(runs.begin(), runs.end(), onThis);
        const std::vector<std::string> last = page.lastArgs(paths[i]);
        ASSERT_GE(ran->args.size(), last.size());
        EXPECT_EQ(std::vector<std::string>(ran->args.end() - long(last.size()), ran->args.end()), last);
        EXPECT_EQ(ran->tool, page.tool);
        if (*page.output) {
            EXPECT_EQ(test_support::readFile(paths[i] + page.output).substr(0, 2), page.outputStart) << "written beside it";
        }
    }
    // Each entry it showed, by its name as the list shows it; the first
    // entry's at least.
    expectShownNames(batchShown, "Processing: ", QString::fromStdString(shownCell(f, 0, 0)));
    for (const auto &file : fs::directory_iterator(dir / "pics"))
        EXPECT_EQ(file.path().filename().string().find("\xef\xbf\xbd"), std::string::npos) << "no name made up";
}

INSTANTIATE_TEST_SUITE_P(EachPage, BatchNames, ::testing::ValuesIn(kPages),
                         [](const ::testing::TestParamInfo<Page> &p) { return std::string(p.param.tool); });

}  // namespace
}  // namespace gui_test
