// Guide files and the help viewer they are shown in.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>

#include "dos_internal.h"
#include "platform/guide.h"

namespace platform::guide {
namespace {

// Keeps one registered view behind a mutex and shows guide files in it. showHelp loads and parses
// the file, then passes the document to the view, so a view has to be registered first; with none
// it returns false before opening the file. Registering again replaces the earlier view.
struct Registry {
    std::mutex mutex;
    View *view = nullptr;
};

Registry &registry() {
    static Registry r;
    return r;
}

// Only a regular file is read: a FIFO or a device named as the guide would
// block or never end.
std::optional<std::string> readGuideFile(const std::string &hostPath) {
    int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::optional<std::string> text;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        text.emplace();
        text->resize(std::min<std::size_t>(std::size_t(st.st_size), kMaxGuideSize));
        std::size_t done = 0;
        while (done < text->size()) {
            ssize_t got = ::read(fd, text->data() + done, text->size() - done);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            done += std::size_t(got);
        }
        // A file that shrank or failed midway yields the bytes read so far.
        text->resize(done);
    }
    ::close(fd);
    return text;
}

}  // namespace

std::optional<Document> load(const std::string &file) {
    if (file.empty()) return std::nullopt;
    std::optional<std::string> text = readGuideFile(detail::expandName(file.c_str()));
    if (!text) return std::nullopt;
    return parse(*text);
}

void registerView(View *view) {
    std::lock_guard lock(registry().mutex);
    registry().view = view;
}

void unregisterView(View *view) {
    std::lock_guard lock(registry().mutex);
    // A view that was already replaced must not remove its successor.
    if (registry().view == view) registry().view = nullptr;
}

bool showHelp(const std::string &guideFile, const std::string &node) {
    Registry &r = registry();
    // Held through showNode, so the view cannot be unregistered meanwhile; showNode must not
    // register, unregister or call showHelp on this thread, as the mutex is not recursive.
    std::lock_guard lock(r.mutex);
    if (!r.view) return false;
    std::shared_ptr<const Document> guide;
    // When loading fails, guide stays null; the view is still called and the result is true.
    if (std::optional<Document> doc = load(guideFile)) guide = std::make_shared<const Document>(std::move(*doc));
    r.view->showNode(guideFile, std::move(guide), node);
    return true;
}

}  // namespace platform::guide
