// Icons: the PNG file beside a program, or the built-in default.
#include "platform/icon.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dos_internal.h"

#include "default_icon.inc"

namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Far above any icon; a larger file is not read into memory.
constexpr off_t kMaxIconBytes = 16 * 1024 * 1024;

char *copyOf(const std::string &text) {
    char *copy = static_cast<char *>(std::malloc(text.size() + 1));
    if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// The whole file into a malloc()ed buffer, if it is a plausible PNG.
unsigned char *readPng(const std::string &path, size_t *size) {
    int fd;
    do fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        platform::detail::setIoErrFromErrno(errno);
        return nullptr;
    }
    struct stat st {};
    unsigned char *data = nullptr;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= off_t(sizeof kPngSignature) &&
        st.st_size <= kMaxIconBytes)
        data = static_cast<unsigned char *>(std::malloc(size_t(st.st_size)));
    size_t done = 0;
    while (data && done < size_t(st.st_size)) {
        ssize_t got = ::read(fd, data + done, size_t(st.st_size) - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += size_t(got);
    }
    ::close(fd);
    if (!data || done < sizeof kPngSignature || std::memcmp(data, kPngSignature, sizeof kPngSignature) != 0) {
        std::free(data);
        SetIoErr(ERROR_OBJECT_WRONG_TYPE);
        return nullptr;
    }
    *size = done;
    return data;
}

}  // namespace

extern "C" {

struct DiskObject *GetDiskObject(const char *name) {
    if (!name || !*name) {
        SetIoErr(ERROR_REQUIRED_ARG_MISSING);
        return nullptr;
    }
    std::string path = platform::detail::expandName(name) + ".png";
    size_t size = 0;
    unsigned char *data = readPng(path, &size);
    if (!data) return nullptr;
    auto *icon = static_cast<DiskObject *>(std::calloc(1, sizeof(DiskObject)));
    char *iconPath = copyOf(path);
    if (!icon || !iconPath) {
        std::free(icon);
        std::free(iconPath);
        std::free(data);
        SetIoErr(ERROR_NO_FREE_STORE);
        return nullptr;
    }
    icon->do_Type = WBTOOL;
    icon->do_Image = data;
    icon->do_ImageSize = size;
    icon->do_Path = iconPath;
    return icon;
}

struct DiskObject *GetDefDiskObject(int32_t type) {
    // Only tools have a default here; the program asks for no other.
    if (type != WBTOOL) {
        SetIoErr(ERROR_OBJECT_NOT_FOUND);
        return nullptr;
    }
    auto *icon = static_cast<DiskObject *>(std::calloc(1, sizeof(DiskObject)));
    if (!icon) {
        SetIoErr(ERROR_NO_FREE_STORE);
        return nullptr;
    }
    icon->do_Type = WBTOOL;
    icon->do_Image = kDefaultToolIcon;
    icon->do_ImageSize = sizeof kDefaultToolIcon;
    icon->do_Path = nullptr;
    return icon;
}

void FreeDiskObject(struct DiskObject *icon) {
    if (!icon) return;
    // The built-in default's image is compiled in; a read icon's was allocated.
    if (icon->do_Path) std::free(const_cast<unsigned char *>(icon->do_Image));
    std::free(icon->do_Path);
    std::free(icon);
}

}  // extern "C"
