#include "filelist/add_file.h"

#include <chrono>
#include <string>

#include "file_lock.h"
#include "filelist/list_entry.h"
#include "filelist/picture_type.h"
#include "quiet_list.h"
#include "whole_names.h"
#include "common/program_identity.h"
#include "toolkit/status_lamp.h"
#include "toolkit/list.h"

namespace kestrix {

namespace {

// The GUI catches up with its input and paints at most this often while
// files are looked at: sixty times a second, not once per file of a drop of
// thousands, where painting would cost more than the files. A detection that
// takes longer is always followed by a catch-up.
constexpr auto kCatchUpInterval = std::chrono::milliseconds(16);

void catchUp() {
    using Clock = std::chrono::steady_clock;
    static Clock::time_point last{};
    if (Clock::now() - last < kCatchUpInterval) return;
    refresh();
    last = Clock::now();
}

bool examineFile(BPTR lock, FileInfoBlock &fib) { return lock && Examine(lock, &fib) && fib.fib_DirEntryType < 0; }

bool sameFullName(const oListData &a, const oListData &b) {
    return Stricmp(entryFullName(a).c_str(), entryFullName(b).c_str()) == 0;
}

// Inserts the file at its sorted place, after the entries of the same name,
// and takes it out again when one of those is the same file.
void addUnlessListed(mui::List &list, std::string name, std::string type, std::string dir) {
    oListData templ{name.data(), type.data(), dir.data()};
    const long pos = list.insertSorted(&templ);
    if (pos <= 0) return;
    QuietList quiet(list);
    const auto *added = static_cast<const oListData *>(list.entry(pos));
    for (long before = pos - 1; added && before >= 0; --before) {
        const auto *other = static_cast<const oListData *>(list.entry(before));
        if (!other || Stricmp(other->name, added->name) != 0) break;
        if (sameFullName(*other, *added)) {
            list.remove(pos);
            break;
        }
    }
}

// intypes once the lock is known to be a file's, examined as fib.
void addExamined(BPTR lock, const FileInfoBlock &fib, const std::string &dir, const PageList &page) {
    const std::string full = dir + fib.fib_FileName;
    const std::string name = FilePart(full.c_str());
    page.status->set(mui::Attr::Contents, "Get datatype picture for: " + name + "...");

    proc_StartProcess(page.lamp);
    catchUp();
    const std::string type = dtype(lock);
    catchUp();
    proc_EndProcess(page.lamp);

    if (page.refusesType(type.c_str()) == FALSE) addUnlessListed(*page.list, name, type, dir);
    page.status->set(mui::Attr::Contents,
                     "Finished. " + std::to_string(vnumlist(page.list)) + " file(s) to process.");
}

}  // namespace

int32_t countobj(const char *path, const PageList &page) {
    FileLock lock(path, ACCESS_READ);
    FileInfoBlock fib;
    // Examined once: what it is, and its name for the list.
    if (!examineFile(lock.get(), fib)) return 0;
    addExamined(lock.get(), fib, getpathdir(lock.get()), page);
    return 0;
}

std::string getpathdir(BPTR lock) {
    FileLock parent(ParentDir(lock));
    std::string dir = lockName(parent.get());
    // The root already ends with its separator.
    if (!dir.empty() && dir.back() != '/' && dir.back() != ':') dir += '/';
    return dir;
}

int32_t intypes(BPTR lock, const std::string &dir, const PageList &page) {
    FileInfoBlock fib;
    if (examineFile(lock, fib)) addExamined(lock, fib, dir, page);
    return 0;
}

}  // namespace kestrix
