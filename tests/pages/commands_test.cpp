// What every page hands the command runner, with nothing started: the
// command line of each button and of each batch entry, whether it waits,
// which console it gets, its stack, and whether the window sleeps meanwhile,
// in synchronous and in asynchronous mode.
#include <filesystem>

#include "tool_page_fixture.h"

namespace gui_test {
namespace {

using kestrix::FALSE;
using kestrix::TRUE;
using test_support::HandedCommand;

class Commands : public ToolPageTest {
protected:
    // The text with "{S}", "{D}" and "{P}" replaced by the source, the
    // destination and the batch entry.
    std::string filled(std::string text) const {
        for (const auto &[mark, value] : {std::pair<std::string, std::string>{"{S}", source},
                                          {"{D}", destination}, {"{P}", entry}}) {
            for (size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, mark.size(), value);
        }
        return text;
    }
    const std::string source = dir / "in put.jpg", destination = dir / "out put.jpg", entry = dir / "a.jpg";
};

struct Expected {
    std::string command;
    int32_t async;  // TRUE, FALSE, or -9: the program's asynchronous flag
    bool autoClose;
    int32_t pile;
    bool asleep;
};
constexpr int32_t kFollowsFlag = -9;

struct PageCase {
    kestrix::PageIndex page;
    Expected action, viewSource, help, batch;
};

// The callers of the runner, page by page.
const PageCase kPages[] = {
    {kestrix::CjpegPage,
     {R"(cjpeg -quality 85 -scale 8/8 -outfile "{D}" "{S}")", kFollowsFlag, true, 16384, true},
     {R"("/v/viewer" "{S}")", TRUE, false, 16384, true},
     {"cjpeg -h", TRUE, false, 8192, false},
     {R"(cjpeg -quality 85 -scale 8/8 -outfile "{P}.JPEG" "{P}")", kFollowsFlag, true, 16384, true}},
    {kestrix::DjpegPage,
     {R"(djpeg -scale 8/8 -bmp -outfile "{D}" "{S}")", kFollowsFlag, true, 16384, true},
     {R"("/v/viewer" "{S}")", TRUE, false, 16384, true},
     {"djpeg -h", TRUE, false, 8192, false},
     {R"(djpeg -scale 8/8 -bmp -outfile "{P}.BMP" "{P}")", kFollowsFlag, true, 16384, true}},
    {kestrix::JpegtranPage,
     {R"(jpegtran -outfile "{D}" "{S}")", kFollowsFlag, true, 16384, true},
     {R"("/v/viewer" "{S}")", TRUE, false, 16384, true},
     {"jpegtran -h", TRUE, false, 8192, false},
     {R"(jpegtran -outfile "{P}_jpegtran.JPEG" "{P}")", kFollowsFlag, true, 16384, true}},
    // The comments are the point: their consoles wait, and the view waits
    // for the viewer in synchronous mode.
    {kestrix::RdjpgcomPage,
     {R"(rdjpgcom "{S}")", kFollowsFlag, false, 16384, true},
     {R"("/v/viewer" "{S}")", kFollowsFlag, false, 16384, true},
     {"rdjpgcom -h", TRUE, false, 8192, false},
     {R"(rdjpgcom "{P}")", kFollowsFlag, false, 16384, true}},
    {kestrix::WrjpgcomPage,
     {R"(wrjpgcom "{S}" > "{D}")", kFollowsFlag, false, 16384, true},
     {R"("/v/viewer" "{S}")", TRUE, false, 16384, true},
     {"wrjpgcom -h", TRUE, false, 8192, false},
     {R"(wrjpgcom "{P}" > "{P}_wrjpgcom.JPEG")", kFollowsFlag, false, 16384, true}},
};

TEST_F(Commands, EachButtonAndEachBatchEntryHandsOverItsCommandAndHowItRuns) {
    gui->pages->view_Jpeg->set(mui::Attr::Contents, "/v/viewer");
    test_support::writeFile(entry, "not looked at");
    for (int32_t async : {FALSE, TRUE}) {
        program.con_Async = async;
        for (const PageCase &c : kPages) {
            kestrix::PageFrame &f = showFrame(c.page);
            SCOPED_TRACE(std::string(f.spec().title) + (async ? ", asynchronous" : ", synchronous"));
            if (on(f.multi)) click(f.multi);
            enter(f.source, source);
            if (f.destination) enter(f.destination, destination);
            auto check = [&](const char *what, const std::vector<HandedCommand> &handed, const Expected &e) {
                ASSERT_EQ(handed.size(), 1u) << what;
                const HandedCommand &h = handed[0];
                EXPECT_EQ(h.command, filled(e.command)) << what;
                EXPECT_FALSE(h.refused()) << what;
                EXPECT_EQ(h.options.async, e.async == kFollowsFlag ? async : e.async) << what;
                EXPECT_EQ(h.options.autoClose, e.autoClose) << what;
                EXPECT_EQ(h.options.pile, e.pile) << what;
                EXPECT_EQ(h.windowAsleep, e.asleep) << what;
            };
            check("action", handedBy([&] { run(f.action); }), c.action);
            check("view source", handedBy([&] { run(f.viewSource); }), c.viewSource);
            if (f.viewDest) {
                Expected viewDest = c.viewSource;
                viewDest.command = R"("/v/viewer" "{D}")";
                viewDest.async = TRUE;  // never waits
                check("view destination", handedBy([&] { run(f.viewDest); }), viewDest);
            }
            check("help", handedBy([&] { run(f.help); }), c.help);
            check("batch", handedBy([&] { runBatchOf(f, {entry}); }), c.batch);
            EXPECT_FALSE(gui->win->getNumber(mui::Attr::Sleep)) << "awake after the runs";
        }
    }
}

}  // namespace
}  // namespace gui_test
