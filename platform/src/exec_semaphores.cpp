// Signal semaphores: recursive for their owner, shared or exclusive.
//
// Shared takes never wait for a queued exclusive taker. That costs writers
// some fairness but lets a task that holds the lock shared take it shared
// again (nested look-ups) without ever blocking.
#include <pthread.h>

#include <new>

#include "platform/exec.h"

namespace {

struct SemaphoreState {
    pthread_mutex_t mutex;
    pthread_cond_t released;
    pthread_t owner;
    bool owned;        // exclusively, by owner
    int ownerNest;     // exclusive takes by owner, shared ones of owner included
    int sharedCount;   // shared takes by tasks other than an exclusive owner
    int waiting;       // tasks in a wait for released, so a release without them signals nothing
};

static_assert(sizeof(SemaphoreState) <= sizeof(SignalSemaphore::ss_Private));
static_assert(alignof(SemaphoreState) <= 16);

SemaphoreState *state(SignalSemaphore *sem) {
    return std::launder(reinterpret_cast<SemaphoreState *>(sem->ss_Private));
}

bool ownedBySelf(const SemaphoreState *s) { return s->owned && pthread_equal(s->owner, pthread_self()); }

// Called with the mutex held.
void waitForRelease(SemaphoreState *s) {
    ++s->waiting;
    pthread_cond_wait(&s->released, &s->mutex);
    --s->waiting;
}

void wakeWaiters(SemaphoreState *s) {
    if (s->waiting) pthread_cond_broadcast(&s->released);
}

}  // namespace

extern "C" {

void InitSemaphore(SignalSemaphore *sem) {
    sem->ss_Link.ln_Type = NT_SEMAPHORE;
    sem->ss_NestCount = 0;
    auto *s = new (sem->ss_Private) SemaphoreState{};
    pthread_mutex_init(&s->mutex, nullptr);
    pthread_cond_init(&s->released, nullptr);
}

void ObtainSemaphore(SignalSemaphore *sem) {
    SemaphoreState *s = state(sem);
    pthread_mutex_lock(&s->mutex);
    if (!ownedBySelf(s)) {
        while (s->owned || s->sharedCount > 0) waitForRelease(s);
        s->owned = true;
        s->owner = pthread_self();
    }
    ++s->ownerNest;
    sem->ss_NestCount = static_cast<int16_t>(s->ownerNest);
    pthread_mutex_unlock(&s->mutex);
}

int32_t AttemptSemaphore(SignalSemaphore *sem) {
    SemaphoreState *s = state(sem);
    pthread_mutex_lock(&s->mutex);
    bool taken = ownedBySelf(s) || (!s->owned && s->sharedCount == 0);
    if (taken) {
        s->owned = true;
        s->owner = pthread_self();
        ++s->ownerNest;
        sem->ss_NestCount = static_cast<int16_t>(s->ownerNest);
    }
    pthread_mutex_unlock(&s->mutex);
    return taken ? 1 : 0;
}

int32_t AttemptSemaphoreShared(SignalSemaphore *sem) {
    SemaphoreState *s = state(sem);
    pthread_mutex_lock(&s->mutex);
    bool self = ownedBySelf(s);
    bool taken = self || !s->owned;
    if (self) {
        ++s->ownerNest;
        sem->ss_NestCount = static_cast<int16_t>(s->ownerNest);
    } else if (taken) {
        ++s->sharedCount;
    }
    pthread_mutex_unlock(&s->mutex);
    return taken ? 1 : 0;
}

void ObtainSemaphoreShared(SignalSemaphore *sem) {
    SemaphoreState *s = state(sem);
    pthread_mutex_lock(&s->mutex);
    if (ownedBySelf(s)) {
        ++s->ownerNest;  // the exclusive owner reads under its own lock
    } else {
        while (s->owned) waitForRelease(s);
        ++s->sharedCount;
    }
    pthread_mutex_unlock(&s->mutex);
}

void ReleaseSemaphore(SignalSemaphore *sem) {
    SemaphoreState *s = state(sem);
    pthread_mutex_lock(&s->mutex);
    if (ownedBySelf(s)) {
        if (--s->ownerNest == 0) {
            s->owned = false;
            wakeWaiters(s);
        }
        sem->ss_NestCount = static_cast<int16_t>(s->ownerNest);
    } else if (s->sharedCount > 0) {
        if (--s->sharedCount == 0) wakeWaiters(s);
    }
    pthread_mutex_unlock(&s->mutex);
}

}  // extern "C"
