// Holds a signal semaphore for one scope, exclusively or shared.
#pragma once

#include "platform/exec.h"

namespace prefs {

class SemaphoreGuard {
public:
    enum Mode { Shared, Exclusive };

    SemaphoreGuard(SignalSemaphore *sem, Mode mode) : sem_(sem) {
        if (mode == Exclusive) ObtainSemaphore(sem_);
        else ObtainSemaphoreShared(sem_);
    }
    // Takes it only if that does not wait: the guard then holds it.
    static bool attempt(SignalSemaphore *sem, Mode mode) {
        return (mode == Exclusive ? AttemptSemaphore(sem) : AttemptSemaphoreShared(sem)) != 0;
    }
    // Holds what a successful attempt took.
    struct Taken {};
    SemaphoreGuard(SignalSemaphore *sem, Taken) : sem_(sem) {}
    ~SemaphoreGuard() { ReleaseSemaphore(sem_); }
    SemaphoreGuard(const SemaphoreGuard &) = delete;
    SemaphoreGuard &operator=(const SemaphoreGuard &) = delete;

private:
    SignalSemaphore *sem_;
};

}  // namespace prefs
