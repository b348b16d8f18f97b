// Waits (it does not time) for a condition, letting Qt work meanwhile.
#pragma once

#include <QCoreApplication>
#include <QThread>
#include <chrono>

namespace test_support {

template <class F>
bool eventuallyQt(F condition, std::chrono::seconds limit = std::chrono::seconds(15)) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

}  // namespace test_support
