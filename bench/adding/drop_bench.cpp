// N files (a third each PPM, JPEG and text, in one folder) dropped on the
// Compress page in multi-file mode, until its list holds every PPM, against
// `file --mime-type` telling the types of the same files. The two run
// alternately in each iteration, so the machine's load falls on both alike;
// "ratio" is the drop's time over file's (target: at most 1.0). The fitted
// complexity over N should stay close to N. BM_HeapOfAFullList drops N PPMs
// and reports the heap the filled list holds over the empty one.
//
// At the end, the figure for the table: a drop of 10,000 PPMs against `file
// --mime-type` over them (target 0.3x), and against the I/O floor, what any
// reader of their types must do (lstat, realpath, open, two preads and close
// a file; target 3x), in alternating rounds, medians compared. Run under
// Xvfb on the real platform (bench/run.sh), the window paints as it would
// on a display.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QMainWindow>
#include <QProcess>
#include <QUrl>
#include <chrono>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "file_drop.h"
#include "pages/pause_clock.h"
#include "common/program.h"
#include "runner/command_runner.h"
#include "shell/gui.h"
#include "shell/hooks.h"
#include "toolkit/gadgets.h"
#include "toolkit/list.h"
#include "toolkit/window.h"

extern char **environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

fs::path scratch;  // everything the benchmark writes

std::string ppmPicture() {
    std::string ppm = "P6\n40 30\n255\n";
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) ppm += {char(x * 6), char(y * 8), char((x + y) * 3)};
    return ppm;
}

std::string readAll(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The folder of N files, written once per N, with the list of their names
// for `file -f`.
struct Folder {
    fs::path dir, names;
    QList<QUrl> urls;
    long pictures = 0;  // the PPMs: what the Compress page takes
};

// mixed: a third each PPM, JPEG and text; otherwise PPMs only.
const Folder &folderOf(long n, bool mixed = true) {
    static std::map<std::pair<long, bool>, Folder> made;
    if (auto it = made.find({n, mixed}); it != made.end()) return it->second;
    static const std::string ppm = ppmPicture();
    static std::string jpeg;
    if (jpeg.empty()) {
        std::ofstream(scratch / "source.ppm", std::ios::binary) << ppm;
        QProcess::execute("cjpeg", {"-outfile", QString::fromStdString((scratch / "source.jpg").string()),
                                    QString::fromStdString((scratch / "source.ppm").string())});
        jpeg = readAll(scratch / "source.jpg");
    }
    Folder &f = made[{n, mixed}];
    const std::string tag = (mixed ? "mixed-" : "ppm-") + std::to_string(n);
    f.dir = scratch / ("files-" + tag);
    f.names = scratch / ("names-" + tag);
    fs::create_directories(f.dir);
    std::ofstream names(f.names);
    for (long i = 0; i < n; ++i) {
        const char *kinds[] = {"ppm", "jpg", "txt"};
        const long kind = mixed ? i % 3 : 0;
        char name[64];
        std::snprintf(name, sizeof name, "file%06ld.%s", (i * 7919) % n, kinds[kind]);
        const fs::path path = f.dir / name;
        std::ofstream(path, std::ios::binary) << (kind == 0 ? ppm : kind == 1 ? jpeg : "Some words, no picture.\n");
        names << path.string() << '\n';
        f.urls << QUrl::fromLocalFile(QString::fromStdString(path.string()));
        f.pictures += kind == 0;
    }
    return f;
}

// The program's window with the Compress page in multi-file mode.
struct Window {
    Window() {
        kestrix::installHooks();
        gui = kestrix::Gui::create(program, nullptr, runner, clock);
        gui->win->set(mui::Attr::Open, true);
        gui->pages->page(kestrix::CjpegPage).frame.multi->set(mui::Attr::Selected, true);
    }
    ~Window() { gui.reset(); }
    mui::List &list() { return *gui->pages->page(kestrix::CjpegPage).frame.list; }
    void empty() {
        // From the end and quiet: the emptying between drops stays short.
        mui::List &l = list();
        l.set(mui::Attr::Quiet, true);
        while (l.count() > 0) l.remove(mui::List::RemoveLast);
        l.set(mui::Attr::Quiet, false);
    }
    void drop(const QList<QUrl> &urls) { test_support::dropUrls(gui->win->mainWindow()->windowHandle(), urls); }
    kestrix::Program program;
    kestrix::ShellRunner runner;
    kestrix::ApplicationClock clock;
    std::unique_ptr<kestrix::Gui> gui;
};
Window *window = nullptr;

void fileMimeTypes(const Folder &f) {
    std::string names = f.names.string();
    char file[] = "file", mime[] = "--mime-type", brief[] = "-b", from[] = "-f";
    char *argv[] = {file, mime, brief, from, names.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    if (posix_spawnp(&pid, "file", &actions, nullptr, argv, environ) == 0) {
        int status;
        waitpid(pid, &status, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
}

void BM_DropOverFileMimeType(benchmark::State &state) {
    const Folder &f = folderOf(state.range(0));
    Clock::duration dropped{}, told{};
    for (auto _ : state) {
        state.PauseTiming();
        window->empty();
        state.ResumeTiming();
        const auto t0 = Clock::now();
        window->drop(f.urls);
        const auto t1 = Clock::now();
        state.PauseTiming();
        if (window->list().count() != f.pictures) state.SkipWithError("the list does not hold every PPM");
        const auto t2 = Clock::now();
        fileMimeTypes(f);
        const auto t3 = Clock::now();
        state.ResumeTiming();
        dropped += t1 - t0;
        told += t3 - t2;
    }
    state.SetComplexityN(state.range(0));
    state.counters["ms_per_1000_files"] =
        std::chrono::duration<double, std::milli>(dropped).count() / double(state.iterations()) * 1000.0 / double(state.range(0));
    state.counters["ratio"] = double(dropped.count()) / double(told.count());
    state.counters["entries"] = double(f.pictures);
}
BENCHMARK(BM_DropOverFileMimeType)
    ->Arg(1000)->Arg(2000)->Arg(5000)->Arg(10000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

size_t heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

void BM_HeapOfAFullList(benchmark::State &state) {
    const Folder &f = folderOf(state.range(0), false);
    long held = 0;
    for (auto _ : state) {
        state.PauseTiming();  // only the drop is timed
        window->empty();
        window->drop(f.urls.mid(0, 1));  // what the first drop leaves behind
        window->empty();
        const size_t empty = heapInUse();
        state.ResumeTiming();
        window->drop(f.urls);
        held = long(heapInUse()) - long(empty);
        if (window->list().count() != f.pictures) state.SkipWithError("the list does not hold every PPM");
    }
    state.counters["entries"] = double(f.pictures);
    state.counters["bytes_held"] = double(held);
    state.counters["bytes_per_entry"] = double(held) / double(f.pictures);
}
BENCHMARK(BM_HeapOfAFullList)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

// What reading the types of the files costs at the least.
void ioFloor(const Folder &f) {
    std::ifstream names(f.names);
    char head[64], tail[64];
    for (std::string path; std::getline(names, path);) {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0) continue;
        std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
        int fd = open(resolved ? resolved.get() : path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        if (pread(fd, head, sizeof head, 0) < 0 || pread(fd, tail, sizeof tail, st.st_size > 64 ? st.st_size - 64 : 0) < 0)
            std::perror("pread");
        close(fd);
    }
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void figureOfTheDrop(int rounds) {
    const Folder &f = folderOf(10000, false);
    std::vector<double> dropped, told, floor;
    auto timed = [](auto &&step) {
        const auto t0 = Clock::now();
        step();
        return ms(Clock::now() - t0);
    };
    for (int i = 0; i <= rounds; ++i) {  // the first round warms up
        window->empty();
        double d = 0, t = 0, io = 0;
        if (i % 2 == 0) {
            d = timed([&] { window->drop(f.urls); });
            t = timed([&] { fileMimeTypes(f); });
            io = timed([&] { ioFloor(f); });
        } else {
            io = timed([&] { ioFloor(f); });
            t = timed([&] { fileMimeTypes(f); });
            d = timed([&] { window->drop(f.urls); });
        }
        if (window->list().count() != f.pictures) {
            std::fprintf(stderr, "adding_bench: the list does not hold every PPM\n");
            return;
        }
        if (i == 0) continue;
        dropped.push_back(d);
        told.push_back(t);
        floor.push_back(io);
    }
    const double d = median(dropped), t = median(told), io = median(floor);
    std::printf("A drop of 10,000 PPMs: %.1f ms; file --mime-type: %.1f ms; the I/O floor: %.1f ms (%.1fx); "
                "medians of %d rounds on %s\n",
                d, t, io, d / io, rounds, QGuiApplication::platformName().toUtf8().constData());
    std::printf("FIGURE\tDrop of 10,000 PPMs\t%.1f\t%.1f\t%.3f\t%.2f\n", d, t, d / t, 0.3);
    std::printf("FIGURE\tDrop of 10,000 PPMs, I/O floor\t%.1f\t%.1f\t%.3f\t%.2f\n", d, io, d / io, 3.0);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char pattern[] = "/tmp/kestrix-adding-bench-XXXXXX";
    scratch = fs::canonical(mkdtemp(pattern));
    setenv("XDG_CONFIG_HOME", (scratch / "config").c_str(), 1);
    benchmark::Initialize(&argc, argv);
    {
        Window made;
        window = &made;
        benchmark::RunSpecifiedBenchmarks();
        figureOfTheDrop(7);
        window = nullptr;
    }
    benchmark::Shutdown();
    fs::remove_all(scratch);
    return 0;
}
