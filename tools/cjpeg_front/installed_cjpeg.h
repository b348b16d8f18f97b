// The installed cjpeg that the front stands in front of: the next `cjpeg` on
// PATH after the front's own folder, never a front itself (this one by any
// spelling or link, nor another copy of it, so that two fronts on PATH never
// hand a command back and forth).
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cjpeg_front {

struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
};

// The front's own program file.
FileId selfId();

// Looks along path (a PATH value; an empty entry is the current folder).
std::optional<std::string> findInstalledCjpeg(std::string_view path, const FileId &self);

// Every front carries this text; a program file that holds it is a front.
extern const char kFrontMark[];
bool isFront(const std::string &file);

// The tool's usage text lists -scale: it scales by itself.
bool acceptsScale(const std::string &installed);

// Runs the installed tool in place of the front, with these arguments.
[[noreturn]] void execInstalled(const std::string &installed, const std::vector<std::string> &args);

}  // namespace cjpeg_front
