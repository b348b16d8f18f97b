// Waiting in ticks of the original system's clock.
#include <cerrno>
#include <ctime>

#include "platform/dos.h"

extern "C" {

void Delay(int32_t ticks) {
    if (ticks <= 0) return;
    timespec left{ticks / TICKS_PER_SECOND, long(ticks % TICKS_PER_SECOND) * (1000000000L / TICKS_PER_SECOND)};
    // A signal handler may wake the sleep early; the rest is still waited.
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

}  // extern "C"
