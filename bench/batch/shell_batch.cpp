/*
 * Runs command lines through /bin/sh and times them from outside. The lines go to a list file, and
 * the scripts hold only that file's name, so setCommands must come before run, and rewriting the
 * file changes what a script built earlier will do.
 */
#include "shell_batch.h"

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <stdexcept>

extern char **environ;

namespace batch_bench {

ShellBatch::ShellBatch(const std::string &workDir, const std::string &path) : listFile_(workDir + "/commands") {
    // The inherited PATH is left out, so the environment holds just the one added below.
    for (char **e = environ; *e; ++e)
        if (std::strncmp(*e, "PATH=", 5) != 0) environment_.emplace_back(*e);
    environment_.push_back("PATH=" + path);
}

void ShellBatch::setCommands(const std::vector<std::string> &lines) {
    std::ofstream out(listFile_);
    for (const std::string &line : lines) out << line << '\n';
    if (!out.flush()) throw std::runtime_error("can't write " + listFile_);
}

// The list file's name is the benchmark's own (no quote in it).
std::string ShellBatch::xargsScript(unsigned processors) const {
    // Setting the delimiter to newline also turns off xargs's own quote handling, so each line
    // reaches sh -c unchanged as one argument.
    return "xargs -d '\\n' -n 1 -P " + std::to_string(processors) + " /bin/sh -c < '" + listFile_ + "'";
}

std::string ShellBatch::loopScript() const {
    // The empty IFS keeps blanks at the ends of a line, and -r keeps its backslashes.
    return "while IFS= read -r line; do /bin/sh -c \"$line\"; done < '" + listFile_ + "'";
}

double ShellBatch::run(const std::string &script) const {
    std::vector<std::string> env = environment_;
    std::vector<char *> envp;
    // These pointers reach into env, which must not change until the spawn.
    for (std::string &e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string shell = "/bin/sh", dashC = "-c", line = script;
    char *argv[] = {shell.data(), dashC.data(), line.data(), nullptr};

    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    // posix_spawn returns its error number directly instead of setting errno.
    if (int error = posix_spawn(&pid, shell.c_str(), nullptr, nullptr, argv, envp.data()))
        throw std::runtime_error("can't start /bin/sh: " + std::string(std::strerror(error)));
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the shell's batch failed: " + script);
    return std::chrono::duration<double>(end - start).count();
}

}  // namespace batch_bench
