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
    // Takes it if that needs no wait; a guard made with Taken then holds it.
    static bool attempt(SignalSemaphore *sem, Mode mode) {
        return (mode == Exclusive ? AttemptSemaphore(sem) : AttemptSemaphoreShared(sem)) != 0;
    }
    struct Taken {};
    SemaphoreGuard(SignalSemaphore *sem, Taken) : sem_(sem) {}
    ~SemaphoreGuard() { ReleaseSemaphore(sem_); }
    SemaphoreGuard(const SemaphoreGuard &) = delete;
    SemaphoreGuard &operator=(const SemaphoreGuard &) = delete;

private:
    SignalSemaphore *sem_;
};

}  // namespace prefs
