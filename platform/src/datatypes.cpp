// The datatypes service: a locked file's type from its first and last bytes.
//
// Only regular files are opened (a FIFO or a device could block or answer
// forever), and only the bytes the recogniser looks at are read.
#include "platform/datatypes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <functional>
#include <mutex>
#include <new>

#include "datatypes_content.h"
#include "dos_internal.h"
#include "platform/testing.h"

namespace platform::detail {
namespace {

struct ReadTrace {
    std::mutex lock;
    std::function<void(std::int64_t, std::int64_t)> trace;
} readTrace;

void traceRead(std::int64_t offset, std::int64_t length) {
    std::function<void(std::int64_t, std::int64_t)> t;
    {
        std::lock_guard g(readTrace.lock);
        t = readTrace.trace;
    }
    if (t) t(offset, length);
}

// Exactly length bytes at offset, or false with IoErr set.
bool readAt(int fd, std::uint8_t *buffer, std::size_t length, off_t offset) {
    if (length == 0) return true;
    traceRead(offset, std::int64_t(length));
    std::size_t done = 0;
    while (done < length) {
        ssize_t got = ::pread(fd, buffer + done, length - done, offset + off_t(done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            setIoErrFromErrno(errno);
            return false;
        }
        if (got == 0) {  // the file shrank since it was measured
            SetIoErr(ERROR_SEEK_ERROR);
            return false;
        }
        done += std::size_t(got);
    }
    return true;
}

class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const std::string &path) {
        do fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        while (fd_ < 0 && errno == EINTR);
        if (fd_ < 0) setIoErrFromErrno(errno);
    }
    ~ReadOnlyFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    ReadOnlyFile(const ReadOnlyFile &) = delete;
    ReadOnlyFile &operator=(const ReadOnlyFile &) = delete;
    int fd() const { return fd_; }

private:
    int fd_ = -1;
};

bool isRegularFile(const struct stat &st) {
    if (S_ISREG(st.st_mode)) return true;
    SetIoErr(ERROR_OBJECT_WRONG_TYPE);
    return false;
}

// The recogniser's verdict on the file at path; null with IoErr set when it
// cannot be read or has no datatype.
// examinedRegular: the lock was just examined as a regular file's.
const DataTypeHeader *recogniseFile(const std::string &path, bool examinedRegular) {
    struct stat st {};
    // Before opening: a device may act on being opened.
    if (!examinedRegular) {
        if (::stat(path.c_str(), &st) != 0) {
            setIoErrFromErrno(errno);
            return nullptr;
        }
        if (!isRegularFile(st)) return nullptr;
    }
    ReadOnlyFile file(path);
    if (file.fd() < 0) return nullptr;
    if (::fstat(file.fd(), &st) != 0 || !isRegularFile(st)) return nullptr;

    const std::uint64_t size = std::uint64_t(st.st_size);
    std::array<std::uint8_t, kDatatypeHeadBytes> head{};
    std::array<std::uint8_t, kDatatypeTailBytes> tailBuffer{};
    const std::size_t headLength = std::min<std::uint64_t>(size, head.size());
    if (!readAt(file.fd(), head.data(), headLength, 0)) return nullptr;
    std::span<const std::uint8_t> headBytes(head.data(), headLength);
    // A short file's tail lies in its head and is not read again.
    std::span<const std::uint8_t> tail = headBytes.last(std::min(headLength, tailBuffer.size()));
    if (size > head.size()) {
        if (!readAt(file.fd(), tailBuffer.data(), tailBuffer.size(), off_t(size - tailBuffer.size()))) return nullptr;
        tail = tailBuffer;
    }
    const DataTypeHeader *type = recogniseContent(headBytes, tail, size);
    if (!type) SetIoErr(DTERROR_UNKNOWN_DATATYPE);
    return type;
}

}  // namespace
}  // namespace platform::detail

using namespace platform::detail;

extern "C" {

struct DataType *ObtainDataTypeA(uint32_t type, APTR handle, const struct TagItem *) {
    if (type != DTST_FILE) {
        SetIoErr(ERROR_NOT_IMPLEMENTED);
        return nullptr;
    }
    const DosLock *lock = lockFromBptr(reinterpret_cast<BPTR>(handle));
    if (!lock) {
        SetIoErr(ERROR_REQUIRED_ARG_MISSING);
        return nullptr;
    }
    const DataTypeHeader *header = recogniseFile(lock->path, lock->examinedRegular);
    if (!header) return nullptr;
    auto *dataType = new (std::nothrow) DataType{};
    if (!dataType) {
        SetIoErr(ERROR_NO_FREE_STORE);
        return nullptr;
    }
    dataType->dtn_Node.ln_Name = header->dth_Name;
    dataType->dtn_Header = header;
    dataType->dtn_Length = sizeof(DataType);
    return dataType;
}

void ReleaseDataType(struct DataType *dataType) { delete dataType; }

}  // extern "C"

namespace platform::testing {

void setDatatypesReadTrace(std::function<void(std::int64_t offset, std::int64_t length)> trace) {
    std::lock_guard g(readTrace.lock);
    readTrace.trace = std::move(trace);
}

}  // namespace platform::testing
