/* Starts a program under the X display and watches, as any X client can, for
 * its window to be shown: it selects SubstructureNotify on the root window
 * before the start, so the server reports each top-level window's MapNotify
 * the moment it happens; no polling, nothing inside the program.
 *
 * Once a window of the program is mapped and the program has used no
 * processor time for the settle time (its start-up is over), it prints one
 * line and ends the program with SIGINT:
 *
 *     <ms from the start to the MapNotify of that window> <idle RSS in KiB> <width>x<height> <ms to painted>
 *
 * "Painted" is the last drawing into that window since it was mapped that
 * covers at least half of it, as the server's DAMAGE extension reports it (a
 * damage object is made on each window of the program the moment its
 * MapNotify arrives): the window as the user then sees it, with whatever the
 * program drew once more after its first paint (the first drawing right
 * after the map is only the window's background). A blinking text cursor
 * draws far less than half a window. -1 when none was seen.
 *
 * "That window" is the one still mapped when the program has settled, so a
 * splash window shown and taken down during start-up does not count.
 *
 *     window_watch [-v] [-s settle-ms] [-t timeout-ms] program [argument...]
 *
 * -v tells on standard error when each window of the program is mapped and
 * unmapped, to see where a start-up spends its time.
 */
#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char **environ;

enum { MAX_WINDOWS = 64 };

struct Shown {
    Window window;
    double mappedAt;  /* ms since the start */
    double paintedAt; /* -1: not since it was mapped */
    int mapped;
    Damage damage;
};

static struct timespec started;

static double msSinceStart(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)(now.tv_sec - started.tv_sec) * 1e3 + (double)(now.tv_nsec - started.tv_nsec) / 1e6;
}

/* utime + stime in clock ticks, -1 once the process is gone. */
static long long cpuTicks(pid_t pid) {
    char path[64], text[1024];
    snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
    FILE *f = fopen(path, "r");
    if (!f) return -1;
    size_t n = fread(text, 1, sizeof text - 1, f);
    fclose(f);
    text[n] = '\0';
    const char *after = strrchr(text, ')'); /* the name may hold blanks */
    if (!after) return -1;
    unsigned long long utime = 0, stime = 0;
    if (sscanf(after + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) != 2) return -1;
    return (long long)(utime + stime);
}

static long rssKib(pid_t pid) {
    char path[64], line[256];
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE *f = fopen(path, "r");
    long kib = -1;
    if (!f) return -1;
    while (fgets(line, sizeof line, f))
        if (sscanf(line, "VmRSS: %ld kB", &kib) == 1) break;
    fclose(f);
    return kib;
}

static int ofProcess(Display *display, Window window, Atom netWmPid, pid_t pid) {
    Atom type;
    int format;
    unsigned long count, left;
    unsigned char *data = NULL;
    int ours = 0;
    if (XGetWindowProperty(display, window, netWmPid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &left,
                           &data) == Success &&
        data && format == 32 && count == 1)
        ours = (pid_t)(*(unsigned long *)data) == pid;
    if (data) XFree(data);
    return ours;
}

/* A window may be gone before its property is read. */
static int ignoreErrors(Display *display, XErrorEvent *error) {
    (void)display;
    (void)error;
    return 0;
}

int main(int argc, char **argv) {
    int settleMs = 500, timeoutMs = 30000, verbose = 0, opt;
    while ((opt = getopt(argc, argv, "+vs:t:")) != -1) {
        if (opt == 'v') verbose = 1;
        else if (opt == 's') settleMs = atoi(optarg);
        else if (opt == 't') timeoutMs = atoi(optarg);
        else return 2;
    }
    if (optind >= argc) {
        fprintf(stderr, "usage: window_watch [-v] [-s settle-ms] [-t timeout-ms] program [argument...]\n");
        return 2;
    }
    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "window_watch: no X display\n");
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    Atom netWmPid = XInternAtom(display, "_NET_WM_PID", False);
    int damageEvent = 0, damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        fprintf(stderr, "window_watch: the X server has no DAMAGE extension\n");
        return 1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    /* The program ends by SIGINT below, as from a terminal: started from a
       background job, it would inherit SIGINT ignored and wait for SIGKILL. */
    posix_spawnattr_t attr;
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    posix_spawnattr_init(&attr);
    posix_spawnattr_setsigdefault(&attr, &interrupt);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);

    pid_t pid;
    clock_gettime(CLOCK_MONOTONIC, &started);
    int spawned = posix_spawnp(&pid, argv[optind], NULL, &attr, argv + optind, environ);
    posix_spawnattr_destroy(&attr);
    if (spawned != 0) {
        fprintf(stderr, "window_watch: can't start %s\n", argv[optind]);
        return 1;
    }

    struct Shown shown[MAX_WINDOWS];
    int windows = 0, status = 1;
    long long ticks = -2;
    double quietSince = 0;
    struct pollfd x = {ConnectionNumber(display), POLLIN, 0};
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            double at = msSinceStart();
            if (event.type == damageEvent + XDamageNotify) {
                const XDamageNotifyEvent *d = (const XDamageNotifyEvent *)&event;
                for (int i = 0; i < windows; ++i) {
                    if (shown[i].window != d->drawable || !shown[i].mapped) continue;
                    long area = (long)d->area.width * d->area.height;
                    long whole = (long)d->geometry.width * d->geometry.height;
                    if (verbose)
                        fprintf(stderr, "%8.2f ms  window 0x%lx drawn %dx%d+%d+%d of %dx%d\n", at,
                                (unsigned long)d->drawable, d->area.width, d->area.height, d->area.x, d->area.y,
                                d->geometry.width, d->geometry.height);
                    if (2 * area >= whole) shown[i].paintedAt = at;
                }
                continue;
            }
            Window w = event.type == MapNotify ? event.xmap.window
                       : event.type == UnmapNotify ? event.xunmap.window
                                                   : 0;
            if (!w) continue;
            int i = 0;
            while (i < windows && shown[i].window != w) ++i;
            if (event.type == MapNotify) {
                if (i == windows) {
                    if (windows == MAX_WINDOWS || !ofProcess(display, w, netWmPid, pid)) continue;
                    shown[windows].window = w;
                    shown[windows++].damage = XDamageCreate(display, w, XDamageReportRawRectangles);
                    XFlush(display);
                }
                shown[i].mappedAt = at;
                shown[i].paintedAt = -1;
                shown[i].mapped = 1;
            } else if (i < windows) {
                shown[i].mapped = 0;
            } else {
                continue;
            }
            if (verbose)
                fprintf(stderr, "%8.2f ms  window 0x%lx %s\n", at, (unsigned long)w,
                        event.type == MapNotify ? "mapped" : "unmapped");
            quietSince = at;
        }
        double now = msSinceStart();
        long long t = cpuTicks(pid);
        if (t < 0 || waitpid(pid, NULL, WNOHANG) == pid) {
            fprintf(stderr, "window_watch: %s ended before it settled\n", argv[optind]);
            return 1;
        }
        if (t != ticks) {
            ticks = t;
            quietSince = now;
        }
        int last = -1;
        for (int i = 0; i < windows; ++i)
            if (shown[i].mapped && (last < 0 || shown[i].mappedAt > shown[last].mappedAt)) last = i;
        if (last >= 0 && now - quietSince >= settleMs) {
            XWindowAttributes a;
            int width = 0, height = 0;
            if (XGetWindowAttributes(display, shown[last].window, &a)) width = a.width, height = a.height;
            printf("%.2f %ld %dx%d %.2f\n", shown[last].mappedAt, rssKib(pid), width, height, shown[last].paintedAt);
            status = 0;
            break;
        }
        if (now > timeoutMs) {
            fprintf(stderr, "window_watch: no window of %s settled within %d ms\n", argv[optind], timeoutMs);
            break;
        }
        poll(&x, 1, 20);
    }
    fflush(stdout);
    kill(pid, SIGINT);
    for (int waited = 0; waitpid(pid, NULL, WNOHANG) == 0; waited += 10) {
        if (waited == 5000) kill(pid, SIGKILL);
        usleep(10000);
    }
    XCloseDisplay(display);
    return status;
}
