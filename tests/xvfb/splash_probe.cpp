// The program's windows for the splash tests, built and loaded as start-up
// builds and loads them, with a settings file in the program directory (the
// first argument) that start-up writes first so that there is one to load.
// At every step of the splash gauge it prints "step N" and holds the load
// until it gets SIGUSR1, so that the test reads the splash window as the
// X server shows it at that step; the load takes no input meanwhile, as a
// real one does not. It prints "ready" once the main window shows, and runs
// the program's event loop (" Last saved" loads behind the splash again)
// until Ctrl-C.
#include <QMainWindow>
#include <QTimer>
#include <QWindow>
#include <signal.h>

#include <cstdio>
#include <ctime>

#include "probe_program.h"
#include "settings/settings.h"
#include "shell/event_loop.h"
#include "shell/startup.h"
#include "toolkit/gauge.h"
#include "toolkit/window.h"

int main(int argc, char **argv) {
    if (argc != 2) return 2;
    // Blocked before any thread starts, so that only the waits below take it.
    sigset_t release;
    sigemptyset(&release);
    sigaddset(&release, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &release, nullptr);

    // preferences.library from the run folder's libs/.
    ProbeProgram probe(kestrix::CjpegPage, argv[1]);
    std::unique_ptr<kestrix::Gui> &gui = probe.gui;
    if (!gui) return 3;
    kestrix::p_SavePrefs(probe.program.files.my_prefs);

    bool failed = false;
    gui->splash_Gauge->notify(mui::Attr::Current, [&](const mui::Value &v) {
        std::printf("step %ld\n", v.number());
        std::fflush(stdout);
        const timespec limit{20, 0};
        if (sigtimedwait(&release, nullptr, &limit) != SIGUSR1) failed = true;
    });
    kestrix::loadSettingsBehindSplash(*gui);
    gui->win->set(mui::Attr::Open, true);
    QMainWindow *main = gui->win->mainWindow();
    QTimer ready;
    QObject::connect(&ready, &QTimer::timeout, [&] {
        if (!main->windowHandle() || !main->windowHandle()->isExposed()) return;
        std::printf("ready\n");
        std::fflush(stdout);
        ready.stop();
    });
    ready.start(20);
    kestrix::runEventLoop(*gui);
    gui.reset();
    return failed ? 4 : 0;
}
