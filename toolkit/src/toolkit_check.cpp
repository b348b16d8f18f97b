#include "toolkit/toolkit_check.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QStringList>
#include <QWindow>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/display.h"

namespace mui {
namespace {

// A trial start that takes longer than this counts as failed.
constexpr auto kTrialLimit = std::chrono::seconds(10);

QString env(const char *name) { return QString::fromLocal8Bit(qgetenv(name)); }

// The platforms Qt tries, in order, each with its options ("eglfs:..."):
// those named, or Qt's own choice (Wayland first in a Wayland session).
QStringList platformsTried() {
    QStringList named = env("QT_QPA_PLATFORM").split(';', Qt::SkipEmptyParts);
    if (!named.isEmpty()) return named;
    if (env("XDG_SESSION_TYPE") == "wayland" || !env("WAYLAND_DISPLAY").isEmpty()) return {"wayland", "xcb"};
    return {"xcb"};
}

// Whether a platform plugin for that name is where Qt looks: the file
// named by Qt's custom (libqxcb.so) first, then any that says so.
bool pluginExists(const QString &name) {
    // Where Qt looks, worked out here: asking Qt before its application
    // exists would fix its list of places too early.
    QStringList dirs = env("QT_QPA_PLATFORM_PLUGIN_PATH").split(':', Qt::SkipEmptyParts);
    QStringList bases = env("QT_PLUGIN_PATH").split(':', Qt::SkipEmptyParts);
    bases << QLibraryInfo::path(QLibraryInfo::PluginsPath) << QFileInfo("/proc/self/exe").canonicalPath();
    for (const QString &base : bases) dirs << base + "/platforms";
    auto serves = [&name](const QString &file) {
        QJsonObject meta = QPluginLoader(file).metaData();
        if (!meta.value("IID").toString().contains("QPlatformIntegrationFactoryInterface")) return false;
        for (const QJsonValue &key : meta.value("MetaData").toObject().value("Keys").toArray())
            if (key.toString().compare(name, Qt::CaseInsensitive) == 0) return true;
        return false;
    };
    for (const QString &dir : dirs)
        if (QFile::exists(dir + "/libq" + name + ".so") && serves(dir + "/libq" + name + ".so")) return true;
    for (const QString &dir : dirs)
        for (const QString &file : QDir(dir).entryList(QDir::Files))
            if (serves(dir + "/" + file)) return true;
    return false;
}

// Starts Qt on that platform in a child process, with a window (not shown),
// and ends it.
bool startsInAChild(const QString &platform) {
    const QByteArray spec = platform.toLocal8Bit();
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        // What Qt says about its failure is not the program's to say.
        int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        setenv("QT_QPA_PLATFORM", spec.constData(), 1);
        static int argc = 1;
        static char name[] = "kestrix";
        static char *argv[] = {name, nullptr};
        QGuiApplication trial(argc, argv);
        // Some start without a screen and fail at the first window.
        QWindow window;
        window.create();
        _exit(0);
    }
    const auto end = std::chrono::steady_clock::now() + kTrialLimit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool canStart(const QString &platform) {
    const QString name = platform.section(':', 0, 0).toLower();
    if (name == "xcb") return platform::display::x11Answers();
    if (name.startsWith("wayland")) return platform::display::waylandAnswers();
    if (name == "offscreen") return true;
    return startsInAChild(platform);
}

}  // namespace

bool toolkitCanStart() {
    if (QCoreApplication::instance()) return true;  // started already
    for (const QString &platform : platformsTried())
        if (pluginExists(platform.section(':', 0, 0)) && canStart(platform)) return true;
    return false;
}

void installToolkitCheck() { platform::display::setToolkitCheck(&toolkitCanStart); }

}  // namespace mui
