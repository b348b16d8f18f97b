#include "filelist/load_pictures.h"

#include <string>

#include "filelist/add_file.h"
#include "file_lock.h"
#include "filelist/list_entry.h"
#include "whole_names.h"
#include "common/program_identity.h"
#include "toolkit/application.h"
#include "toolkit/list.h"
#include "toolkit/popasl.h"
#include "toolkit/requester.h"

namespace kestrix {

namespace {

// The application's windows minimised for a scope.
class Iconified {
public:
    explicit Iconified(mui::Application *app) : app_(app) {
        if (app_) app_->set(mui::Attr::Iconified, true);
    }
    ~Iconified() {
        if (app_) app_->set(mui::Attr::Iconified, false);
    }
    Iconified(const Iconified &) = delete;
    Iconified &operator=(const Iconified &) = delete;

private:
    mui::Application *app_;
};

// The requester reopens at the last file chosen: a name typed with a path
// ("pics/a.ppm", or a full path into another folder) comes back as that
// file's own folder and name.
void remember(const mui::FileAnswer &answer, RequesterMemory &last) {
    last.drawer = answer.drawer;
    last.pattern = answer.pattern;
    if (answer.files.empty()) return;
    const std::string chosen = answer.drawer + answer.files.back();
    const size_t cut = chosen.rfind('/') + 1;  // 0 without a folder
    last.drawer = chosen.substr(0, cut);
    last.file = chosen.substr(cut);
}

void addChosen(const mui::FileAnswer &answer, const PageList &page, RequesterMemory &last) {
    remember(answer, last);
    FileLock lock(answer.drawer.c_str(), ACCESS_READ);
    if (!lock) return;
    const std::string drawer = addPart(lockName(lock.get()), "");
    for (const std::string &file : answer.files) countobj((drawer + file).c_str(), page);
    page.list->set(mui::Attr::SelectChange, 0L);
}

}  // namespace

int32_t loadPictures(const PageLists &lists, RequesterMemory &last) {
    const PageList *page = lists.targetPage();
    if (!page) {
        mui::request(nullptr, kVersion, " Okay ", "You have to enable checkbox multifiles gadget !");
        return 0;
    }
    {
        Iconified iconified(mui::Application::instance());
        // "#?": every file.
        if (last.pattern.empty()) last.pattern = "#?";
        mui::FileRequest request;
        request.title = "Load files...";
        request.drawer = last.drawer;
        request.file = last.file;
        request.pattern = last.pattern;
        request.multiSelect = true;
        request.width = 320;
        request.height = 340;
        const mui::FileAnswer answer = mui::requestFiles(nullptr, request);
        if (answer.chosen)
            addChosen(answer, *page, last);
        else
            mui::request(nullptr, " Information... ", " Okay ", "Operation aborted !");
    }
    page->count->set(mui::Attr::Contents, std::to_string(vnumlist(page->list)));
    return 0;
}

}  // namespace kestrix
