// Task switching and signals of the program's one task.
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/exec.h"

namespace {

std::recursive_mutex &forbidLock() {
    static std::recursive_mutex lock;
    return lock;
}

// Lock-free, so that Signal may be called from a signal handler.
std::atomic<uint32_t> signalsSet{0};
static_assert(std::atomic<uint32_t>::is_always_lock_free);


}  // namespace

extern "C" {

void Forbid(void) { forbidLock().lock(); }
void Permit(void) { forbidLock().unlock(); }

uint32_t SetSignal(uint32_t newSignals, uint32_t mask) {
    uint32_t old = signalsSet.load();
    while (!signalsSet.compare_exchange_weak(old, (old & ~mask) | (newSignals & mask))) {
    }
    return old;
}

uint32_t CheckSignal(uint32_t mask) { return signalsSet.fetch_and(~mask) & mask; }

// Safe in a signal handler: one lock-free update. Wait polls for it.
void Signal(uint32_t signals) { signalsSet.fetch_or(signals); }

uint32_t Wait(uint32_t mask) {
    for (;;) {
        if (uint32_t got = CheckSignal(mask)) return got;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // extern "C"
