// Files: open, read, write, seek, delete, rename, and IoErr.
//
// Plain files are file descriptors reached by direct system calls, so any
// name (blanks, quotes, line breaks, a leading "-", bytes that are not UTF-8)
// means just that file. Names beginning "CON:" are consoles.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <string>

#include "dos_internal.h"
#include "filehandle.h"

namespace platform::detail {
namespace {

// Each thread has its own code, so a failure in one thread never shows in another. The success
// paths of Open, Read, Write and Seek do not clear it, so it is worth reading only after a call
// has reported failure.
thread_local int32_t ioErr = 0;

bool isConsoleName(const char *name) { return std::strncmp(name, "CON:", 4) == 0; }

int openRetrying(const char *path, int flags) {
    int fd;
    // O_CLOEXEC keeps the descriptor out of programs started later, and O_NOCTTY stops a terminal
    // opened by name from becoming the controlling one. The umask still narrows 0666.
    do fd = ::open(path, flags | O_CLOEXEC | O_NOCTTY, 0666);
    while (fd < 0 && errno == EINTR);
    return fd;
}

int refuseType() {
    SetIoErr(ERROR_OBJECT_WRONG_TYPE);
    return -1;
}

// A file to read, which only a regular file is: a FIFO waits for a writer
// (in the open and in every read), a device or a socket need never end. They
// open as no file, without waiting. The type is looked at before the open,
// so that no device is opened for nothing, and on the descriptor that will
// be read.
int openOldFile(const std::string &path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return refuseType();
    int fd = openRetrying(path.c_str(), O_RDWR | O_NONBLOCK);
    // An existing file we may only read still opens, for reading.
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == ETXTBSY))
        fd = openRetrying(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        setIoErrFromErrno(errno, Access::Read);
        return -1;
    }
    int flags = fcntl(fd, F_GETFL);
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return refuseType();
    }
    return fd;
}

// A file to write, made when it is missing; -1 with IoErr set.
int openNewFile(const char *name, int flags) {
    prepareWrite(name);
    int fd = openRetrying(expandName(name).c_str(), flags);
    if (fd < 0) {
        setIoErrFromErrno(errno, Access::Write);
        return -1;
    }
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return refuseType();
    }
    return fd;
}

// An open descriptor for name, or -1 with IoErr set.
int openPlainFile(const char *name, int32_t mode) {
    switch (mode) {
        case MODE_OLDFILE: return openOldFile(expandName(name));
        case MODE_NEWFILE: return openNewFile(name, O_RDWR | O_CREAT | O_TRUNC);
        case MODE_READWRITE: return openNewFile(name, O_RDWR | O_CREAT);
        default: SetIoErr(ERROR_BAD_NUMBER); return -1;
    }
}

// Flush, Read, Write and Seek all come through here, so past this point a handle without a console
// has a valid descriptor.
FileHandle *handleOf(BPTR file) {
    FileHandle *fh = fromBptr(file);
    if (!fh || (fh->fd < 0 && !fh->console)) {
        SetIoErr(ERROR_REQUIRED_ARG_MISSING);
        return nullptr;
    }
    return fh;
}

}  // namespace

// Pass errno before any other call can change it. Access matters only for EACCES, EPERM and EBADF:
// EACCES gives ERROR_WRITE_PROTECTED for a write and ERROR_READ_PROTECTED for a read.
void setIoErrFromErrno(int error, Access access) {
    int32_t code;
    switch (error) {
        case 0: code = 0; break;
        case ENOENT: code = ERROR_OBJECT_NOT_FOUND; break;
        case ENOTDIR: code = ERROR_DIR_NOT_FOUND; break;
        case EEXIST: code = ERROR_OBJECT_EXISTS; break;
        case EACCES:
        case EPERM:
        case EBADF: code = access == Access::Write ? ERROR_WRITE_PROTECTED : ERROR_READ_PROTECTED; break;
        case EROFS: code = ERROR_WRITE_PROTECTED; break;
        case ENOSPC:
        case EDQUOT:
        case EFBIG: code = ERROR_DISK_FULL; break;
        case ENOMEM: code = ERROR_NO_FREE_STORE; break;
        case EBUSY:
        case ETXTBSY: code = ERROR_OBJECT_IN_USE; break;
        case EISDIR: code = ERROR_OBJECT_WRONG_TYPE; break;
        case ENOTEMPTY: code = ERROR_DIRECTORY_NOT_EMPTY; break;
        case EXDEV: code = ERROR_RENAME_ACROSS_DEVICES; break;
        case ELOOP: code = ERROR_TOO_MANY_LEVELS; break;
        case ENAMETOOLONG: code = ERROR_INVALID_COMPONENT_NAME; break;
        case ESPIPE:
        case EINVAL:
        case EOVERFLOW:
        case EIO: code = ERROR_SEEK_ERROR; break;
        case ENOTSUP: code = ERROR_NOT_IMPLEMENTED; break;
        case E2BIG:
        case ERANGE: code = ERROR_COMMENT_TOO_BIG; break;
        default: code = ERROR_OBJECT_WRONG_TYPE; break;
    }
    SetIoErr(code);
}

}  // namespace platform::detail

using namespace platform::detail;

extern "C" {

int32_t IoErr(void) { return ioErr; }

void SetIoErr(int32_t code) { ioErr = code; }

// The handle returned holds either a descriptor or a console, with -1 or null for the other, and
// belongs to the caller until Close. A console name is passed on unexpanded, and mode is not
// looked at for it.
BPTR Open(const char *name, int32_t mode) {
    if (!name) {
        SetIoErr(ERROR_REQUIRED_ARG_MISSING);
        return 0;
    }
    if (isConsoleName(name)) {
        ConsoleHandle *console = consoleOpen(name);
        if (!console) {
            SetIoErr(ERROR_OBJECT_WRONG_TYPE);
            return 0;
        }
        return toBptr(new FileHandle{-1, console});
    }
    int fd = openPlainFile(name, mode);
    if (fd < 0) return 0;
    return toBptr(new FileHandle{fd, nullptr});
}

// The handle is freed even when the result is DOSFALSE, so it must not be used or closed again.
// EINTR is not retried: the number may already belong to a file another thread has just opened.
int32_t Close(BPTR file) {
    FileHandle *fh = fromBptr(file);
    if (!fh) return DOSTRUE;
    int32_t result = DOSTRUE;
    if (fh->replacement) discardReplacement(fh);  // closed without CloseReplacement: nothing is replaced
    if (fh->console) {
        result = consoleClose(fh->console);
    } else if (fh->fd >= 0 && ::close(fh->fd) != 0 && errno != EINTR) {
        // The descriptor is gone either way; a late write error still counts.
        setIoErrFromErrno(errno, Access::Write);
        result = DOSFALSE;
    }
    delete fh;
    return result;
}

int32_t Flush(BPTR file) {
    FileHandle *fh = handleOf(file);
    if (!fh) return DOSFALSE;
    if (fh->console) return DOSTRUE;
    int rc;
    do {
        // Write keeps no buffer of its own, so what is left to do is wait until the kernel has
        // passed the data to the device.
        rc = ::fdatasync(fh->fd);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0 && errno != EINVAL) {  // EINVAL: a pipe or device that cannot sync
        setIoErrFromErrno(errno, Access::Write);
        return DOSFALSE;
    }
    return DOSTRUE;
}

int32_t Read(BPTR file, void *buffer, int32_t length) {
    FileHandle *fh = handleOf(file);
    if (!fh) return -1;
    if (length < 0 || (!buffer && length > 0)) {
        SetIoErr(ERROR_BAD_NUMBER);
        return -1;
    }
    if (fh->console) return consoleRead(fh->console, buffer, length);
    auto *bytes = static_cast<char *>(buffer);
    int32_t done = 0;
    // A pipe may hand over less than was asked, so reading goes on until length is reached or the
    // file ends. For 100 bytes, reads of 60 and 40 return 100; at the end of the file the result
    // is 0.
    while (done < length) {
        ssize_t got = ::read(fh->fd, bytes + done, size_t(length - done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            setIoErrFromErrno(errno, Access::Read);
            // Bytes already read are not lost: an error after 60 of 100 returns 60, with IoErr
            // set.
            return done > 0 ? done : -1;
        }
        if (got == 0) break;
        done += int32_t(got);
    }
    return done;
}

int32_t Write(BPTR file, const void *buffer, int32_t length) {
    FileHandle *fh = handleOf(file);
    if (!fh) return -1;
    if (length < 0 || (!buffer && length > 0)) {
        SetIoErr(ERROR_BAD_NUMBER);
        return -1;
    }
    if (fh->console) return consoleWrite(fh->console, buffer, length);
    auto *bytes = static_cast<const char *>(buffer);
    int32_t done = 0;
    while (done < length) {
        ssize_t put = ::write(fh->fd, bytes + done, size_t(length - done));
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) {
            // A short write is a failed write: the caller's data did not all land.
            setIoErrFromErrno(errno, Access::Write);
            // If 60 of 100 bytes land before the disk fills, the result is still -1, but those 60
            // stay in the file and the position has moved past them.
            return -1;
        }
        done += int32_t(put);
    }
    return done;
}

// Returns the position before the move, not the new one. In a 100-byte file at 40, Seek(file, -10,
// OFFSET_END) moves to 90 and returns 40.
int32_t Seek(BPTR file, int32_t position, int32_t mode) {
    FileHandle *fh = handleOf(file);
    if (!fh) return -1;
    if (fh->console) {
        SetIoErr(ERROR_OBJECT_WRONG_TYPE);
        return -1;
    }
    // Moves nothing, but fails on a pipe, which ends as ERROR_SEEK_ERROR.
    off_t old = lseek(fh->fd, 0, SEEK_CUR);
    struct stat st {};
    if (old < 0 || fstat(fh->fd, &st) != 0) {
        setIoErrFromErrno(errno);
        return -1;
    }
    off_t base;
    switch (mode) {
        case OFFSET_BEGINNING: base = 0; break;
        case OFFSET_CURRENT: base = old; break;
        case OFFSET_END: base = st.st_size; break;
        default: SetIoErr(ERROR_BAD_NUMBER); return -1;
    }
    // As on the original system, a position before the start or past the end
    // of the file is an error and leaves the position where it was.
    off_t target = base + position;
    // With 100 bytes, target 100 is allowed and 101 is not. Only regular files have the upper
    // limit, as st_size does not give a device's extent. An old position above 2147483647 would
    // not fit the return value, so it is refused before anything moves.
    if (target < 0 || (S_ISREG(st.st_mode) && target > st.st_size) ||
        old > std::numeric_limits<int32_t>::max()) {
        SetIoErr(ERROR_SEEK_ERROR);
        return -1;
    }
    if (lseek(fh->fd, target, SEEK_SET) < 0) {
        setIoErrFromErrno(errno);
        return -1;
    }
    return int32_t(old);
}

int32_t DeleteFile(const char *name) {
    if (!name) {
        SetIoErr(ERROR_REQUIRED_ARG_MISSING);
        return DOSFALSE;
    }
    std::string path = expandName(name);
    if (::unlink(path.c_str()) == 0) return DOSTRUE;
    // Kept because rmdir overwrites errno.
    int error = errno;
    // unlink refuses directories (EISDIR, or EPERM on some systems).
    if (error == EISDIR || error == EPERM) {
        if (::rmdir(path.c_str()) == 0) return DOSTRUE;
        // ENOTDIR means the object was no directory after all, so unlink's EPERM is the true
        // reason. Otherwise rmdir's own error counts, such as ENOTEMPTY for a directory still in
        // use as a container.
        if (errno != ENOTDIR) error = errno;
    }
    setIoErrFromErrno(error, Access::Write);
    return DOSFALSE;
}

int32_t Rename(const char *oldName, const char *newName) {
    if (!oldName || !newName) {
        SetIoErr(ERROR_REQUIRED_ARG_MISSING);
        return DOSFALSE;
    }
    // Only the new name needs its directory made; the old one must already exist.
    prepareWrite(newName);
    std::string from = expandName(oldName);
    std::string to = expandName(newName);
    // An existing file under the new name is replaced in one step. Between file systems this fails
    // with EXDEV, reported as ERROR_RENAME_ACROSS_DEVICES; nothing is copied instead.
    if (::rename(from.c_str(), to.c_str()) == 0) return DOSTRUE;
    setIoErrFromErrno(errno, Access::Write);
    return DOSFALSE;
}

}  // extern "C"
