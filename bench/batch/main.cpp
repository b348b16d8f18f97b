// The Compress batch over 200 pictures of 640x480 against the shell running
// the same cjpeg commands: asynchronous against `xargs -P<processors>`,
// synchronous against a plain shell loop, with scale 8/8 (the front runs the
// installed cjpeg) or 8/16 (the front scales through netpbm). Run by
// bench/batch/run.sh, which says what is measured.
//
//   batch_bench WORK_DIR [repetitions [figure,...]]
//
// figures: async-8 sync-8 (the default), async-16 sync-16.
#include <sys/xattr.h>

#include <QApplication>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "pictures.h"
#include "platform/console.h"
#include "shell_batch.h"
#include "window_batch.h"

namespace batch_bench {
namespace {

namespace fs = std::filesystem;

constexpr int kPictures = 200, kWidth = 640, kHeight = 480;
constexpr const char *kCommentAttribute = "user.xdg.comment";

struct Figure {
    const char *key;
    bool async;
    long scale;
    double target;
    const char *name;  // in bench/run.sh's table
    bool byDefault;
};
constexpr Figure kFigures[] = {
    {"async-8", true, 8, 1.10, "Compress batch async", true},
    {"async-16", true, 16, 1.10, "Compress batch async 8/16", false},
    {"sync-8", false, 8, 1.05, "Compress batch sync", true},
    {"sync-16", false, 16, 1.05, "Compress batch sync 8/16", false},
};

// Zero stands for every failure, be it a pipe that did not open or output that is no number, and
// the pipe is closed before the throw.
unsigned nproc() {
    FILE *out = popen("nproc", "r");
    unsigned n = 0;
    if (!out || std::fscanf(out, "%u", &n) != 1) n = 0;
    if (out) pclose(out);
    if (n == 0) throw std::runtime_error("nproc gave no number");
    return n;
}

// Every picture has its JPEG beside it (and, after Kestrix, its comment);
// then the outputs and comments go, so that each run does the whole work.
void checkAndClear(const std::vector<std::string> &pictures, const std::string &comment) {
    // Throws at the first picture that fails, leaving the later outputs where they are; the
    // exception ends the whole benchmark.
    for (const std::string &picture : pictures) {
        const std::string jpeg = picture + ".JPEG";
        std::ifstream in(jpeg, std::ios::binary);
        char head[3] = {};
        // A missing file or one under three bytes fails the read, so the JPEG start bytes FF D8 FF
        // are compared only once head is filled.
        if (!in.read(head, 3) || head[0] != '\xFF' || head[1] != '\xD8' || head[2] != '\xFF')
            throw std::runtime_error("no JPEG file was written: " + jpeg);
        // Removed only after the check; a JPEG left here could let a later run pass without having
        // written its own.
        fs::remove(jpeg);
        // The shell's side passes an empty comment, because its commands only write JPEGs and set
        // no attribute.
        if (comment.empty()) continue;
        char value[256];
        const ssize_t n = getxattr(picture.c_str(), kCommentAttribute, value, sizeof value);
        // The sign is tested first, since -1 turned into a size_t would be an enormous length. A
        // value of more than 256 bytes makes getxattr fail and so counts as a missing comment.
        if (n < 0 || std::string(value, size_t(n)) != comment)
            throw std::runtime_error("the batch gave no comment to " + picture);
        removexattr(picture.c_str(), kCommentAttribute);
    }
}

// Sorts its own copy, so the caller's samples keep their order. Seven values give v[3], four give
// the mean of v[1] and v[2]. The vector must not be empty.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Takes seconds and prints milliseconds: 1.2, 1.5 and 2.0 become "1500.0 ms  (1200.0-2000.0)", the
// median padded to eight characters. Needs at least one sample.
std::string summary(const std::vector<double> &seconds) {
    const auto [lo, hi] = std::minmax_element(seconds.begin(), seconds.end());
    char text[96];
    std::snprintf(text, sizeof text, "%8.1f ms  (%.1f-%.1f)", median(seconds) * 1000, *lo * 1000, *hi * 1000);
    return text;
}

std::vector<const Figure *> chosenFigures(const char *list) {
    std::vector<const Figure *> chosen;
    std::istringstream keys(list ? list : "");
    for (std::string key; std::getline(keys, key, ',');) {
        auto it = std::find_if(std::begin(kFigures), std::end(kFigures), [&](const Figure &f) { return key == f.key; });
        if (it == std::end(kFigures)) throw std::runtime_error("no figure " + key);
        chosen.push_back(&*it);
    }
    if (chosen.empty())
        for (const Figure &f : kFigures)
            if (f.byDefault) chosen.push_back(&f);
    return chosen;
}

// A platform's notes on what it cannot do are no result.
void quietPlatformNotes(QtMsgType type, const QMessageLogContext &, const QString &message) {
    if (message.startsWith("This plugin does not support")) return;
    // An installed handler replaces Qt's own output, so whatever is not filtered has to be printed
    // here.
    std::fprintf(stderr, "%s\n", qPrintable(message));
    if (type == QtFatalMsg) std::abort();
}

int run(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: batch_bench WORK_DIR [repetitions [figure,...]]\n");
        return 2;
    }
    const std::string work = argv[1];
    const int repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    const std::vector<const Figure *> figures = chosenFigures(argc > 3 ? argv[3] : nullptr);
    const std::string runDir = KESTRIX_RUN_DIR;

    const std::string pictureDir = work + "/pictures";
    fs::create_directories(pictureDir);
    const std::vector<std::string> pictures = writePictures(pictureDir, kPictures, kWidth, kHeight);

    qInstallMessageHandler(quietPlatformNotes);
    QApplication app(argc, argv);
    WindowBatch window(runDir, pictures);
    // What the program's commands get: PROGDIR:tools/ first, then PATH.
    const char *oldPath = std::getenv("PATH");
    ShellBatch shell(work, runDir + "/tools:" + (oldPath ? oldPath : ""));
    const unsigned processors = nproc();

    struct Times {
        std::vector<double> kestrix, shell, kestrixCpu;
    };
    std::map<const Figure *, Times> times;
    auto round = [&](const Figure &f, bool kestrixFirst, Times *into) {
        window.choose(f.scale, f.async);
        shell.setCommands(window.commands());
        const std::string script = f.async ? shell.xargsScript(processors) : shell.loopScript();
        for (int side = 0; side < 2; ++side) {
            if ((side == 0) == kestrixFirst) {
                const WindowBatch::Run r = window.run();
                checkAndClear(pictures, window.comment());
                if (into) into->kestrix.push_back(r.seconds), into->kestrixCpu.push_back(r.cpuSeconds);
            } else {
                const double t = shell.run(script);
                checkAndClear(pictures, "");
                if (into) into->shell.push_back(t);
            }
        }
    };
    for (const Figure *f : figures) round(*f, true, nullptr);  // warm-up
    for (int i = 0; i < repetitions; ++i)
        for (const Figure *f : figures) round(*f, i % 2 == 0, &times[f]);

    std::printf("Compress batch of %d PPM pictures of %dx%d: medians (ranges) of %d interleaved runs each\n",
                kPictures, kWidth, kHeight, repetitions);
    std::printf("Qt platform %s; nproc %u, Kestrix's command slots %u; Kestrix: from the press of the start button until the last\n"
                "command has ended (its console closed); the shell: from its start until it has ended\n",
                qPrintable(QGuiApplication::platformName()), processors, unsigned(platform::console::commandSlots()));
    for (const Figure *f : figures) {
        const Times &t = times[f];
        const double ratio = median(t.kestrix) / median(t.shell);
        std::printf("%s, scale 8/%ld: ratio %.3fx (target at most %.2fx: %s)\n", f->async ? "asynchronous" : "synchronous",
                    f->scale, ratio, f->target, ratio <= f->target ? "met" : "MISSED");
        std::printf("    kestrix           %s\n", summary(t.kestrix).c_str());
        std::printf("    %-17s %s\n", f->async ? ("xargs -P" + std::to_string(processors)).c_str() : "shell loop",
                    summary(t.shell).c_str());
        const double cpu = median(t.kestrixCpu);
        std::printf("    Kestrix's own processor time (its threads, not the commands): %.1f ms, %.2f ms a picture\n",
                    cpu * 1000, cpu * 1000 / kPictures);
        std::printf("FIGURE\t%s\t%.1f\t%.1f\t%.3f\t%.2f\n", f->name, median(t.kestrix) * 1000, median(t.shell) * 1000,
                    ratio, f->target);
    }
    window.choose(8, true);
    std::printf("the command lines, e.g.: %s\nrun by the shell as:\n    %s\n    %s\n",
                window.commands().front().c_str(), shell.xargsScript(processors).c_str(), shell.loopScript().c_str());
    return 0;
}

}  // namespace
}  // namespace batch_bench

// The exit status is 2 for a missing argument and 1 for an exception. A missed target is only
// printed and still ends with 0.
int main(int argc, char **argv) {
    try {
        return batch_bench::run(argc, argv);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "batch_bench: %s\n", e.what());
        return 1;
    }
}
