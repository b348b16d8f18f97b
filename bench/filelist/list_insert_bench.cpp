// N files dropped on a file list at once: quiet mode on, N sorted
// insertions through the real hooks (names in shuffled order), quiet mode
// off, which shows the list once. The fitted complexity should stay close to
// N (the insertions' memmove is a small N^2 term).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "filelist/list_entry.h"

namespace {

std::vector<std::string> shuffledNames(size_t count) {
    std::vector<std::string> names;
    for (size_t i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "picture%06zu.ppm", i);
        names.push_back(name);
    }
    std::shuffle(names.begin(), names.end(), std::mt19937(1234));
    return names;
}

void BM_QuietInsertions(benchmark::State &state) {
    std::vector<std::string> names = shuffledNames(static_cast<size_t>(state.range(0)));
    std::string type = "PPM", path = "/home/user/pictures/";
    Hook display{};
    mui::List *list = nullptr;
    kestrix::installDisplayHook(display, list);
    for (auto _ : state) {
        auto own = std::make_unique<mui::List>(kestrix::fileListDescription(display));
        list = own.get();
        own->set(mui::Attr::Quiet, true);
        for (std::string &n : names) {
            kestrix::oListData templ{n.data(), type.data(), path.data()};
            own->insertSorted(&templ);
        }
        own->set(mui::Attr::Quiet, false);
        benchmark::DoNotOptimize(own->count());
        state.PauseTiming();  // freeing the list is not adding to it
        own.reset();
        list = nullptr;
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_QuietInsertions)->RangeMultiplier(2)->Range(1 << 10, 1 << 14)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    kestrix::installListHooks();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
