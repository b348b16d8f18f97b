#include "shell/menus.h"

#include "common/program.h"
#include "settings/settings.h"
#include "shell/gui.h"
#include "shell/paths.h"
#include "shell/startup.h"
#include "toolkit/requester.h"
#include "toolkit/window.h"

namespace kestrix {

namespace {

using Kind = mui::MenuEntry::Kind;

// The build tool's identification, for the about requester.
constexpr const char *kCompiler =
#if defined(__clang__)
    "clang " __clang_version__;
#elif defined(__GNUC__)
    "GCC " __VERSION__;
#else
    "a C++20 compiler";
#endif

}  // namespace

std::vector<mui::MenuEntry> menuDescription() {
    return {
        {Kind::Title, " Project "},
        {Kind::Item, " Load pictures", 'c', 0, 46},
        {Kind::Item, nullptr},
        {Kind::Item, " About... ", 'a', 0, 41},
        {Kind::Item, " About MUI... ", 'm', 0, 42},
        {Kind::Item, nullptr},
        {Kind::Item, " Quit ", 'q', 0, mui::ReturnIDQuit},
        {Kind::Item, " Settings "},
        {Kind::SubItem, "Synchron process", 'y', mui::CheckIt | mui::MenuToggle, 45},
        {Kind::SubItem, " Last saved", 'l', 0, 39},
        {Kind::SubItem, " Save ", 's', 0, 40},
    };
}

std::string aboutText() {
    return std::string("\033c") + kVersion + "\n" + kCopyright + "\nUsing IJG code softwares.\n\nVersion: " + kPlatform +
           "\n\nCompiled with: " + kCompiler;
}

void registerMenuHandlers(Gui &g) {
    mui::Handlers &h = g.handlers;
    h.on(mui::ReturnIDQuit, [&g] {
        g.pages->beforeSave();
        p_SavePrefs(kEnvPrefs);
        g.program.running = FALSE;
    });
    h.on(39, [&g] { loadBehindSplash(g, g.program.files.my_prefs); });
    h.on(40, [&g] {
        g.pages->beforeSave();
        p_SavePrefs(g.program.files.my_prefs);
        p_SavePrefs(kEnvPrefs);
    });
    h.on(41, [&g] { mui::request(g.win, "", " Okay ", aboutText()); });
    h.on(42, [&g] { g.app->aboutToolkit(); });
    h.on(45, [&g] {
        mui::MenuItem *item = g.menu->findItem(45);
        g.program.con_Async = item && item->getNumber(mui::Attr::Checked) ? FALSE : TRUE;
    });
    h.on(46, [&g] { g.pages->loadPictures(); });
}

}  // namespace kestrix
