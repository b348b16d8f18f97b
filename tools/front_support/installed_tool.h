// The installed tool a front stands in front of: the next program of the
// tool's name on PATH after the front's own folder, never a front itself
// (this one by any spelling or link, nor another copy of one, so that two
// fronts on PATH never hand a command back and forth).
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace front_support {

struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileId &) const = default;
};

// The file a path leads to (links followed); nullopt when there is none.
std::optional<FileId> fileIdOf(const std::string &path);

// The front's own program file.
FileId selfId();

// Looks for tool along path (a PATH value; an empty entry is the current
// folder).
std::optional<std::string> findInstalled(std::string_view tool, std::string_view path, const FileId &self);

// The installed tool on the command path (PATH, else the system's default),
// past this front. Failure when there is none.
std::string installedTool(std::string_view tool);

// Every front carries this text; a program file that holds it is a front.
extern const char kFrontMark[];
bool isFront(const std::string &file);

// Runs the installed tool in place of the front, named tool (so that its
// messages read "tool: ..."), with these arguments.
[[noreturn]] void execInstalled(const std::string &tool, const std::string &installed,
                                const std::vector<std::string> &args);

}  // namespace front_support
