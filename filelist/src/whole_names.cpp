#include "whole_names.h"

#include <cstring>
#include <vector>

namespace kestrix {

std::string lockName(BPTR lock) {
    if (!lock) return {};
    // Longer than any path the system takes: a lock that still does not fit
    // names nothing that can be used.
    constexpr size_t kLimit = 1 << 20;
    for (size_t size = 512; size <= kLimit; size *= 2) {
        std::vector<char> buffer(size);
        SetIoErr(0);
        if (NameFromLock(lock, buffer.data(), static_cast<int32_t>(size))) return buffer.data();
        if (IoErr() != ERROR_LINE_TOO_LONG) break;
    }
    return {};
}

std::string addPart(const std::string &dir, const char *name) {
    // Room for both, the separator and the terminator: the join always fits.
    std::vector<char> buffer(dir.size() + std::strlen(name) + 2);
    std::memcpy(buffer.data(), dir.c_str(), dir.size() + 1);
    AddPart(buffer.data(), name, static_cast<uint32_t>(buffer.size()));
    return buffer.data();
}

}  // namespace kestrix
