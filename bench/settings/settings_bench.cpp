// A save and a load of Kestrix's 54 settings through the whole path
// (preferences.library opened by name for each, an unnamed handle, the file,
// every gadget read and set in the real window on the offscreen platform),
// against QSettings writing and reading the same 54 values of the same
// gadgets to an INI file. Prints the ratio at the end (target at most 0.5).
//
//     build/bench/settings/settings_bench
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <QSettings>
#include <cstdio>
#include <filesystem>
#include <chrono>

#include "pages/pause_clock.h"
#include "platform/testing.h"
#include "common/program.h"
#include "runner/command_runner.h"
#include "settings/settings.h"
#include "settings/settings_table.h"
#include "shell/gui.h"
#include "shell/hooks.h"

namespace {

namespace fs = std::filesystem;

struct Fixture {
    fs::path dir = fs::temp_directory_path() / ("kestrix-settings-bench-" + std::to_string(getpid()));
    kestrix::Program program;
    kestrix::ShellRunner runner;
    kestrix::ApplicationClock clock;
    std::unique_ptr<kestrix::Gui> gui;
    Fixture() {
        fs::create_directories(dir);
        setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        platform::testing::setProgramDir(KESTRIX_RUN_DIR);
        kestrix::installHooks();
        gui = kestrix::Gui::create(program, nullptr, runner, clock);
        // Both sides set the same gadgets; neither moves the splash gauge,
        // which paints at the screen's pace whatever the store.
        kestrix::setSettingsGadgets(gui->pages.get(), nullptr);
    }
    ~Fixture() {
        gui.reset();
        fs::remove_all(dir);
    }
};

Fixture &fx() {
    static Fixture f;
    return f;
}

void settingsSaveLoad() {
    static const std::string file = (fx().dir / "Kestrix.prefs").string();
    kestrix::p_SavePrefs(file);
    kestrix::p_LoadPrefs(file);
}

// The same gadgets, the same texts, another store.
void qsettingsSaveLoad() {
    static const QString file = QString::fromStdString((fx().dir / "Kestrix.ini").string());
    kestrix::ToolPages &pages = *fx().gui->pages;
    {
        QSettings out(file, QSettings::IniFormat);
        for (const kestrix::SettingRecord &r : kestrix::settingsTable) {
            const kestrix::SettingGadgets g = r.locate(pages);
            const std::string text = r.kind == kestrix::SettingKind::Number ? std::to_string(g.gadget->getNumber(g.attr))
                                                                            : g.gadget->getText(mui::Attr::Contents);
            out.setValue(QStringLiteral("JPEG/%1").arg(r.tag), QString::fromStdString(text));
        }
        out.sync();
    }
    QSettings in(file, QSettings::IniFormat);
    for (const kestrix::SettingRecord &r : kestrix::settingsTable) {
        const kestrix::SettingGadgets g = r.locate(pages);
        const std::string text = in.value(QStringLiteral("JPEG/%1").arg(r.tag)).toString().toStdString();
        if (r.kind == kestrix::SettingKind::Number)
            g.gadget->set(g.attr, kestrix::settingsNumber(text.c_str()));
        else
            g.gadget->set(mui::Attr::Contents, text);
    }
}

// The two sides alternate within each iteration (A B B A ...), so that the
// disk's changing sync times fall on both alike; the ratio is of their sums.
void BM_SettingsAgainstQSettings(benchmark::State &state) {
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{}, theirs{};
    bool oursFirst = true;
    for (auto _ : state) {
        for (int side = 0; side < 2; ++side) {
            const bool mine = (side == 0) == oursFirst;
            const auto start = Clock::now();
            mine ? settingsSaveLoad() : qsettingsSaveLoad();
            (mine ? ours : theirs) += Clock::now() - start;
        }
        oursFirst = !oursFirst;
    }
    const double n = double(state.iterations());
    state.counters["settings_us"] = std::chrono::duration<double, std::micro>(ours).count() / n;
    state.counters["qsettings_us"] = std::chrono::duration<double, std::micro>(theirs).count() / n;
    state.counters["ratio"] = double(ours.count()) / double(theirs.count());
}
BENCHMARK(BM_SettingsAgainstQSettings)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char **argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nsettings save+load against QSettings: the ratio counter's median (target at most 0.5)\n");
    benchmark::Shutdown();
    return 0;
}
