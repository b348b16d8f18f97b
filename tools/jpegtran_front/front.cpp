#include "front.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>

#include "children.h"
#include "command_line.h"
#include "failure.h"
#include "in_place.h"
#include "installed_tool.h"
#include "replacement.h"

namespace jpegtran_front {

using front_support::Failure;

namespace {

constexpr char kTool[] = "jpegtran";
// jpegtran's status when it wrote its whole result but warned on the way
// (damaged input data, as it found it): the result is what the tool makes.
constexpr int kExitWarning = 2;

bool isEmpty(int fd) {
    struct stat st {};
    return fstat(fd, &st) == 0 && st.st_size == 0;
}

// The installed tool's run, its result into the replacement; its exit status,
// or 128 and the signal that ended it.
int transformInto(Replacement &result, const std::string &installed, const CommandLine &line,
                  const std::string &kept) {
    std::vector<std::string> argv = {kTool};
    argv.insert(argv.end(), line.toStandardOutput.begin(), line.toStandardOutput.end());
    int status = front_support::waitChild(front_support::startChild(installed, argv, {-1, result.fd(), -1}));
    if (WIFSIGNALED(status)) {
        std::fprintf(stderr, "%s: %s; %s\n", kTool, strsignal(WTERMSIG(status)), kept.c_str());
        return 128 + WTERMSIG(status);
    }
    int code = WEXITSTATUS(status);
    if (code != 0 && code != kExitWarning) {
        std::fprintf(stderr, "%s: %s\n", kTool, kept.c_str());
        return code;
    }
    if (isEmpty(result.fd())) throw Failure("wrote nothing");
    result.commit();
    return code;
}

}  // namespace

int runFront(const std::vector<std::string> &args) {
    const std::string installed = front_support::installedTool(kTool);
    CommandLine line = parseCommandLine(args);
    if (!line.wellFormed || !writesOverWhatItReads(line)) front_support::execInstalled(kTool, installed, args);

    front_support::handleTerminationSignals();
    const std::string kept = *line.outfile + " stays as it was";
    try {
        Replacement result(*line.outfile, std::string(kTool) + ": stopped; " + kept + "\n");
        return transformInto(result, installed, line, kept);
    } catch (const Failure &failure) {
        throw Failure(std::string(failure.what()) + "; " + kept);
    }
}

}  // namespace jpegtran_front
