// Delay waits whole ticks of 1/50 s, signals or not.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/time.h>

#include <chrono>

#include "platform/dos.h"

namespace {
void ignoreAlarm(int) {}
}  // namespace

TEST(DosDelay, WaitsAtLeastTheTicksEvenWhenASignalWakesIt) {
    struct sigaction action {}, old{};
    action.sa_handler = ignoreAlarm;  // no SA_RESTART: the sleep is cut short
    sigaction(SIGALRM, &action, &old);
    itimerval timer{{0, 0}, {0, 20000}};  // fires 20 ms into the wait
    setitimer(ITIMER_REAL, &timer, nullptr);

    auto start = std::chrono::steady_clock::now();
    Delay(5);  // 100 ms
    auto waited = std::chrono::steady_clock::now() - start;
    sigaction(SIGALRM, &old, nullptr);
    EXPECT_GE(waited, std::chrono::milliseconds(100));
}
