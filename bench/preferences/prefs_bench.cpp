// preferences.library against QSettings with an INI file, on the 54 values
// Kestrix keeps (tags 1 to 53 and 90 of the ID "JPEG", all texts). Each pair
// does the same work on both sides; the ratios (library time / QSettings
// time) are printed at the end of the run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QSettings>
#include <QString>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "median_reporter.h"
#include "platform/testing.h"
#include "preferences/preferences.h"

namespace {

// Times the same 54 texts going into and out of two stores, preferences.library and QSettings,
// first in memory and then through a file. settings() supplies the one table that putAll and
// setAll write and the read loops look up, so both sides handle equal data. fx() opens the library
// and makes a scratch folder on first use, and both last until the process exits. The benchmarks
// each make and release their own handle or QSettings, and main divides the medians once they have
// all run.
constexpr uint32_t kJpeg = PREFS_ID('J', 'P', 'E', 'G');

struct Setting {
    uint32_t tag;
    std::string text;  // stored with its terminator
    // Built once with the table, so composing the key is not part of the QSettings timings.
    QString key;
};

// Sliders and cycles as numbers, checkmarks as 0/1, fields as paths.
const std::vector<Setting> &settings() {
    static const std::vector<Setting> all = [] {
        std::vector<Setting> out;
        for (uint32_t tag = 1; tag <= 54; ++tag) {
            // The loop's last step stands for tag 90: 53 gives 53, 54 gives 90, which makes 54
            // entries.
            uint32_t t = tag == 54 ? 90 : tag;
            // Multiples of 5 are tested first, so tag 10 gets a path although it is even. An odd
            // tag such as 37 gets 37 * 3 % 101 = 10.
            std::string text = t % 5 == 0   ? "/home/user/Pictures/holiday/picture_" + std::to_string(t) + ".ppm"
                               : t % 2 == 0 ? std::to_string(t % 2)
                                            : std::to_string(t * 3 % 101);
            out.push_back({t, text, QStringLiteral("JPEG/%1").arg(t)});
        }
        return out;
    }();
    return all;
}

struct Fixture {
    Library *lib = nullptr;
    std::filesystem::path dir;
    Fixture() {
        platform::testing::setProgramDir(KESTRIX_RUN_DIR);
        lib = OpenLibrary(PREFERENCES_NAME, 39);
        if (!lib) {
            // Exiting here leaves nothing on disk, since the scratch folder is made only after the
            // library has opened.
            std::fprintf(stderr, "Can't open %s\n", PREFERENCES_NAME);
            std::exit(1);
        }
        // The process id keeps two runs at the same time out of each other's files.
        dir = std::filesystem::temp_directory_path() / ("kestrix-prefs-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
    }
    // Runs at process exit, after the benchmarks have released their handles, so the library is
    // closed with none of them outstanding.
    ~Fixture() {
        CloseLibrary(lib);
        std::filesystem::remove_all(dir);
    }
    std::string file(const char *name) const { return (dir / name).string(); }
};

Fixture &fx() {
    // Made by the first benchmark that asks. They all ask before their timed loop, so opening the
    // library is not measured.
    static Fixture f;
    return f;
}

void putAll(Library *lib, PrefsHandle *h) {
    // The size passed counts the terminating zero: a text of "10" goes in with size 3.
    for (const Setting &s : settings())
        PutPrefsItem(lib, h, kJpeg, s.tag, s.text.c_str(), static_cast<uint16_t>(s.text.size() + 1));
}

void setAll(QSettings &q) {
    // The conversion to QString happens on each call and so counts in the QSettings time.
    for (const Setting &s : settings()) q.setValue(s.key, QString::fromStdString(s.text));
}

// ---- the store in memory --------------------------------------------------

void BM_Prefs_Put(benchmark::State &state) {
    Library *lib = fx().lib;
    PrefsHandle *h = ObtainPrefs(lib, nullptr);
    // One handle serves all iterations, so from the second pass on the tags put are ones it has
    // already been given.
    for (auto _ : state) putAll(lib, h);
    ReleasePrefs(lib, h);
}

void BM_QSettings_Put(benchmark::State &state) {
    QSettings q(QString::fromStdString(fx().file("put.ini")), QSettings::IniFormat);
    // No sync here: setValue changes the values in memory, and what is pending goes to the file
    // when q is destroyed, after the timing has ended.
    for (auto _ : state) setAll(q);
}

void BM_Prefs_Copy(benchmark::State &state) {
    Library *lib = fx().lib;
    PrefsHandle *h = ObtainPrefs(lib, nullptr);
    putAll(lib, h);
    // Ample for the longest text, a path of 42 characters and its terminator.
    char buf[512];
    for (auto _ : state) {
        for (const Setting &s : settings()) benchmark::DoNotOptimize(CopyPrefsItem(lib, h, kJpeg, s.tag, buf, sizeof buf));
    }
    ReleasePrefs(lib, h);
}

void BM_Prefs_Locate(benchmark::State &state) {
    Library *lib = fx().lib;
    PrefsHandle *h = ObtainPrefs(lib, nullptr);
    putAll(lib, h);
    for (auto _ : state) {
        // Passes no buffer, unlike BM_Prefs_Copy, so the two differ by the cost of copying the
        // text out.
        for (const Setting &s : settings()) benchmark::DoNotOptimize(LocatePrefsItem(lib, h, kJpeg, s.tag));
    }
    ReleasePrefs(lib, h);
}

void BM_QSettings_Get(benchmark::State &state) {
    QSettings q(QString::fromStdString(fx().file("get.ini")), QSettings::IniFormat);
    // Filled before the loop, so the timed lookups find their values in memory.
    setAll(q);
    for (auto _ : state) {
        for (const Setting &s : settings()) benchmark::DoNotOptimize(q.value(s.key).toString());
    }
}

// ---- a save and a load of all 54 ------------------------------------------

void BM_Prefs_SaveLoad(benchmark::State &state) {
    Library *lib = fx().lib;
    const std::string file = fx().file("bench.prefs");
    char buf[512];
    for (auto _ : state) {
        PrefsHandle *out = ObtainPrefs(lib, nullptr);
        putAll(lib, out);
        WritePrefsFile(lib, out, file.c_str());
        ReleasePrefs(lib, out);
        // A second, fresh handle: what is copied out below comes from the file and not from the
        // items put above.
        PrefsHandle *in = ObtainPrefs(lib, nullptr);
        ReadPrefsFile(lib, in, file.c_str());
        for (const Setting &s : settings()) benchmark::DoNotOptimize(CopyPrefsItem(lib, in, kJpeg, s.tag, buf, sizeof buf));
        ReleasePrefs(lib, in);
    }
}

void BM_QSettings_SaveLoad(benchmark::State &state) {
    const QString file = QString::fromStdString(fx().file("bench.ini"));
    for (auto _ : state) {
        {
            QSettings out(file, QSettings::IniFormat);
            setAll(out);
            out.sync();
        }
        QSettings in(file, QSettings::IniFormat);
        for (const Setting &s : settings()) benchmark::DoNotOptimize(in.value(s.key).toString());
    }
}

// ---- reading files of many records ---------------------------------------

// A file of n plain records under distinct tags, as a crafted settings file
// holds them: the time a record must not grow with their number. The tags
// go up one by one, or are scattered over a million (the index's worst case
// for the processor's caches).
std::string manyRecordsFile(uint32_t n, bool scattered) {
    const std::string name = "many-" + std::to_string(n) + (scattered ? "-scattered" : "") + ".prefs";
    const std::string file = fx().file(name.c_str());
    if (std::filesystem::exists(file)) return file;
    Library *lib = fx().lib;
    PrefsHandle *h = ObtainPrefs(lib, nullptr);
    for (uint32_t i = 1; i <= n; ++i) {
        const std::string text = std::to_string(i);
        const uint32_t tag = scattered ? i * 7919u % 1000003u + 1 : i;  // 1000003 is prime: all distinct
        PutPrefsItem(lib, h, kJpeg, tag, text.c_str(), static_cast<uint16_t>(text.size() + 1));
    }
    WritePrefsFile(lib, h, file.c_str());
    ReleasePrefs(lib, h);
    return file;
}

void BM_Prefs_ReadRecords(benchmark::State &state) {
    Library *lib = fx().lib;
    const auto n = static_cast<uint32_t>(state.range(0));
    const std::string file = manyRecordsFile(n, state.range(1) != 0);
    for (auto _ : state) {
        PrefsHandle *h = ObtainPrefs(lib, nullptr);
        ReadPrefsFile(lib, h, file.c_str());
        state.PauseTiming();  // the read alone
        ReleasePrefs(lib, h);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
}

constexpr int64_t kRecordCounts[] = {1000, 10000, 100000};

void recordCounts(benchmark::internal::Benchmark *b) {
    for (int64_t scattered : {0, 1})
        for (int64_t n : kRecordCounts) b->Args({n, scattered});
}

// Each file's time a record, and how it compares with the smallest file's.
void printTimesPerRecord(const bench_support::MedianReporter &reporter) {
    std::printf("\nReadPrefsFile, time per record (flat from the smallest file to the largest):\n");
    for (int scattered : {0, 1}) {
        auto perRecord = [&](int64_t n) {
            return reporter.median("BM_Prefs_ReadRecords/" + std::to_string(n) + "/" + std::to_string(scattered)) *
                   1e6 / double(n);  // ms to ns
        };
        const double smallest = perRecord(kRecordCounts[0]);
        for (int64_t n : kRecordCounts) {
            if (perRecord(n) > 0 && smallest > 0)
                std::printf("  %7lld records, tags %-9s %7.1f ns a record  %5.2fx the smallest file's\n",
                            static_cast<long long>(n), scattered ? "scattered" : "in order", perRecord(n),
                            perRecord(n) / smallest);
        }
    }
}

// Medians of a few repetitions: the machine may be busy with other work.
// Each runs for a span of real time: a save waits on the disk, not in this
// process.
#define PREFS_BENCHMARK(f) BENCHMARK(f)->Repetitions(7)->ReportAggregatesOnly(true)->UseRealTime()
PREFS_BENCHMARK(BM_Prefs_Put);
PREFS_BENCHMARK(BM_QSettings_Put);
PREFS_BENCHMARK(BM_Prefs_Copy);
PREFS_BENCHMARK(BM_Prefs_Locate);
PREFS_BENCHMARK(BM_QSettings_Get);
PREFS_BENCHMARK(BM_Prefs_SaveLoad);
PREFS_BENCHMARK(BM_QSettings_SaveLoad);
PREFS_BENCHMARK(BM_Prefs_ReadRecords)->Apply(recordCounts)->Unit(benchmark::kMillisecond);


}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    bench_support::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::pair<const char *, const char *> pairs[] = {{"BM_Prefs_Put", "BM_QSettings_Put"},
                                                           {"BM_Prefs_Copy", "BM_QSettings_Get"},
                                                           {"BM_Prefs_Locate", "BM_QSettings_Get"},
                                                           {"BM_Prefs_SaveLoad", "BM_QSettings_SaveLoad"}};
    std::printf("\nratio (preferences.library / QSettings, target at most 0.5):\n");
    for (auto [mine, theirs] : pairs) {
        const double a = reporter.median(mine), b = reporter.median(theirs);
        if (a > 0 && b > 0) std::printf("  %-18s / %-22s %6.3f\n", mine, theirs, a / b);
    }
    printTimesPerRecord(reporter);
    benchmark::Shutdown();
    return 0;
}
