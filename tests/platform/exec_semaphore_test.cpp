// Signal semaphores: nested takes by the owner never block; exclusive takes
// exclude everyone else; shared takes exclude only exclusive ones.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/exec.h"

namespace {

using namespace std::chrono_literals;

TEST(Semaphore, TheOwnerTakesItAgainExclusivelyAndSharedWithoutBlocking) {
    SignalSemaphore sem;
    InitSemaphore(&sem);
    ObtainSemaphore(&sem);
    ObtainSemaphore(&sem);
    ObtainSemaphoreShared(&sem);
    EXPECT_TRUE(AttemptSemaphore(&sem));
    EXPECT_TRUE(AttemptSemaphoreShared(&sem));
    // One counter holds every kind of take: two exclusive, one shared and two successful attempts
    // make 5, so five releases are due.
    EXPECT_EQ(sem.ss_NestCount, 5);
    for (int i = 0; i < 5; ++i) ReleaseSemaphore(&sem);
    EXPECT_EQ(sem.ss_NestCount, 0);

    std::atomic<bool> taken{false};
    // A second thread has to make this check, because a further take by the owner would succeed
    // even if a release were missing. In that case join would hang.
    std::thread other([&] {
        ObtainSemaphore(&sem);
        taken = true;
        ReleaseSemaphore(&sem);
    });
    other.join();
    EXPECT_TRUE(taken) << "fully released after as many releases as takes";
}

TEST(Semaphore, ExclusiveHolderKeepsOthersOutUntilTheLastRelease) {
    SignalSemaphore sem;
    InitSemaphore(&sem);
    ObtainSemaphore(&sem);
    ObtainSemaphore(&sem);
    std::atomic<int> stage{0};
    std::thread reader([&] {
        EXPECT_FALSE(AttemptSemaphore(&sem));
        EXPECT_FALSE(AttemptSemaphoreShared(&sem));
        // The failed attempts above took nothing, so this is the reader's only take and one
        // release balances it.
        ObtainSemaphoreShared(&sem);
        stage = 1;
        ReleaseSemaphore(&sem);
    });
    // Gives the reader time to make its attempts and block while both takes are held.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(stage, 0);
    ReleaseSemaphore(&sem);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(stage, 0) << "one take is still held";
    ReleaseSemaphore(&sem);
    reader.join();
    EXPECT_EQ(stage, 1);
}

TEST(Semaphore, SharedHoldersRunTogetherAndTakeItSharedAgain) {
    SignalSemaphore sem;
    InitSemaphore(&sem);
    ObtainSemaphoreShared(&sem);
    std::atomic<bool> writerIn{false};
    // The writer may queue before or after the reader's take; the outcome is the same, as this
    // thread's shared take keeps it out until the end.
    std::thread writer([&] {
        ObtainSemaphore(&sem);
        writerIn = true;
        ReleaseSemaphore(&sem);
    });
    std::thread reader([&] {
        ObtainSemaphoreShared(&sem);  // does not wait behind the queued writer
        EXPECT_TRUE(AttemptSemaphoreShared(&sem));
        // Holding it shared gives no right to an exclusive take while another thread shares it.
        EXPECT_FALSE(AttemptSemaphore(&sem));
        ReleaseSemaphore(&sem);
        ReleaseSemaphore(&sem);
    });
    reader.join();
    ObtainSemaphoreShared(&sem);  // nested shared take by a holder
    ReleaseSemaphore(&sem);
    // The first shared take is still held here, so the writer cannot have entered.
    EXPECT_FALSE(writerIn);
    ReleaseSemaphore(&sem);
    writer.join();
    EXPECT_TRUE(writerIn);
}

TEST(SemaphoreConcurrency, ExclusiveSectionsNeverOverlap) {
    SignalSemaphore sem;
    InitSemaphore(&sem);
    // The first three counters are plain ints guarded only by the exclusive take, so broken
    // exclusion can show up as wrong numbers. Shared holders run side by side, hence the atomic
    // add on readers.
    int inside = 0, maxInside = 0, total = 0, readers = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                // About a third of the rounds are shared. Adding t shifts the pattern from thread
                // to thread, so shared and exclusive takes meet.
                if ((i + t) % 3 == 0) {
                    ObtainSemaphoreShared(&sem);
                    __atomic_add_fetch(&readers, 1, __ATOMIC_RELAXED);
                    // Each exclusive section sets inside back to 0 before its last release, so a
                    // shared holder must never see another value.
                    EXPECT_EQ(inside, 0);
                    ReleaseSemaphore(&sem);
                } else {
                    ObtainSemaphore(&sem);
                    // Taken twice, so that exclusion has to last through the first of the two
                    // releases.
                    ObtainSemaphore(&sem);
                    ++inside;
                    maxInside = std::max(maxInside, inside);
                    ++total;
                    --inside;
                    ReleaseSemaphore(&sem);
                    ReleaseSemaphore(&sem);
                }
            }
        });
    for (auto &t : threads) t.join();
    EXPECT_EQ(maxInside, 1);
    // Each round adds to exactly one of the two counters, so 16000 is reached only if no update
    // was lost.
    EXPECT_EQ(total + readers, 8 * 2000);
}

}  // namespace
