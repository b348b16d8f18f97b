// The runs that tool_recorder recorded, as a test reads them, and its
// installation under a tool's name.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace test_support {

struct ToolRun {
    std::string tool;
    std::vector<std::string> args;
    bool operator==(const ToolRun &) const = default;
};

// The runs in the record file, in the order they were written.
inline std::vector<ToolRun> toolRuns(const std::string &recordFile) {
    const std::string text = readFile(recordFile);
    std::vector<ToolRun> runs;
    for (size_t at = 0; text.compare(at, 4, "run ") == 0;) {
        const size_t blank = text.find(' ', at + 4), end = text.find('\n', at);
        ToolRun run{text.substr(at + 4, blank - at - 4), {}};
        size_t count = std::stoul(text.substr(blank + 1, end - blank - 1));
        at = end + 1;
        for (; count > 0; --count) {
            const size_t colon = text.find(':', at);
            const size_t length = std::stoul(text.substr(at, colon - at));
            run.args.push_back(text.substr(colon + 1, length));
            at = colon + 1 + length + 1;
        }
        runs.push_back(std::move(run));
    }
    return runs;
}

// The recorder under each tool's name in folder, which the caller puts
// first on PATH.
inline void installRecorder(const std::string &recorder, const std::string &folder,
                            const std::vector<std::string> &tools) {
    std::filesystem::create_directories(folder);
    for (const std::string &tool : tools)
        std::filesystem::copy_file(recorder, folder + "/" + tool, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace test_support
