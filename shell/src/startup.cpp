#include "shell/startup.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>

#include "pages/pause_clock.h"
#include "platform/dos.h"
#include "platform/exec.h"
#include "common/program.h"
#include "runner/command_runner.h"
#include "settings/settings.h"
#include "shell/event_loop.h"
#include "shell/gui.h"
#include "shell/hooks.h"
#include "shell/paths.h"
#include "shell/program_icon.h"
#include "toolkit/application.h"
#include "toolkit/toolkit_check.h"
#include "toolkit/window.h"

namespace kestrix {

namespace {

struct Libraries {
    Library *muimaster = nullptr;
    Library *utility = nullptr;
    Library *icon = nullptr;
    Library *asl = nullptr;
};

// The messages are the program's own, byte for byte: only the last ends its
// line, and its é is Latin-1.
const char *openLibraries(Libraries &libs) {
    if (!(libs.muimaster = OpenLibrary("muimaster.library", 20))) return "Can't open muimaster.library";
    if (!(libs.utility = OpenLibrary("utility.library", 0))) return "Failed to open utility.library !";
    if (!(libs.icon = OpenLibrary("icon.library", 0))) return "Impossible d'ouvrir icon.library";
    if (!(libs.asl = OpenLibrary("asl.library", 37))) return "Failed to open Asl.library 37+ !";
    return nullptr;
}

}  // namespace

void loadBehindSplash(Gui &gui, const std::string &file) {
    gui.win_Splash->openDrawn();
    p_LoadPrefs(file);
    gui.win_Splash->set(mui::Attr::Open, false);
}

void loadSettingsBehindSplash(Gui &gui) {
    // Nothing runs yet and nothing is unsaved: a break ends the program at
    // once rather than after the load, which can be long (the loop that
    // would see the break does not turn meanwhile).
    mui::BreakEndsProgram whileLoading;
    loadBehindSplash(gui, settingsFileExists(kEnvPrefs) ? kEnvPrefs : gui.program.files.my_prefs);
}

namespace {

// On standard output; a program started without one opens a console for it.
void writeFailure(const char *message) {
    if (fcntl(STDOUT_FILENO, F_GETFD) != -1) {
        std::fwrite(message, 1, std::strlen(message), stdout);
        std::fflush(stdout);
        return;
    }
    if (BPTR console = Open("CON:///100/Output/CLOSE", MODE_NEWFILE)) {
        Write(console, message, static_cast<int32_t>(std::strlen(message)));
        Close(console);
    }
}

void cleanUp(Libraries &libs, DiskObject *icon, std::unique_ptr<Gui> &gui) {
    gui.reset();
    if (icon) FreeDiskObject(icon);
    CloseLibrary(libs.muimaster);
    CloseLibrary(libs.icon);
    CloseLibrary(libs.utility);
    CloseLibrary(libs.asl);
}

}  // namespace

int runKestrix() {
    // muimaster.library opens only where Qt can start.
    mui::installToolkitCheck();
    Libraries libs;
    DiskObject *icon = nullptr;
    std::optional<Program> program;
    ShellRunner runner;
    ApplicationClock clock;
    std::unique_ptr<Gui> gui;
    const char *failure = openLibraries(libs);
    if (!failure) {
        // Running, the MorphOS module looked up, asynchronous.
        program.emplace();
        installHooks();
        program->files = findProgramDirectory();
        icon = get_MyDiskObject();
        gui = Gui::create(*program, icon, runner, clock);
        if (!gui) failure = "Impossible de cr\xE9" "er l'application.\n";
    }
    if (!failure) {
        loadSettingsBehindSplash(*gui);
        gui->win->set(mui::Attr::Open, true);
        runEventLoop(*gui);
    }
    cleanUp(libs, icon, gui);
    if (failure) {
        writeFailure(failure);
        return 20;
    }
    return 0;
}

}  // namespace kestrix
