// " Load pictures" (Ctrl+C or the menu item): the file requester answered as
// a user answers it, what it adds, what it remembers, and what it says when
// there is nothing to add to or the user cancels.
#include <QAction>
#include <QMenuBar>
#include <algorithm>

#include "adding_fixture.h"
#include "modal_answers.h"

namespace gui_test {
namespace {

using kestrix::PageIndex;
using mui::Attr;
namespace fs = std::filesystem;

class LoadPictures : public Adding {
protected:
    // In the main window, as the user who comes back to it.
    void pressCtrlC() {
        QWidget *w = gui->win->mainWindow();
        w->activateWindow();
        ASSERT_TRUE(test_support::eventuallyQt([w] { return w->isActiveWindow(); }));
        QTest::keyClick(w, Qt::Key_C, Qt::ControlModifier);
    }
    void chooseMenuItem() {
        for (QAction *a : gui->win->mainWindow()->menuBar()->findChildren<QAction *>())
            if (a->text() == " Load pictures") return a->trigger();
        ADD_FAILURE() << "no \" Load pictures\" item";
    }
    QWidget *main() const { return gui->win->mainWindow(); }
    // Files chosen in one requester (by choose), and the next one, opened
    // from the menu, looked at (by look) and cancelled.
    void chooseThenReopen(ModalAnswers::Answer choose, ModalAnswers::Answer look) {
        ModalAnswers modals(main(), {std::move(choose), std::move(look), ModalAnswers::press(" Okay ")});
        pressCtrlC();
        EXPECT_EQ(runLoop(), (std::vector<long>{46, 10}));
        chooseMenuItem();
        EXPECT_EQ(runLoop(), std::vector<long>{46});
        EXPECT_EQ(modals.shown.size(), 3u);
    }
};

TEST_F(LoadPictures, WithoutATargetPageItOnlyAsksForTheMultiFileMode) {
    // The hidden page has the mode on and the showing page has it off: a load that picked any page
    // with the mode on, rather than the showing one, would be caught.
    setMulti(page(kestrix::DjpegPage).frame, true);
    kestrix::PageFrame &f = show(kestrix::CjpegPage, false);
    ModalAnswers modals(main(), {ModalAnswers::press(" Okay ")});
    pressCtrlC();
    // 46 comes alone. The load that adds files further down gives 46 and then 10, the value that
    // the drop tests see when a list reports a change.
    EXPECT_EQ(runLoop(), std::vector<long>{46});
    ASSERT_EQ(modals.shown.size(), 1u);
    EXPECT_EQ(modals.shown[0].summary(),
              "message: Kestrix 1.7a (28.11.09) / You have to enable checkbox multifiles gadget ! [ Okay ]");
    EXPECT_FALSE(modals.shown[0].mainWindowMinimized);
    EXPECT_EQ(f.count->getText(Attr::Contents), "");
    EXPECT_EQ(page(kestrix::DjpegPage).frame.count->getText(Attr::Contents), "");
}

TEST_F(LoadPictures, TheRequesterOpensWhereTheLastOneLeftOffAndSaysWhenCancelled) {
    const std::string first = dir / "first folder";
    fs::create_directory(first);
    // Even notes.txt holds a real picture, so its content would not keep it out; only the
    // requester's pattern does.
    for (const char *name : {"a.ppm", "b.ppm", "notes.txt"}) test_support::writeFile(first + "/" + name, ppmPicture());
    fs::copy_file(jpeg, first + "/c.jpg");
    kestrix::PageFrame &f = show(kestrix::CjpegPage);

    QString title;
    QSize size, wanted;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    QStringList listed;
    // Runs while the requester is open and only copies what it sees into the variables above; the
    // comparisons follow after runLoop, when the dialog is gone.
    auto chooseTwo = [&](QWidget *w) {
        FileRequester r(w);
        ASSERT_TRUE(r);
        title = r.dialog()->windowTitle();
        // 320 by 340, unless the dialog needs more room than that.
        const QSize least = r.dialog()->minimumSizeHint();
        size = r.dialog()->size();
        wanted = QSize(std::max(320, least.width()), std::max(340, least.height()));
        mode = r.dialog()->fileMode();
        r.typeName(QString::fromStdString(first));
        // Seeing c.jpg first proves that the folder was listed without the filter, so the two
        // names left afterwards are the work of the pattern.
        ASSERT_TRUE(r.lists("c.jpg"));
        r.typePattern("*.ppm");
        test_support::eventuallyQt([&] { return r.listed().size() == 2; });
        listed = r.listed();
        r.choose({"a.ppm", "b.ppm"});
    };
    {
        ModalAnswers modals(main(), {chooseTwo});
        pressCtrlC();
        EXPECT_EQ(runLoop(), (std::vector<long>{46, 10}));
        EXPECT_EQ(title, "Load files...");
        EXPECT_EQ(size, wanted);
        EXPECT_EQ(mode, QFileDialog::ExistingFiles);
        EXPECT_EQ(listed, (QStringList{"a.ppm", "b.ppm"}));
        EXPECT_EQ(entries(f), (std::vector<std::string>{first + "/a.ppm|PPM", first + "/b.ppm|PPM"}));
        EXPECT_EQ(f.count->getText(Attr::Contents), "2");
        EXPECT_EQ(f.status->getText(Attr::Contents), "Finished. 2 file(s) to process.");
        EXPECT_EQ(f.popStart->getNumber(Attr::Disabled), 0);
        ASSERT_EQ(modals.shown.size(), 1u);
        EXPECT_TRUE(modals.shown[0].mainWindowMinimized) << "iconified while the requester shows";
        EXPECT_FALSE(main()->isMinimized());
    }

    // Twice more, cancelled: each opens as the successful one was left.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        QString drawer, pattern, file;
        // Reads folder, pattern and file name before touching anything, since they must come from
        // the last successful load. The second round shows that a cancel does not disturb them.
        auto look = [&](QWidget *w) {
            FileRequester r(w);
            ASSERT_TRUE(r);
            drawer = r.dialog()->directory().absolutePath();
            pattern = r.pattern()->currentText();
            file = r.fileName()->text();
            test_support::eventuallyQt([&] { return r.listed().size() == 2; });
            listed = r.listed();
            r.cancel();
        };
        ModalAnswers cancelled(main(), {look, ModalAnswers::press(" Okay ")});
        chooseMenuItem();
        EXPECT_EQ(runLoop(), std::vector<long>{46});
        EXPECT_EQ(drawer.toStdString(), first);
        EXPECT_EQ(pattern, "*.ppm");
        EXPECT_EQ(file, "b.ppm") << "the last file chosen";
        EXPECT_EQ(listed, (QStringList{"a.ppm", "b.ppm"}));
        // Two dialogs per round: the requester, then the notice that the load was cancelled.
        ASSERT_EQ(cancelled.shown.size(), 2u);
        EXPECT_EQ(cancelled.shown[1].summary(), "message:  Information...  / Operation aborted ! [ Okay ]");
        EXPECT_TRUE(cancelled.shown[1].mainWindowMinimized) << "said before the window comes back";
        EXPECT_FALSE(main()->isMinimized());
        EXPECT_EQ(entries(f).size(), 2u);
    }
}

TEST_F(LoadPictures, ANameTypedWithAPathReopensInThatFilesFolderWithItsName) {
    const std::string shown = dir / "shown", pics = dir / "pics";
    for (const std::string &d : {shown, shown + "/sub", pics}) fs::create_directory(d);
    struct Case {
        std::string typed, folder, name;
    } cases[] = {
        {pics + "/a.ppm", pics, "a.ppm"},             // a full path into another folder
        {"sub/b.ppm", shown + "/sub", "b.ppm"},       // a folder below the one shown
        {dir / "c.ppm", dir.path(), "c.ppm"},         // the folder above it
    };
    kestrix::PageFrame &f = show(kestrix::CjpegPage);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        test_support::writeFile(c.folder + "/" + c.name, ppmPicture());
        auto typePath = [&](QWidget *w) {
            FileRequester r(w);
            ASSERT_TRUE(r);
            r.typeName(QString::fromStdString(shown));
            ASSERT_TRUE(test_support::eventuallyQt(
                [&] { return r.dialog()->directory().absolutePath().toStdString() == shown; }));
            r.typeName(QString::fromStdString(c.typed));
        };
        QString drawer, file;
        auto look = [&](QWidget *w) {
            FileRequester r(w);
            ASSERT_TRUE(r);
            drawer = r.dialog()->directory().absolutePath();
            file = r.fileName()->text();
            r.cancel();
        };
        chooseThenReopen(typePath, look);
        EXPECT_EQ(drawer.toStdString(), c.folder);
        EXPECT_EQ(file.toStdString(), c.name);
        const std::vector<std::string> now = entries(f);
        EXPECT_NE(std::find(now.begin(), now.end(), c.folder + "/" + c.name + "|PPM"), now.end());
    }
}

TEST_F(LoadPictures, ThePatternComesBackAsTheUserGaveIt) {
    const std::string pictures = dir / "pictures";
    fs::create_directory(pictures);
    for (const char *name : {"a.ppm", "b.jpeg", "c.jpeg.txt"}) test_support::writeFile(pictures + "/" + name, ppmPicture());
    struct Case {
        QString typed, chosen;
        QStringList listed;
    } cases[] = {
        {"#?.jpeg", "b.jpeg", {"b.jpeg"}},
        {"#?", "a.ppm", {"a.ppm", "b.jpeg", "c.jpeg.txt"}},
        {"*.ppm", "a.ppm", {"a.ppm"}},
        {"#?.jpeg#?", "c.jpeg.txt", {"b.jpeg", "c.jpeg.txt"}},
    };
    show(kestrix::CjpegPage);
    QString first;  // before anything was chosen
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        auto typeAndChoose = [&](QWidget *w) {
            FileRequester r(w);
            ASSERT_TRUE(r);
            if (first.isEmpty()) first = r.pattern()->currentText();
            r.typeName(QString::fromStdString(pictures));
            r.typePattern(c.typed);
            r.choose({c.chosen});
        };
        QString pattern;
        QStringList listed;
        auto look = [&](QWidget *w) {
            FileRequester r(w);
            ASSERT_TRUE(r);
            pattern = r.pattern()->currentText();
            test_support::eventuallyQt([&] { return r.listed() == c.listed; });
            listed = r.listed();
            r.cancel();
        };
        chooseThenReopen(typeAndChoose, look);
        EXPECT_EQ(pattern, c.typed);
        EXPECT_EQ(listed, c.listed);
    }
    EXPECT_EQ(first, "#?") << "every file";
}

TEST_F(LoadPictures, FilesEnterWholeAndOnceWhetherDroppedOrLoaded) {
    // (The requester's file name field reads a double quote as the start of
    // a quoted name, so the quotes are in the names chosen in its list.)
    const std::string odd = dir / "odd folder ü";
    fs::create_directory(odd);
    const QStringList names = {"say \"cheese\".ppm", "Été à Zürich.ppm", "$(touch X).ppm"};
    for (const QString &n : names) test_support::writeFile(odd + "/" + n.toStdString(), ppmPicture());
    kestrix::PageFrame &f = show(kestrix::CjpegPage);
    // Both files are offered by drop first. The quoted name comes again through the requester
    // below and must not enter a second time.
    drop({ppm, odd + "/" + names[0].toStdString()});

    auto chooseOdd = [&](QWidget *w) {
        FileRequester r(w);
        ASSERT_TRUE(r);
        r.typeName(QString::fromStdString(odd));
        // The AmigaDOS pattern that matches any name, so the odd names are all listed.
        r.typePattern("#?");
        r.choose(names);
    };
    // A path typed while the requester shows another folder.
    auto typePath = [&](QWidget *w) {
        FileRequester r(w);
        ASSERT_TRUE(r);
        r.typeName(QString::fromStdString(folder));
        // Without this wait the full path could be typed while the old folder still shows, and the
        // case would not be tested.
        ASSERT_TRUE(test_support::eventuallyQt([&] { return r.dialog()->directory().absolutePath().toStdString() == folder; }));
        r.typeName(QString::fromStdString(dir / "typed.ppm"));
    };
    test_support::writeFile(dir / "typed.ppm", ppmPicture());
    ModalAnswers modals(main(), {chooseOdd, typePath});
    pressCtrlC();
    runLoop();
    pressCtrlC();
    runLoop();
    EXPECT_EQ(modals.shown.size(), 2u);
    // In name order; letters beyond ASCII come after it.
    std::vector<std::string> expected = {odd + "/$(touch X).ppm|PPM", ppm + "|PPM", odd + "/say \"cheese\".ppm|PPM",
                                         dir / "typed.ppm|PPM", odd + "/Été à Zürich.ppm|PPM"};
    // Two files dropped, three chosen of which one is already in the list, and one typed: 2 + 2 +
    // 1 = 5 entries.
    EXPECT_EQ(entries(f), expected);
    // Had the name $(touch X).ppm reached a shell, the command inside it could have left a file X.
    EXPECT_FALSE(fs::exists(odd + "/X"));
}

}  // namespace
}  // namespace gui_test
