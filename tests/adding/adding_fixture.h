// The real window with files to add: a PPM, a JPEG written from it by the
// real cjpeg, a text and a folder; drops as a file manager makes them; the
// lists' entries as "full name|type".
#pragma once

#include <QCheckBox>
#include <QProcess>
#include <filesystem>
#include <string>
#include <vector>

#include "file_drop.h"
#include "filelist/list_entry.h"
#include "kestrix_window.h"
#include "toolkit/gadgets.h"
#include "toolkit/list.h"

namespace gui_test {

// A colourful 40 by 30 picture.
inline std::string ppmPicture() {
    std::string ppm = "P6\n40 30\n255\n";
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) ppm += {char(x * 6), char(y * 8), char((x + y) * 3)};
    return ppm;
}

// Runs a tool without a shell; true when it ended with 0.
inline bool runTool(const QString &program, const QStringList &args) { return QProcess::execute(program, args) == 0; }

class Adding : public KestrixWindow {
protected:
    void SetUp() override {
        KestrixWindow::SetUp();
        if (HasFatalFailure()) return;
        test_support::writeFile(ppm, ppmPicture());
        ASSERT_TRUE(runTool("cjpeg", {"-outfile", QString::fromStdString(jpeg), QString::fromStdString(ppm)}));
        test_support::writeFile(text, "Only words here.\n");
        std::filesystem::create_directory(folder);
    }

    // Shows the page with "Multi Files: " on or off, as the user clicks it.
    kestrix::PageFrame &show(kestrix::PageIndex index, bool multi = true) {
        gui->gr_1->set(mui::Attr::Active, static_cast<long>(index));
        kestrix::PageFrame &f = page(index).frame;
        setMulti(f, multi);
        return f;
    }
    static void setMulti(kestrix::PageFrame &f, bool on) {
        if ((f.multi->getNumber(mui::Attr::Selected) != 0) != on) QTest::mouseClick(f.multi->checkBox(), Qt::LeftButton);
    }

    // Drops the paths on the main window, as a file manager does.
    void drop(const std::vector<std::string> &paths) {
        QList<QUrl> urls;
        for (const std::string &p : paths) urls << QUrl::fromLocalFile(QString::fromStdString(p));
        ASSERT_TRUE(test_support::dropUrls(gui->win->mainWindow()->windowHandle(), urls)) << "the window takes file URLs";
    }

    // count PPMs in a folder of their own, "0.ppm" onwards.
    std::vector<std::string> manyPictures(int count) {
        const std::string many = dir / "many";
        std::filesystem::create_directory(many);
        std::vector<std::string> paths;
        for (int i = 0; i < count; ++i) {
            paths.push_back(many + "/" + std::to_string(i) + ".ppm");
            test_support::writeFile(paths.back(), ppmPicture());
        }
        return paths;
    }

    // The list's entries in list order, as "full name|type".
    static std::vector<std::string> entries(const kestrix::PageFrame &f) {
        std::vector<std::string> all;
        for (long i = 0; i < f.list->count(); ++i) {
            const auto *e = static_cast<const kestrix::oListData *>(f.list->entry(i));
            all.push_back(kestrix::entryFullName(*e) + "|" + e->type);
        }
        return all;
    }

    test_support::TempDir dir{"kestrix-adding"};
    const std::string ppm = dir / "picture.ppm";
    const std::string jpeg = dir / "photo.jpg";
    const std::string text = dir / "notes.txt";
    const std::string folder = dir / "folder.jpg";
};

}  // namespace gui_test
